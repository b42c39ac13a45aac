# Writes OUTPUT, C++ source that holds each of FILES byte for byte, as the array of the
# declaration ARRAY (an array of { name, bytes, size } records, each name the file's own), and
# includes HEADER, which declares it. Run by the build, as
#   cmake -DOUTPUT=out.cpp -DHEADER=room/header.h -DARRAY=kName "-DFILES=a;b" -P embed_files.cmake
# so that an edit of a file is in the next build, with no tool but CMake.
foreach(variable OUTPUT HEADER ARRAY FILES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "embed_files.cmake needs -D${variable}=...")
  endif()
endforeach()

set(names "")
foreach(file IN LISTS FILES)
  get_filename_component(name ${file} NAME)
  list(APPEND names ${name})
endforeach()
list(JOIN names ", " names)
set(text "// Made by cmake/embed_files.cmake from ${names}.\n#include \"${HEADER}\"\n\n// clang-format off\nnamespace {\n")
set(records "")
set(index 0)
foreach(file IN LISTS FILES)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" digits)
  if(digits EQUAL 0)
    message(FATAL_ERROR "${file} is empty, and C++ has no array of no bytes")
  endif()
  # Sixteen bytes a line.
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REPEAT "0x..," 16 line)
  string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
  string(REGEX REPLACE "\n    $" "" bytes "${bytes}")
  string(APPEND text "const std::uint8_t kFile${index}[] = {\n    ${bytes}\n};\n")
  get_filename_component(name ${file} NAME)
  string(APPEND records "    {\"${name}\", kFile${index}, sizeof kFile${index}},\n")
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND text "} // namespace\n\nconst EmbeddedFile ${ARRAY}[] = {\n${records}};\n// clang-format on\n")

# Written only where it changes, so that a build after an edit elsewhere compiles nothing again.
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
