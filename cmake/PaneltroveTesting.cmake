# GoogleTest: Debian's libgtest-dev for the Linux build; for the Win32 cross
# build the sources of Debian's googletest package are compiled here. Looked for only
# when the tests are built (the package build needs none).
if(DEFINED PT_BUILD_TESTS AND NOT PT_BUILD_TESTS)
    # no tests: no GoogleTest
elseif(WIN32)
    set(PT_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(${PT_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
    foreach(t gtest gtest_main gmock gmock_main)
        if(TARGET ${t})
            target_compile_options(${t} PRIVATE -w)
            if(NOT TARGET GTest::${t})
                add_library(GTest::${t} ALIAS ${t})
            endif()
        endif()
    endforeach()
else()
    find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# Under the cross build each test runs in a Wine prefix of its own, a fresh copy of the one
# pt_prepare_wine (scripts/common.sh) prepares, so that tests that change the user's settings
# run beside each other.
set(PT_WINE_TEMPLATE ${PROJECT_SOURCE_DIR}/build/wineprefix CACHE PATH
    "The prepared Wine prefix the tests copy, unless WINEPREFIX names one")
set(PT_WINE_OWN_PREFIX ${CMAKE_CURRENT_LIST_DIR}/WineOwnPrefix.sh)

# pt_add_gtest(target [EACH_CASE] [OWN_DISPLAY] [PROPERTIES ...]): registers a GoogleTest
# executable with CTest. On Linux every test case becomes its own CTest test; under the
# cross build the whole executable is one test (EACH_CASE: each case one, found by asking
# the program), run through Wine; OWN_DISPLAY gives it an X server of its own.
function(pt_add_gtest target)
    cmake_parse_arguments(ARG "EACH_CASE;OWN_DISPLAY" "" "PROPERTIES" ${ARGN})
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    pt_static_runtime(${target})
    if(WIN32)
        set(display)
        if(ARG_OWN_DISPLAY)
            set(display --own-display)
        endif()
        set_property(TARGET ${target} PROPERTY CROSSCOMPILING_EMULATOR
            sh ${PT_WINE_OWN_PREFIX} ${display} ${PT_WINE_TEMPLATE} ${CMAKE_BINARY_DIR}/wineprefixes
            ${target} ${CMAKE_CROSSCOMPILING_EMULATOR})
        if(ARG_EACH_CASE)
            gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
                PROPERTIES ${ARG_PROPERTIES})
        else()
            add_test(NAME ${target} COMMAND ${target})
            if(ARG_PROPERTIES)
                set_tests_properties(${target} PROPERTIES ${ARG_PROPERTIES})
            endif()
        endif()
    else()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${ARG_PROPERTIES})
    endif()
endfunction()
