# Draws the UI kit's sample window into a PNG without a display.
pkg_check_modules(UI_GALLERY_LIBS REQUIRED IMPORTED_TARGET sdl2 SDL2_image glesv2)
add_executable(torvane-ui-gallery ${CMAKE_CURRENT_LIST_DIR}/ui_gallery.cpp)
target_compile_options(torvane-ui-gallery PRIVATE ${TORVANE_WARNINGS})
target_link_libraries(torvane-ui-gallery PRIVATE engine_render PkgConfig::UI_GALLERY_LIBS)
target_compile_definitions(torvane-ui-gallery PRIVATE TORVANE_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
set_target_properties(torvane-ui-gallery PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
add_test(NAME UiGallery.DrawsTheSampleWindow COMMAND torvane-ui-gallery ${CMAKE_BINARY_DIR}/ui_gallery.png)
set_tests_properties(UiGallery.DrawsTheSampleWindow PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen;TORVANE_ASSETS=${PROJECT_SOURCE_DIR}/assets")
