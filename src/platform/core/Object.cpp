/*
 * Ends the program with a readable line when Ref::Checked meets an empty handle in a build without
 * NDEBUG.
 */
#include "platform/core/Object.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// "SpriteScript" rather than the compiler's "12SpriteScript".
std::string ReadableName(const std::type_info& type) {
    int status = 0;
    char* readable = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw name if demangling fails. The buffer comes from malloc, hence free,
    // which accepts null.
    std::string name = status == 0 && readable ? readable : type.name();
    std::free(readable);
    return name;
}
}  // namespace

void RefDereferencedWhileEmpty(const std::type_info& type, bool destroyed) {
    const std::string line = "Ref<" + ReadableName(type) + ">: dereferenced " +
                             (destroyed ? "after its object was destroyed" : "while empty") +
                             " (test the handle or use Get() where it may be empty)\n";
    std::fputs(line.c_str(), stderr);
    // Flushed first because abort need not write out buffered text.
    std::fflush(stderr);
    std::abort();
}
