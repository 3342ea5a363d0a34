add_executable(bench_dsound8 ${CMAKE_CURRENT_LIST_DIR}/DSound8Bench.cpp)
target_link_libraries(bench_dsound8 PRIVATE platform_dsound8 benchmark::benchmark)
