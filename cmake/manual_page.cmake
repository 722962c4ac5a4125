# Finishes a manual page for installing, run with cmake -P:
#   -DPAGE=in.1 -DREADME=README.md -DSECTION="## heading" -DVERSION=x.y.z
#   -DDATE=YYYY-MM-DD -DOUTPUT=out.1
# It gives the .TH line its date, version and manual name, and puts the sh
# block under SECTION of the README in front of SEE ALSO as EXAMPLES, so the
# page shows the same commands as the README.
foreach(name IN ITEMS PAGE README SECTION VERSION DATE OUTPUT)
  if(NOT DEFINED ${name})
    message(FATAL_ERROR "manual_page.cmake needs -D${name}=...")
  endif()
endforeach()

# The README is read as one string: as a CMake list its lines would split at
# every semicolon.
file(READ ${README} readme)
string(FIND "${readme}" "\n${SECTION}\n" at)
if(at LESS 0)
  message(FATAL_ERROR "${README}: no section '${SECTION}'")
endif()
string(SUBSTRING "${readme}" ${at} -1 readme)
string(LENGTH "\n${SECTION}\n" heading_length)
string(SUBSTRING "${readme}" ${heading_length} -1 readme)
string(FIND "${readme}" "\n## " next_section)
if(next_section GREATER_EQUAL 0)
  string(SUBSTRING "${readme}" 0 ${next_section} readme)
endif()
string(FIND "${readme}" "```sh\n" block_start)
if(block_start LESS 0)
  message(FATAL_ERROR "${README}: no sh block under '${SECTION}'")
endif()
math(EXPR block_start "${block_start} + 6")
string(SUBSTRING "${readme}" ${block_start} -1 examples)
string(FIND "${examples}" "\n```" block_end)
math(EXPR block_end "${block_end} + 1")
string(SUBSTRING "${examples}" 0 ${block_end} examples)
# roff: backslashes and hyphens as typed, no line taken for a request.
string(REPLACE "\\" "\\e" examples "${examples}")
string(REPLACE "-" "\\-" examples "${examples}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" examples "${examples}")
# One paragraph a command: the command in bold, its comment below it. As a
# CMake list the lines would split at semicolons and join inside brackets,
# so those are held out while the lines are walked.
string(REPLACE ";" "@semicolon@" examples "${examples}")
string(REPLACE "[" "@open@" examples "${examples}")
string(REPLACE "]" "@close@" examples "${examples}")
string(REGEX REPLACE "\n$" "" examples "${examples}")
string(REPLACE "\n" ";" example_lines "${examples}")
set(examples "")
foreach(line IN LISTS example_lines)
  if(line MATCHES "^(.*[^ ]) +# (.*)$")
    string(APPEND examples ".TP\n\\fB${CMAKE_MATCH_1}\\fR\n${CMAKE_MATCH_2}\n")
  else()
    string(APPEND examples ".TP\n\\fB${line}\\fR\n")
  endif()
endforeach()
string(REPLACE "@semicolon@" ";" examples "${examples}")
string(REPLACE "@open@" "[" examples "${examples}")
string(REPLACE "@close@" "]" examples "${examples}")

file(READ ${PAGE} page)
if(NOT page MATCHES "^\\.TH ([^ \n]+) ([0-9])[^\n]*\n")
  message(FATAL_ERROR "${PAGE}: the first line is not .TH NAME SECTION")
endif()
set(title "${CMAKE_MATCH_1}")
set(number "${CMAKE_MATCH_2}")
string(REGEX REPLACE "^\\.TH [^\n]*\n" ".TH ${title} ${number} \"${DATE}\" \"Kelmo ${VERSION}\" \"User Commands\"\n"
  page "${page}")
string(FIND "${page}" "\n.SH SEE ALSO\n" see_also)
if(see_also LESS 0)
  message(FATAL_ERROR "${PAGE}: no SEE ALSO section to put EXAMPLES before")
endif()
math(EXPR see_also "${see_also} + 1")
string(SUBSTRING "${page}" 0 ${see_also} head)
string(SUBSTRING "${page}" ${see_also} -1 tail)
file(WRITE ${OUTPUT} "${head}.SH EXAMPLES\n${examples}${tail}")
