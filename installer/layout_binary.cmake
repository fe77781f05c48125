# Copies one program or library into the installer's client folder as it is
# shipped: stripped of symbols and debug information, and finding our own
# libraries beside it only. A run path naming the build tree (or holding an
# empty element, which means the current folder) would make the installed
# program load whatever lies there on the user's PC.
#   cmake -DSOURCE=<file> -DDESTINATION=<file> -DSTRIP=<strip> -P layout_binary.cmake
set(tmp "${DESTINATION}.layout")
execute_process(COMMAND "${STRIP}" --strip-all -o "${tmp}" "${SOURCE}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE "${tmp}")
  message(FATAL_ERROR "cannot strip ${SOURCE}")
endif()
# Only an existing entry can be rewritten (in place, and "$ORIGIN" is never
# longer than what the build wrote); a file without one needs none.
file(READ_ELF "${tmp}" RUNPATH runpath RPATH rpath)
if(runpath OR rpath)
  file(RPATH_SET FILE "${tmp}" NEW_RPATH "$ORIGIN")
endif()
file(RENAME "${tmp}" "${DESTINATION}")
