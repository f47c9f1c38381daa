# One man page as a self-contained HTML page, for the Windows zip:
#   cmake -DMANDOC=... -DPAGE=doc/GetIPMAC.3 -DHTML=out.html -DOS=footer
#         -DLOCAL="a.3.html;b.7.html" -P render_man_html.cmake
# References to the pages in LOCAL link to their HTML beside it; any other
# (a system page, which a Windows machine has not) stays plain bold text.
cmake_minimum_required(VERSION 3.25)
execute_process(
  COMMAND ${MANDOC} -T html -I "os=${OS}" -O man=%N.%S.html ${PAGE}
  OUTPUT_VARIABLE html
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "mandoc could not render ${PAGE} (${result})")
endif()
string(REGEX MATCHALL "<a class=\"Xr\" href=\"[^\"]*\">[^<]*</a>" links "${html}")
list(REMOVE_DUPLICATES links)
foreach(link IN LISTS links)
  string(REGEX REPLACE "^<a class=\"Xr\" href=\"([^\"]*)\">([^<]*)</a>$" "\\1" target "${link}")
  string(REGEX REPLACE "^<a class=\"Xr\" href=\"([^\"]*)\">([^<]*)</a>$" "\\2" text "${link}")
  if(NOT target IN_LIST LOCAL)
    string(REPLACE "${link}" "<b class=\"Xr\">${text}</b>" html "${html}")
  endif()
endforeach()
file(WRITE ${HTML} "${html}")
