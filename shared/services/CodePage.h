// The system's narrow code page, in which some functions take their text.
#pragma once

#include <string>
#include <string_view>

namespace pt {

class CodePage {
public:
    CodePage() = default;
    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;
    virtual ~CodePage() = default;

    // The system's text (UTF-8) in the ANSI code page. Raises a RuntimeError for text the
    // code page cannot hold exactly, rather than hand on a different text.
    virtual std::string ToAnsi(std::string_view text) = 0;
    // Text in the ANSI code page back as the system's text.
    virtual std::string FromAnsi(std::string_view text) = 0;
};

}  // namespace pt
