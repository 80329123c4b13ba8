# The direction of the room's layers, checked at build time.
#
#   room/module (the assembly)  ->  subsystems  ->  room/core (the base)  ->  room/notifications
#
# The base may include only itself and the notification names; a subsystem the base, the notification
# names and the subsystems (through their published headers), never the assembly; the assembly
# anything in the room. Linking follows the same direction, so a call upward does not link either.

set(ROOM_LAYERING_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/check_layering.cmake)
set(ROOM_BASE_FOLDERS room/core/ room/notifications/)
set(ROOM_SUBSYSTEM_FOLDERS
  room/controller/ room/daemonlink/ room/devices/ room/meetings/ room/messaging/ room/operations/
  room/screens/ room/shell/ room/signin/ room/telephony/ room/usage/)

# room_layering(TARGET [FOLDER dir] ALLOW prefix...): checks, before TARGET builds and with every build
# of all, that the files below FOLDER (the current source folder unless given) include only room
# headers under the ALLOW prefixes.
function(room_layering target)
  cmake_parse_arguments(ARG "" "FOLDER" "ALLOW" ${ARGN})
  if(NOT ARG_FOLDER)
    set(ARG_FOLDER ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${ARG_FOLDER}/*.h ${ARG_FOLDER}/*.cpp)
  string(REPLACE ";" "," allow "${ARG_ALLOW}")
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}.layering)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DLAYER=${target} -DFOLDER=${ARG_FOLDER} -DALLOW=${allow}
            -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp} -P ${ROOM_LAYERING_SCRIPT}
    DEPENDS ${files} ${ROOM_LAYERING_SCRIPT}
    COMMENT "Checking the includes of ${target}"
    VERBATIM)
  add_custom_target(${target}_layering ALL DEPENDS ${stamp})
  add_dependencies(${target} ${target}_layering)
endfunction()

# room_subsystem_layering(TARGET): a subsystem sees the base and the subsystems.
function(room_subsystem_layering target)
  room_layering(${target} ${ARGN} ALLOW ${ROOM_BASE_FOLDERS} ${ROOM_SUBSYSTEM_FOLDERS})
endfunction()
