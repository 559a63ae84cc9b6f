# cmake -DINPUT=<UTF-8 text> -DOUTPUT=<file> -DICONV=<iconv> -P TextForWindows.cmake
# Writes the text in code page 932 with CR LF line ends, as Notepad on a Japanese Windows
# opens it with a double click. A character that code page 932 cannot hold fails the build.
file(READ "${INPUT}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}.crlf" "${text}")
execute_process(COMMAND "${ICONV}" -f UTF-8 -t CP932 "${OUTPUT}.crlf"
                OUTPUT_FILE "${OUTPUT}.part" ERROR_VARIABLE error RESULT_VARIABLE result)
file(REMOVE "${OUTPUT}.crlf")
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}.part")
    message(FATAL_ERROR "${INPUT} does not go into code page 932: ${error}")
endif()
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
