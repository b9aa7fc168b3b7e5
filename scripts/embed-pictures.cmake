# Turns the two built-in picture files into byte arrays of the core library.
function(append_array name path)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR bytes "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n  " body "${body}")
  file(APPEND ${OUT} "extern const unsigned char ${name}[${bytes}] = {\n  ${body}\n};\n")
  file(APPEND ${OUT} "extern const unsigned long ${name}Size = ${bytes};\n")
endfunction()

file(WRITE ${OUT} "// Generated from src/engine/core/resources by scripts/embed-pictures.cmake.\n")
append_array(BuiltinSourcePictureFile ${SOURCE})
append_array(BuiltinResultPictureFile ${RESULT})
