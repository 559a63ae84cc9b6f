// Modal message boxes with an OK button only and no icon.
#pragma once

#include <string>

namespace pt {

class MessageBox {
public:
    MessageBox() = default;
    MessageBox(const MessageBox&) = delete;
    MessageBox& operator=(const MessageBox&) = delete;
    virtual ~MessageBox() = default;

    // Shows the text under the title and returns when the user has closed the box.
    virtual void Show(const std::string& text, const std::string& title) = 0;
};

}  // namespace pt
