# The same commit builds the same bytes, in any folder and at any time.
# (The zip takes its files' dates from SOURCE_DATE_EPOCH or the last commit:
# cmake/sorted_zip.cmake.)
#
# No folder of the machine in the objects (debug information, __FILE__):
# the source tree reads as /usr/src/vornixdllfun, the build tree as its
# build/ folder. The build tree's map comes last, so it wins where the build
# tree lies inside the source tree.
#
# The coverage build keeps the real folders instead: gcov finds the sources
# of its counters by the paths in the objects.
option(VORNIX_MAP_SOURCE_PATHS "Name the source and build trees by fixed paths in the objects" ON)
if(VORNIX_MAP_SOURCE_PATHS)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=/usr/src/vornixdllfun
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}=/usr/src/vornixdllfun/build)
endif()

# Windows images carry a link time in their headers and export table; with
# --no-insert-timestamp it is 0.
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)
endif()
