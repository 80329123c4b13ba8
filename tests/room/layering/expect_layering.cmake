# Runs the room's include check on a folder and expects it to refuse with a message matching
# EXPECT, or, without EXPECT, to accept.
#   cmake -DCHECKER=<check_layering.cmake> -DLAYER=<name> -DFOLDER=<folder> -DALLOW=<a,b> [-DEXPECT=<regex>]
#         [-DSUBSYSTEMS=<room/x/,room/y/>] -P expect_layering.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -DLAYER=${LAYER} -DFOLDER=${FOLDER} -DALLOW=${ALLOW} "-DSUBSYSTEMS=${SUBSYSTEMS}"
          -P ${CHECKER}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXPECT)
  if(result EQUAL 0)
    message(FATAL_ERROR "the check accepted ${FOLDER}")
  endif()
  if(NOT err MATCHES "${EXPECT}")
    message(FATAL_ERROR "the check refused ${FOLDER} for another reason:\n${err}")
  endif()
elseif(NOT result EQUAL 0)
  message(FATAL_ERROR "the check refused ${FOLDER}:\n${err}")
endif()
