add_executable(bench_models ${CMAKE_CURRENT_LIST_DIR}/ModelsBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/OffscreenMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/TempDir.cpp)
target_include_directories(bench_models PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_models PRIVATE engine_render benchmark::benchmark)
