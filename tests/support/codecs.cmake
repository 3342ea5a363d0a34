# The writers that need a codec, apart so that only the programs that make pictures or videos link
# one. The benchmarks make their files with them too, so they are built whenever tests or
# benchmarks are.
pkg_check_modules(TEST_JPEG REQUIRED IMPORTED_TARGET libjpeg)
add_library(halvorn_test_images STATIC ${CMAKE_CURRENT_LIST_DIR}/JpegWriter.cpp)
target_include_directories(halvorn_test_images PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(halvorn_test_images PUBLIC datatools_images PRIVATE PkgConfig::TEST_JPEG)

# The video writer is the data tools' own.
add_library(halvorn_test_video INTERFACE)
target_link_libraries(halvorn_test_video INTERFACE datatools_video)
