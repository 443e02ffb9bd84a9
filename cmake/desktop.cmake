# The game as a desktop installs it: the binary, the whole asset folder, the launcher entry, the
# icon drawn by the game itself at the hicolor sizes, the AppStream metainfo and a man page made
# from --help. `cmake --install` lays these out under GNUInstallDirs; scripts/package makes a
# Debian package of the same with CPack.
include(GNUInstallDirs)

set(DR_APP_ID "io.github.dustriders.DustRiders")
# The release this tree is: the metainfo's and the changelog's date.
set(DR_RELEASE_DATE "2026-12-24")
set(DR_RELEASE_DATE_RFC2822 "Thu, 24 Dec 2026 12:00:00 +0000")

# Debian keeps games' programs in /usr/games; elsewhere they go where programs go.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(dr_default_bindir "games")
else()
  set(dr_default_bindir "${CMAKE_INSTALL_BINDIR}")
endif()
set(DR_INSTALL_BINDIR "${dr_default_bindir}" CACHE STRING "Where the dustriders program is installed, under the prefix")
# Its modules go where it looks for them (src/engine/module.h): beside /usr/games, where Debian
# keeps games' private libraries; elsewhere lib/dustriders.
if(DR_INSTALL_BINDIR STREQUAL "games")
  set(DR_INSTALL_MODULEDIR "lib/games/dustriders")
else()
  set(DR_INSTALL_MODULEDIR "lib/dustriders")
endif()
# The program finds its data as ../share/dustriders from its own folder (src/engine/assets.h).
if(NOT DR_INSTALL_BINDIR MATCHES "^[^/]+$" OR NOT CMAKE_INSTALL_DATADIR STREQUAL "share")
  message(FATAL_ERROR "dustriders finds its data as ../share/dustriders beside its own folder: "
                      "DR_INSTALL_BINDIR must be one folder under the prefix and CMAKE_INSTALL_DATADIR 'share'")
endif()

# Tools run on the freshly built program. Under the sanitizers the GL driver's own allocations
# would count as our leaks.
set(dr_run_game "${CMAKE_COMMAND}" -E env ASAN_OPTIONS=detect_leaks=0 LIBGL_ALWAYS_SOFTWARE=1 "$<TARGET_FILE:dustriders>")

# The program knows the sizes (kIconSizes in src/view/game_icon.h); the largest stands for all.
set(dr_icon_files "${CMAKE_BINARY_DIR}/icons/hicolor/512x512/apps/${DR_APP_ID}.png")
add_custom_command(OUTPUT ${dr_icon_files}
  COMMAND ${dr_run_game} --export-icon "${CMAKE_BINARY_DIR}/icons"
  DEPENDS dustriders
  COMMENT "Drawing the icon" VERBATIM)

find_program(DR_HELP2MAN help2man)
find_program(DR_GZIP gzip REQUIRED)
set(dr_man_page "${CMAKE_BINARY_DIR}/man/dustriders.6.gz")
if(DR_HELP2MAN)
  add_custom_command(OUTPUT "${dr_man_page}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/man"
    COMMAND "${DR_HELP2MAN}" --section=6 --no-info --manual=Games "--name=off-road quad-bike racing"
            "--help-option=--help" "--version-string=${PROJECT_VERSION}" -o "${CMAKE_BINARY_DIR}/man/dustriders.6"
            "$<TARGET_FILE:dustriders>"
    COMMAND "${DR_GZIP}" -9nf "${CMAKE_BINARY_DIR}/man/dustriders.6"
    DEPENDS dustriders
    COMMENT "Writing the man page from --help" VERBATIM)
else()
  message(WARNING "help2man not found (scripts/setup installs them): no man page is built or installed")
  set(dr_man_page "")
endif()
configure_file("${CMAKE_SOURCE_DIR}/data/${DR_APP_ID}.metainfo.xml.in" "${CMAKE_BINARY_DIR}/${DR_APP_ID}.metainfo.xml" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/data/changelog.in" "${CMAKE_BINARY_DIR}/doc/changelog" @ONLY)
set(dr_changelog "${CMAKE_BINARY_DIR}/doc/changelog.gz")
add_custom_command(OUTPUT "${dr_changelog}"
  COMMAND "${DR_GZIP}" -9nkf "${CMAKE_BINARY_DIR}/doc/changelog"
  DEPENDS "${CMAKE_BINARY_DIR}/doc/changelog" VERBATIM)
add_custom_target(dr_desktop_files ALL DEPENDS ${dr_icon_files} ${dr_man_page} "${dr_changelog}")

install(TARGETS dustriders RUNTIME DESTINATION "${DR_INSTALL_BINDIR}")
if(DR_MODULES)
  install(TARGETS ${DR_MODULE_TARGETS} LIBRARY DESTINATION "${DR_INSTALL_MODULEDIR}")
endif()
install(DIRECTORY "${CMAKE_SOURCE_DIR}/assets/" DESTINATION "${CMAKE_INSTALL_DATADIR}/dustriders")
install(DIRECTORY "${DR_BAKED_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/dustriders/baked")
install(FILES "${CMAKE_SOURCE_DIR}/data/${DR_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_BINARY_DIR}/${DR_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(DIRECTORY "${CMAKE_BINARY_DIR}/icons/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
if(dr_man_page)
  install(FILES "${dr_man_page}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
endif()
install(FILES "${CMAKE_SOURCE_DIR}/data/copyright" "${dr_changelog}" DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/dustriders")

# The Debian package (scripts/package): dependencies come from the binary's libraries through
# dpkg-shlibdeps; the fonts are files, not libraries, and are named here.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "dustriders")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "The Dust Riders developers")
set(CPACK_PACKAGE_CONTACT "The Dust Riders developers <dustriders@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "off-road quad-bike racing game")
set(CPACK_PACKAGE_DESCRIPTION "Dust Riders is an off-road racing game for quad bikes: fifty
levels over two worlds, by day or by night, in four kinds of race against
up to four computer riders. Coins won on the track buy faster quads in the
garage. Keyboard, game pad and touch controls.")
set(CPACK_PACKAGE_FILE_NAME "dustriders_${PROJECT_VERSION}_${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "games")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://dustriders.github.io/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The mixer is loaded at run time (src/view/mixer_library.h), which the package's scan of what
# the program links cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-mixer-2.0-0")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
include(CPack)
