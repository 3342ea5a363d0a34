pkg_check_modules(BENCH_THEORA REQUIRED IMPORTED_TARGET theora ogg)
add_executable(bench_video ${CMAKE_CURRENT_LIST_DIR}/VideoBench.cpp ${PROJECT_SOURCE_DIR}/tests/support/TempDir.cpp)
target_include_directories(bench_video PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_video PRIVATE gametools halvorn_test_video PkgConfig::BENCH_THEORA benchmark::benchmark)
