# Shared compile settings and the helpers that each subsystem folder uses.

add_library(roulette_options INTERFACE)
target_compile_options(roulette_options INTERFACE -Wall -Wextra)
# g++ 12 at -O2 warns falsely (-Wrestrict) inside libstdc++ on "text" + std::string&&.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(roulette_options INTERFACE -Wno-restrict)
endif()
if(ROULETTE_SANITIZE)
  target_compile_options(roulette_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(roulette_options INTERFACE -fsanitize=address,undefined)
endif()
if(ROULETTE_FUZZ)
  # Every object is instrumented for coverage; the fuzz programs link libFuzzer's main.
  target_compile_options(roulette_options INTERFACE -fsanitize=fuzzer-no-link)
  target_compile_definitions(roulette_options INTERFACE ROULETTE_FUZZING=1)
endif()

# Subsystems are object libraries: a component registers itself with the scene loader from
# its own source file, and a scene may name components that no code refers to, so every
# object file of a subsystem must reach the program. Object files are not passed on
# transitively, so a program lists every subsystem it needs (roulette_link does that).

# roulette_subsystem(NAME [DEPS...] [PRIVATE LIBS...]): every .cpp of the current folder and its
# sub-folders. DEPS are the subsystems it uses (public: its headers include theirs); LIBS are
# third-party libraries only its own sources see, so a folder above it that includes one of
# their headers does not compile. src/ is the include root.
function(roulette_subsystem name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "PRIVATE")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC roulette_options ${arg_UNPARSED_ARGUMENTS})
  if(arg_PRIVATE)
    target_link_libraries(${name} PRIVATE ${arg_PRIVATE})
  endif()
  set_property(GLOBAL APPEND PROPERTY ROULETTE_SUBSYSTEMS ${name})
endfunction()

# roulette_group(NAME SUBSYSTEMS...): a name for several subsystems (the whole engine), for
# tests and tools; game folders name the subsystems they use.
function(roulette_group name)
  add_library(${name} INTERFACE)
  target_link_libraries(${name} INTERFACE ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ROULETTE_SUBSYSTEMS ${name})
endfunction()

# roulette_link(TARGET SUBSYSTEMS...): the object files of the subsystems and of every
# subsystem they use, in one link.
function(roulette_link target)
  get_property(subs GLOBAL PROPERTY ROULETTE_SUBSYSTEMS)
  set(all)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo sub)
    if(sub IN_LIST all)
      continue()
    endif()
    list(APPEND all ${sub})
    get_target_property(deps ${sub} INTERFACE_LINK_LIBRARIES)
    foreach(dep IN LISTS deps)
      if(dep IN_LIST subs)
        list(APPEND todo ${dep})
      endif()
    endforeach()
  endwhile()
  target_link_libraries(${target} PRIVATE ${all})
endfunction()

include(GoogleTest)

# roulette_test(NAME SUBSYSTEMS... [WINDOW_TESTS FILTER]): one GoogleTest program of every .cpp
# in the current folder. Each test case is a CTest test of its own (test_core.SceneFileTest.Name),
# listed when ctest runs, so `ctest -R` picks single cases. The cases that FILTER (a GoogleTest
# filter) selects open windows on the one display of the run: they take turns. Every program has
# the shared test support of tests/support.
function(roulette_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "WINDOW_TESTS" "")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE roulette_options roulette_test_support GTest::gtest GTest::gtest_main
                                        GTest::gmock)
  roulette_link(${name} ${arg_UNPARSED_ARGUMENTS})
  target_compile_definitions(${name} PRIVATE ROULETTE_TEST_ASSETS="${PROJECT_SOURCE_DIR}/assets"
                                             ROULETTE_TEST_SOURCE="${PROJECT_SOURCE_DIR}")
  # libdbus, under SDL's window, keeps a buffer to the end of the process; plain ctest runs
  # pass the leak checker's suppressions as ./test.sh does.
  set(env "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp")
  set(discover TEST_PREFIX "${name}." DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  if(arg_WINDOW_TESTS)
    gtest_discover_tests(${name} ${discover} TEST_FILTER "-${arg_WINDOW_TESTS}" PROPERTIES ENVIRONMENT "${env}")
    gtest_discover_tests(${name} ${discover} TEST_FILTER "${arg_WINDOW_TESTS}" TEST_LIST ${name}_WINDOW_TESTS
                         PROPERTIES RESOURCE_LOCK display ENVIRONMENT "${env}")
  else()
    gtest_discover_tests(${name} ${discover} PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()

# roulette_fuzz(NAME SUBSYSTEMS...): one libFuzzer program of every .cpp in the current folder.
function(roulette_fuzz name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE roulette_options)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  roulette_link(${name} ${ARGN})
  target_compile_definitions(${name} PRIVATE ROULETTE_TEST_ASSETS="${PROJECT_SOURCE_DIR}/assets")
endfunction()
