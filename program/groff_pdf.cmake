# Runs groff's PDF device on a ms file (-k: UTF-8 input through preconv), output to a file.
execute_process(COMMAND "${GROFF}" -k -ms -Tpdf "${INPUT}"
                OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  file(REMOVE "${OUTPUT}")
  message(FATAL_ERROR "groff failed: ${errors}")
endif()
