add_executable(bench_listeners ${CMAKE_CURRENT_LIST_DIR}/ListenersBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/OffscreenMain.cpp)
target_include_directories(bench_listeners PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_listeners PRIVATE bench_render_engine game benchmark::benchmark)
