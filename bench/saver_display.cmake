# Another X client's round trip while the demo screensaver draws in each of its modes, on a virtual
# X server of the bench's own: the tests' display helpers and the built saver and host programs.
find_package(X11 REQUIRED)
add_executable(bench_saver_display
  ${CMAKE_CURRENT_LIST_DIR}/SaverDisplayBench.cpp ${PROJECT_SOURCE_DIR}/tests/support/ChildProcess.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/TempDir.cpp ${PROJECT_SOURCE_DIR}/tests/support/x11/VirtualDisplay.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/x11/XClient.cpp)
target_include_directories(bench_saver_display PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_saver_display PRIVATE benchmark::benchmark X11::X11 X11::Xtst X11::XRes)
target_compile_definitions(bench_saver_display PRIVATE DEMO_SCREENSAVER="${DEMO_SCREENSAVER}"
                                                       SCREENSAVER_HOST="$<TARGET_FILE:screensaver_host>")
add_dependencies(bench_saver_display demo_screensaver screensaver_host)
