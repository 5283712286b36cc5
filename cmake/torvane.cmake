# Shared build settings and the helpers that every library and test folder uses.

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

find_program(MOLD_PROGRAM mold)
if(MOLD_PROGRAM)
  add_link_options(-fuse-ld=mold)
endif()

set(TORVANE_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
if(TORVANE_WERROR)
  list(APPEND TORVANE_WARNINGS -Werror)
endif()

if(TORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

find_package(PkgConfig REQUIRED)
find_package(fmt REQUIRED)
find_package(glm QUIET)

# torvane_library(NAME [PUBLIC_DEPS ...] [PRIVATE_DEPS ...])
# A static library of every .cpp in the calling folder (and its subfolders).
function(torvane_library name)
  cmake_parse_arguments(ARG "" "" "PUBLIC_DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${TORVANE_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# Links static libraries whole, so that classes registered by static objects
# (components, windows, skill steps made by name) are not dropped.
# All in one pair of switches: CMake drops repeated link options, so a pair per
# library would leave every library after the first linked only in part.
function(torvane_link_whole target)
  set(archives)
  foreach(lib ${ARGN})
    target_link_libraries(${target} PRIVATE ${lib})
    list(APPEND archives "$<TARGET_FILE:${lib}>")
  endforeach()
  target_link_options(${target} PRIVATE "LINKER:--whole-archive" ${archives} "LINKER:--no-whole-archive")
endfunction()

# torvane_test(NAME SOURCES... DEPS ...)
# One GoogleTest program; each test case shows in ctest by name.
function(torvane_test name)
  cmake_parse_arguments(ARG "DRAWS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${TORVANE_WARNINGS})
  torvane_link_whole(${name} ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests that read shipped assets find them here too.
  target_compile_definitions(${name} PRIVATE TORVANE_TEST_ASSETS="${PROJECT_SOURCE_DIR}/assets")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  # The environment is set by a script read after the discovered list: given
  # through PROPERTIES, a list keeps only its first entry.
  set(environment "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;TORVANE_ASSETS=${PROJECT_SOURCE_DIR}/assets")
  if(ARG_DRAWS)
    # The GL driver is unloaded at exit with allocations of its own still held,
    # which the leak checker would blame on the test.
    list(APPEND environment "LSAN_OPTIONS=detect_leaks=0")
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${script} "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT \"${environment}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# Every test folder under tests/engine and tests/game becomes one test program
# named after its path, linked against the library of the same path.
function(torvane_test_folder dir lib)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${dir})
    string(REPLACE "/" "_" tname "test_${rel}")
    torvane_test(${tname} SOURCES ${sources} DEPS ${lib} ${ARGN})
  endif()
endfunction()
