#include "platform/qt/windows/QtMessageBox.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>

namespace pt::qt {

namespace {
QtMessageBox::Responder& TheResponder() {
    static QtMessageBox::Responder responder;
    return responder;
}
}  // namespace

void QtMessageBox::SetResponder(Responder responder) {
    TheResponder() = std::move(responder);
}

void QtMessageBox::Show(const std::string& text, const std::string& title) {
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
