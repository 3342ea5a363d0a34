# The demo game's frame in a location beside the main menu's: the game program's own libraries over
# the demo's packs.
add_executable(bench_demo ${CMAKE_CURRENT_LIST_DIR}/DemoBench.cpp ${PROJECT_SOURCE_DIR}/tests/support/TempDir.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/support/DemoGame.cpp)
target_include_directories(bench_demo PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_demo PRIVATE game engine_gui_sound_bass benchmark::benchmark)
add_dependencies(bench_demo demo_pack)
target_compile_definitions(bench_demo PRIVATE DEMO_ROOT="${DEMO_ROOT}")
