# The demo game's start-up to its first drawn frame and to the main menu.
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp)
target_link_libraries(bench_startup PRIVATE bench_demo_game)
