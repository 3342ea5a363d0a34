pkg_check_modules(BENCH_THEORA REQUIRED IMPORTED_TARGET theora ogg)
add_executable(bench_video ${CMAKE_CURRENT_LIST_DIR}/VideoBench.cpp)
target_include_directories(bench_video PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_video PRIVATE bench_render_engine gametools halvorn_test_video PkgConfig::BENCH_THEORA benchmark::benchmark)
