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
    include(GoogleTest)
endif()

# pt_add_gtest(target): registers a GoogleTest executable with CTest.  On Linux
# every test case becomes its own CTest test; under the cross build the whole
# executable is one test, run through CMAKE_CROSSCOMPILING_EMULATOR (wine).
function(pt_add_gtest target)
    cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
    pt_static_runtime(${target})
    if(WIN32)
        add_test(NAME ${target} COMMAND ${target})
        if(ARG_PROPERTIES)
            set_tests_properties(${target} PROPERTIES ${ARG_PROPERTIES})
        endif()
    else()
        gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST PROPERTIES ${ARG_PROPERTIES})
    endif()
endfunction()
