# The same commit builds the same bytes, in any folder and at any time.
#
# VORNIX_SOURCE_DATE_EPOCH: the time that stands in for "now" wherever a
# tool would write one, from SOURCE_DATE_EPOCH when the caller sets it,
# else from the last commit, else none.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(VORNIX_SOURCE_DATE_EPOCH $ENV{SOURCE_DATE_EPOCH})
else()
  find_package(Git QUIET)
  if(GIT_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct
                    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE VORNIX_SOURCE_DATE_EPOCH
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
endif()

# No folder of the machine in the objects (debug information, __FILE__):
# the source tree reads as /usr/src/vornixdllfun, the build tree as its
# build/ folder. The build tree's map comes last, so it wins where the build
# tree lies inside the source tree.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/usr/src/vornixdllfun
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}=/usr/src/vornixdllfun/build)

# Windows images carry a link time in their headers and export table; with
# --no-insert-timestamp it is 0.
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
