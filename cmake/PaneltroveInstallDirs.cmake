# Where `cmake --install` puts things on Linux (GNU layout; with the prefix /usr on Debian
# the library folder is the multiarch one, lib/<triplet>):
#   bin/                          Paneltrove, PaneltroveConfig
#   <libdir>/paneltrove/          the converter libraries, loaded by name at run time
#   share/paneltrove/             data of the programs' own: the login-start entry
#   share/applications/           the configuration tool's menu entry
#   share/icons/hicolor/          the emblem, PNG sizes and SVG
#   lib/systemd/user/             paneltrove.service and paneltrove.timer
#   share/doc/paneltrove/         README.md, the guide in Japanese, copyright, changelog
#   share/man/man1/, ja/man1/     the manual pages, English and Japanese
#   share/metainfo/               the AppStream entry of the configuration tool
include(GNUInstallDirs)

set(PT_INSTALL_CONVERTERDIR "${CMAKE_INSTALL_LIBDIR}/paneltrove" CACHE STRING
    "The converter libraries' folder, relative to the prefix")
set(PT_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/paneltrove")
set(PT_INSTALL_USERUNITDIR "lib/systemd/user")
set(PT_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/paneltrove")

# The changer finds the converter folder from its own location, so an installed tree still
# works when moved: the path from the program folder to the converter folder.
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_BINDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE _pt_bindir)
cmake_path(ABSOLUTE_PATH PT_INSTALL_CONVERTERDIR BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}"
           OUTPUT_VARIABLE _pt_converterdir)
cmake_path(RELATIVE_PATH _pt_converterdir BASE_DIRECTORY "${_pt_bindir}"
           OUTPUT_VARIABLE PT_CONVERTER_DIR_FROM_PROGRAM)
