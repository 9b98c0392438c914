# The shipped library (libkelmbase.so or kelmbase.dll) contains no allocation-failure hook: its
# whole symbol table, local symbols included, names no fail_allocation_after. The static library
# the tests link is read the same way and must name it, so the check cannot pass by reading
# nothing, and the shipped library must still name its own allocator.
# Usage: cmake -DLIB=shipped -DSTATIC=static-library -DNM=nm -P check_no_test_hook.cmake
function(symbols file out_var)
  execute_process(COMMAND ${NM} ${file} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${file}: ${err}")
  endif()
  set(${out_var} "${out}" PARENT_SCOPE)
endfunction()

symbols(${LIB} shipped)
symbols(${STATIC} tests_library)
if(NOT shipped MATCHES "aligned_alloc16")
  message(FATAL_ERROR "${LIB}: no symbol table to read (aligned_alloc16 not found)")
endif()
if(NOT tests_library MATCHES "fail_allocation_after")
  message(FATAL_ERROR "${STATIC}: the test library lacks the allocation-failure hook")
endif()
if(shipped MATCHES "fail_allocation_after")
  message(FATAL_ERROR "${LIB} contains the allocation-failure hook")
endif()
message(STATUS "${LIB} has no allocation-failure hook; the test library has it")
