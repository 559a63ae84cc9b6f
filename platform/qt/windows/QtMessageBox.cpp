#include "platform/qt/windows/QtMessageBox.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>

namespace pt::qt {

namespace {
QtMessageBox::Responder& TheResponder() {
    static QtMessageBox::Responder responder;
    return responder;
}
}  // namespace

std::string MessageLine(const std::string& text, const std::string& title) {
    std::string line = title + ": ";
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        line.push_back(text[i] == '\r' || text[i] == '\n' ? ' ' : text[i]);
    }
    return line + "\n";
}

void WriteMessageLine(const std::string& text, const std::string& title) {
    const std::string line = MessageLine(text, title);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

void QtMessageBox::SetResponder(Responder responder) {
    TheResponder() = std::move(responder);
}

void QtMessageBox::Show(const std::string& text, const std::string& title) {
    WriteMessageLine(text, title);
    if (TheResponder()) {
        TheResponder()(text, title);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, parent_);
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setIcon(QIcon());  // no icon at all
    box.exec();
}

}  // namespace pt::qt
