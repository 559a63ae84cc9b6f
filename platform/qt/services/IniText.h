// The text of the settings file, read the way a person edits it and written so that both
// this reader and QSettings' INI reader (which wrote the file in earlier versions) read
// back the text that was saved.
//
// Lines end in LF or CR LF; a UTF-8 byte-order mark at the start is skipped. A line is
// blank, a comment (first character other than space or TAB is ";" or "#"), a section
// header "[name]", or "key=value" (a line that is none of these is ignored). The header
// "[General]" (any letter case) holds keys that belong to no section, as in QSettings.
// Names of sections and keys are QSettings' escaped names ("%XX", "%UXXXX", "\" for "/"),
// compared exactly; a name is written with the characters other than letters, digits,
// "_", "-", "." and inner spaces escaped. When a key appears more than once, the last one counts.
//
// A value is the text after the first "=", with the spaces and TABs at both of its ends
// left out ("SourceDir = /home/me/pics" gives "/home/me/pics"); everything between is kept
// as written, commas, ";", "#", quotes and backslashes included. A value wholly inside
// double quotes is unquoted as QSettings writes it: the spaces inside the quotes are
// kept and "\\", "\"", "\t", "\n", "\xNNNN" and QSettings' other escapes stand for the
// characters they name (an escape QSettings does not know is kept as written). Earlier
// versions also wrote "\\" and "\"" in values without quotes, so there too these two
// pairs stand for one "\" and one '"'; any other backslash stays as written ("C:\pics").
// (Earlier versions wrote control characters as escapes without quotes too, "\t" for a
// TAB; those now read as written: no folder whose pictures can be listed holds them.)
// As in QSettings, a value that starts with "@@" stands for the text with one "@" less.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pt::qt {

class IniText {
public:
    explicit IniText(std::string text) : text_(std::move(text)) {}

    // False when a section header lacks its closing "]" (QSettings refused such a file).
    bool WellFormed() const;

    // Gives each section header that lacks its closing "]" one after the last character of
    // its name (before the spaces and TABs at the line's end), so that it heads the section
    // it was read as; every other byte stays as it is.
    void Repair();

    // The names of the sections whose headers the text holds (without the keys' "/"; empty
    // text for "[General]") and the full names of its keys ("section/key", or "key" for a
    // key of no section), as they are spelled there, in the text's order.
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames() const;

    // The value of `key` in `section`, or nothing when the file does not hold it.
    std::optional<std::string> Value(const std::string& section, const std::string& key) const;

    // Stores `value` under `key` in `section`: replaces the line that holds the key, or adds
    // the key at the end of the section, or the section at the end of the text. Every other
    // line is kept byte for byte. The value is written without quotes when it reads back the
    // same that way, otherwise in quotes with QSettings' escapes.
    void Set(const std::string& section, const std::string& key, const std::string& value);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

}  // namespace pt::qt
