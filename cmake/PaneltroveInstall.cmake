# The Linux install (layout in PaneltroveInstallDirs.cmake) and its Debian package.
# The programs and the converter libraries are installed by their own folders; this file
# installs the rest and sets up `cpack -G DEB` (the preset `package`).

cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE PT_FULL_BINDIR)
cmake_path(ABSOLUTE_PATH PT_INSTALL_DOCDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE PT_FULL_DOCDIR)
set(_pt_linux ${PROJECT_SOURCE_DIR}/packaging/linux)
set(_pt_out ${CMAKE_BINARY_DIR}/packaging)

# The entries name the installed programs by their full path, so they need no PATH.
configure_file(${_pt_linux}/PaneltroveConfig.desktop.in ${_pt_out}/PaneltroveConfig.desktop @ONLY)
configure_file(${_pt_linux}/Paneltrove.desktop.in ${_pt_out}/autostart/Paneltrove.desktop @ONLY)
configure_file(${_pt_linux}/paneltrove.service.in ${_pt_out}/paneltrove.service @ONLY)

# The menu entry; the login start only as a file the user copies into ~/.config/autostart:
# in /etc/xdg/autostart it would start the changer for every user of the machine.
install(FILES ${_pt_out}/PaneltroveConfig.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pt_out}/autostart/Paneltrove.desktop DESTINATION ${PT_INSTALL_DATADIR}/autostart)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/packaging/icons/hicolor
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The timer, turned on by the user: systemctl --user enable --now paneltrove.timer
install(FILES ${_pt_out}/paneltrove.service ${_pt_linux}/paneltrove.timer
        DESTINATION ${PT_INSTALL_USERUNITDIR})
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${PT_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/ja/guide.md DESTINATION ${PT_INSTALL_DOCDIR}
        RENAME README.ja.md)
# The licence in the machine-readable form of Debian, and the package's change log.
install(FILES ${_pt_linux}/copyright DESTINATION ${PT_INSTALL_DOCDIR})
# The configuration tool's entry in the software centres (AppStream).
set(PT_METAINFO org.example.paneltrove.PaneltroveConfig.metainfo.xml)
configure_file(${_pt_linux}/PaneltroveConfig.metainfo.xml.in ${_pt_out}/${PT_METAINFO} @ONLY)
install(FILES ${_pt_out}/${PT_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The Debian package: paneltrove_<version>_<arch>.deb in <build>/package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME paneltrove)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rotating desktop wallpaper from your own pictures")
# CPack puts the summary first and indents the lines of the description under it.
set(CPACK_PACKAGE_DESCRIPTION
    "Paneltrove turns the desktop wallpaper through the pictures of one folder
tree, the picture shown longest ago first. Each start of the changer
Paneltrove sets the next picture (BMP, GIF, JPG, PNG, PCD, ICO, PCX, TIF,
TGA or PNM) centred, tiled or stretched, and ends; the configuration tool
PaneltroveConfig chooses the folder and the placement and clears the
display history. The interface is in Japanese.

The changer can be started at each login (an autostart entry the user
copies into ~/.config/autostart) or every hour (the systemd user timer
paneltrove.timer). It sets the wallpaper of GNOME and the GSettings
desktops, KDE Plasma, Xfce, sway, and of the root window of a plain X11
session.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(PT_PACKAGE_MAINTAINER "Paneltrove developers <paneltrove@example.org>" CACHE STRING
    "The Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${PT_PACKAGE_MAINTAINER}")
# Packaged from the project's own tree, not by Debian: the first revision of the version.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(PT_PACKAGE_VERSION ${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})

# The manual pages (English, and Japanese under ja/) and the change log, compressed as
# Debian keeps them: gzip -9 without a name or time stamp, so a build is reproducible.
find_program(PT_GZIP gzip REQUIRED)
configure_file(${_pt_linux}/changelog.Debian.in ${_pt_out}/changelog.Debian @ONLY)
set(_pt_compressed)
foreach(_pt_page man/Paneltrove.1 man/PaneltroveConfig.1 man/ja/Paneltrove.1
        man/ja/PaneltroveConfig.1 changelog.Debian)
    if(_pt_page STREQUAL changelog.Debian)
        set(_pt_from ${_pt_out}/changelog.Debian)
    else()
        set(_pt_from ${PROJECT_SOURCE_DIR}/docs/${_pt_page})
    endif()
    set(_pt_to ${_pt_out}/${_pt_page}.gz)
    get_filename_component(_pt_dir ${_pt_to} DIRECTORY)
    add_custom_command(OUTPUT ${_pt_to}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${_pt_dir}
                       COMMAND ${PT_GZIP} -9nc ${_pt_from} > ${_pt_to}
                       DEPENDS ${_pt_from} VERBATIM)
    list(APPEND _pt_compressed ${_pt_to})
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${_pt_compressed})
install(FILES ${_pt_out}/man/Paneltrove.1.gz ${_pt_out}/man/PaneltroveConfig.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_pt_out}/man/ja/Paneltrove.1.gz ${_pt_out}/man/ja/PaneltroveConfig.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man1)
install(FILES ${_pt_out}/changelog.Debian.gz DESTINATION ${PT_INSTALL_DOCDIR})
install(FILES ${_pt_linux}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME paneltrove)
# The libraries the programs link come from dpkg-shlibdeps; what it cannot see: Qt's
# reader of TIFF pictures (a plugin), the fonts the Japanese faces map to, Qt's Japanese
# texts of its own windows (the chooser's buttons), and Qt's Wayland plugin (on a Wayland
# session without XWayland the programs could not open a window without it).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-image-formats-plugins, fonts-ipafont-mincho | fonts-japanese-mincho, fonts-ipafont-gothic | fonts-japanese-gothic, qt6-translations-l10n, qt6-wayland")
# GraphicsMagick, opened only when the fallback loader is reached (platform/qt).
if(PT_GRAPHICSMAGICK_PACKAGE)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${PT_GRAPHICSMAGICK_PACKAGE}")
endif()
# The layer-shell background client that shows the wallpaper on the Wayland compositors
# that have no way of their own.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "swaybg")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
