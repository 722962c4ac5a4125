# Fails when the program binary BINARY holds a symbol of the test hooks
# (namespace platform_testing), as read by the symbol lister NM.
execute_process(COMMAND ${NM} -C ${BINARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE listed)
if(NOT listed EQUAL 0 OR symbols STREQUAL "")
  message(FATAL_ERROR "${NM} could not list the symbols of ${BINARY}")
endif()
string(REGEX MATCHALL "[^\n]*platform_testing::[^\n]*" hooks "${symbols}")
if(hooks)
  list(JOIN hooks "\n" shown)
  message(FATAL_ERROR "${BINARY} carries test hooks:\n${shown}")
endif()
