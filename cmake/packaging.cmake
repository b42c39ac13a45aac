# Install rules and the release archives made by CPack.
#
# POSIX systems get the usual tree: bin/zandrel, its man page, and README and LICENSE among
# the docs. A Windows archive holds zandrel.exe beside README and LICENSE, as it is unpacked.
include(GNUInstallDirs)

# The man page names the version in its title line, which must follow the project's.
file(STRINGS ${PROJECT_SOURCE_DIR}/doc/zandrel.1 man_title REGEX "^\\.TH ")
if(NOT man_title MATCHES "\"zandrel ${PROJECT_VERSION}\"")
  message(FATAL_ERROR "doc/zandrel.1 does not name version ${PROJECT_VERSION} in: ${man_title}")
endif()

set(docs ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE)
if(WIN32)
  install(TARGETS zandrel RUNTIME DESTINATION .)
  install(FILES ${docs} DESTINATION .)
else()
  install(TARGETS zandrel)
  install(FILES ${PROJECT_SOURCE_DIR}/doc/zandrel.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${docs} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_PACKAGE_VENDOR "The zandrel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Converts MSX screen 4 tile sets from SC4 to Tavik 1.2 TVK files")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME win64)
else()
  set(CPACK_GENERATOR TGZ)
endif()
include(CPack)
