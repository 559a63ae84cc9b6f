# The Windows package: a zip with both programs (and the converter libraries, once they
# are built for Windows) side by side in one folder, as they must be installed.
install(TARGETS Paneltrove PaneltroveConfig RUNTIME DESTINATION .)
foreach(lib gif2bmp imgconv)
    if(TARGET ${lib})
        install(TARGETS ${lib} RUNTIME DESTINATION . LIBRARY DESTINATION .)
    endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME Paneltrove)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win32)
set(CPACK_PACKAGE_FILE_NAME Paneltrove-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
