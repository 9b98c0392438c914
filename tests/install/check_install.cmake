# Installs the build into WORK_DIR/prefix and checks what a user of the installed library gets:
# the soname links, the headers, and the C example of README.md (the ```c block under "Calling it
# from C"), compiled and linked once through pkg-config and once through find_package(KelmBase),
# each run printing the digest the README states.
# Usage: cmake -DBUILD_DIR=.. -DREADME=.. -DWORK_DIR=.. -DC_COMPILER=.. -DPKG_CONFIG=.. -DGENERATOR=..
#        -P check_install.cmake
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(REPLACE ";" " " shown "${ARGN}")
    message(FATAL_ERROR "failed (${rc}): ${shown}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

# The library under its full version, with the soname link and the development link.
file(READ_SYMLINK ${prefix}/lib/libkelmbase.so dev_link)
file(READ_SYMLINK ${prefix}/lib/libkelmbase.so.1 soname_link)
if(NOT dev_link STREQUAL "libkelmbase.so.1" OR NOT soname_link STREQUAL "libkelmbase.so.1.0.0" OR
   NOT EXISTS ${prefix}/lib/libkelmbase.so.1.0.0)
  message(FATAL_ERROR "soname links: libkelmbase.so -> ${dev_link}, libkelmbase.so.1 -> ${soname_link}")
endif()
foreach(header kelmbase.h kelmbase/core.h kelmbase/export.h kelmbase/dstu7564.h)
  if(NOT EXISTS ${prefix}/include/${header})
    message(FATAL_ERROR "${header} is not installed")
  endif()
endforeach()

# The example and the digest the README says it prints.
file(READ ${README} readme)
string(FIND "${readme}" "## Calling it from C" at)
if(at GREATER_EQUAL 0)
  string(SUBSTRING "${readme}" ${at} -1 readme)
  string(FIND "${readme}" "```c\n" at)
endif()
if(at LESS 0)
  message(FATAL_ERROR "no ```c block under \"Calling it from C\" in ${README}")
endif()
math(EXPR at "${at} + 5")
string(SUBSTRING "${readme}" ${at} -1 readme)
string(FIND "${readme}" "```" end)
string(SUBSTRING "${readme}" 0 ${end} example)
string(REGEX MATCH "prints ([0-9A-F]+)" found "${example}")
if(NOT found)
  message(FATAL_ERROR "the README's example does not state the digest it prints")
endif()
set(expected "${CMAKE_MATCH_1}")
file(WRITE ${WORK_DIR}/example.c "${example}")

function(expect_digest program)
  run(${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/lib ${program})
  string(STRIP "${run_output}" printed)
  if(NOT printed STREQUAL expected)
    message(FATAL_ERROR "${program} printed '${printed}', the README says ${expected}")
  endif()
endfunction()

# 1. pkg-config.
run(${CMAKE_COMMAND} -E env PKG_CONFIG_PATH=${prefix}/lib/pkgconfig ${PKG_CONFIG} --cflags --libs kelmbase)
separate_arguments(flags UNIX_COMMAND "${run_output}")
run(${C_COMPILER} -std=c11 -Wall -Wextra -Werror -pedantic ${WORK_DIR}/example.c ${flags}
    -o ${WORK_DIR}/example_pkgconfig)
expect_digest(${WORK_DIR}/example_pkgconfig)

# 2. find_package(KelmBase) in a project of its own.
file(WRITE ${WORK_DIR}/project/CMakeLists.txt "cmake_minimum_required(VERSION 3.20)
project(KelmBaseExample C)
find_package(KelmBase 1 REQUIRED)
add_executable(example ${WORK_DIR}/example.c)
target_link_libraries(example PRIVATE KelmBase::kelmbase)
")
run(${CMAKE_COMMAND} -S ${WORK_DIR}/project -B ${WORK_DIR}/project-build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_BUILD_TYPE=Release)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/project-build)
expect_digest(${WORK_DIR}/project-build/example)
message(STATUS "installed into ${prefix}; the README example printed ${expected} both ways")
