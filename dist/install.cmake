# Installing and packaging: `cmake --install` puts everything in the FHS
# places under the prefix, `cpack -G DEB` makes a Debian package of it.
#
#   PREFIX/bin/zorbel                      the launcher
#   PREFIX/lib/zorbel/                     libwin16.so, zorbel.scr and the
#                                          libraries the module loads (mirabout.dll)
#   PREFIX/share/zorbel/control.hlp        the platform's data files
#   PREFIX/share/xscreensaver/config/zorbel.xml   the screen-saver daemon's settings page
#   PREFIX/share/applications/zorbel-settings.desktop   the settings (`zorbel /c`)
#   PREFIX/share/man/man1/zorbel.1.gz      the manual page
#
# The module and libwin16 are private to the launcher (not for other programs
# to link), so they live in a folder of their own; the launcher finds them
# from where it is, never from the build tree.
include(GNUInstallDirs)

set(ZORBEL_PKGLIBDIR lib/zorbel)
set(ZORBEL_PKGDATADIR ${CMAKE_INSTALL_DATADIR}/zorbel)

# The ways from the launcher to the module and from libwin16 to its data,
# relative, so that the installed tree can live under any prefix.
file(RELATIVE_PATH ZORBEL_MODULE_FROM_LAUNCHER /p/${CMAKE_INSTALL_BINDIR} /p/${ZORBEL_PKGLIBDIR})
file(RELATIVE_PATH W16_DATA_FROM_LIBRARY /p/${ZORBEL_PKGLIBDIR} /p/${ZORBEL_PKGDATADIR})
target_compile_definitions(win16 PRIVATE W16_DATA_FROM_LIBRARY="${W16_DATA_FROM_LIBRARY}")
target_compile_definitions(zorbel PRIVATE ZORBEL_MODULE_FROM_LAUNCHER="${ZORBEL_MODULE_FROM_LAUNCHER}")

if(NOT ZORBEL_FUZZ)
  set_target_properties(zorbel PROPERTIES INSTALL_RPATH "$ORIGIN/${ZORBEL_MODULE_FROM_LAUNCHER}")

  install(TARGETS zorbel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS win16 zorbel_module LIBRARY DESTINATION ${ZORBEL_PKGLIBDIR})
  if(TARGET mirabout)
    install(TARGETS mirabout LIBRARY DESTINATION ${ZORBEL_PKGLIBDIR})
  endif()
  install(FILES ${CMAKE_SOURCE_DIR}/platform/data/control.hlp DESTINATION ${ZORBEL_PKGDATADIR})
  install(FILES ${CMAKE_SOURCE_DIR}/dist/zorbel.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
  install(FILES ${CMAKE_SOURCE_DIR}/dist/zorbel-settings.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  # The manual page, compressed as Debian ships them.
  set(ZORBEL_MAN_GZ ${CMAKE_BINARY_DIR}/dist/zorbel.1.gz)
  add_custom_command(
    OUTPUT ${ZORBEL_MAN_GZ}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/dist
    COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/dist/zorbel.1 > ${ZORBEL_MAN_GZ}
    DEPENDS ${CMAKE_SOURCE_DIR}/dist/zorbel.1
    COMMENT "Compressing the manual page")
  add_custom_target(zorbel_man ALL DEPENDS ${ZORBEL_MAN_GZ})
  install(FILES ${ZORBEL_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

  # The Debian package. Its library dependencies come from dpkg-shlibdeps,
  # which is told that libwin16 is ours.
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME zorbel)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT "Zorbel developers <zorbel@localhost>")
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "screen saver in the classic 16-bit Windows style")
  set(CPACK_PACKAGE_DESCRIPTION "Crawlers, creatures with a coiled shell, cross the screen and leave a speckled trail. Runs on its own Win16 platform layer; works as a hack of the X11 screen-saver daemon, on its own, or started when the machine is idle.")
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION x11)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/bin)
  # Fonts are found through fontconfig at run time, so no library names them.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation")
  # SDL is loaded when a window is first asked for, not linked, so
  # dpkg-shlibdeps does not see it: the version built against.
  if(SDL2_FOUND)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libsdl2-2.0-0 (>= ${SDL2_VERSION})")
  endif()
  # zorbel --idle loads the X screen-saver extension's library at run time.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libxss1")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xscreensaver")
  include(CPack)

  if(ZORBEL_TESTS)
    add_test(NAME install_prefix
             COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh prefix ${CMAKE_BINARY_DIR})
    add_test(NAME install_deb
             COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh deb ${CMAKE_BINARY_DIR})
    set_tests_properties(install_prefix install_deb PROPERTIES TIMEOUT 300 RESOURCE_LOCK zorbel_install)
  endif()
endif()
