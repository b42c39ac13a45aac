# Read by CPack once for each package it makes, CPACK_GENERATOR naming that one.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_INSTALL_CMAKE_PROJECTS ${CPACK_ZANDREL_DEB_PROJECTS})
endif()
