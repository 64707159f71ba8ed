# Installation as a Linux desktop expects it: the programs in bin/, the
# driver with its development link in the library folder, a desktop entry
# and hicolor icons for each program (tessdrv-info, a command-line program,
# has none), the udev rule template, the tessout serve unit with its system
# user; and a Debian package made by CPack.

# tesscal and tessdrv-info are commands: installed beside the others, without
# a desktop entry.
set(TESS_PROGRAMS Settings Calib Meter Outputs Wrenfield Larkfield tesscal tessout tessdrv-info)
install(TARGETS ${TESS_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A program finds the driver beside itself in the build tree and in the
# library folder beside bin/ when installed. Both entries are linked in:
# a run path that CMake rewrites at install time is padded with empty
# entries, which the loader reads as the current directory. The driver
# itself needs no run path.
set_target_properties(${TESS_PROGRAMS} PROPERTIES
  BUILD_WITH_INSTALL_RPATH ON
  INSTALL_RPATH "$ORIGIN;$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
install(TARGETS tessdrv LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# Desktop entries name the installed programs by their full path, so they
# are written when the install runs, for the prefix it installs into.
foreach(entry tess-settings tess-wrenfield tess-larkfield tess-calib tess-meter tess-outputs)
  install(CODE "
    set(TESS_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    set(TESS_ENTRY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications/${entry}.desktop\")
    message(STATUS \"Installing: \${TESS_ENTRY}\")
    configure_file(\"${CMAKE_SOURCE_DIR}/data/applications/${entry}.desktop.in\" \"\${TESS_ENTRY}\" @ONLY)")
endforeach()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
# The udev rule for real boards, as a template the administrator fills in
# (tessdrv-info --udev-rule GROUP prints it filled in); not active as installed.
install(FILES ${CMAKE_SOURCE_DIR}/data/udev/70-tessdrv.rules.template
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tessdrv)

# tessout serve as a system service, one instance per card
# (tessout-serve@CARD.service), where systemd looks for units, and the
# sysusers.d file that makes its system user in the boards' group. The unit
# names the installed tessout, so it is written at install time like the
# desktop entries.
install(CODE "
  set(TESS_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  set(TESS_UNIT \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/systemd/system/tessout-serve@.service\")
  message(STATUS \"Installing: \${TESS_UNIT}\")
  configure_file(\"${CMAKE_SOURCE_DIR}/data/systemd/tessout-serve@.service.in\" \"\${TESS_UNIT}\" @ONLY)")
install(FILES ${CMAKE_SOURCE_DIR}/data/systemd/tessout-serve.sysusers
  DESTINATION lib/sysusers.d RENAME tessout-serve.conf)

# The outputs library and its Python package, for users' programs.
include(${CMAKE_CURRENT_LIST_DIR}/TessaoInstall.cmake)

set(CPACK_PACKAGE_NAME tess-utilities)
set(CPACK_PACKAGE_VENDOR "Tess")
set(CPACK_PACKAGE_CONTACT "Tess utilities maintainers <maintainers@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Library dependencies are read off the binaries; the fonts the programs'
# old font names map to are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The service's user is made at installation from the sysusers.d file.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/data/debian/postinst ${CMAKE_SOURCE_DIR}/data/debian/postrm)
include(CPack)
