# The project's Debian package, made with CPack (scripts/package): the host and the room module with
# the platform libraries and companion programs in the application folder, the daemon with its
# systemd unit, scripts and configuration example, and the udev rule for the room's USB devices.
#
#   /opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS/   host, room module, libraries,
#                                                                       loadable modules (*.bundle)
#   .../Contents/MacOS/resources/                                       images (the country flags copied in
#                                                                       from famfamfam-flag-png at build
#                                                                       time) and touch-tone sounds
#   /usr/lib/zeduzad-rooms/bin/                                         daemon and the libraries it loads
#   /usr/lib/zeduzad-rooms/tools/                                       the daemon's scripts
#   /lib/systemd/system/zeduzad-rooms-daemon.service
#   /etc/udev/rules.d/70-zeduzad-rooms-hid.rules, 71-zeduzad-rooms-cec.rules
#   /usr/share/doc/zeduzad-rooms/daemon.conf.example
#   DEBIAN/postrm                                                       a purge's clean-up
#
# Every program finds its libraries beside itself ($ORIGIN), so the two program folders each hold the
# libraries their programs load. Tests, benchmarks and test doubles are not packaged. What the
# build tree's programs read from beside their libraries (the resources folder the build draws and
# writes) is installed whole, so the installed room draws and loads exactly what the built one does.

set(ROOM_APP_INSTALL_DIR "opt/zeduzad-rooms/Applications/Zeduzad Rooms.app/Contents/MacOS")
set(ROOM_DAEMON_INSTALL_DIR "usr/lib/zeduzad-rooms/bin")

# Every library of one type (SHARED_LIBRARY, MODULE_LIBRARY) below a folder, found by walking its
# folders. Test doubles (named *_fake, linked only by tests) are left out.
function(room_collect_libraries dir type out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  set(found)
  foreach(t IN LISTS targets)
    get_target_property(t_type ${t} TYPE)
    if(t_type STREQUAL type AND NOT t MATCHES "_fake$")
      list(APPEND found ${t})
    endif()
  endforeach()
  foreach(sub IN LISTS subdirs)
    room_collect_libraries(${sub} ${type} sub_found)
    list(APPEND found ${sub_found})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

room_collect_libraries(${PROJECT_SOURCE_DIR}/platform SHARED_LIBRARY ROOM_PLATFORM_SHARED_LIBRARIES)
# The modules the programs load from their own folder by name (the assistant's jSipCallApp.bundle...).
room_collect_libraries(${PROJECT_SOURCE_DIR} MODULE_LIBRARY ROOM_LOADABLE_MODULES)

set(room_app_programs)
foreach(program ViroDizazare ZeduzadRoomsHelper ZeduzadRoomsLogAssistant ZeduzadRoomsDigitalSignage
                ZeduzadRoomsAssistant ZeduzadRoomsUpdater ZeduzadRoomsAutomation Transcode)
  if(TARGET ${program})
    list(APPEND room_app_programs ${program})
  endif()
endforeach()

# The programs the package installs, for the tests that check each of them (--help).
set(ROOM_INSTALLED_PROGRAMS ${room_app_programs})
if(TARGET ZeduzadRoomsDaemon)
  list(APPEND ROOM_INSTALLED_PROGRAMS ZeduzadRoomsDaemon)
endif()

install(TARGETS ${room_app_programs} RoomPanelUI ${ROOM_PLATFORM_SHARED_LIBRARIES} ${ROOM_LOADABLE_MODULES}
        RUNTIME DESTINATION "${ROOM_APP_INSTALL_DIR}" LIBRARY DESTINATION "${ROOM_APP_INSTALL_DIR}")
# The resource images and touch-tone sounds: written by the build into resources beside the
# platform libraries (where Kit::CFileName::GetDovaResourcePath() looks), so installed beside them.
install(DIRECTORY "${CMAKE_LIBRARY_OUTPUT_DIRECTORY}/resources" DESTINATION "${ROOM_APP_INSTALL_DIR}")
if(TARGET ZeduzadRoomsDaemon)
  install(TARGETS ZeduzadRoomsDaemon ${ROOM_PLATFORM_SHARED_LIBRARIES}
          RUNTIME DESTINATION ${ROOM_DAEMON_INSTALL_DIR} LIBRARY DESTINATION ${ROOM_DAEMON_INSTALL_DIR})
endif()
file(GLOB room_tool_scripts ${PROJECT_SOURCE_DIR}/tools/zeduzad-*)
install(PROGRAMS ${room_tool_scripts} DESTINATION usr/lib/zeduzad-rooms/tools)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/zeduzad-rooms-daemon.service DESTINATION lib/systemd/system)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/70-zeduzad-rooms-hid.rules ${PROJECT_SOURCE_DIR}/packaging/71-zeduzad-rooms-cec.rules
        DESTINATION etc/udev/rules.d)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/daemon.conf DESTINATION usr/share/doc/zeduzad-rooms
        RENAME daemon.conf.example)
# The terms of the country flags that the resources carry.
if(EXISTS /usr/share/doc/famfamfam-flag-png/copyright)
  install(FILES /usr/share/doc/famfamfam-flag-png/copyright DESTINATION usr/share/doc/zeduzad-rooms
          RENAME flags.copyright)
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zeduzad-rooms")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Zeduzad")
set(CPACK_PACKAGE_CONTACT "Zeduzad Rooms team <rooms@zeduzad.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Conference-room software: room module, host, daemon and companions")
set(CPACK_PACKAGE_FILE_NAME "zeduzad-rooms")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "amd64")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The Debian libraries the programs link are found by dpkg-shlibdeps (the project's own libraries lie
# beside the programs). What they load or run while running is invisible to it and named here:
#   libcec6                      libcec.so.6, opened with dlopen by the assistant (television control)
#   libegl1                      libEGL.so.1, opened with dlopen by the signage player's web engine
#   libgles2                     libGLESv2.so.2, opened by the web engine's page process to draw with
#   gstreamer1.0-plugins-base    the signage player's playbin and appsink (videos)
#   gstreamer1.0-plugins-good    autoaudiosink (the signage player's sound)
#   gstreamer1.0-wpe             wpesrc (the signage player's web pages)
#   fonts-dejavu-core            the only fonts the screens draw and measure text with
#   gpgv, zip, procps            gpgv, zip and kill, which the room and the daemon run
#   kmod                         modprobe (zeduzad-install-audio-device)
#   elfutils | gdb               the stack dumper of zeduzad-sample-process (recommended: without
#                                either it records what /proc tells)
# What the init system brings (systemd-inhibit, journalctl, shutdown, logind's seats) is the room
# machine's own: the daemon is a systemd unit. tests/programs/package_depends_test.cpp finds each of
# these loads on the machine, asks dpkg which package holds it, and checks that the package names it
# and scripts/install-deps installs it; it also draws a page with the player's web engine and checks
# that every library the engine's own processes map comes with what installing the package pulls in.
# One maintainer script, packaging/postrm: a purge takes away what the room made while it ran
# (removing and upgrading keep it). It honours DPKG_ROOT, so the package also installs into and is
# purged from a test root (tests/programs/package_removal_test.cpp).
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries the programs link are found by cmake/PackageShlibDeps.cmake, which runs dpkg-shlibdeps
# once over the staged ELF files and then turns CPack's own search off: CPack's asks `file` about
# each staged file (two processes a file) and took about 85 of the 115 CPU-seconds of a package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/PackageShlibDeps.cmake")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    "${CMAKE_BINARY_DIR}/_CPack_Packages/Linux/DEB/zeduzad-rooms/${ROOM_APP_INSTALL_DIR}"
    "${CMAKE_BINARY_DIR}/_CPack_Packages/Linux/DEB/zeduzad-rooms/${ROOM_DAEMON_INSTALL_DIR}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "gpgv, zip, procps, dpkg, kmod, libcec6, libegl1, libgles2, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, gstreamer1.0-wpe, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "elfutils | gdb")
set(CPACK_DEBIAN_COMPRESSION_TYPE "gzip")
set(CPACK_STRIP_FILES ON)
set(CPACK_SET_DESTDIR OFF)
set(CPACK_PACKAGING_INSTALL_PREFIX "/")
set(CPACK_DEBIAN_FILE_NAME "zeduzad-rooms.deb")
include(CPack)
