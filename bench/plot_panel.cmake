# The plots panel's cost: one tick's row, and one frame's redraw and paint of the six charts with
# a full 60 s window (1000 rows), at the size the panel has beside a 1280 x 800 scene.
# Runs on Qt's offscreen platform: build/bin/plot_panel_bench
add_executable(plot_panel_bench ${CMAKE_CURRENT_LIST_DIR}/plot_panel_bench.cpp)
target_link_libraries(plot_panel_bench PRIVATE harbex_plots benchmark::benchmark)
