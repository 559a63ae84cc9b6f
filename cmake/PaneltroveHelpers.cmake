# Small helpers shared by every folder's CMakeLists.

# Static runtime for the Win32 build, so the programs and the converter
# libraries need no DLL of the cross compiler beside them.
function(pt_static_runtime target)
    if(WIN32)
        target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    endif()
endfunction()
