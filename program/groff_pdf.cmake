# Runs groff's PDF device on a ms file (-k: UTF-8 input through preconv; -t, -e: tables and
# equations through tbl and eqn), output to a file.
execute_process(COMMAND "${GROFF}" -k -t -e -ms -Tpdf "${INPUT}"
                OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "groff failed: ${errors}")
endif()
