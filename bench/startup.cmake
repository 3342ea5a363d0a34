# The demo game's start-up to its first drawn frame and to the main menu.
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/StartupBench.cpp ${PROJECT_SOURCE_DIR}/tests/support/TempDir.cpp
                             ${CMAKE_CURRENT_LIST_DIR}/support/DemoGame.cpp)
target_include_directories(bench_startup PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_startup PRIVATE game engine_gui_sound_bass benchmark::benchmark)
add_dependencies(bench_startup demo_pack)
target_compile_definitions(bench_startup PRIVATE DEMO_ROOT="${DEMO_ROOT}")
