// Message boxes on Windows: MessageBoxW with an OK button only and no icon, the text
// converted from UTF-8 so that it shows on any system locale. Tests (and unattended runs)
// can put a responder in place of the real box.
#pragma once

#include <functional>

#include "shared/services/MessageBox.h"

struct HWND__;

namespace pt::win32 {

class Win32Api;

class Win32MessageBox : public MessageBox {
public:
    using Responder = std::function<void(const std::string& text, const std::string& title)>;

    // `owner` (may be null) is the window that the box stays over and that is disabled
    // while it shows.
    explicit Win32MessageBox(Win32Api& api, HWND__* owner = nullptr) : api_(api), owner_(owner) {}

    void Show(const std::string& text, const std::string& title) override;

    // While a responder is set no box is shown: the responder gets the text and title.
    static void SetResponder(Responder responder);

private:
    Win32Api& api_;
    HWND__* owner_;
};

}  // namespace pt::win32
