# fohost: every header and source under host/. futureoption: every header and source
# directly under futureoption/. Both are globbed, so adding a file needs no CMake edit.
file(GLOB_RECURSE FO_HOST_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/host/*.cpp" "${PROJECT_SOURCE_DIR}/host/*.h")
file(GLOB FO_MODULE_SOURCES CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/futureoption/*.cpp" "${PROJECT_SOURCE_DIR}/futureoption/*.h")

# A library whose folder holds no source yet still builds, from an empty unit.
function(fo_add_static_library target)
    set(sources ${ARGN})
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(NOT sources)
        list(APPEND ARGN "${PROJECT_SOURCE_DIR}/cmake/empty.cpp")
    endif()
    add_library(${target} STATIC ${ARGN})
    set_target_properties(${target} PROPERTIES AUTOMOC ON POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${target} PUBLIC
        $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
        $<INSTALL_INTERFACE:include/futureoption>)
endfunction()

fo_add_static_library(fohost ${FO_HOST_SOURCES})
target_link_libraries(fohost PUBLIC
    Qt5::Widgets Qt5::Sql Boost::headers PkgConfig::LOG4CXX PkgConfig::LIBBSON)
target_precompile_headers(fohost PRIVATE ${FO_PRECOMPILED_HEADERS})

fo_add_static_library(futureoption ${FO_MODULE_SOURCES})
target_link_libraries(futureoption PUBLIC fohost)
# Same flags and definitions as fohost, so its precompiled header serves both.
target_precompile_headers(futureoption REUSE_FROM fohost)
