// The Windows headers of the cross toolchain, for types and constants only: every
// function of a system library is called through the bindings of Win32Api.h.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// The declarations of Windows 10 too (GetDpiForWindow, the DPI-awareness contexts): every
// function is bound by name at run time, so the programs still start on older systems.
#ifndef _WIN32_WINNT
#define _WIN32_WINNT 0x0A00
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <olectl.h>
// clang-format on

// Names of the platform interface that the headers turn into their "A" functions.
#undef DeleteFile
#undef CopyFile
#undef MessageBox
#undef SystemParametersInfo
