# Draws one component of a UI package into a PNG without a display.
add_executable(torvane-ui-window ${CMAKE_CURRENT_LIST_DIR}/ui_window.cpp)
target_compile_options(torvane-ui-window PRIVATE ${TORVANE_WARNINGS})
target_link_libraries(torvane-ui-window PRIVATE engine_widgets engine_runtime PkgConfig::UI_GALLERY_LIBS)
target_compile_definitions(torvane-ui-window PRIVATE TORVANE_SOURCE_ASSETS="${PROJECT_SOURCE_DIR}/assets")
set_target_properties(torvane-ui-window PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
if(NOT TORVANE_SANITIZE)
  foreach(sample HubMain MessageBox Toast)
    add_test(NAME UiWindow.Draws${sample}
             COMMAND torvane-ui-window Vellum/Samples ${sample} ${CMAKE_BINARY_DIR}/ui_${sample}.png)
    set_tests_properties(UiWindow.Draws${sample} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
  endforeach()
endif()
