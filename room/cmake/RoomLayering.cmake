# The direction of the room's layers, checked at build time.
#
#   room/module (the assembly)  ->  subsystems  ->  room/core (the base)  ->  room/notifications
#
# The base may include only itself and the notification names; a subsystem the base, the notification
# names, its own folder and the public headers of the other subsystems, never the assembly; the
# assembly anything in the room. Linking follows the same direction, so a call upward does not link
# either, and no two subsystems link each other.
#
# A subsystem's public headers are its `*_host.h` interfaces and the few types other subsystems use;
# it declares them with room_public_headers() in its own CMakeLists.txt. Anything else in its folder
# is its own business: another subsystem that includes it is refused at build time, with the list to
# add it to if it is really meant to be shared.

set(ROOM_LAYERING_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_layering.cmake)
set(ROOM_BASE_FOLDERS room/core/ room/notifications/)
set(ROOM_SUBSYSTEM_FOLDERS
  room/controller/ room/daemonlink/ room/devices/ room/meetings/ room/messaging/ room/operations/
  room/screens/ room/shell/ room/signin/ room/telephony/ room/usage/)

# room_layering(TARGET [FOLDER dir] [PUBLIC_HEADERS_OF_SUBSYSTEMS] ALLOW entry...): checks, before TARGET builds and with every build
# of all, that the files below FOLDER (the current source folder unless given) include only room
# headers the ALLOW entries name: an entry ending in "/" admits a folder, any other one header.
# Entries may be generator expressions (a subsystem's public list is read when the build is written).
# With PUBLIC_HEADERS_OF_SUBSYSTEMS a refused include of a subsystem's header names the list to extend.
function(room_layering target)
  cmake_parse_arguments(ARG "PUBLIC_HEADERS_OF_SUBSYSTEMS" "FOLDER" "ALLOW" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARG_FOLDER}/*.h ${ARG_FOLDER}/*.cpp)
  string(REPLACE ";" "$<COMMA>" allow "${ARG_ALLOW}")
  set(subsystems "")
  if(ARG_PUBLIC_HEADERS_OF_SUBSYSTEMS)
    string(REPLACE ";" "," subsystems "${ROOM_SUBSYSTEM_FOLDERS}")
  endif()
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layering)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${target} -DFOLDER=${ARG_FOLDER} "-DALLOW=${allow}"
            "-DSUBSYSTEMS=${subsystems}" -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp} -P ${ROOM_LAYERING_SCRIPT}
    DEPENDS ${files} ${ROOM_LAYERING_SCRIPT}
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_layering ALL DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layering)
endfunction()

# room_public_headers(TARGET header...): the headers of TARGET's folder that other subsystems may
# include, named from that folder ("screens_host.h", "touch/invitation_intake.h").
function(room_public_headers target)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(headers "")
  foreach(header IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${header})
      message(FATAL_ERROR "room_public_headers(${target}): ${folder}/${header} does not exist")
    endif()
    list(APPEND headers ${folder}/${header})
  endforeach()
  set_property(TARGET ${target} APPEND PROPERTY ROOM_PUBLIC_HEADERS ${headers})
endfunction()

# room_subsystem_layering(TARGET [FOLDER dir]): a subsystem sees the base, its own folder and the
# public headers of the other subsystems (each folder room/X/ is the target room_X).
function(room_subsystem_layering target)
  cmake_parse_arguments(ARG "" "FOLDER" "" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(RELATIVE_PATH own ${PROJECT_SOURCE_DIR} ${ARG_FOLDER})
  set(allow ${ROOM_BASE_FOLDERS} ${own}/)
  foreach(folder IN LISTS ROOM_SUBSYSTEM_FOLDERS)
    if(NOT folder STREQUAL "${own}/")
      string(REGEX REPLACE "^room/([a-z]+)/$" "room_\\1" other ${folder})
      list(APPEND allow "$<JOIN:$<TARGET_PROPERTY:${other},ROOM_PUBLIC_HEADERS>,$<COMMA>>")
    endif()
  endforeach()
  room_layering(${target} FOLDER ${ARG_FOLDER} PUBLIC_HEADERS_OF_SUBSYSTEMS ALLOW ${allow})
endfunction()
