# Dialog templates (plain C++ data) and the images drawn in code: the icon and the cabling sketch.
add_library(harbex_res STATIC ${CMAKE_CURRENT_LIST_DIR}/dialog_templates.cpp)
target_include_directories(harbex_res PUBLIC ${PROJECT_SOURCE_DIR})

if(HARBEX_GUI)
  add_library(harbex_res_images STATIC
    ${CMAKE_CURRENT_LIST_DIR}/app_icon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cabling_sketch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/resource_images.cpp
  )
  target_include_directories(harbex_res_images PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(harbex_res_images PUBLIC harbex_res Qt6::Gui)

  # The icon as a PNG for the desktop entry, drawn at build time by the same code.
  add_executable(harbex_make_icon_png ${CMAKE_CURRENT_LIST_DIR}/make_icon_png.cpp)
  target_link_libraries(harbex_make_icon_png PRIVATE harbex_res_images)
  set_target_properties(harbex_make_icon_png PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(HARBEX_ICON_PNG ${HARBEX_BUILD_RESOURCE_DIR}/harbex.png CACHE INTERNAL "")
  add_custom_command(OUTPUT ${HARBEX_ICON_PNG}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HARBEX_BUILD_RESOURCE_DIR}
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
            $<TARGET_FILE:harbex_make_icon_png> ${HARBEX_ICON_PNG} 256
    DEPENDS harbex_make_icon_png
    COMMENT "Drawing the application icon")
  add_custom_target(harbex_icon_png ALL DEPENDS ${HARBEX_ICON_PNG})
endif()
