# The demo game's frame in a location beside the main menu's: the game program's own libraries over
# the demo's packs.
add_executable(bench_demo ${CMAKE_CURRENT_LIST_DIR}/DemoBench.cpp)
target_link_libraries(bench_demo PRIVATE bench_demo_game)
