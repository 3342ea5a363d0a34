add_executable(bench_ember ${CMAKE_CURRENT_LIST_DIR}/EmberBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/OffscreenMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/TempDir.cpp)
target_include_directories(bench_ember PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_ember PRIVATE scenetools halvorn_test_images datatools benchmark::benchmark)
