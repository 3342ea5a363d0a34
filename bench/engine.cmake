add_executable(bench_engine ${CMAKE_CURRENT_LIST_DIR}/EngineBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/OffscreenMain.cpp ${PROJECT_SOURCE_DIR}/tests/support/TempDir.cpp)
target_include_directories(bench_engine PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_engine PRIVATE engine_gui_sound datatools benchmark::benchmark)
