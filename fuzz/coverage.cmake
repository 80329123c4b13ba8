# The fuzz build's instrumentation: AddressSanitizer and UBSan on everything, libFuzzer's coverage
# only on the sources fuzz/coverage_allowlist.txt names (the list says why). Included by the top-level
# CMakeLists before any folder, so every target gets it.
# ROOM_FUZZ_COVERAGE_ALL=ON instruments everything for coverage instead (to compare against).
option(ROOM_FUZZ_COVERAGE_ALL "Fuzz build: coverage on every source, not only the listed ones" OFF)
set(ROOM_FUZZ_COVERAGE_LIST ${PROJECT_SOURCE_DIR}/fuzz/coverage_allowlist.txt)
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
if(NOT ROOM_FUZZ_COVERAGE_ALL)
  # Ninja runs every compile from the build folder; a relative path keeps the command line the same
  # in every checkout, so the compiler cache serves them all.
  file(RELATIVE_PATH coverage_list_path ${CMAKE_BINARY_DIR} ${ROOM_FUZZ_COVERAGE_LIST})
  # The compiler cache does not read the list: its digest on the command line makes an edited list
  # miss.
  file(SHA1 ${ROOM_FUZZ_COVERAGE_LIST} coverage_list_digest)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ROOM_FUZZ_COVERAGE_LIST})
  add_compile_options(-fsanitize-coverage-allowlist=${coverage_list_path}
                      -DROOM_FUZZ_COVERAGE_LIST_DIGEST=${coverage_list_digest})
endif()

# room_fuzz_covered_files(OUT): the single files the list names (entries ending in .cpp), as paths
# from the checkout's root.
function(room_fuzz_covered_files out)
  file(STRINGS ${ROOM_FUZZ_COVERAGE_LIST} entries REGEX "^src:.*\\.cpp$")
  set(files)
  foreach(entry ${entries})
    string(REGEX REPLACE "^src:\\*/?" "" path "${entry}")
    list(APPEND files ${path})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# A file named on its own must reach the compiler under its own name, so it stays out of its target's
# combined units. Called once every folder is added.
function(room_fuzz_keep_covered_files_apart)
  room_fuzz_covered_files(files)
  foreach(path ${files})
    set(absolute ${PROJECT_SOURCE_DIR}/${path})
    if(NOT EXISTS ${absolute})
      message(FATAL_ERROR "fuzz/coverage_allowlist.txt names ${path}, which does not exist")
    endif()
    get_filename_component(folder ${absolute} DIRECTORY)
    set_source_files_properties(${absolute} DIRECTORY ${folder} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

# The generated protobuf code: compiled at the fuzz build's optimisation (the other builds compile it
# at -O0 to save compile time, which under the sanitizers makes every message built, copied and
# written several times slower), and with coverage on decoding only (fuzz/coverage_ignorelist_protobuf.txt).
function(room_fuzz_tune_generated_code)
  set(list ${PROJECT_SOURCE_DIR}/fuzz/coverage_ignorelist_protobuf.txt)
  file(RELATIVE_PATH list_path ${CMAKE_BINARY_DIR} ${list})
  file(SHA1 ${list} digest)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  foreach(target controller_proto daemon_proto)
    if(TARGET ${target})
      target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:-O1> -fsanitize-coverage-ignorelist=${list_path}
                                               -DROOM_FUZZ_PROTOBUF_IGNORELIST_DIGEST=${digest})
    endif()
  endforeach()
endfunction()
