# Small helpers shared by every folder's CMakeLists.

# The leak checker's suppressions, compiled once and linked into every test and corpus replay (tests
# draw text, directly or through a room whose screens do).
function(room_leak_check_hook)
  if(NOT TARGET room_leak_check_hook)
    add_library(room_leak_check_hook OBJECT ${PROJECT_SOURCE_DIR}/tests/support/leak_check_hook.cpp)
    target_include_directories(room_leak_check_hook PRIVATE ${PROJECT_SOURCE_DIR})
  endif()
endfunction()

# room_test(NAME SOURCES... LIBS ...): one GoogleTest executable registered with CTest.
# Every test program is compiled the cheap way (room_test_build_settings, RoomBuildSpeed.cmake): its
# files are read together in a few large units and its own code is not optimised.
function(room_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  room_leak_check_hook()
  add_executable(${name} ${ARG_SOURCES})
  room_test_build_settings(${name})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} room_leak_check_hook GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  if(ROOM_CTEST_PER_SUITE)
    # One CTest test per GoogleTest suite: a suite's cases share one process (see RoomBuildSpeed.cmake).
    set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -DTARGET=${name} -DOUT=${suites_file}
              -DWORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -DTIMEOUT=${ROOM_CTEST_SUITE_TIMEOUT}
              -P ${PROJECT_SOURCE_DIR}/cmake/RoomTestSuites.cmake
      BYPRODUCTS ${suites_file} VERBATIM)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${suites_file})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
  endif()
endfunction()

# room_fuzz_target(NAME SOURCES... LIBS ...): a libFuzzer target (fuzz preset) whose seed corpus in
# fuzz/corpus/NAME is also replayed as an ordinary test in the normal build.
function(room_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  if(ROOM_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/sanitizer_options.cpp)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
    target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  elseif(ROOM_BUILD_TESTS)
    # The replay draws the room's screens too, so it takes the tests' leak-check suppressions.
    room_leak_check_hook()
    add_executable(fuzz_${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
    target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_LIBS} room_leak_check_hook)
    target_include_directories(fuzz_${name}_replay PRIVATE ${PROJECT_SOURCE_DIR})
    add_test(NAME fuzz_corpus.${name}
             COMMAND fuzz_${name}_replay ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
endfunction()

# room_add_subfolders(): adds every direct subfolder that has a CMakeLists.txt, so a new component is
# one new folder and no shared list to edit.
function(room_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
