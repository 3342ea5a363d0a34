add_executable(bench_models ${CMAKE_CURRENT_LIST_DIR}/ModelsBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/OffscreenMain.cpp)
target_include_directories(bench_models PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_models PRIVATE bench_render_engine engine_render benchmark::benchmark)
