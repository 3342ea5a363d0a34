add_executable(bench_player ${CMAKE_CURRENT_LIST_DIR}/ScenePlayerBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/OffscreenMain.cpp)
target_include_directories(bench_player PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_player PRIVATE bench_render_engine scenetools benchmark::benchmark)
