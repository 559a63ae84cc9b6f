// How the two converter entries are declared: unmangled names, exported from the
// library, in the calling convention the changer binds them with.
#pragma once

#include <cstdint>

#ifdef _WIN32
#define PT_CONVERTER_API extern "C" __declspec(dllexport)
#define PT_CONVERTER_CALL __stdcall
#else
#define PT_CONVERTER_API extern "C" __attribute__((visibility("default")))
#define PT_CONVERTER_CALL
#endif
