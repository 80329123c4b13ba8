# Build-time settings that every target gets without asking: a faster linker and, when asked for,
# precompiled headers for the standard library (and, in test programs, GoogleTest and the protobuf
# runtime) shared by every target of a kind. A folder's CMakeLists adds its targets as usual; the
# top-level CMakeLists calls room_speed_up_targets() once after every folder is added, and it fits
# each target in.
#
# Options:
#   ROOM_PCH        shared precompiled headers (OFF; the default preset, built with clang 16, turns
#                   it on). Measured with GCC 12 on this tree they save nothing: most of a file's time
#                   goes to code generation and debug information, and reading a precompiled header of
#                   60-170 MB costs about what parsing the headers again does (the GCC presets leave
#                   it off). Clang 16 loads one lazily, and there they save about a quarter of a unit
#                   (each pair compiled side by side at -O0: a test program's unit 20.4 CPU-s against
#                   15.0, room_controller's first unit 11.2 against 7.9, room_core's third 12.3 against
#                   8.9); two cold builds of the default preset side by side (no compiler cache, four
#                   jobs each on four cores of their own) took 1,334 CPU-seconds with them and 1,648
#                   without. The price: the header holds the paths of the checkout that built it, and
#                   CMake passes it by absolute path past ccache's path rewriting, so a compile that
#                   reads one is cached for that checkout alone (two clones of one tree shared no
#                   object): a fresh clone on a warm cache compiles everything once, which a cold
#                   cache does anyway. Test programs and the simulated engine share one precompiled
#                   with their own optimisation (ROOM_OWN_OPTIONS); targets that hide their symbols
#                   keep to themselves. Through ccache the launcher then allows
#                   CCACHE_SLOPPINESS=pch_defines,time_macros, or no file that reads a precompiled
#                   header is cached.
#   ROOM_FAST_LINK  link with mold when it is installed (ON); the default linker otherwise.
#   ROOM_UNITY_TESTS  compile each test program's files together, ROOM_TEST_UNITY_BATCH files to a
#                   unit (ON; 64, so every test program of this tree is one unit). A test file spends
#                   most of its compile reading the same headers (GoogleTest, protobuf, Asio, the
#                   room's); read once for many files, a target's compile costs a fraction: the 43
#                   files of room_hub_links_test took 143 CPU-s in three units of 16 and 91 in one
#                   (2.1 GB of compiler memory). Two files of one program therefore share one unit: a
#                   helper in an unnamed namespace or a `static` one must have a name of its own in
#                   its program (a clash is a build error; scripts/unity-clashes finds look-alikes
#                   that would overload quietly instead).
#   ROOM_UNITY_LIBRARIES  compile the room's own libraries and programs the same way, ROOM_UNITY_BATCH
#                   files to a unit (ON; 16: two units of 8 of room_module took 42-51 CPU-s, the
#                   same 16 files in one 36); generated code (the protobuf schemas) stays file by file. The
#                   same rule holds there: file-local names must be unique within a target.
#   ROOM_CTEST_PER_SUITE  register one CTest test per GoogleTest suite instead of one per case (ON).
#                   Each CTest test is a process of its own, and a test program's start (loading about
#                   80 shared libraries and relocating them) costs 0.15-0.2 CPU-seconds, far more than
#                   most cases: room_core_test's 98 cases take 0.5 CPU-s in one process and 21 CPU-s
#                   in 98; the whole run, 444 suites instead of 2,642 cases, takes 326 CPU-s instead of
#                   799. With OFF, `ctest -R Suite.Case` picks single cases again. The price: a suite's cases share one process, so a case that leaves
#                   process-wide state behind can change a later case's result, and a failing suite
#                   names its failing cases only in its output. ROOM_CTEST_SUITE_TIMEOUT bounds a
#                   suite's run (seconds; 900, and 2700 in a sanitizer's build).
#   ROOM_TEST_OPTIMIZE  the optimisation of test programs' own code in debug builds (-O0), and of the
#                   simulated engine's (engine_sim), which only tests and the host stand-in run, where
#                   the preset's level differs (the sanitizer's build, at -Og). The optimiser's cost
#                   grows faster than a unit's size: clang's -Og is its -O1, and the engine's first
#                   unit (the scenario reader, one function of a few thousand lines among them) took
#                   97 CPU-seconds at -Og and 34 at -O0, the longest unit of a cold build.
#   ROOM_GCC_HEAP_MB  megabytes of memory GCC takes before it first collects its garbage (0, GCC's
#                   own choice). A larger heap saves GCC's collections but touches more fresh memory,
#                   and on this tree it costs more than it saves: with 1024 a library unit took 8% more
#                   CPU (user and system time, three pairs compiled side by side) and a test unit 10%
#                   more, and a quarter more memory.
#
# A cold build of the default preset (GCC 12, no compiler cache, two jobs) took 2,866 CPU-seconds
# (user and system) with units of 16 test files and 8 library files and a 1024 MB compiler heap, and
# 2,105 with the settings above. Where a cold build's CPU went in an earlier measurement of this tree
# (each compile on its own): 680 CPU-seconds in all, test programs' units 55%, the room's libraries and programs 40%, generated
# schema code 3%, the fuzz corpus replays 2%. The same tree took 823 at -O1, with GCC's own garbage
# collection and with the benchmarks. About 4.5 CPU-seconds of each test program's unit go to the
# headers every test reads (GoogleTest and GoogleMock 1.3, the controller schema 2, Asio 1.5), so a
# test program has a fixed cost that a new file in an existing one does not. Debug information at
# -g1 costs nothing measurable, nor does the compiler cache's own work on a miss (about 2%). The
# default preset compiles the room's code at -Og and builds no benchmarks (the release preset does, for
# scripts/bench). It builds with clang 16: the same cold build (four jobs, no compiler cache, side by
# side on a later tree) took 893 CPU-seconds with clang and 1,118 with GCC 12; a test program's unit
# (room_hub_links_test) 22.5 against 40, a library unit 6.7 against 7.9.
# On a later tree (804 tests; the room at -Og; two jobs pinned to two cores of a machine at a load of
# 15-30) a cold build took 2,254 CPU-seconds (304 of them in the kernel) and 1,449 s; by ninja's log
# the room's libraries and programs 45% of it, test programs' units 43% (85 units; room_hub_links_test's
# the longest, then room_module's two), links with their suite listings 6%, the simulated engine 2%,
# the fuzz corpus replays 2%, the schema 1%. The files compiled apart for their names were 290 of those
# task-seconds. Its 804 tests, 12 at once on the same two cores, took 1,496 CPU-seconds (553 in the
# kernel). Whole builds run one after another on a shared machine differ by more than these changes
# save (the same build with the room at -O0, beside another build and a test run on the same cores,
# took 2,341), so the figures above are of units compiled side by side. At -O0 the room's library
# units took 21-29% less CPU (side by side: room_module's first 26.8 CPU-s against 34.4 at -Og,
# room_controller's 23.2 against 29.2, room_signin's 9.7 against 13.7), but its test run took 1,796
# CPU-seconds against 1,496 and, at a load of about 25, failed three whole-room suites that pass at -Og (HostSipCallTest, HostScreensTest,
# HostMeetingServiceTest: a log line or a drawn panel looked for before the slower room had written
# it, a fixed 10 s wait): the room stays at -Og until those waits follow what is observed.

option(ROOM_PCH "Precompile the heavy common headers once per kind of target" OFF)
option(ROOM_FAST_LINK "Link with mold when it is installed" ON)
option(ROOM_UNITY_TESTS "Compile each test program's files together in a few units" ON)
set(ROOM_TEST_UNITY_BATCH 64 CACHE STRING "Test files read together in one unit")
option(ROOM_UNITY_LIBRARIES "Compile the room's own libraries and programs in a few units each" ON)
set(ROOM_UNITY_BATCH 16 CACHE STRING "Library or program files read together in one unit")
option(ROOM_CTEST_PER_SUITE "One CTest test per GoogleTest suite rather than per case" ON)
# A sanitizer's build runs the room about three times slower, and its tests' real-time bounds grow
# as much (tests/support/real_time_wait.h): so does the bound of a whole suite.
if(ROOM_SANITIZE)
  set(room_suite_timeout 2700)
else()
  set(room_suite_timeout 900)
endif()
set(ROOM_CTEST_SUITE_TIMEOUT ${room_suite_timeout} CACHE STRING "Seconds a whole suite may run when registered as one test")
set(ROOM_TEST_OPTIMIZE -O0 CACHE STRING "Optimisation of test programs' own code in debug builds")
set(ROOM_GCC_HEAP_MB 0 CACHE STRING "Megabytes GCC allocates before its first garbage collection (0: its own)")

if(ROOM_GCC_HEAP_MB AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_C_COMPILER_ID STREQUAL "GNU")
  math(EXPR room_gcc_heap_kb "${ROOM_GCC_HEAP_MB} * 1024")
  # The heap may grow fourfold between collections once it is past that size.
  add_compile_options(--param=ggc-min-heapsize=${room_gcc_heap_kb} --param=ggc-min-expand=400)
endif()

# What every test program gets (room_test calls this for each one).
function(room_test_build_settings target)
  if(ROOM_UNITY_TESTS)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ROOM_TEST_UNITY_BATCH})
  endif()
  room_own_optimisation(${target})
endfunction()

# The test programs' optimisation on a target, noted on it (ROOM_OWN_OPTIONS) so that the shared
# precompiled headers can still serve it: a header is precompiled once more with the same options.
# Nothing is added where the build's debug flags already end at that level.
function(room_own_optimisation target)
  string(REGEX MATCHALL "-O[^ ]*" levels "${CMAKE_CXX_FLAGS_DEBUG}")
  list(POP_BACK levels level)
  if(ROOM_TEST_OPTIMIZE AND NOT "${level}" STREQUAL "${ROOM_TEST_OPTIMIZE}")
    set(own $<$<CONFIG:Debug>:${ROOM_TEST_OPTIMIZE}>)
    target_compile_options(${target} PRIVATE ${own})
    set_target_properties(${target} PROPERTIES ROOM_OWN_OPTIONS "${own}")
  endif()
endfunction()

# What the simulated engine gets: its own code at the test programs' optimisation in debug builds.
function(room_stand_in_build_settings target)
  room_own_optimisation(${target})
endfunction()

# The linker: a directory-level default, so it reaches every target, including later ones.
if(ROOM_FAST_LINK)
  find_program(ROOM_MOLD_PROGRAM NAMES mold ld.mold)
  if(ROOM_MOLD_PROGRAM)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=mold ROOM_LINKER_TAKES_MOLD)
    if(ROOM_LINKER_TAKES_MOLD)
      add_link_options(-fuse-ld=mold)
    endif()
  endif()
endif()

# A precompiled header serves only compiles that define the same macros the headers in it look at.
# Threads come in through several libraries' own flags (-pthread, which defines _REENTRANT), so every
# file is compiled with them; and a target whose libraries still bring such a macro of their own is
# told so in a warning and compiles without the shared header, rather than failing the build.
if(ROOM_PCH)
  add_compile_options(-pthread $<$<COMPILE_LANGUAGE:CXX>:-Wno-error=invalid-pch>)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # GCC 12 sees out-of-bounds and overlapping copies in the standard library's own string code
    # once it is inlined (known false positives of that release). Read from a precompiled header, the
    # standard headers no longer keep these warnings to themselves: they are still printed, but only
    # a build without the shared headers (-DROOM_PCH=OFF) fails on them.
    add_compile_options(
      "$<$<COMPILE_LANGUAGE:CXX>:-Wno-error=array-bounds;-Wno-error=stringop-overflow;-Wno-error=stringop-overread;-Wno-error=restrict>")
  endif()
endif()

# The headers nearly every file of a kind includes, and that cost the most to read again and again.
set(ROOM_PCH_STANDARD_HEADERS
    <algorithm> <array> <atomic> <chrono> <cstdint> <cstring> <deque> <filesystem> <fstream>
    <functional> <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <thread>
    <unordered_map> <utility> <variant> <vector>)
set(ROOM_PCH_TEST_HEADERS
    ${ROOM_PCH_STANDARD_HEADERS} <gtest/gtest.h> <gmock/gmock.h>
    # What every generated message header reads.
    <google/protobuf/arena.h> <google/protobuf/arenastring.h> <google/protobuf/extension_set.h>
    <google/protobuf/generated_message_util.h> <google/protobuf/io/coded_stream.h>
    <google/protobuf/message_lite.h> <google/protobuf/repeated_field.h>)
# The controller schema's generated header alone costs a file about as much as GoogleTest and
# GoogleMock together; targets where most files read it get it precompiled too.
set(ROOM_PCH_CONTROLLER_SCHEMA "jovobox_control.pb.h")
set(ROOM_PCH_CONTROLLER_SCHEMA_HEADER "<${ROOM_PCH_CONTROLLER_SCHEMA}>")

# Every build-system target below `dir`, folder by folder.
function(room_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    room_collect_targets(${sub} sub_targets)
    list(APPEND targets ${sub_targets})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The project's own targets that compile code (libraries and executables, none imported).
function(room_compiled_targets out)
  room_collect_targets(${PROJECT_SOURCE_DIR} all)
  set(compiled "")
  foreach(target ${all})
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$" AND NOT imported)
      list(APPEND compiled ${target})
    endif()
  endforeach()
  set(${out} ${compiled} PARENT_SCOPE)
endfunction()

# A small library that only builds one precompiled header, for other targets to reuse. Executables
# and libraries get separate ones: a header precompiled for position-independent code (libraries)
# cannot serve position-independent executables, and the other way round.
function(room_pch_holder name type)
  set(source ${CMAKE_BINARY_DIR}/room_pch/${name}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Only carries the precompiled header.\n")
  endif()
  if(type STREQUAL "EXECUTABLE")
    # An object library compiled as an executable's code is: position-independent executable code.
    add_library(${name} OBJECT ${source})
    set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${name} PRIVATE $<$<BOOL:${CMAKE_POSITION_INDEPENDENT_CODE}>:-fPIE>)
  else()
    add_library(${name} OBJECT ${source})
  endif()
  target_precompile_headers(${name} PRIVATE ${ARGN})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # Without the headers' modification times in it, a header a compiler cache hands to another
    # checkout (whose files were written at other times) is still taken there.
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
endfunction()

# The project's headers that include the controller schema's generated header.
function(room_headers_reading_the_schema out)
  file(GLOB_RECURSE headers ${PROJECT_SOURCE_DIR}/room/*.h ${PROJECT_SOURCE_DIR}/tests/*.h
       ${PROJECT_SOURCE_DIR}/platform/*.h ${PROJECT_SOURCE_DIR}/host/*.h)
  set(readers "")
  foreach(header ${headers})
    file(STRINGS ${header} hits REGEX "#include [<\"]${ROOM_PCH_CONTROLLER_SCHEMA}")
    if(hits)
      get_filename_component(name ${header} NAME)
      list(APPEND readers ${name})
    endif()
  endforeach()
  set(${out} ${readers} PARENT_SCOPE)
endfunction()

# True in `out` when at least half of `sources` include the schema or a header that does.
function(room_mostly_reads_the_schema sources readers out)
  set(pattern "#include [<\"]([^>\"]*/)?(${ROOM_PCH_CONTROLLER_SCHEMA}")
  foreach(reader ${readers})
    string(APPEND pattern "|${reader}")
  endforeach()
  string(REPLACE "." "\\." pattern "${pattern}")
  string(APPEND pattern ")")
  set(all 0)
  set(reading 0)
  foreach(source ${sources})
    math(EXPR all "${all} + 1")
    if(EXISTS ${source})
      file(STRINGS ${source} hits REGEX "${pattern}")
      if(hits)
        math(EXPR reading "${reading} + 1")
      endif()
    endif()
  endforeach()
  math(EXPR twice "${reading} * 2")
  if(all GREATER 0 AND twice GREATER_EQUAL all)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Files that cannot share a unit with the rest of their target: each defines a file-local name that
# another file of its target defines as well (the names after "="; "another overload" where the two
# would overload quietly rather than clash). Paths from the checkout's root. They are compiled
# together in units of their own, no two files that define one of these names in one unit, so each
# such unit still reads the headers once for several files. A file leaves this list once its name is
# renamed or shared.
set(ROOM_UNITY_APART
    daemon/server_sink.cpp=idOf
    engine/sim/sim_calendar.cpp=resolveStart  # another overload
    platform/commonkit/troubleshoot_log.cpp=state
    room/controller/compose_cmd_helper_meeting.cpp=text,conferenceData
    room/controller/conf_notify_msg_composer.cpp=conferenceData
    room/controller/control_connection_sink.cpp=idOf
    room/controller/control_data_sink.cpp=idOf
    room/controller/control_server_sink.cpp=idOf
    room/controller/message_composer.cpp=idOf
    room/controller/remote_pt_msg_handler.cpp=usage
    room/controller/room_data_records.cpp=setWhenNotEmpty  # another overload
    room/core/util/pt_util_helper_meeting.cpp=roomFacade
    room/meetings/date_picker.cpp=secondsOf
    room/meetings/meeting_auto_launcher.cpp=profile,localized  # another overload
    room/meetings/mx_pt_ui_helper.cpp=localized  # another overload
    room/messaging/im_msg_sink_wrapper.cpp=infoLog  # another overload
    room/messaging/im_ui_event.cpp=logName
    room/module/hub/room_conf_data_assembler.cpp=roomData
    room/module/hub/room_meetings_host.cpp=userProfile
    room/module/hub/room_operations_assembler.cpp=userProfile,roomData
    room/module/hub/room_signage_assembler.cpp=userProfile
    room/screens/television/room_alert_sheet.cpp=kWidth,kHeight
    room/shell/edit_pmi_window_controller.cpp=kWidth,kMargin
    room/shell/main_window_controller.cpp=kMargin
    room/shell/meeting_item_deleting_confirm.cpp=kWidth,kHeight
    room/shell/meeting_list_window.cpp=kRecurringScheduleType
    room/shell/proxy_authentication_controller.cpp=kWidth
    room/shell/schedule_window_controller.cpp=kWidth
    room/shell/setting_window_controller.cpp=kWidth,kHeight
)

# Every library and program that has not chosen already (test programs have, in room_test) compiles
# its files together; a target whose files must stay apart (generated code) sets ROOM_NO_UNITY.
function(room_unity_targets targets)
  foreach(target ${targets})
    get_target_property(chosen ${target} UNITY_BUILD)
    get_target_property(skip ${target} ROOM_NO_UNITY)
    if(chosen OR skip)
      continue()
    endif()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ROOM_UNITY_BATCH})
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${source_dir})
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${absolute})
      foreach(entry ${ROOM_UNITY_APART})
        if(entry MATCHES "^([^=]+)=(.+)$" AND CMAKE_MATCH_1 STREQUAL path)
          string(REPLACE "," ";" names "${CMAKE_MATCH_2}")
          set_source_files_properties(${absolute} TARGET_DIRECTORY ${target} PROPERTIES ROOM_APART_NAMES "${names}")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# The combined units are written here rather than by CMake: CMake's name each file by its absolute
# path, so a unit's text differs between two checkouts of the same sources and the compiler cache
# (which looks a file up by its text before it runs the preprocessor) serves no other checkout.
# These name each file from the checkout's root ("room/core/x.cpp", found through -iquote), so a
# fresh clone finds every unit another clone compiled. Files are combined as CMake would: in the
# target's order, `batch` to a unit, leaving out those marked SKIP_UNITY_BUILD_INCLUSION and those
# with compile settings of their own, generated files and everything outside the checkout.
function(room_write_units target)
  get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(kept "")
  set(combined "")
  set(groups 0)
  foreach(source ${sources})
    set(alone TRUE)
    set(apart "")
    if(NOT source MATCHES "\\$<" AND source MATCHES "\\.(cpp|cc|cxx)$")
      get_filename_component(absolute ${source} ABSOLUTE BASE_DIR ${source_dir})
      file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${absolute})
      string(FIND "${absolute}/" "${CMAKE_BINARY_DIR}/" in_build)
      if(EXISTS ${absolute} AND NOT path MATCHES "^\\.\\./" AND NOT in_build EQUAL 0)
        set(alone FALSE)
        foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS
                         COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
          get_source_file_property(value ${absolute} TARGET_DIRECTORY ${target} ${property})
          if(value)
            set(alone TRUE)
          endif()
        endforeach()
        get_source_file_property(apart ${absolute} TARGET_DIRECTORY ${target} ROOM_APART_NAMES)
      endif()
    endif()
    if(alone)
      list(APPEND kept ${source})
    elseif(apart)
      # The first unit of its own kind that holds none of its names, or a new one.
      set(placed FALSE)
      set(group 0)
      while(NOT placed AND group LESS groups)
        set(free TRUE)
        foreach(name ${apart})
          if(name IN_LIST group_${group}_names)
            set(free FALSE)
          endif()
        endforeach()
        list(LENGTH group_${group}_files size)
        if(free AND size LESS batch)
          list(APPEND group_${group}_files ${path})
          list(APPEND group_${group}_names ${apart})
          set(placed TRUE)
        endif()
        math(EXPR group "${group} + 1")
      endwhile()
      if(NOT placed)
        set(group_${groups}_files ${path})
        set(group_${groups}_names ${apart})
        math(EXPR groups "${groups} + 1")
      endif()
    else()
      list(APPEND combined ${path})
    endif()
  endforeach()
  # Each group of files kept apart follows the target's other files as units of their own.
  set(batches "")
  set(group 0)
  while(group LESS groups)
    list(LENGTH group_${group}_files size)
    list(APPEND batches ${size})
    list(APPEND combined ${group_${group}_files})
    math(EXPR group "${group} + 1")
  endwhile()
  set(units "")
  set(index 0)
  list(LENGTH combined left)
  set(together 0)
  foreach(size ${batches})
    math(EXPR together "${together} + ${size}")
  endforeach()
  math(EXPR left_together "${left} - ${together}")
  while(left GREATER 0)
    set(text "/* generated: the files compiled together in one unit */\n")
    set(count 0)
    # The target's other files, `batch` to a unit; then each group kept apart, one unit each.
    set(limit ${batch})
    if(left_together LESS_EQUAL 0)
      list(POP_FRONT batches limit)
    elseif(left_together LESS batch)
      set(limit ${left_together})
    endif()
    math(EXPR left_together "${left_together} - ${limit}")
    while(count LESS limit AND left GREATER 0)
      list(POP_FRONT combined path)
      string(APPEND text "#include \"${path}\"\n")
      math(EXPR count "${count} + 1")
      math(EXPR left "${left} - 1")
    endwhile()
    set(unit ${binary_dir}/${target}_units/unit_${index}.cxx)
    # Written only when its text changes, so a new configure does not rebuild the unit.
    file(CONFIGURE OUTPUT ${unit} CONTENT "${text}" @ONLY)
    list(APPEND units ${unit})
    math(EXPR index "${index} + 1")
  endwhile()
  if(units)
    set_source_files_properties(${units} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS
                                "-iquote;${PROJECT_SOURCE_DIR}")
  endif()
  list(APPEND kept ${units})
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF SOURCES "${kept}")
endfunction()

function(room_speed_up_targets)
  room_compiled_targets(targets)
  # Shared headers first: they go to targets without options of their own, and the combined units
  # add one.
  if(ROOM_PCH)
    room_share_precompiled_headers("${targets}")
  endif()
  if(ROOM_UNITY_LIBRARIES)
    room_unity_targets("${targets}")
  endif()
  foreach(target ${targets})
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity)
      room_write_units(${target})
    endif()
  endforeach()
endfunction()

function(room_share_precompiled_headers targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    # A target that sets its own compile options (generated code compiled without warnings, the
    # fuzzers' instrumentation) or its own headers keeps to itself; one whose only options of its own
    # are the test programs' optimisation (ROOM_OWN_OPTIONS) shares a header precompiled with them.
    # (A target starts with its folder's options; only options added beyond those count.)
    get_target_property(options ${target} COMPILE_OPTIONS)
    get_target_property(folder ${target} SOURCE_DIR)
    get_property(folder_options DIRECTORY ${folder} PROPERTY COMPILE_OPTIONS)
    get_target_property(own ${target} ROOM_OWN_OPTIONS)
    if(NOT own)
      set(own "")
    endif()
    set(expected ${folder_options} ${own})
    if("${options}" STREQUAL "${expected}" OR (NOT options AND NOT expected))
      set(options "")
    endif()
    get_target_property(own_pch ${target} PRECOMPILE_HEADERS)
    get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(skip ${target} ROOM_NO_PCH)
    # So does one that hides its symbols: a header precompiled for default visibility cannot serve it.
    get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
    if(options OR own_pch OR reuse OR skip OR visibility)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    list(FILTER sources INCLUDE REGEX "\\.(cpp|cc|cxx)$")
    if(NOT sources)
      continue()
    endif()
    if(NOT DEFINED schema_readers)
      room_headers_reading_the_schema(schema_readers)
    endif()
    # The schema's variant for a target that links the schema and where most files read it.
    get_target_property(links ${target} LINK_LIBRARIES)
    set(schema "")
    if(TARGET controller_proto AND "${links}" MATCHES "(^|;)controller_proto(;|$)")
      list(TRANSFORM sources PREPEND "${source_dir}/" REGEX "^[^/]")
      room_mostly_reads_the_schema("${sources}" "${schema_readers}" mostly)
      if(mostly)
        set(schema "_schema")
      endif()
    endif()
    if(type STREQUAL "EXECUTABLE")
      if(ROOM_BUILD_TESTS AND "${links}" MATCHES "GTest::")
        set(kind test)
      else()
        set(kind program)
        set(schema "")
      endif()
    else()
      # Only position-independent libraries share the library header (all of them, in this tree).
      get_target_property(pic ${target} POSITION_INDEPENDENT_CODE)
      if(NOT pic AND NOT type STREQUAL "SHARED_LIBRARY" AND NOT type STREQUAL "MODULE_LIBRARY")
        continue()
      endif()
      set(kind library)
    endif()
    room_pch_holder_for(${kind} "${schema}" "${own}" holder)
    set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${holder})
  endforeach()
endfunction()

# The holder of one kind's shared header (library, program or test; with the controller schema or
# not; with a target's own options or not), made the first time a target asks for it.
function(room_pch_holder_for kind schema own out)
  set(name room_pch_${kind}${schema})
  if(own)
    set(name ${name}_own)
  endif()
  if(NOT TARGET ${name})
    set(headers ${ROOM_PCH_STANDARD_HEADERS})
    set(type LIBRARY)
    if(kind STREQUAL "test")
      set(headers ${ROOM_PCH_TEST_HEADERS})
    endif()
    if(NOT kind STREQUAL "library")
      set(type EXECUTABLE)
    endif()
    if(schema)
      list(APPEND headers ${ROOM_PCH_CONTROLLER_SCHEMA_HEADER})
    endif()
    room_pch_holder(${name} ${type} ${headers})
    if(own)
      target_compile_options(${name} PRIVATE ${own})
    endif()
    if(kind STREQUAL "test")
      target_link_libraries(${name} PRIVATE GTest::gmock protobuf::libprotobuf-lite)
    endif()
    if(schema)
      target_link_libraries(${name} PRIVATE controller_proto)
    endif()
  endif()
  set(${out} ${name} PARENT_SCOPE)
endfunction()
