cmake_minimum_required(VERSION 3.25)
# Puts the country flags of the system's flag collection into the room's resource images, named as the
# sign-in card asks for them: "hk.png" becomes "HK_Zeduzad.png". Only two-letter names are countries
# (the collection also holds regions such as "england"). A flag picture left from an earlier build
# whose country the collection does not hold is taken away, so that country shows its code.
#   cmake -DFLAGS_DIR=/usr/share/flags/countries/16x11 -DIMAGES_DIR=... -DSTAMP=... -P copy_flags.cmake
file(GLOB flags "${FLAGS_DIR}/*.png")
set(kept)
foreach(flag IN LISTS flags)
  get_filename_component(code "${flag}" NAME_WE)
  if(NOT code MATCHES "^[a-z][a-z]$")
    continue()
  endif()
  string(TOUPPER "${code}" upper)
  file(COPY_FILE "${flag}" "${IMAGES_DIR}/${upper}_Zeduzad.png" ONLY_IF_DIFFERENT)
  list(APPEND kept "${upper}_Zeduzad.png")
endforeach()
list(LENGTH kept count)
if(count EQUAL 0)
  message(FATAL_ERROR "no country flags in ${FLAGS_DIR}: run scripts/install-deps")
endif()
file(GLOB present RELATIVE "${IMAGES_DIR}" "${IMAGES_DIR}/*_Zeduzad.png")
foreach(name IN LISTS present)
  if(NOT name IN_LIST kept)
    file(REMOVE "${IMAGES_DIR}/${name}")
  endif()
endforeach()
file(TOUCH "${STAMP}")
