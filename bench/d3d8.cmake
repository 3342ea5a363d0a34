add_executable(bench_d3d8 ${CMAKE_CURRENT_LIST_DIR}/D3D8Bench.cpp)
target_link_libraries(bench_d3d8 PRIVATE platform_d3d8 benchmark::benchmark)
