# Install rules and the release packages made by CPack.
#
# POSIX systems get the usual tree: bin/zandrel, bin/zandrel-preview, bin/zandrel-import,
# bin/zandrel-export and bin/zandrel-map, their man pages, and README, its pages of doc/, the examples and LICENSE among the
# docs. The Debian package (debian.cmake) holds the same under /usr, with Debian's copyright
# file in place of LICENSE. A Windows archive holds zandrel.exe, zandrel-preview.exe,
# zandrel-import.exe, zandrel-export.exe and zandrel-map.exe beside README, its pages of doc/, the examples and LICENSE.
include(GNUInstallDirs)

# Fails the configuration unless a line of `file` that matches `line_regex` names the version.
function(zandrel_expect_version file line_regex version_regex)
  file(STRINGS ${file} line REGEX "${line_regex}" LIMIT_COUNT 1)
  if(NOT line MATCHES "${version_regex}")
    message(FATAL_ERROR "${file} does not name version ${PROJECT_VERSION} in: ${line}")
  endif()
endfunction()

# Sets `out` to a gzipped copy of `file` in the build tree, made by every build. -n leaves out
# the name and time of the file, so that every build packs the same bytes.
function(zandrel_gzip file out)
  get_filename_component(name ${file} NAME)
  set(copy ${PROJECT_BINARY_DIR}/gzip/${name})
  add_custom_command(OUTPUT ${copy}.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${file} ${copy}
                     COMMAND gzip -9nf ${copy}
                     DEPENDS ${file}
                     COMMENT "Compressing ${name}")
  add_custom_target(gzip_${name} ALL DEPENDS ${copy}.gz)
  set(${out} ${copy}.gz PARENT_SCOPE)
endfunction()

# Installs a program and, on POSIX systems, its man page, gzipped as Debian wants it and as
# man reads it anywhere. The page's title line must name the project's version.
function(zandrel_install_program target man_page)
  if(WIN32)
    install(TARGETS ${target} RUNTIME DESTINATION . COMPONENT program)
    return()
  endif()
  install(TARGETS ${target} COMPONENT program)
  zandrel_expect_version(${man_page} "^\\.TH " "\"${PROJECT_NAME} ${PROJECT_VERSION}\"")
  string(REGEX REPLACE ".*\\." "" section ${man_page})
  zandrel_gzip(${man_page} gzipped)
  # Built with the program, so that building only the programs, as README's quick start does,
  # leaves nothing for the install to miss.
  get_filename_component(page ${man_page} NAME)
  add_dependencies(${target} gzip_${page})
  install(FILES ${gzipped} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT program)
endfunction()

zandrel_install_program(zandrel ${PROJECT_SOURCE_DIR}/doc/zandrel.1)
zandrel_install_program(zandrel-preview ${PROJECT_SOURCE_DIR}/doc/zandrel-preview.1)
zandrel_install_program(zandrel-import ${PROJECT_SOURCE_DIR}/doc/zandrel-import.1)
zandrel_install_program(zandrel-export ${PROJECT_SOURCE_DIR}/doc/zandrel-export.1)
zandrel_install_program(zandrel-map ${PROJECT_SOURCE_DIR}/doc/zandrel-map.1)
# zandrel-sprites, with its page, goes beside them in every package.
zandrel_install_program(zandrel-sprites ${PROJECT_SOURCE_DIR}/doc/zandrel-sprites.1)

if(WIN32)
  set(doc_dir .)
else()
  set(doc_dir ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${doc_dir} COMPONENT readme)
# Beside README, as its links name them: its pages, and the examples its worked example runs
# on and whose pictures it shows, with the sprite sheets hero.png and bullets.png its pages use.
file(GLOB doc_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/doc/*.md)
install(FILES ${doc_pages} DESTINATION ${doc_dir}/doc COMPONENT readme)
file(GLOB examples CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.sc4 ${PROJECT_SOURCE_DIR}/examples/*.tvk
     ${PROJECT_SOURCE_DIR}/examples/*.png ${PROJECT_SOURCE_DIR}/examples/*.tmx ${PROJECT_SOURCE_DIR}/examples/*.tsx)
install(FILES ${examples} DESTINATION ${doc_dir}/examples COMPONENT readme)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${doc_dir} COMPONENT license)
# The Z80 runtime that programs on the MSX include or link: its source for the assemblers,
# the same for SDCC, and the C header.
if(WIN32)
  set(z80_dir z80)
else()
  set(z80_dir ${CMAKE_INSTALL_DATADIR}/zandrel/z80)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/z80/zandrel.asm ${PROJECT_SOURCE_DIR}/z80/zandrel.s ${PROJECT_SOURCE_DIR}/z80/zandrel.h
        DESTINATION ${z80_dir} COMPONENT program)

set(CPACK_PACKAGE_VENDOR "The zandrel developers")
set(CPACK_PACKAGE_CONTACT "The zandrel developers <zandrel@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "convert MSX screen 4 tile sets between SC4, Tavik 1.2 TVK and PNG")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR TGZ DEB)
  set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
  include(${CMAKE_CURRENT_LIST_DIR}/debian.cmake)
endif()
include(CPack)
