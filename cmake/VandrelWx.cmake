# Debian's CMake has no wxWidgets::wxWidgets target: wrap what FindwxWidgets
# reports in interface targets of our own, one for wxBase alone (the core
# library must not pull in a GUI toolkit) and one for the GUI program.
function(vandrel_wrap_wx target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  target_include_directories(${target} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${target} INTERFACE ${wxWidgets_DEFINITIONS}
    $<$<CONFIG:Debug>:${wxWidgets_DEFINITIONS_DEBUG}>)
  target_compile_options(${target} INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${target} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()

find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
if(WIN32)
  # The MinGW wx-config names the GUI subsystem even for wxBase alone; the
  # command-line tool must stay a console program.
  list(REMOVE_ITEM wxWidgets_LIBRARIES -mwindows -Wl,--subsystem,windows)
endif()
vandrel_wrap_wx(vandrel_wxbase)
add_library(vandrel::wxbase ALIAS vandrel_wxbase)

if(VANDREL_BUILD_GUI)
  unset(wxWidgets_LIBRARIES)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
  vandrel_wrap_wx(vandrel_wxgui)
  add_library(vandrel::wxgui ALIAS vandrel_wxgui)
endif()
