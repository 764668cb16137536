# fohost: every header and source under fohost/ but the simulated terminal, in fohost/sim/, which is fosim
# (FutureOption::sim once installed). futureoption: every header and source directly under futureoption/.
# All are globbed, so adding a file needs no CMake edit.
set(FO_HOST_DIR fohost)
file(GLOB_RECURSE FO_HOST_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/${FO_HOST_DIR}/*.cpp" "${PROJECT_SOURCE_DIR}/${FO_HOST_DIR}/*.h")
list(FILTER FO_HOST_SOURCES EXCLUDE REGEX "/${FO_HOST_DIR}/sim/")
file(GLOB FO_SIM_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/${FO_HOST_DIR}/sim/*.cpp" "${PROJECT_SOURCE_DIR}/${FO_HOST_DIR}/sim/*.h")
file(GLOB FO_MODULE_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/futureoption/*.cpp" "${PROJECT_SOURCE_DIR}/futureoption/*.h")

# A library whose folder holds no source yet still builds, from an empty unit.
function(fo_add_library target type)
    set(sources ${ARGN})
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
        list(APPEND ARGN "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
    endif()
    add_library(${target} ${type} ${ARGN})
    set_target_properties(${target} PROPERTIES AUTOMOC ON POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
        $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
endfunction()

function(fo_add_static_library target)
    fo_add_library(${target} STATIC ${ARGN})
endfunction()

# The libraries a terminal links: static by default, shared with FO_BUILD_SHARED=ON.
if(FO_BUILD_SHARED)
    set(FO_LIBRARY_TYPE SHARED)
else()
    set(FO_LIBRARY_TYPE STATIC)
endif()

fo_add_library(fohost ${FO_LIBRARY_TYPE} ${FO_HOST_SOURCES})
target_link_libraries(fohost PUBLIC
    Qt5::Widgets Qt5::Sql Boost::headers PkgConfig::LOG4CXX PkgConfig::LIBBSON)
target_compile_features(fohost PUBLIC cxx_std_17)
if(FO_SANITIZE)
    # Whoever links a sanitized library needs the sanitizer runtimes too.
    target_link_options(fohost INTERFACE ${FO_SANITIZER_FLAGS})
endif()
target_precompile_headers(fohost PRIVATE ${FO_PRECOMPILED_HEADERS})

fo_add_library(fosim ${FO_LIBRARY_TYPE} ${FO_SIM_SOURCES})
target_link_libraries(fosim PUBLIC fohost)
set_target_properties(fosim PROPERTIES EXPORT_NAME sim)
target_precompile_headers(fosim REUSE_FROM fohost)

fo_add_library(futureoption ${FO_LIBRARY_TYPE} ${FO_MODULE_SOURCES})
target_link_libraries(futureoption PUBLIC fohost)
# Same flags and definitions as fohost, so its precompiled header serves both.
target_precompile_headers(futureoption REUSE_FROM fohost)

set_target_properties(fohost fosim futureoption PROPERTIES
    VERSION "${PROJECT_VERSION}" SOVERSION "${PROJECT_VERSION_MAJOR}")
