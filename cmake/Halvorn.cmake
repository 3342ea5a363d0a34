# One static library per subsystem folder: every .cpp in the folder and its area subfolders is a
# source. Sources are globbed so that work in different files of one library never touches this list.
# Includes are rooted at the repository root, so same-named headers of different subsystems never
# shadow each other.
# EXCLUDE names subfolders that another library builds (a back end only some programs link).
function(halvorn_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.c)
  foreach(_folder ${ARG_EXCLUDE})
    list(FILTER _src EXCLUDE REGEX "^${ARG_DIR}/${_folder}/")
  endforeach()
  add_library(${name} STATIC ${_src})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  # Every library, for programs that may reach any of them (the fuzz harnesses).
  set_property(GLOBAL APPEND PROPERTY HALVORN_LIBRARIES ${name})
endfunction()

# One GoogleTest binary per library: every .cpp in the folder and below, plus the shared test support.
# EXCLUDE names subfolders that hold programs of their own which the tests run. SERIAL runs the tests
# alone: those that play a program with a player's time limits, which a starved processor would miss.
function(halvorn_test name)
  cmake_parse_arguments(ARG "SERIAL" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  foreach(_folder ${ARG_EXCLUDE})
    list(FILTER _src EXCLUDE REGEX "^${ARG_DIR}/${_folder}/")
  endforeach()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} halvorn_test_support GTest::gtest GTest::gtest_main)
  set(_serial FALSE)
  if(ARG_SERIAL)
    set(_serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES RUN_SERIAL ${_serial} ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LP_NUM_THREADS=0")
endfunction()
