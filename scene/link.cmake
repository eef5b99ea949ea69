# The COM-style layer, the scene manager with its updates, and the stand-in browser: no Qt, no Coin.
add_library(harbex_scene STATIC
  ${CMAKE_CURRENT_LIST_DIR}/com.cpp
  ${CMAKE_CURRENT_LIST_DIR}/vrml_interfaces.cpp
  ${CMAKE_CURRENT_LIST_DIR}/browser_connection.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_observer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scene_updates.cpp
  ${CMAKE_CURRENT_LIST_DIR}/standin_browser.cpp)
target_include_directories(harbex_scene PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(harbex_scene PUBLIC harbex_math harbex_params)
