// Message boxes on Linux: a modal QMessageBox with an OK button only and no icon, each
// also one line on standard error (the journal of a run nobody watches then holds it).
// Tests (and unattended runs) can put a responder in place of the real box.
#pragma once

#include <functional>
#include <string>

#include "shared/services/MessageBox.h"

class QWidget;

namespace pt::qt {

// The box as one line: the title, ": ", the text with each of its line breaks (CR LF, LF
// or CR) written as one space, and a line feed.
std::string MessageLine(const std::string& text, const std::string& title);

// Writes MessageLine to standard error in one write.
void WriteMessageLine(const std::string& text, const std::string& title);

class QtMessageBox : public MessageBox {
public:
    using Responder = std::function<void(const std::string& text, const std::string& title)>;

    // `parent` (may be null) owns the box so that it stays over that window.
    explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}

    // Writes MessageLine to standard error, then shows the box (or hands it to the
    // responder).
    void Show(const std::string& text, const std::string& title) override;

    // While a responder is set no box is shown: the responder gets the text and title.
    static void SetResponder(Responder responder);

private:
    QWidget* parent_;
};

}  // namespace pt::qt
