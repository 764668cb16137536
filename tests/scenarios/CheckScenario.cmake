# Runs one scenario and checks the outcome (cmake -P).
#   RUNNER          the fo-scenario executable
#   SCENARIO        the scenario file
# A golden scenario gives
#   EXPECTED_TRACE  the trace it must write, exactly, with exit code 0
#   ACTUAL_TRACE    where the trace written is kept, to compare by hand when they differ
# An invalid scenario gives
#   EXPECTED_ERROR  a file holding the message it must be refused with (exit code 2, nothing on stdout)

execute_process(COMMAND "${RUNNER}" "${SCENARIO}"
    RESULT_VARIABLE exit_code
    OUTPUT_VARIABLE trace
    ERROR_VARIABLE diagnostics)

if(DEFINED EXPECTED_ERROR)
    file(READ "${EXPECTED_ERROR}" expected_error)
    string(STRIP "${expected_error}" expected_error)
    if(NOT exit_code EQUAL 2)
        message(FATAL_ERROR "expected exit code 2, got ${exit_code}\nstderr: ${diagnostics}")
    endif()
    if(NOT trace STREQUAL "")
        message(FATAL_ERROR "a refused scenario wrote a trace:\n${trace}")
    endif()
    string(FIND "${diagnostics}" "${expected_error}" found)
    if(found EQUAL -1)
        message(FATAL_ERROR "expected the message\n  ${expected_error}\ngot\n  ${diagnostics}")
    endif()
    return()
endif()

file(WRITE "${ACTUAL_TRACE}" "${trace}")
if(NOT exit_code EQUAL 0)
    message(FATAL_ERROR "fo-scenario exited with ${exit_code}\nstderr: ${diagnostics}\ntrace: ${ACTUAL_TRACE}")
endif()
file(READ "${EXPECTED_TRACE}" expected_trace)
if(NOT trace STREQUAL expected_trace)
    message(FATAL_ERROR "the trace differs from ${EXPECTED_TRACE}\n"
                        "written: ${ACTUAL_TRACE}\n"
                        "compare: diff ${EXPECTED_TRACE} ${ACTUAL_TRACE}")
endif()
