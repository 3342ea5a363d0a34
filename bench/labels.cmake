add_executable(bench_labels ${CMAKE_CURRENT_LIST_DIR}/TextLabelBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/OffscreenMain.cpp)
target_include_directories(bench_labels PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_labels PRIVATE bench_render_engine engine_gui_sound datatools benchmark::benchmark)
