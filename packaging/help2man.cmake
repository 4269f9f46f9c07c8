# Writes a man page from a program's --help text: the page template EXTRA
# (with @HELP@, @VERSION@, @DATA_DIR@ and @INI@ in it) gets the help text as
# a preformatted block. Run with cmake -P; see packaging/CMakeLists.txt.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed (${rc})")
endif()
string(REPLACE "${PROGRAM}" "${NAME}" help "${help}")
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
# A line starting with a dot or an apostrophe would be read as a request.
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(STRIP "${help}" help)
file(READ ${EXTRA} page)
string(REPLACE "@HELP@" ".nf\n${help}\n.fi" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
string(REPLACE "@DATA_DIR@" "${DATA_DIR}" page "${page}")
string(REPLACE "@INI@" "${INI}" page "${page}")
file(WRITE ${OUT} "${page}")
