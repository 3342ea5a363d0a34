add_executable(bench_labels ${CMAKE_CURRENT_LIST_DIR}/TextLabelBench.cpp ${CMAKE_CURRENT_LIST_DIR}/support/OffscreenMain.cpp
  ${PROJECT_SOURCE_DIR}/tests/support/FontFiles.cpp ${PROJECT_SOURCE_DIR}/tests/support/TextureFiles.cpp)
target_include_directories(bench_labels PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_labels PRIVATE bench_render_engine engine_gui_sound benchmark::benchmark)
