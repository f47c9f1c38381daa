# Run by cpack after it made the zip: makes it again from the same staged
# files, in sorted order and with every file dated at SOURCE_DATE_EPOCH
# (when unset, the time of the source tree's last commit, read now), so that
# the same commit gives the same bytes in any folder. Folders are left
# implicit in their files' names.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND git log -1 --format=%ct
                  WORKING_DIRECTORY ${CPACK_VORNIX_SOURCE_DIR}
                  OUTPUT_VARIABLE vornix_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT vornix_epoch STREQUAL "")
    set(ENV{SOURCE_DATE_EPOCH} ${vornix_epoch})
  endif()
endif()
string(TIMESTAMP vornix_date "%Y-%m-%d %H:%M:%S UTC" UTC)
get_filename_component(vornix_stage_parent ${CPACK_TEMPORARY_DIRECTORY} DIRECTORY)
get_filename_component(vornix_top ${CPACK_TEMPORARY_DIRECTORY} NAME)
file(GLOB_RECURSE vornix_files LIST_DIRECTORIES false RELATIVE ${vornix_stage_parent}
     ${CPACK_TEMPORARY_DIRECTORY}/*)
list(SORT vornix_files)
string(REPLACE ";" "\n" vornix_list "${vornix_files}")
file(WRITE ${vornix_stage_parent}/${vornix_top}.files "${vornix_list}\n")
foreach(vornix_zip IN LISTS CPACK_PACKAGE_FILES)
  file(REMOVE ${vornix_zip})
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cf ${vornix_zip} --format=zip "--mtime=${vornix_date}"
            --files-from=${vornix_top}.files
    WORKING_DIRECTORY ${vornix_stage_parent}
    RESULT_VARIABLE vornix_result)
  if(NOT vornix_result EQUAL 0)
    message(FATAL_ERROR "could not make ${vornix_zip} again in sorted order")
  endif()
endforeach()
