# Shared compile settings and the helpers that each subsystem folder uses.

add_library(roulette_options INTERFACE)
target_compile_options(roulette_options INTERFACE -Wall -Wextra)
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

# roulette_subsystem(NAME DEPS...): every .cpp of the current folder and its sub-folders;
# DEPS are the subsystems and libraries it uses. src/ is the include root.
function(roulette_subsystem name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} OBJECT ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC roulette_options ${ARGN})
  set_property(GLOBAL APPEND PROPERTY ROULETTE_SUBSYSTEMS ${name})
endfunction()

# roulette_link(TARGET SUBSYSTEMS...): the object files of the subsystems and of every
# subsystem they use, in one link.
function(roulette_link target)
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
      get_property(subs GLOBAL PROPERTY ROULETTE_SUBSYSTEMS)
      if(dep IN_LIST subs)
        list(APPEND todo ${dep})
      endif()
    endforeach()
  endwhile()
  target_link_libraries(${target} PRIVATE ${all})
endfunction()

# roulette_test(NAME SUBSYSTEMS...): one GoogleTest program of every .cpp in the current folder,
# with the shared test support of tests/support.
function(roulette_test name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE roulette_options roulette_test_support GTest::gtest GTest::gtest_main
                                        GTest::gmock)
  roulette_link(${name} ${ARGN})
  target_compile_definitions(${name} PRIVATE ROULETTE_TEST_ASSETS="${PROJECT_SOURCE_DIR}/assets"
                                             ROULETTE_TEST_SOURCE="${PROJECT_SOURCE_DIR}")
  add_test(NAME ${name} COMMAND ${name})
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
