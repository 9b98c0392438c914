# Cross-compiles the 64-bit Windows DLL on Debian with MinGW-w64 (package g++-mingw-w64-x86-64-posix).
# The posix-threads compiler is named explicitly: the win32-threads one has no std::thread, which
# GoogleTest and the tests need. Use:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KELM_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KELM_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KELM_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KELM_MINGW_TRIPLE}-windres)
find_program(CMAKE_OBJDUMP ${KELM_MINGW_TRIPLE}-objdump)

# Headers and libraries come from the MinGW-w64 tree only; programs (Wine, objdump) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KELM_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
