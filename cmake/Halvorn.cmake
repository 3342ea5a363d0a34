# One static library per subsystem folder: every .cpp in the folder and its area subfolders is a
# source. Sources are globbed so that work in different files of one library never touches this list.
# Includes are rooted at the repository root, so same-named headers of different subsystems never
# shadow each other.
# EXCLUDE names subfolders that another library builds (a back end only some programs link).
# NO_UNITY keeps each source its own object where a program must be able to link some of them
# without the rest (see below).
function(halvorn_library name)
  cmake_parse_arguments(ARG "NO_UNITY" "DIR" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.c)
  foreach(_folder ${ARG_EXCLUDE})
    list(FILTER _src EXCLUDE REGEX "^${ARG_DIR}/${_folder}/")
  endforeach()
  add_library(${name} STATIC ${_src})
  # The sanitized test build compiles the sources in unity batches too (see halvorn_test); the
  # release and fuzz builds compile each file alone.
  if(HALVORN_SANITIZE AND NOT HALVORN_FUZZ AND NOT ARG_NO_UNITY)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ${HALVORN_UNITY} UNITY_BUILD_BATCH_SIZE ${HALVORN_UNITY_BATCH})
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  # Every library, for programs that may reach any of them (the fuzz harnesses).
  set_property(GLOBAL APPEND PROPERTY HALVORN_LIBRARIES ${name})
endfunction()

# One GoogleTest binary per library: every .cpp in the folder and below, plus the shared test support.
# EXCLUDE names subfolders that hold programs of their own which the tests run. DISPLAY marks the tests
# that play a program on a virtual X server with a player's time limits, which a starved processor
# would miss: one process each, labelled "display", which scripts/test.sh runs after all the others,
# two at a time (each keeps about one core busy with the program, its X server and the looks at the
# screen); ALONE runs each of them with no other test beside it, for limits of a second or less.
# The tests of every other suite share one process (cmake/HalvornSuites.cmake).
# The sources compile in unity batches: each test source parses GoogleTest's and the engine's headers
# and generates their inline code again, which is most of its compile time under the sanitizers. A
# batch is a handful of neighbouring files, so an error still names its own file and line.
function(halvorn_test name)
  cmake_parse_arguments(ARG "DISPLAY;ALONE" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  foreach(_folder ${ARG_EXCLUDE})
    list(FILTER _src EXCLUDE REGEX "^${ARG_DIR}/${_folder}/")
  endforeach()
  add_executable(${name} ${_src})
  set_target_properties(${name} PROPERTIES UNITY_BUILD ${HALVORN_UNITY}
                                           UNITY_BUILD_BATCH_SIZE ${HALVORN_UNITY_BATCH})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} halvorn_test_support halvorn_test_main GTest::gtest)
  # The test sources themselves unoptimised: under the sanitizers -O1 doubles their compile time,
  # while the tests spend their time in the libraries, which keep -O1. The instrumentation is the
  # same (at -O0 it checks every access, none optimised away).
  if(HALVORN_SANITIZE)
    target_compile_options(${name} PRIVATE -O0)
  endif()

  # Like gtest_discover_tests, but one entry per suite: listed after each link, included by CTest.
  set(_tests_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  set(_include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake")
  # Lists travel to the script with "|" between their items: a ";" would split the argument.
  set(_env "SDL_VIDEODRIVER=offscreen|SDL_AUDIODRIVER=dummy|LP_NUM_THREADS=0")
  add_custom_command(TARGET ${name} POST_BUILD
    BYPRODUCTS "${_tests_file}"
    COMMAND "${CMAKE_COMMAND}" -D "TEST_TARGET=${name}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${name}>"
            -D "CTEST_FILE=${_tests_file}" -D "WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "RESULTS_DIR=${PROJECT_BINARY_DIR}/test-results" -D "DISPLAY=${ARG_DISPLAY}" -D "ALONE=${ARG_ALONE}"
            -D "ENVIRONMENT=${_env}" -D "TIMEOUT=60"
            -P "${PROJECT_SOURCE_DIR}/cmake/HalvornSuites.cmake"
    VERBATIM)
  file(WRITE "${_include_file}"
    "if(EXISTS \"${_tests_file}\")\n"
    "  include(\"${_tests_file}\")\n"
    "else()\n"
    "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include_file}")
endfunction()
