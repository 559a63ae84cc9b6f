# The distribution's compiler and linker flags for the package build (the preset `package`
# includes this before the project's languages are enabled): what `dpkg-buildflags` gives
# with every hardening feature on (fortify, stack protector, format checks, relro, bindnow),
# so that the programs and the converter libraries are built as a Debian package is. The
# flags go in through the environment that CMake reads when it first enables a language.
find_program(PT_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
set(ENV{DEB_BUILD_MAINT_OPTIONS} "hardening=+all")
foreach(_pt_flags CFLAGS CXXFLAGS CPPFLAGS LDFLAGS)
    execute_process(COMMAND ${PT_DPKG_BUILDFLAGS} --get ${_pt_flags}
                    OUTPUT_VARIABLE _pt_${_pt_flags} OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
# CMake reads no CPPFLAGS: the preprocessor's flags go with the compilers'.
set(ENV{CFLAGS} "${_pt_CFLAGS} ${_pt_CPPFLAGS}")
set(ENV{CXXFLAGS} "${_pt_CXXFLAGS} ${_pt_CPPFLAGS}")
set(ENV{LDFLAGS} "${_pt_LDFLAGS}")
