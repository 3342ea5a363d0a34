find_package(pugixml REQUIRED)
add_executable(bench_gametools ${CMAKE_CURRENT_LIST_DIR}/XmlBench.cpp)
target_link_libraries(bench_gametools PRIVATE gametools pugixml::pugixml benchmark::benchmark)
