// How the two converter entries are declared: unmangled names, exported from the
// library, in the calling convention the changer binds them with.
#pragma once

#include <cstdint>
#include <new>

#include "codec/Codec.h"

#ifdef _WIN32
#define PT_CONVERTER_API extern "C" __declspec(dllexport)
#define PT_CONVERTER_CALL __stdcall
#else
#define PT_CONVERTER_API extern "C" __attribute__((visibility("default")))
#define PT_CONVERTER_CALL
#endif

// The body of an entry: missing paths are unreadable, running out of memory is too
// large, and nothing escapes to the caller, which cannot take an exception.
template <typename Convert>
std::int16_t RunConversion(const char* source, const char* destination, Convert convert) {
    if (!source || !destination) return pt::codec::kUnreadable;
    try {
        return convert(source, destination);
    } catch (const std::bad_alloc&) {
        return pt::codec::kTooLarge;
    } catch (...) {
        return pt::codec::kUnreadable;
    }
}
