// The ANSI code page of Windows (CP_ACP), for the converter libraries' paths.
#pragma once

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Text.h"
#include "shared/services/CodePage.h"

namespace pt::win32 {

class Win32CodePage : public CodePage {
public:
    explicit Win32CodePage(Win32Api& api) : api_(api) {}
    std::string ToAnsi(std::string_view text) override { return AnsiFromUtf8(api_.kernel32, text); }
    std::string FromAnsi(std::string_view text) override {
        return Utf8FromAnsi(api_.kernel32, text);
    }

private:
    Win32Api& api_;
};

}  // namespace pt::win32
