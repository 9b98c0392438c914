# Compares the export table of a Windows DLL with the list of exported names, and checks that the
# DLL imports only Windows system DLLs (its C and C++ runtime is linked in statically).
# Usage: cmake -DLIB=kelmbase.dll -DLIST=src/exports.txt -DOBJDUMP=objdump -P check_exports_pe.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/exports.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/compare_names.cmake)
kelm_read_exports(${LIST} expected)
execute_process(COMMAND ${OBJDUMP} -p ${LIB} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "objdump failed on ${LIB}")
endif()
string(REPLACE "\n" ";" lines "${out}")

# The name table follows "[Ordinal/Name Pointer] Table" as lines "[   n] Name", sorted by name.
# Names are undecorated; anything else there (a decorated or forwarded name) shows as extra.
set(actual "")
set(imports "")
set(in_names FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "\\[Ordinal/Name Pointer\\] Table")
    set(in_names TRUE)
  elseif(in_names AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
    list(APPEND actual "${CMAKE_MATCH_1}")
  elseif(in_names)
    set(in_names FALSE)
  endif()
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    list(APPEND imports ${dll})
  endif()
endforeach()

list(LENGTH actual count)
set(unique ${actual})
list(REMOVE_DUPLICATES unique)
list(LENGTH unique unique_count)
if(NOT unique_count EQUAL count)
  message(FATAL_ERROR "the export table names an entry twice: ${actual}")
endif()
kelm_expect_same_names(expected actual)

# Kernel, C runtime and the system random source; a runtime DLL (libstdc++-6.dll,
# libwinpthread-1.dll, ...) here would not be on a clean Windows machine.
set(system_dlls kernel32.dll msvcrt.dll bcrypt.dll ntdll.dll advapi32.dll)
set(foreign ${imports})
if(foreign)
  list(REMOVE_ITEM foreign ${system_dlls})
endif()
if(foreign)
  message(FATAL_ERROR "the DLL imports non-system DLLs: ${foreign}")
endif()
message(STATUS "${count} exported names match the list; imports: ${imports}")
