# cmake -DINPUT=file -DOUTPUT=header -DNAME=identifier -P EmbedText.cmake
# Writes a header that holds the file's text as a raw string literal.
file(READ "${INPUT}" content)
file(WRITE "${OUTPUT}" "#pragma once\ninline constexpr const char ${NAME}[] = R\"embed(${content})embed\";\n")
