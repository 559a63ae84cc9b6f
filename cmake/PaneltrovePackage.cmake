# The Windows package: a zip with both programs and the converter libraries side by side in
# one folder, as they must be installed, and the English README and the Japanese guide.
install(TARGETS Paneltrove PaneltroveConfig RUNTIME DESTINATION .)
foreach(lib gif2bmp imgconv)
    if(TARGET ${lib})
        install(TARGETS ${lib} RUNTIME DESTINATION . LIBRARY DESTINATION .)
    endif()
endforeach()

# The English README with CR LF line ends, as Notepad shows it; made again whenever the
# README changes.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/README.md)
file(READ ${PROJECT_SOURCE_DIR}/README.md pt_readme)
string(REPLACE "\r\n" "\n" pt_readme "${pt_readme}")
string(REPLACE "\n" "\r\n" pt_readme "${pt_readme}")
file(WRITE ${CMAKE_BINARY_DIR}/package-readme/README.md "${pt_readme}")
install(FILES ${CMAKE_BINARY_DIR}/package-readme/README.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)  # the MIT licence

# Beside it the guide in Japanese, as a text file that Notepad opens on a Japanese Windows.
find_program(PT_ICONV iconv REQUIRED)
set(PT_GUIDE_JA ${PROJECT_SOURCE_DIR}/docs/ja/guide.md)
add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/README-ja.txt
    COMMAND ${CMAKE_COMMAND} -DINPUT=${PT_GUIDE_JA} -DOUTPUT=${CMAKE_BINARY_DIR}/README-ja.txt
            -DICONV=${PT_ICONV} -P ${PROJECT_SOURCE_DIR}/cmake/TextForWindows.cmake
    DEPENDS ${PT_GUIDE_JA} ${PROJECT_SOURCE_DIR}/cmake/TextForWindows.cmake)
add_custom_target(guide_ja ALL DEPENDS ${CMAKE_BINARY_DIR}/README-ja.txt)
install(FILES ${CMAKE_BINARY_DIR}/README-ja.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_NAME Paneltrove)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_SYSTEM_NAME win32)
set(CPACK_PACKAGE_FILE_NAME Paneltrove-${PROJECT_VERSION}-win32)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
