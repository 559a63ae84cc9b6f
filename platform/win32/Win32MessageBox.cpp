#include "platform/win32/Win32MessageBox.h"

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Text.h"

namespace pt::win32 {

namespace {
Win32MessageBox::Responder& TheResponder() {
    static Win32MessageBox::Responder responder;
    return responder;
}
}  // namespace

void Win32MessageBox::SetResponder(Responder responder) {
    TheResponder() = std::move(responder);
}

void Win32MessageBox::Show(const std::string& text, const std::string& title) {
    if (TheResponder()) {
        TheResponder()(text, title);
        return;
    }
    const std::wstring wideText = WideForDisplay(api_.kernel32, text);
    const std::wstring wideTitle = WideForDisplay(api_.kernel32, title);
    api_.user32.MessageBoxW(owner_, wideText.c_str(), wideTitle.c_str(), MB_OK);
}

}  // namespace pt::win32
