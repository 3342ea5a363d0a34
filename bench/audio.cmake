add_executable(bench_audio ${CMAKE_CURRENT_LIST_DIR}/AudioMixerBench.cpp)
target_link_libraries(bench_audio PRIVATE platform_audio benchmark::benchmark)
