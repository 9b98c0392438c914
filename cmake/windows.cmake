# Settings of the Windows build (included by the top level when WIN32).

# The DLL and every program carry their C and C++ runtime (libstdc++, libgcc, winpthreads) inside,
# so kelmbase.dll imports only Windows system DLLs; no link time stamp, so a rebuild is identical.
add_link_options(-static -Wl,--no-insert-timestamp)

# When cross-compiling on a Unix host the programs run under Wine, where drive Z: maps the host's
# root: paths baked into test programs get this prefix.
set(KELM_HOST_PATH_PREFIX "")
if(CMAKE_CROSSCOMPILING AND CMAKE_HOST_UNIX)
  set(KELM_HOST_PATH_PREFIX "Z:")
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(KELM_WINE64 NAMES wine64 wine PATHS /usr/lib/wine /usr/lib64/wine REQUIRED)
    find_program(KELM_WINESERVER NAMES wineserver PATHS /usr/lib/wine /usr/lib64/wine REQUIRED)
    set(KELM_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
  endif()
endif()

# The prefix is made once, before the first test program is run to list its tests.
if(KELM_WINEPREFIX)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/wineprefix.stamp
    COMMAND ${CMAKE_BINARY_DIR}/wine-run --init
    COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_BINARY_DIR}/wineprefix.stamp
    COMMENT "Creating the Wine prefix")
  add_custom_target(kelm_wine_prefix DEPENDS ${CMAKE_BINARY_DIR}/wineprefix.stamp)
endif()
