# Cross build for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KEYLOOM_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KEYLOOM_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEYLOOM_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${KEYLOOM_MINGW_TRIPLET}-windres)

# Libraries built for this target (jsoncpp, GoogleTest) are installed below the prefixes
# the caller adds to CMAKE_FIND_ROOT_PATH; the host's own headers and libraries never mix in.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${KEYLOOM_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The compiler's run time goes into every module, so a host loads a plug-in without
# shipping libstdc++, libgcc and winpthread DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Windows programs built here run under Wine: test discovery and CTest go through it.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    find_program(KEYLOOM_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_DEFAULT_PATH)
    find_program(KEYLOOM_WINE64 NAMES wine64)
    if(KEYLOOM_WINE64)
        set(CMAKE_CROSSCOMPILING_EMULATOR ${KEYLOOM_WINE64})
    endif()
endif()
