# Run at build time after a test program links (cmake -P): lists the program's tests and writes a
# CTest file that registers one test per suite, `Suite` running the program with
# --gtest_filter=Suite.*, in place of one test per case. It also sets <target>_TESTS to the suites'
# names, as the per-case registration does, for folders that attach properties to them.
#   -DPROGRAM=path -DTARGET=name -DOUT=file -DWORKING_DIRECTORY=dir -DTIMEOUT=seconds
foreach(required PROGRAM TARGET OUT WORKING_DIRECTORY TIMEOUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "RoomTestSuites.cmake: ${required} is not set")
  endif()
endforeach()

execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${WORKING_DIRECTORY}"
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${PROGRAM} --gtest_list_tests failed (${status}):\n${listing}${errors}")
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  # A suite's line starts in the first column and ends its name with "." (a typed or parameterised
  # suite may add "  # TypeParam = ..."); its cases follow, indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    list(APPEND suites "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES suites)

set(script "")
foreach(suite IN LISTS suites)
  string(APPEND script
         "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
         "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIRECTORY}]==]"
         " TIMEOUT ${TIMEOUT})\n")
endforeach()
string(APPEND script "set([==[${TARGET}_TESTS]==] [==[${suites}]==])\n")
file(WRITE "${OUT}" "${script}")
