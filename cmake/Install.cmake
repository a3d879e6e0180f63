# What `cmake --install` puts where (GNUInstallDirs): the program and libvarnok.so, the header of
# the functions for host programs with a CMake package to find them, the Access helper program,
# the icon, the desktop entry and the MIME package.
#
# A host program finds the installed copy with
#     find_package(Varnok)        # Varnok::panel (the header), Varnok_LIBRARY (libvarnok.so)
include_guard(GLOBAL)
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The program finds libvarnok.so beside it in the installed tree.
set_target_properties(varnok PROPERTIES INSTALL_RPATH "$ORIGIN/${VARNOK_BINDIR_TO_LIBDIR}")

install(TARGETS varnok RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS varnok_shared LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(TARGETS varnok-mdbread RUNTIME DESTINATION ${VARNOK_INSTALL_HELPERDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/varnok/panel.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/varnok)
install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/varnok.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/varnok.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/application-x-varnok-document.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

set(_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/Varnok)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VarnokConfig.cmake.in
    ${PROJECT_BINARY_DIR}/VarnokConfig.cmake
    INSTALL_DESTINATION ${_config_dir}
    PATH_VARS CMAKE_INSTALL_INCLUDEDIR CMAKE_INSTALL_LIBDIR)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/VarnokConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/VarnokConfig.cmake ${PROJECT_BINARY_DIR}/VarnokConfigVersion.cmake
        DESTINATION ${_config_dir})
