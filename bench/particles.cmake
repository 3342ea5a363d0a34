add_executable(bench_particles ${CMAKE_CURRENT_LIST_DIR}/ParticlesBench.cpp)
target_include_directories(bench_particles PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(bench_particles PRIVATE particles datatools benchmark::benchmark)
