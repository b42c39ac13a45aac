# The Debian package, zandrel_VERSION_ARCH.deb: the programs and their man pages under /usr,
# README with its pages and the examples, and what Debian asks of a package beside them: the
# copyright file in place of LICENSE, the changelog, and the reason the programs are linked
# statically.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Follows the summary in the package's description.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "zandrel converts one MSX screen 4 tile set, stored as a 4128-byte SC4\n"
       "file, into the 4392-byte TVK file of the tile editor Tavik 1.2. An\n"
       "existing output is replaced only once the new file is complete.\n"
       "zandrel-preview draws the tile set of an SC4 or a TVK file as a PNG\n"
       "picture, so that the two can be compared by eye. zandrel-import brings\n"
       "such a picture, drawn or edited in any paint program, back into an SC4\n"
       "or TVK file, changing only the tiles that were edited, and turns a TVK\n"
       "file back into the SC4 file it was made from. zandrel-export writes a\n"
       "tile set as MSX programs load it: raw tables, a screen-4 BLOAD image for\n"
       "MSX-BASIC, or assembler and C source. zandrel-map makes a screen drawn\n"
       "as a picture, or a level laid out in the Tiled map editor, into a name\n"
       "table and its tiles, keeping tile numbers stable across edits.")
set(debian_doc_dir ${CMAKE_INSTALL_DOCDIR})

# The copyright file in Debian's machine-readable form, with the licence text of LICENSE.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
list(FILTER license_lines EXCLUDE REGEX "^MIT License$")
list(POP_FRONT license_lines copyright_line)
while(copyright_line STREQUAL "")
  list(POP_FRONT license_lines copyright_line)
endwhile()
string(REGEX REPLACE "^Copyright \\(c\\) " "" copyright_holders "${copyright_line}")
set(license_text "")
foreach(line IN LISTS license_lines)
  if(line STREQUAL "")
    set(line ".")
  endif()
  string(APPEND license_text " ${line}\n")
endforeach()
string(REGEX REPLACE "^ \\.\n" "" license_text "${license_text}")
file(WRITE ${PROJECT_BINARY_DIR}/debian/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: ${PROJECT_NAME}\n"
     "Comment: zandrel-preview and zandrel-import hold the PNG library libpng,
"
     " under the PNG Reference Library License version 2 (libpng-2.0), and the
"
     " compression library zlib, under the zlib licence (Zlib), from Debian's
"
     " libpng-dev and zlib1g-dev; zandrel holds neither. The programs are linked
"
     " statically, so they also hold code of Debian's glibc and gcc-12 (libstdc++).
"
     " zandrel-map also holds the XML library pugixml and the JSON library
"
     " nlohmann-json, each under the MIT licence (Expat), from Debian's
"
     " libpugixml-dev and nlohmann-json3-dev, and the compression library
"
     " libzstd, under the BSD licence (BSD-3-clause), from Debian's libzstd-dev.

"
     "Files: *\n"
     "Copyright: ${copyright_holders}\n"
     "License: Expat\n"
     "${license_text}")

zandrel_expect_version(${CMAKE_CURRENT_LIST_DIR}/debian/changelog "^${PROJECT_NAME} " "\\(${PROJECT_VERSION}\\)")
zandrel_gzip(${CMAKE_CURRENT_LIST_DIR}/debian/changelog changelog)

# Installed only into the Debian package, which names this component below.
install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${changelog} DESTINATION ${debian_doc_dir}
        COMPONENT debian EXCLUDE_FROM_ALL)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME ${PROJECT_NAME} COMPONENT debian EXCLUDE_FROM_ALL)

# The components each package is made of, read by cpack_generators.cmake.
set(CPACK_ZANDREL_DEB_PROJECTS)
foreach(component program readme debian)
  list(APPEND CPACK_ZANDREL_DEB_PROJECTS ${PROJECT_BINARY_DIR} ${PROJECT_NAME} ${component} /)
endforeach()
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/cpack_generators.cmake)
