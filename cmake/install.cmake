# cmake --install: the shared library (with its soname links on Linux; the DLL and its import
# library on Windows), the public headers, a pkg-config file and a CMake package, so that
#   pkg-config --cflags --libs kelmbase      and      find_package(KelmBase) -> KelmBase::kelmbase
# both link a program against the installed library.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS kelmbase EXPORT KelmBaseTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")

# pkg-config: paths relative to the prefix the file is installed under.
configure_file(${CMAKE_CURRENT_LIST_DIR}/kelmbase.pc.in ${CMAKE_BINARY_DIR}/kelmbase.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/kelmbase.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

set(KELM_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/KelmBase)
install(EXPORT KelmBaseTargets NAMESPACE KelmBase:: DESTINATION ${KELM_PACKAGE_DIR})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/KelmBaseConfig.cmake.in
  ${CMAKE_BINARY_DIR}/KelmBaseConfig.cmake INSTALL_DESTINATION ${KELM_PACKAGE_DIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/KelmBaseConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/KelmBaseConfig.cmake ${CMAKE_BINARY_DIR}/KelmBaseConfigVersion.cmake
  DESTINATION ${KELM_PACKAGE_DIR})
