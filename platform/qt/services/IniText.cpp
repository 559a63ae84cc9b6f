#include "platform/qt/services/IniText.h"

#include <QString>
#include <cstdint>
#include <vector>

namespace pt::qt {

namespace {

constexpr const char* kByteOrderMark = "\xEF\xBB\xBF";

// QSettings' escapes that name a character: the letter after "\" and the character.
constexpr char kNamedEscapes[][2] = {{'a', '\a'},  {'b', '\b'}, {'f', '\f'}, {'n', '\n'},
                                     {'r', '\r'},  {'t', '\t'}, {'v', '\v'}, {'"', '"'},
                                     {'\\', '\\'}, {'?', '?'},  {'\'', '\''}};

// The letter of the escape that QSettings writes for `c` ("?" and "'" it writes as they
// are), or 0.
char EscapeLetter(char c) {
    for (const auto& n : kNamedEscapes) {
        if (n[1] == c && c != '?' && c != '\'') return n[0];
    }
    return 0;
}

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

bool EqualsNoCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? char(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) return false;
    }
    return i == a.size() && !b[i];
}

std::string Trimmed(const std::string& text) {
    std::size_t b = 0, e = text.size();
    while (b < e && Blank(text[b])) ++b;
    while (e > b && Blank(text[e - 1])) --e;
    return text.substr(b, e - b);
}

// Collects bytes and UTF-16 code units (from QSettings' escapes) as UTF-8 text. A pair of
// surrogate units makes one character; a surrogate without its partner becomes U+FFFD.
class Utf8Sink {
public:
    explicit Utf8Sink(std::string& out) : out_(out) {}
    ~Utf8Sink() { Flush(); }
    void Byte(char c) {
        Flush();
        out_ += c;
    }
    void Unit(std::uint16_t u) {
        if (u >= 0xD800 && u <= 0xDBFF) {
            Flush();
            high_ = u;
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
            if (high_) {
                Point(0x10000 + ((std::uint32_t(high_) - 0xD800) << 10) + (u - 0xDC00));
                high_ = 0;
            } else {
                Point(0xFFFD);
            }
        } else {
            Flush();
            Point(u);
        }
    }

private:
    void Flush() {
        if (high_) Point(0xFFFD);
        high_ = 0;
    }
    void Point(std::uint32_t p) {
        if (p < 0x80) {
            out_ += char(p);
        } else if (p < 0x800) {
            out_ += char(0xC0 | (p >> 6));
            out_ += char(0x80 | (p & 0x3F));
        } else if (p < 0x10000) {
            out_ += char(0xE0 | (p >> 12));
            out_ += char(0x80 | ((p >> 6) & 0x3F));
            out_ += char(0x80 | (p & 0x3F));
        } else {
            out_ += char(0xF0 | (p >> 18));
            out_ += char(0x80 | ((p >> 12) & 0x3F));
            out_ += char(0x80 | ((p >> 6) & 0x3F));
            out_ += char(0x80 | (p & 0x3F));
        }
    }
    std::string& out_;
    std::uint16_t high_ = 0;
};

// A section or key name as QSettings escapes it: "\" stands for "/", "%XX" and "%UXXXX" for
// the character with that code; any other byte is itself.
std::string UnescapedName(const std::string& text) {
    std::string out;
    {
        Utf8Sink sink(out);
        for (std::size_t i = 0; i < text.size();) {
            const char c = text[i];
            if (c == '\\') {
                sink.Byte('/');
                ++i;
                continue;
            }
            if (c == '%') {
                const bool wide = i + 1 < text.size() && text[i + 1] == 'U';
                const std::size_t first = i + (wide ? 2 : 1), digits = wide ? 4 : 2;
                bool ok = first + digits <= text.size();
                for (std::size_t k = 0; ok && k < digits; ++k) ok = IsHex(text[first + k]);
                if (ok) {
                    std::uint16_t unit = 0;
                    for (std::size_t k = 0; k < digits; ++k) {
                        unit = std::uint16_t(unit * 16 + HexValue(text[first + k]));
                    }
                    sink.Unit(unit);
                    i = first + digits;
                    continue;
                }
            }
            sink.Byte(c);
            ++i;
        }
    }
    return out;
}

std::string EscapedName(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    const QString text = QString::fromStdString(name);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A space inside the name reads back as it is; one at either end would be trimmed.
        if (u == ' ' && i > 0 && i + 1 < text.size()) {
            out += ' ';
        } else if (u == '/') {
            out += '\\';
        } else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                   u == '_' || u == '-' || u == '.') {
            out += char(u);
        } else if (u <= 0xFF) {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xF];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(u >> shift) & 0xF];
        }
    }
    return out;
}

// The prefix that a section header gives the keys below it: none for "[General]",
// otherwise the section's name and "/".
std::string SectionPrefix(const std::string& header) {
    if (EqualsNoCase(header, "general")) return "";
    if (EqualsNoCase(header, "%general")) return header.substr(1) + "/";
    return UnescapedName(header) + "/";
}

std::string FullKey(const std::string& section, const std::string& key) {
    return section.empty() ? key : section + "/" + key;
}

enum class Kind { kOther, kSection, kBrokenSection, kEntry };

struct Line {
    std::size_t begin;  // the line's text is [begin, end), its terminator [end, next)
    std::size_t end;
    std::size_t next;
    Kind kind;
    std::string name;       // a section: its key prefix; an entry: its full key
    std::size_t value = 0;  // an entry: where its value starts (after "=" and blanks)
};

std::vector<Line> Lines(const std::string& t) {
    std::vector<Line> lines;
    std::string prefix;
    std::size_t pos = t.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    while (pos < t.size()) {
        const std::size_t lf = t.find('\n', pos);
        const std::size_t next = lf == std::string::npos ? t.size() : lf + 1;
        std::size_t end = lf == std::string::npos ? t.size() : lf;
        if (end > pos && t[end - 1] == '\r') --end;
        Line line{pos, end, next, Kind::kOther, {}};
        std::size_t s = pos;
        while (s < end && Blank(t[s])) ++s;
        if (s < end && t[s] == '[') {
            std::size_t close = t.find(']', s);
            line.kind = Kind::kSection;
            if (close == std::string::npos || close >= end) {
                line.kind = Kind::kBrokenSection;
                close = end;
            }
            prefix = SectionPrefix(Trimmed(t.substr(s + 1, close - s - 1)));
            line.name = prefix;
        } else if (s < end && t[s] != ';' && t[s] != '#') {
            const std::size_t eq = t.find('=', s);
            if (eq < end) {
                line.kind = Kind::kEntry;
                line.name = prefix + UnescapedName(Trimmed(t.substr(s, eq - s)));
                line.value = eq + 1;
                while (line.value < end && Blank(t[line.value])) ++line.value;
            }
        }
        lines.push_back(std::move(line));
        pos = next;
    }
    return lines;
}

// True when the (trimmed) value is one pair of double quotes around escaped text.
bool Quoted(const std::string& v) {
    if (v.size() < 2 || v.front() != '"') return false;
    for (std::size_t i = 1; i < v.size(); ++i) {
        if (v[i] == '\\') {
            ++i;
        } else if (v[i] == '"') {
            return i == v.size() - 1;
        }
    }
    return false;
}

std::string UnescapedQuoted(const std::string& in) {
    std::string out;
    {
        Utf8Sink sink(out);
        for (std::size_t i = 0; i < in.size();) {
            if (in[i] != '\\' || i + 1 == in.size()) {
                sink.Byte(in[i++]);
                continue;
            }
            const char e = in[i + 1];
            bool named = false;
            for (const auto& n : kNamedEscapes) {
                if (e == n[0]) {
                    sink.Byte(n[1]);
                    named = true;
                }
            }
            if (named) {
                i += 2;
            } else if (e == 'x' && i + 2 < in.size() && IsHex(in[i + 2])) {
                std::uint16_t unit = 0;
                for (i += 2; i < in.size() && IsHex(in[i]); ++i) {
                    unit = std::uint16_t(unit * 16 + HexValue(in[i]));
                }
                sink.Unit(unit);
            } else if (e >= '0' && e <= '7') {
                std::uint16_t unit = 0;
                for (i += 1; i < in.size() && in[i] >= '0' && in[i] <= '7'; ++i) {
                    unit = std::uint16_t(unit * 8 + (in[i] - '0'));
                }
                sink.Unit(unit);
            } else {
                sink.Byte(in[i++]);  // an escape QSettings never writes: kept as written
            }
        }
    }
    return out;
}

std::string Decoded(const std::string& raw) {
    const std::string v = Trimmed(raw);
    std::string out;
    if (Quoted(v)) {
        out = UnescapedQuoted(v.substr(1, v.size() - 2));
    } else {
        for (std::size_t i = 0; i < v.size(); ++i) {
            if (v[i] == '\\' && i + 1 < v.size() && (v[i + 1] == '\\' || v[i + 1] == '"')) ++i;
            out += v[i];
        }
    }
    if (out.compare(0, 2, "@@") == 0) out.erase(0, 1);
    return out;
}

std::string LowerHex(unsigned value) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), kHex[value & 0xF]);
        value >>= 4;
    } while (value);
    return out;
}

std::string Encoded(const std::string& value) {
    const std::string v = (!value.empty() && value.front() == '@') ? "@" + value : value;
    bool quote = !v.empty() && (Blank(v.front()) || Blank(v.back()));
    for (const char c : v) {
        if (c == ',' || c == ';' || c == '=' || c == '"' || c == '\\' ||
            static_cast<unsigned char>(c) < 0x20) {
            quote = true;
        }
    }
    if (!quote) return v;

    std::string out = "\"";
    bool afterNumber = false;  // a hex digit right after "\0" or "\xN" is escaped too
    for (const char c : v) {
        const auto u = static_cast<unsigned char>(c);
        if (afterNumber && IsHex(c)) {
            out += "\\x" + LowerHex(u);
            continue;
        }
        afterNumber = false;
        if (const char letter = EscapeLetter(c)) {
            out += '\\';
            out += letter;
        } else if (u < 0x20) {
            out += u == 0 ? std::string("\\0") : "\\x" + LowerHex(u);
            afterNumber = true;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Gives the text's last line its line end, when it has none.
void EndLastLine(std::string& text, const std::string& eol) {
    if (!text.empty() && text.back() != '\n') text += text.back() == '\r' ? "\n" : eol;
}

}  // namespace

bool IniText::WellFormed() const {
    for (const Line& line : Lines(text_)) {
        if (line.kind == Kind::kBrokenSection) return false;
    }
    return true;
}

std::vector<std::string> IniText::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : Lines(text_)) {
        if (line.kind == Kind::kSection || line.kind == Kind::kBrokenSection) {
            names.push_back(line.name.empty() ? "" : line.name.substr(0, line.name.size() - 1));
        }
    }
    return names;
}

std::vector<std::string> IniText::KeyNames() const {
    std::vector<std::string> names;
    for (const Line& line : Lines(text_)) {
        if (line.kind == Kind::kEntry) names.push_back(line.name);
    }
    return names;
}

void IniText::Repair() {
    const std::vector<Line> lines = Lines(text_);
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->kind != Kind::kBrokenSection) continue;
        std::size_t at = it->end;
        while (at > it->begin && Blank(text_[at - 1])) --at;
        text_.insert(at, "]");
    }
}

std::optional<std::string> IniText::Value(const std::string& section,
                                          const std::string& key) const {
    const std::string full = FullKey(section, key);
    std::optional<std::string> found;
    for (const Line& line : Lines(text_)) {
        if (line.kind == Kind::kEntry && line.name == full) {
            found = Decoded(text_.substr(line.value, line.end - line.value));
        }
    }
    return found;
}

void IniText::Set(const std::string& section, const std::string& key, const std::string& value) {
    const std::vector<Line> lines = Lines(text_);
    const std::string full = FullKey(section, key);
    const std::string encoded = Encoded(value);

    // The key is there: only its value changes.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->kind == Kind::kEntry && it->name == full) {
            text_.replace(it->value, it->end - it->value, encoded);
            return;
        }
    }

    const std::size_t lf = text_.find('\n');
    const std::string eol =
        (lf != std::string::npos && lf > 0 && text_[lf - 1] == '\r') ? "\r\n" : "\n";
    const std::string entry = EscapedName(key) + "=" + encoded + eol;
    const std::size_t start = text_.compare(0, 3, kByteOrderMark) == 0 ? 3 : 0;
    if (section.empty()) {  // keys of no section stand before the first header
        text_.insert(start, entry);
        return;
    }

    // The section is there: the key goes after its last entry (or its header).
    const std::string prefix = section + "/";
    const Line* after = nullptr;
    bool inSection = false;
    for (const Line& line : lines) {
        if (line.kind == Kind::kSection || line.kind == Kind::kBrokenSection) {
            inSection = line.name == prefix;
            if (inSection) after = &line;
        } else if (line.kind == Kind::kEntry && inSection) {
            after = &line;
        }
    }
    if (after) {
        if (after->next == text_.size()) {
            EndLastLine(text_, eol);
            text_ += entry;
        } else {
            text_.insert(after->next, entry);
        }
        return;
    }

    // A new section at the end, after a blank line.
    if (text_.size() > start) {
        EndLastLine(text_, eol);
        text_ += eol;
    }
    std::string header = EscapedName(section);
    if (EqualsNoCase(header, "general")) header.insert(0, "%");
    text_ += "[" + header + "]" + eol + entry;
}

}  // namespace pt::qt
