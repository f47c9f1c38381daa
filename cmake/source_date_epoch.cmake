# Sets vornix_epoch, the date every member of an archive gets:
# SOURCE_DATE_EPOCH when set, else the time of the source tree's last commit
# (CPACK_VORNIX_SOURCE_DIR), else 0. Included by the archives' post-build
# scripts, which run inside cpack.
set(vornix_epoch "$ENV{SOURCE_DATE_EPOCH}")
if(vornix_epoch STREQUAL "")
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY ${CPACK_VORNIX_SOURCE_DIR}
                  OUTPUT_VARIABLE vornix_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()
if(vornix_epoch STREQUAL "")
  set(vornix_epoch 0)
endif()
