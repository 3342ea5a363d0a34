# The writers that need a codec, apart so that only the programs that make pictures or videos link
# one. The benchmarks make their files with them too, so they are built whenever tests or
# benchmarks are.
pkg_check_modules(TEST_JPEG REQUIRED IMPORTED_TARGET libjpeg)
pkg_check_modules(TEST_PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(TEST_OPENJP2 REQUIRED IMPORTED_TARGET libopenjp2)
add_library(halvorn_test_images STATIC ${CMAKE_CURRENT_LIST_DIR}/ImageWriter.cpp ${CMAKE_CURRENT_LIST_DIR}/JpegWriter.cpp)
target_include_directories(halvorn_test_images PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(halvorn_test_images PRIVATE PkgConfig::TEST_JPEG PkgConfig::TEST_PNG PkgConfig::TEST_OPENJP2)

pkg_check_modules(TEST_THEORAENC REQUIRED IMPORTED_TARGET theoraenc ogg)
add_library(halvorn_test_video STATIC ${CMAKE_CURRENT_LIST_DIR}/TheoraWriter.cpp)
target_include_directories(halvorn_test_video PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(halvorn_test_video PRIVATE PkgConfig::TEST_THEORAENC)
