// Text helpers of the system: paths joined as text, upper case, numbers, stamps.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pt {

// The platform's path separator: every place that joins paths "with a backslash" joins
// with this one. Paths are joined as text, never normalised, compared exactly.
#ifdef _WIN32
inline constexpr char kSep = '\\';
#else
inline constexpr char kSep = '/';
#endif

// a + separator + b, always adding the separator (a folder text that already ends in one
// gives two in a row).
inline std::string JoinPath(std::string_view a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + 1 + b.size());
    s.append(a);
    s.push_back(kSep);
    s.append(b);
    return s;
}

// "." and ".." parts, doubled and trailing separators of an absolute path resolved as
// text (no link is followed; ".." at the root stays at the root).
std::string ResolvedPath(const std::string& path);

// True when `path` is `root` or lies under it, compared as text (a root that ends in a
// separator holds every path that begins with it).
bool PathIsUnder(const std::string& root, const std::string& path);

// ASCII letters to upper case; every other byte (UTF-8 included) unchanged.
std::string UpperCase(std::string_view text);

// The last n characters of a text (bytes), or the whole text when it is shorter.
std::string_view LastChars(std::string_view text, std::size_t n);

// Converts a decimal text (optional minus sign, digits) to a number. Raises the
// type-mismatch error for anything else (empty text included) and the overflow error for
// a number outside the 32-bit range.
std::int32_t ToLong(std::string_view text);

// The sign-reserving decimal form: a space before 0 and positive numbers, "-" before
// negative ones (9 gives " 9").
std::string SignedNumberText(std::int64_t value);

// The lines of a text file: each line ends in CR LF or a bare LF; a last line without an
// ending counts; no empty line follows a final line ending. The views point into `text`.
std::vector<std::string_view> SplitLines(std::string_view text);

// Local date and time, as the clock reports it.
struct LocalTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The last-shown stamp "yyyymmddhhnnss": 14 digits, each field zero-padded.
std::string FormatStamp(const LocalTime& t);

}  // namespace pt
