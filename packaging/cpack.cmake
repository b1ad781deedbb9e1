# The Debian package of both programs, made by CPack (scripts/package.sh). Its dependencies on
# shared libraries are found by dpkg-shlibdeps; the two that no library link shows are named
# here: the font the text is drawn with (found by fontconfig at run time) and PLplot's cairo
# driver, which PLplot loads as a plugin for the study's plots. The copyright file and the
# changelog Debian asks of every package are installed into the package only (the component
# debian), not by a plain cmake --install.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvane developers")
set(QUORVANE_MAINTAINER "The Quorvane developers <quorvane-maintainers@lists.invalid>"
  CACHE STRING "The package's Maintainer field")
set(CPACK_PACKAGE_CONTACT "${QUORVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive editor for route planning over a waypoint graph")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, plplot-driver-cairo")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "parallel, slurm-client")
# Debian's permissions for what a package installs: folders 755, files 644, programs 755.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# One package of both components: the programs and their files, and the package's own papers.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Unspecified debian)

set(doc ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${doc})
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${doc}/changelog @ONLY)
execute_process(COMMAND gzip -9 -n -c ${doc}/changelog OUTPUT_FILE ${doc}/changelog.gz)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${doc}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT debian EXCLUDE_FROM_ALL)

include(CPack)
