# One clock tick of the crane model (three sub-steps), without a scene and with the stand-in one.
add_executable(sim_step_bench ${CMAKE_CURRENT_LIST_DIR}/sim_step_bench.cpp)
target_link_libraries(sim_step_bench PRIVATE harbex_sim benchmark::benchmark_main)
