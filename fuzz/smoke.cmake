# One bounded fuzz run, as a test: cmake -DFUZZER=program -DSEEDS=dir
# -DWORK=dir -DRUNS=n -P smoke.cmake. WORK is emptied first; the fuzzer keeps
# the inputs it finds in WORK/corpus, a failing input in WORK, and only reads
# SEEDS. A fixed seed makes a failure repeat when the test runs again.
foreach(var FUZZER SEEDS WORK RUNS)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "smoke.cmake: ${var} is not set")
    endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/corpus")
execute_process(
    COMMAND "${FUZZER}" -runs=${RUNS} -seed=1 -max_len=4096 -timeout=10
            -print_final_stats=1 -artifact_prefix=${WORK}/ "${WORK}/corpus" "${SEEDS}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${result}); the input that failed is in ${WORK}")
endif()
