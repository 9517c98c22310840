# Installation in the places Debian uses, and two Debian packages made by CPack from the built
# tree (scripts/package.sh):
#   etiqueta-interna      the plug-in, the host program, the settings file (a conffile), the
#                         database contract with its loading scripts and demo data, the README
#   etiqueta-interna-dev  headers and static libraries of the layers a caller uses (platform,
#                         shell, output, generator) with a CMake package configuration
# Install components: "module" and "integrator".
# Debian's places: the prefix /usr unless one is given, libraries in the multiarch folder.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT)
  set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix" FORCE)
endif()
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)
if(CMAKE_INSTALL_LIBDIR STREQUAL "lib" AND CMAKE_LIBRARY_ARCHITECTURE)
  set(CMAKE_INSTALL_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
endif()
# Installing (and so packaging) takes the tree as built: it does not build the tests and
# benchmarks first (scripts/package.sh builds before it packages).
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(ETIQUETA_VERSION 1.0.0)
set(ETIQUETA_PACKAGE etiqueta-interna)
# Private folder of the plug-in and its host program (the plug-in is loaded by path, not linked).
set(ETIQUETA_LIBDIR ${CMAKE_INSTALL_LIBDIR}/etiqueta_interna)
set(ETIQUETA_DATADIR ${CMAKE_INSTALL_DATADIR}/etiqueta_interna)
set(ETIQUETA_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/${ETIQUETA_PACKAGE})

# ---- the module ----
install(TARGETS etiqueta_interna LIBRARY DESTINATION ${ETIQUETA_LIBDIR} COMPONENT module)
if(TARGET etiqueta_host)
  install(TARGETS etiqueta_host RUNTIME DESTINATION ${ETIQUETA_LIBDIR} COMPONENT module)
endif()
# Debian keeps the settings in /etc whatever the prefix; the package marks the file a conffile.
install(FILES ${CMAKE_SOURCE_DIR}/config/etiqueta_interna.ini
  DESTINATION /etc/etiqueta_interna COMPONENT module)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/db/schema ${CMAKE_SOURCE_DIR}/db/demo
  DESTINATION ${ETIQUETA_DATADIR}/db COMPONENT module FILES_MATCHING PATTERN "*.sql")
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/db_create.sh ${CMAKE_SOURCE_DIR}/scripts/db_load.sh
  DESTINATION ${ETIQUETA_DATADIR}/scripts COMPONENT module)
install(FILES ${CMAKE_SOURCE_DIR}/scripts/common.sh DESTINATION ${ETIQUETA_DATADIR}/scripts COMPONENT module)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  DESTINATION ${ETIQUETA_DOCDIR} COMPONENT module)
install(FILES ${CMAKE_SOURCE_DIR}/db/README.md DESTINATION ${ETIQUETA_DOCDIR} RENAME README.db.md COMPONENT module)

# Debian's changelog, compressed the reproducible way (made when configuring), one copy per package.
set(ETIQUETA_CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog ${CMAKE_BINARY_DIR}/packaging/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/packaging/changelog.Debian
  OUTPUT_FILE ${ETIQUETA_CHANGELOG} COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${ETIQUETA_CHANGELOG} DESTINATION ${ETIQUETA_DOCDIR} COMPONENT module)

# ---- for integrators ----
set(ETIQUETA_INTEGRATOR_LAYERS etiqueta_platform etiqueta_shell etiqueta_output etiqueta_generator)
set(ETIQUETA_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/etiqueta_interna)
set(ETIQUETA_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/EtiquetaInterna)
foreach(layer ${ETIQUETA_INTEGRATOR_LAYERS})
  string(REPLACE "etiqueta_" "" short ${layer})
  set_target_properties(${layer} PROPERTIES EXPORT_NAME ${short})
endforeach()
install(TARGETS ${ETIQUETA_INTEGRATOR_LAYERS} EXPORT EtiquetaInternaTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT integrator
  INCLUDES DESTINATION ${ETIQUETA_INCLUDEDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR}/shell ${CMAKE_SOURCE_DIR}/output
  ${CMAKE_SOURCE_DIR}/generator DESTINATION ${ETIQUETA_INCLUDEDIR} COMPONENT integrator
  FILES_MATCHING PATTERN "*.h")
install(EXPORT EtiquetaInternaTargets NAMESPACE EtiquetaInterna:: DESTINATION ${ETIQUETA_CMAKEDIR}
  COMPONENT integrator)
configure_package_config_file(${CMAKE_SOURCE_DIR}/packaging/EtiquetaInternaConfig.cmake.in
  ${CMAKE_BINARY_DIR}/packaging/EtiquetaInternaConfig.cmake INSTALL_DESTINATION ${ETIQUETA_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/packaging/EtiquetaInternaConfigVersion.cmake
  VERSION ${ETIQUETA_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/packaging/EtiquetaInternaConfig.cmake
  ${CMAKE_BINARY_DIR}/packaging/EtiquetaInternaConfigVersion.cmake
  DESTINATION ${ETIQUETA_CMAKEDIR} COMPONENT integrator)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/box_station DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${ETIQUETA_PACKAGE}-dev/examples
  COMPONENT integrator)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${ETIQUETA_CHANGELOG}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${ETIQUETA_PACKAGE}-dev COMPONENT integrator)

# ---- the packages ----
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ETIQUETA_PACKAGE})
set(CPACK_PACKAGE_VERSION ${ETIQUETA_VERSION})
set(CPACK_PACKAGE_VENDOR "Plant IT")
set(CPACK_PACKAGE_CONTACT "Plant IT <ti@frigorifico.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL module integrator)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
# Run-time dependencies from the libraries the plug-in and host program link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_MODULE_PACKAGE_NAME ${ETIQUETA_PACKAGE})
set(CPACK_DEBIAN_MODULE_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_MODULE_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/packaging/conffiles)
set(CPACK_DEBIAN_MODULE_DESCRIPTION "internal product label module of the plant
The plug-in that the plant's host application loads to print internal product
labels and production box labels on industrial label printers, a small host
program, the module's settings file in /etc/etiqueta_interna/ and the database
contract with its loading scripts and demo data.")
set(CPACK_COMPONENT_MODULE_DESCRIPTION "${CPACK_DEBIAN_MODULE_DESCRIPTION}")
set(CPACK_DEBIAN_INTEGRATOR_PACKAGE_NAME ${ETIQUETA_PACKAGE}-dev)
set(CPACK_DEBIAN_INTEGRATOR_PACKAGE_SECTION libdevel)
# A caller links the static layers and therefore the development files of what they use.
set(CPACK_DEBIAN_INTEGRATOR_PACKAGE_DEPENDS "qt6-base-dev, libpq-dev, libcups2-dev")
set(CPACK_COMPONENT_INTEGRATOR_DESCRIPTION "internal label module: headers and static libraries for callers
Headers and static libraries of the layers a box-label station or another
caller of the label generator uses (platform, shell, output, generator), with a
CMake package configuration: find_package(EtiquetaInterna) and
target_link_libraries(... EtiquetaInterna::generator). An example station is
in /usr/share/doc/etiqueta-interna-dev/examples/box_station.")
set(CPACK_DEBIAN_INTEGRATOR_DESCRIPTION "${CPACK_COMPONENT_INTEGRATOR_DESCRIPTION}")
include(CPack)
