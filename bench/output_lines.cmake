# harbex-sim's outputs: one trace row and one tick's scene-log lines, written to /dev/null.
add_executable(output_lines_bench ${CMAKE_CURRENT_LIST_DIR}/output_lines_bench.cpp)
target_link_libraries(output_lines_bench PRIVATE harbex_sim_tool benchmark::benchmark_main)
