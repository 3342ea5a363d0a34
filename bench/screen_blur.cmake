add_executable(bench_screen_blur ${CMAKE_CURRENT_LIST_DIR}/ScreenBlurBench.cpp)
target_link_libraries(bench_screen_blur PRIVATE scenetools benchmark::benchmark)
