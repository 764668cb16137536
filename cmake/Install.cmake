# A terminal links the module with find_package(FutureOption) and
# target_link_libraries(... FutureOption::futureoption).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(FO_INSTALL_CONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/FutureOption")

install(TARGETS futureoption fohost EXPORT FutureOptionTargets
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(DIRECTORY host futureoption
    DESTINATION include/futureoption
    OPTIONAL
    FILES_MATCHING PATTERN "*.h")
install(EXPORT FutureOptionTargets
    NAMESPACE FutureOption::
    DESTINATION "${FO_INSTALL_CONFIG_DIR}")

configure_package_config_file(cmake/FutureOptionConfig.cmake.in
    "${CMAKE_CURRENT_BINARY_DIR}/FutureOptionConfig.cmake"
    INSTALL_DESTINATION "${FO_INSTALL_CONFIG_DIR}")
write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/FutureOptionConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES
    "${CMAKE_CURRENT_BINARY_DIR}/FutureOptionConfig.cmake"
    "${CMAKE_CURRENT_BINARY_DIR}/FutureOptionConfigVersion.cmake"
    DESTINATION "${FO_INSTALL_CONFIG_DIR}")
