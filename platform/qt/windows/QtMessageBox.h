// Message boxes on Linux: a modal QMessageBox with an OK button only and no icon. Tests
// (and unattended runs) can put a responder in place of the real box.
#pragma once

#include <functional>

#include "shared/services/MessageBox.h"

class QWidget;

namespace pt::qt {

class QtMessageBox : public MessageBox {
public:
    using Responder = std::function<void(const std::string& text, const std::string& title)>;

    // `parent` (may be null) owns the box so that it stays over that window.
    explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}

    void Show(const std::string& text, const std::string& title) override;

    // While a responder is set no box is shown: the responder gets the text and title.
    static void SetResponder(Responder responder);

private:
    QWidget* parent_;
};

}  // namespace pt::qt
