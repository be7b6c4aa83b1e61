# The version the executable reports, where an installation puts each file, and the Debian package
# made from that installation (scripts/package.sh). The version is project()'s, set once.
include(GNUInstallDirs)

target_compile_definitions(ondira_host PRIVATE ONDIRA_VERSION="${PROJECT_VERSION}")

install(TARGETS ondira RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
# The decoder module in a folder of the application's own, where the executable's run path looks.
set(decoder_module_dir "${CMAKE_INSTALL_LIBDIR}/ondira")
install(TARGETS ondira_decoder LIBRARY DESTINATION "${decoder_module_dir}")
file(RELATIVE_PATH decoder_module_from_bindir "/${CMAKE_INSTALL_BINDIR}" "/${decoder_module_dir}")
set_target_properties(ondira PROPERTIES INSTALL_RPATH "$ORIGIN/${decoder_module_from_bindir}")
install(FILES assets/desktop/ondira.desktop DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES assets/desktop/ondira-mime.xml DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages" RENAME ondira.xml)
foreach(size 16 22 24 32 48 64 128)
    install(FILES "assets/desktop/icons/ondira-${size}.png"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME ondira.png)
endforeach()
install(FILES assets/img/app-icon.png DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps" RENAME ondira.png)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ondira)
set(CPACK_PACKAGE_CONTACT "Ondira developers <developers@ondira.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "soundboard for live use")
set(CPACK_PACKAGE_DESCRIPTION "Ondira plays short audio clips the moment their key is pressed, for theatre, radio
and streams. Each clip has its own equalizer, compressor, fader, fades, loop and region;
a board is saved as an .ond project file.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the web engine loads at run time without linking it, so the libraries cannot reveal it:
# its helper process and its resources and translations. The sound server's client library, which
# the web engine loads too, the host links itself.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6webenginecore6-bin (>= ${Qt6_VERSION}), libqt6webengine6-data (>= ${Qt6_VERSION})")
include(CPack)
