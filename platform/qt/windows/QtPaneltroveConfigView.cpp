#include "platform/qt/windows/QtPaneltroveConfigView.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

#include "config/PaneltroveConfigForm.h"
#include "config/PaneltroveConfigLayout.h"
#include "platform/qt/windows/Emblem.h"
#include "platform/qt/windows/QtBoundary.h"
#include "platform/qt/windows/QtDialogView.h"
#include "platform/qt/windows/Twips.h"

namespace pt::qt {

QtPaneltroveConfigView::QtPaneltroveConfigView()
    : controls_(this, kPaneltroveConfigLayout, ScreenDpi()),
      dirText_(controls_.Get<QLineEdit>("Dir_Text")),
      center_(controls_.Get<QRadioButton>("Opt_center")),
      tile_(controls_.Get<QRadioButton>("Opt_tile")),
      enl_(controls_.Get<QRadioButton>("Opt_enl")),
      eachMonitor_(new QAction(QString::fromUtf8(kEachMonitorItem), this)) {
    eachMonitor_->setObjectName("EachMonitor");
    eachMonitor_->setCheckable(true);
    setWindowIcon(QIcon::fromTheme("preferences-desktop-wallpaper", EmblemIcon()));
    tile_->setChecked(true);
    dirText_->setFocus();
}

void QtPaneltroveConfigView::Connect(PaneltroveConfigForm& form) {
    auto on = [this, &form](const char* name, void (PaneltroveConfigForm::*handler)()) {
        auto* button = controls_.Get<QPushButton>(name);
        QObject::connect(button, &QPushButton::clicked, this,
                         [&form, handler] { Guarded([&] { (form.*handler)(); }); });
    };
    on("SAVE_CMD", &PaneltroveConfigForm::SAVE_CMD_Click);
    on("CLOSE_CMD", &PaneltroveConfigForm::CLOSE_CMD_Click);
    on("Clear_CMD", &PaneltroveConfigForm::Clear_CMD_Click);
    on("Cmd_ref", &PaneltroveConfigForm::Cmd_ref_Click);
}

std::string QtPaneltroveConfigView::DirText() {
    return dirText_->text().toStdString();
}

void QtPaneltroveConfigView::SetDirText(const std::string& text) {
    dirText_->setText(QString::fromStdString(text));
}

QRadioButton* QtPaneltroveConfigView::Option(ConfigOption option) const {
    switch (option) {
        case ConfigOption::Opt_center:
            return center_;
        case ConfigOption::Opt_tile:
            return tile_;
        case ConfigOption::Opt_enl:
            break;
    }
    return enl_;
}

bool QtPaneltroveConfigView::OptionSelected(ConfigOption option) {
    return Option(option)->isChecked();
}

void QtPaneltroveConfigView::SelectOption(ConfigOption option) {
    Option(option)->setChecked(true);
}

bool QtPaneltroveConfigView::EachMonitorChecked() {
    return eachMonitor_->isChecked();
}

void QtPaneltroveConfigView::SetEachMonitorChecked(bool checked) {
    eachMonitor_->setChecked(checked);
}

void QtPaneltroveConfigView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.addAction(eachMonitor_);
    menu.exec(event->globalPos());
}

std::unique_ptr<DialogView> QtPaneltroveConfigView::NewDialog() {
    return std::make_unique<QtDialogView>(this);
}

void QtPaneltroveConfigView::Close() {
    close();
}

}  // namespace pt::qt
