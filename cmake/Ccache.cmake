# Compile through ccache when it is installed. Precompiled headers need the
# pch_defines and time_macros sloppiness for ccache to cache those compilations.
find_program(FO_CCACHE_PROGRAM ccache)
if(FO_CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        "${CMAKE_COMMAND}" -E env "CCACHE_SLOPPINESS=pch_defines,time_macros"
        "${FO_CCACHE_PROGRAM}")
    message(STATUS "Using ccache: ${FO_CCACHE_PROGRAM}")
endif()
