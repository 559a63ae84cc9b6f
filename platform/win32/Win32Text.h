// Text conversion between the system's UTF-8, the ANSI code page that the "A" functions
// of the platform take, and the UTF-16 of the wide functions and of COM.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shared/RuntimeError.h"

namespace pt::win32 {

class Kernel32;

// UTF-16 from UTF-8; ill-formed UTF-8 raises the invalid-argument error.
std::wstring WideFromUtf8(Kernel32& k, std::string_view text);
// UTF-16 for display: ill-formed UTF-8 becomes U+FFFD instead of raising, as on Linux.
std::wstring WideForDisplay(Kernel32& k, std::string_view text);
// UTF-8 from UTF-16 (an unpaired surrogate becomes U+FFFD).
std::string Utf8FromWide(Kernel32& k, std::wstring_view text);

// UTF-16 text in the ANSI code page when the code page holds it exactly: no best-fit
// stand-in ("é" as "e"), no default character ("?", a wildcard), and the ANSI text turns
// back into the same UTF-16. Nothing otherwise (an unpaired surrogate included).
std::optional<std::string> ExactAnsiFromWide(Kernel32& k, std::wstring_view text);
// The text in the ANSI code page. Text that the code page cannot hold exactly (see
// ExactAnsiFromWide) raises `error`, so that a path never reaches a file function as a
// different path or as a wildcard pattern.
std::string AnsiFromUtf8(Kernel32& k, std::string_view text,
                         std::int32_t error = kBadFileNameOrNumber);
// UTF-8 from text in the ANSI code page.
std::string Utf8FromAnsi(Kernel32& k, std::string_view text);

}  // namespace pt::win32
