# Writes OUTPUT, a C++ source that defines for each file in FILES a byte array
# named after the file (ui/images/Emblem.png gives EmblemPng) and its length
# (EmblemPngSize). Run as: cmake -DOUTPUT=... -DHEADER=... -DFILES=a;b -P EmbedFiles.cmake
set(source "// Generated from ui/images by ui/EmbedFiles.cmake; do not edit.\n#include \"${HEADER}\"\n")
foreach(file IN LISTS FILES)
  get_filename_component(name "${file}" NAME_WE)
  file(READ "${file}" hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  # Sixteen bytes to a line, each as 0xNN.
  string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])"
         "\\1\n    " hex "${hex}")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(APPEND source "\nextern const unsigned char ${name}Png[] = {\n    ${bytes}\n};\n"
                       "extern const int ${name}PngSize = ${byte_count};\n")
endforeach()
file(WRITE "${OUTPUT}" "${source}")
