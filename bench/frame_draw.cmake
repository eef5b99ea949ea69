# One frame of the crane world at 1280 x 800 and one tick's 15 sends, through the browser widget.
# Needs a display: xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/frame_draw_bench
add_executable(frame_draw_bench ${CMAKE_CURRENT_LIST_DIR}/frame_draw_bench.cpp)
target_link_libraries(frame_draw_bench PRIVATE harbex_scene_widget benchmark::benchmark)
target_compile_definitions(frame_draw_bench PRIVATE
  HARBEX_WORLD_FILE="${PROJECT_SOURCE_DIR}/res/hbx.wrl")
