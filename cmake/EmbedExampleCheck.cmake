# The integrator's path, run as a test: install the build into a fresh prefix, build examples/embed from that
# prefix alone as a project of its own, and run it offscreen with --check (the panel shows its tabbed widget and
# a parameter string, and one order placed by a user's input reaches the example's own trading back end once).
#
#     cmake -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX=... [-DLAUNCHER=ccache]
#           -P EmbedExampleCheck.cmake
foreach(variable BUILD_DIR SOURCE_DIR WORK_DIR GENERATOR CXX)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "EmbedExampleCheck: ${variable} is not set")
    endif()
endforeach()

set(prefix "${WORK_DIR}/prefix")
set(example_build "${WORK_DIR}/build")

function(run_step what)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${what} failed (${result}):\n${output}\n${errors}")
    endif()
    set(step_output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE "${prefix}")
run_step("installing into ${prefix}" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}")

set(configure_args -S "${SOURCE_DIR}/examples/embed" -B "${example_build}" -G "${GENERATOR}"
    -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_PREFIX_PATH=${prefix}"
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
if(LAUNCHER)
    list(APPEND configure_args "-DCMAKE_CXX_COMPILER_LAUNCHER=${LAUNCHER}")
endif()
run_step("configuring examples/embed" "${CMAKE_COMMAND}" ${configure_args})
run_step("building examples/embed" "${CMAKE_COMMAND}" --build "${example_build}")

run_step("running fo-embed --check" "${example_build}/fo-embed" "${prefix}/share/futureoption/default.json"
    --check --screenshot "${WORK_DIR}/fo-embed.png")
message(STATUS "${step_output}")
string(REGEX MATCHALL "batch [0-9]+:" batches "${step_output}")
list(LENGTH batches batch_count)
if(NOT batch_count EQUAL 1)
    message(FATAL_ERROR "fo-embed printed ${batch_count} batches, expected 1:\n${step_output}")
endif()
if(NOT EXISTS "${WORK_DIR}/fo-embed.png")
    message(FATAL_ERROR "fo-embed saved no screenshot")
endif()
