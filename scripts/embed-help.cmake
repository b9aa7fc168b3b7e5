# Turns the operation guide's page files into a table of the core library:
# each file's name and its bytes, so every shell reads the same texts
# without a resource system or a file beside the program.
#   cmake -DOUT=<file.cpp> -DPAGES=<folder> -P embed-help.cmake
file(GLOB files RELATIVE ${PAGES} ${PAGES}/*.md ${PAGES}/*.txt)
list(SORT files)
file(WRITE ${OUT} "// Generated from src/engine/help/pages by scripts/embed-help.cmake.\n")
file(APPEND ${OUT} "#include \"engine/help/GuideFiles.h\"\n\n")
set(table "")
set(index 0)
foreach(name IN LISTS files)
  file(READ ${PAGES}/${name} hex HEX)
  string(LENGTH "${hex}" length)
  math(EXPR bytes "${length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," body "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n  " body "${body}")
  file(APPEND ${OUT} "static const unsigned char File${index}[${bytes} + 1] = {\n  ${body} 0};\n")
  string(APPEND table "    {\"${name}\", {reinterpret_cast<const char*>(File${index}), ${bytes}}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(APPEND ${OUT} "\nconst std::vector<GuideFile>& GuideFiles()\n{\n    static const std::vector<GuideFile> files{\n${table}    };\n    return files;\n}\n")
