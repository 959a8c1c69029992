// The picture decoder itself, compiled into the fuzz program with its instrumentation: the
// game links the system's prebuilt stb, which the fuzzer could neither see into nor check with
// the sanitizers. This program's own definitions take the place of the library's.
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
