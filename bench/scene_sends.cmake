# One tick's scene updates (15 sends) against the stand-in browser.
add_executable(scene_sends_bench ${CMAKE_CURRENT_LIST_DIR}/scene_sends_bench.cpp)
target_link_libraries(scene_sends_bench PRIVATE harbex_scene benchmark::benchmark_main)
