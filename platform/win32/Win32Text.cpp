#include "platform/win32/Win32Text.h"

#include <utility>

#include "platform/win32/Win32Api.h"

namespace pt::win32 {

namespace {

int Length(std::size_t size) {
    if (size > 0x3FFFFFFF) throw RuntimeError(kOutOfMemory);
    return static_cast<int>(size);
}

std::wstring ToWide(Kernel32& k, UINT codePage, DWORD flags, std::string_view text,
                    std::int32_t error) {
    if (text.empty()) return {};
    const int n =
        k.MultiByteToWideChar(codePage, flags, text.data(), Length(text.size()), nullptr, 0);
    if (n <= 0) throw RuntimeError(error);
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    k.MultiByteToWideChar(codePage, flags, text.data(), Length(text.size()), wide.data(), n);
    return wide;
}

std::string FromWide(Kernel32& k, UINT codePage, DWORD flags, std::wstring_view wide,
                     BOOL* usedDefault, std::int32_t error) {
    if (wide.empty()) return {};
    const int n = k.WideCharToMultiByte(codePage, flags, wide.data(), Length(wide.size()), nullptr,
                                        0, nullptr, usedDefault);
    if (n <= 0) throw RuntimeError(error);
    std::string text(static_cast<std::size_t>(n), '\0');
    k.WideCharToMultiByte(codePage, flags, wide.data(), Length(wide.size()), text.data(), n,
                          nullptr, nullptr);
    return text;
}

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

bool IsAscii(std::wstring_view text) {
    for (wchar_t c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

}  // namespace

std::wstring WideFromUtf8(Kernel32& k, std::string_view text) {
    return ToWide(k, CP_UTF8, MB_ERR_INVALID_CHARS, text, kInvalidArgument);
}

std::wstring WideForDisplay(Kernel32& k, std::string_view text) {
    return ToWide(k, CP_UTF8, 0, text, kInvalidArgument);
}

std::string Utf8FromWide(Kernel32& k, std::wstring_view text) {
    return FromWide(k, CP_UTF8, 0, text, nullptr, kInvalidArgument);
}

std::optional<std::string> ExactAnsiFromWide(Kernel32& k, std::wstring_view text) {
    // Every ANSI code page holds ASCII as it is.
    if (IsAscii(text)) return std::string(text.begin(), text.end());
    // The UTF-8 code page takes neither flag nor default character: it refuses what it
    // cannot hold (an unpaired surrogate) instead.
    const bool utf8 = k.GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* const used = utf8 ? nullptr : &usedDefault;
    const int size = Length(text.size());
    const int n =
        k.WideCharToMultiByte(CP_ACP, flags, text.data(), size, nullptr, 0, nullptr, used);
    if (n <= 0 || usedDefault) return std::nullopt;
    std::string ansi(static_cast<std::size_t>(n), '\0');
    const int written =
        k.WideCharToMultiByte(CP_ACP, flags, text.data(), size, ansi.data(), n, nullptr, used);
    if (written != n || usedDefault) return std::nullopt;
    // A character that the code page maps onto another one's bytes does not come back.
    const int m = k.MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), n, nullptr, 0);
    if (m != size) return std::nullopt;
    std::wstring back(static_cast<std::size_t>(m), L'\0');
    k.MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), n, back.data(), m);
    if (back != text) return std::nullopt;
    return ansi;
}

std::string AnsiFromUtf8(Kernel32& k, std::string_view text, std::int32_t error) {
    if (IsAscii(text)) return std::string(text);
    const std::wstring wide = ToWide(k, CP_UTF8, MB_ERR_INVALID_CHARS, text, error);
    std::optional<std::string> ansi = ExactAnsiFromWide(k, wide);
    if (!ansi) throw RuntimeError(error);
    return std::move(*ansi);
}

std::string Utf8FromAnsi(Kernel32& k, std::string_view text) {
    if (IsAscii(text)) return std::string(text);
    return Utf8FromWide(k, ToWide(k, CP_ACP, 0, text, kInvalidArgument));
}

}  // namespace pt::win32
