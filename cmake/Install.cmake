# A terminal links the module with find_package(FutureOption) and
# target_link_libraries(... FutureOption::futureoption); the simulated terminal is the component "sim"
# (find_package(FutureOption COMPONENTS sim), FutureOption::sim). Headers go to include/futureoption/ and
# include/${FO_HOST_DIR}/, the simulated terminal's to include/${FO_HOST_DIR}/sim/ with its component.
include(CMakePackageConfigHelpers)

set(FO_INSTALL_CONFIG_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/FutureOption")

install(TARGETS futureoption fohost EXPORT FutureOptionTargets
    COMPONENT Development
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS fosim EXPORT FutureOptionSimTargets
    COMPONENT sim
    ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}"
    RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY futureoption ${FO_HOST_DIR}
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
    COMPONENT Development
    FILES_MATCHING PATTERN "*.h"
    PATTERN sim EXCLUDE)
# The quote source of the in-process venue belongs to the sample terminal, whose venue headers are not shipped.
install(DIRECTORY ${FO_HOST_DIR}/sim
    DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/${FO_HOST_DIR}"
    COMPONENT sim
    FILES_MATCHING PATTERN "*.h"
    PATTERN "CSimQuoteSource.h" EXCLUDE)
install(EXPORT FutureOptionTargets
    NAMESPACE FutureOption::
    DESTINATION "${FO_INSTALL_CONFIG_DIR}"
    COMPONENT Development)
install(EXPORT FutureOptionSimTargets
    NAMESPACE FutureOption::
    DESTINATION "${FO_INSTALL_CONFIG_DIR}"
    COMPONENT sim)

configure_package_config_file(cmake/FutureOptionConfig.cmake.in
    "${CMAKE_CURRENT_BINARY_DIR}/FutureOptionConfig.cmake"
    INSTALL_DESTINATION "${FO_INSTALL_CONFIG_DIR}")
write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/FutureOptionConfigVersion.cmake"
    COMPATIBILITY SameMajorVersion)
install(FILES
    "${CMAKE_CURRENT_BINARY_DIR}/FutureOptionConfig.cmake"
    "${CMAKE_CURRENT_BINARY_DIR}/FutureOptionConfigVersion.cmake"
    DESTINATION "${FO_INSTALL_CONFIG_DIR}"
    COMPONENT Development)
