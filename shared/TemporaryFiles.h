// The names of the temporary files that the programs write beside a file they replace in
// one step (the display history, the bitmap of the picture conversion): one fixed prefix
// and a unique part, the same on both builds, so that a run can tell stale ones left by a
// killed run from everything else in the program folder.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pt {

inline constexpr std::string_view kTemporaryPrefix = "Paneltrove.tmp.";

// "Paneltrove.tmp." and the number as eight upper-case hexadecimal digits.
std::string TemporaryFileName(std::uint32_t unique);

// True for a name that TemporaryFileName gives, and only for those.
bool IsTemporaryFileName(std::string_view name);

// A number for the next temporary name: it changes from call to call within a process and
// comes from the clock, so that two processes rarely meet. The caller makes the file only
// when no file of that name exists, and takes the next number when one does.
std::uint32_t TemporaryNumber();

// How many names a caller tries before it gives up.
inline constexpr int kTemporaryNameAttempts = 100;

}  // namespace pt
