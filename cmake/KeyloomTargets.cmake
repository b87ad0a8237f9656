# Shared per-target settings: warnings, sanitizers, symbol visibility, test registration,
# installation.
include(GNUInstallDirs)

# Installed layout (Linux): programs in bin; the plug-ins, libplatform and the tray's
# Language folder together in <libdir>/keyloom, a private folder. The plug-ins and
# libplatform find each other through $ORIGIN; the programs in bin through a relative
# RPATH. A host program that loads the tray lives in the private folder too (the tray reads
# the Language folder beside the host's executable), with a link in bin. On Windows
# everything goes into bin, side by side, as a Windows host installs it.
if(WIN32)
    set(KEYLOOM_INSTALL_PKGLIBDIR ${CMAKE_INSTALL_BINDIR})
else()
    set(KEYLOOM_INSTALL_PKGLIBDIR ${CMAKE_INSTALL_LIBDIR}/keyloom)
endif()
file(RELATIVE_PATH KEYLOOM_BIN_TO_PKGLIBDIR
    ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${KEYLOOM_INSTALL_PKGLIBDIR})
file(RELATIVE_PATH KEYLOOM_PKGLIBDIR_TO_BIN
    ${CMAKE_INSTALL_PREFIX}/${KEYLOOM_INSTALL_PKGLIBDIR} ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})

set(KEYLOOM_SANITIZER "" CACHE STRING "Sanitizers for every target: empty, 'address' (address+undefined) or 'thread'")
set_property(CACHE KEYLOOM_SANITIZER PROPERTY STRINGS "" address thread)
option(KEYLOOM_FUZZ "Build the fuzzing harnesses in fuzz/ (clang): every target gets coverage, address and undefined sanitizers" OFF)
if(KEYLOOM_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "KEYLOOM_FUZZ needs clang (CC=clang-14 CXX=clang++-14)")
    endif()
    if(NOT KEYLOOM_SANITIZER STREQUAL "")
        message(FATAL_ERROR "KEYLOOM_FUZZ brings its own sanitizers: leave KEYLOOM_SANITIZER empty")
    endif()
endif()

function(keyloom_target_defaults target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    endif()
    if(WIN32)
        # The Unicode build: the system's generic names (IDI_APPLICATION, ...) are the wide ones.
        target_compile_definitions(${target} PRIVATE UNICODE _UNICODE)
    endif()
    if(KEYLOOM_FUZZ)
        target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                                 -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    elseif(KEYLOOM_SANITIZER STREQUAL "address")
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    elseif(KEYLOOM_SANITIZER STREQUAL "thread")
        target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=thread)
    elseif(NOT KEYLOOM_SANITIZER STREQUAL "")
        message(FATAL_ERROR "KEYLOOM_SANITIZER must be empty, 'address' or 'thread'")
    endif()
endfunction()

# keyloom_plugin(<target> NAME <name> SOURCES <src...> [LIBS <lib...>])
# A plug-in as a host loads it: a MODULE library (nothing links it) under the file name the
# host looks for, with only its register export visible: keyloom::<name>. Its interface
# header, in include/ beside the calling CMakeLists, is keyloom::<name>_interface, which
# hosts, tests and benchmarks link instead of reaching into the plug-in's folder.
function(keyloom_plugin target)
    cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS" ${ARGN})
    add_library(${ARG_NAME}_interface INTERFACE)
    add_library(keyloom::${ARG_NAME}_interface ALIAS ${ARG_NAME}_interface)
    target_include_directories(${ARG_NAME}_interface INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)

    add_library(${target} MODULE ${ARG_SOURCES})
    add_library(keyloom::${ARG_NAME} ALIAS ${target})
    target_link_libraries(${target} PRIVATE keyloom::${ARG_NAME}_interface ${ARG_LIBS})
    keyloom_target_defaults(${target})
    set_target_properties(${target} PROPERTIES
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON
        PREFIX ""
        INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${target}
        LIBRARY DESTINATION ${KEYLOOM_INSTALL_PKGLIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# A program a person starts, installed in bin.
function(keyloom_install_program target)
    if(NOT WIN32)
        set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${KEYLOOM_BIN_TO_PKGLIBDIR}")
    endif()
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# A host program that loads the plug-ins: installed beside them (and the Language folder),
# with a link in bin. The link resolves, so the host's executable is the one in the
# private folder.
function(keyloom_install_host_program target)
    if(WIN32)
        install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
        return()
    endif()
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
    install(TARGETS ${target} RUNTIME DESTINATION ${KEYLOOM_INSTALL_PKGLIBDIR})
    set(link ${CMAKE_CURRENT_BINARY_DIR}/${target}.bin-link)
    file(CREATE_LINK ${KEYLOOM_BIN_TO_PKGLIBDIR}/${target} ${link} SYMBOLIC)
    install(FILES ${link} DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${target})
endfunction()

# keyloom_test(<name> LABELS <label...> SOURCES <src...> [LIBS <lib...>] [RESOURCE_LOCK <lock>])
# One GoogleTest program; every test case becomes a CTest test carrying the labels (and the
# lock: tests holding the same lock never run at the same time).
function(keyloom_test name)
    cmake_parse_arguments(ARG "" "RESOURCE_LOCK" "LABELS;SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    keyloom_target_defaults(${name})
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main GTest::gmock ${ARG_LIBS})
    gtest_discover_tests(${name} TEST_LIST ${name}_TESTS DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
    # gtest_discover_tests flattens its PROPERTIES, so a list of labels would lose all but
    # the first; a script of our own, run after discovery, labels the discovered tests.
    set(label_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    set(lock_property "")
    if(ARG_RESOURCE_LOCK)
        set(lock_property " RESOURCE_LOCK \"${ARG_RESOURCE_LOCK}\"")
    endif()
    file(WRITE ${label_script}
        "if(${name}_TESTS)\n"
        "    set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${ARG_LABELS}\"${lock_property})\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_script})
endfunction()

# keyloom_benchmark(<name> SOURCES <src...> [LIBS <lib...>])
# One Google Benchmark program with the shared main (bench/support/): its sources define
# bench::ProgramRatios, the figures it prints against its reference runs.
function(keyloom_benchmark name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    keyloom_target_defaults(${name})
    target_link_libraries(${name} PRIVATE keyloom::bench_main ${ARG_LIBS})
endfunction()

# keyloom_fuzzer(<name> SOURCES <src...> [LIBS <lib...>])
# One libFuzzer harness; fuzz/<name>/ holds its seed corpus and dictionary.
function(keyloom_fuzzer name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    keyloom_target_defaults(${name})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
