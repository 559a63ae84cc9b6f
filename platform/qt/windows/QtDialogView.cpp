#include "platform/qt/windows/QtDialogView.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include "config/Dialog.h"
#include "config/DialogLayout.h"
#include "platform/qt/windows/QtBoundary.h"
#include "platform/qt/windows/Twips.h"

namespace pt::qt {

QtDialogView::QtDialogView(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      controls_(this, kDialogLayout, ScreenDpi(owner)),
      drives_(controls_.Get<QComboBox>("Drive_list")),
      folders_(controls_.Get<FolderList>("Dir_list")) {
    const double dpi = ScreenDpi(owner);
    setModal(true);
    setFixedSize(size());
    const QScreen* screen = owner && owner->screen() ? owner->screen() : this->screen();
    const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
    // The client area's corner, as the chooser's description places it.
    setGeometry(QRect(corner + QPoint(TwipsToPixels(kDialogLayout.position->left, dpi),
                                      TwipsToPixels(kDialogLayout.position->top, dpi)),
                      size()));
    folders_->setIndentation(TwipsToPixels(180, dpi));

    auto* ok = controls_.Get<QPushButton>("OKButton");
    connect(ok, &QPushButton::clicked, this, [this] { Handle(&Dialog::OKButton_Click); });
    connect(controls_.Get<QPushButton>("CancelButton"), &QPushButton::clicked, this,
            [this] { Handle(&Dialog::CancelButton_Click); });
    connect(drives_, &QComboBox::activated, this, [this](int index) {
        Guarded([&] {
            if (logic_) logic_->Drive_list_Pick(index);
        });
    });
    folders_->onOpen = [this](int row) {
        Guarded([&] {
            if (logic_) logic_->Dir_list_DblClick(row);
        });
    };
    ok->setFocus();
}

void QtDialogView::Handle(void (Dialog::*handler)()) {
    Guarded([&] {
        if (logic_) (logic_->*handler)();
    });
}

void QtDialogView::ShowModal(Dialog& logic) {
    logic_ = &logic;
    bool loaded = false;
    Guarded([&] {
        logic.Form_Load();
        loaded = true;
    });
    if (loaded) exec();
    logic_ = nullptr;
}

void QtDialogView::ShowDrives(const std::vector<std::string>& texts) {
    const QSignalBlocker quiet(drives_);
    drives_->clear();
    for (const std::string& t : texts) drives_->addItem(QString::fromStdString(t));
}

void QtDialogView::ShowCurrentDrive(int index) {
    const QSignalBlocker quiet(drives_);
    drives_->setCurrentIndex(index);
}

void QtDialogView::ShowFolders(const std::vector<FolderRow>& rows) {
    folders_->clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    std::vector<QTreeWidgetItem*> atDepth;
    QTreeWidgetItem* openFolder = nullptr;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FolderRow& row = rows[i];
        const std::size_t depth = static_cast<std::size_t>(row.depth);
        auto* item = depth == 0 || atDepth.size() < depth ? new QTreeWidgetItem(folders_)
                                                          : new QTreeWidgetItem(atDepth[depth - 1]);
        item->setText(0, QString::fromStdString(row.name));
        item->setIcon(0, row.open ? openIcon : closedIcon);
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        atDepth.resize(depth);
        atDepth.push_back(item);
        if (row.open) openFolder = item;
    }
    folders_->expandAll();
    if (openFolder) {
        folders_->setCurrentItem(openFolder);
        folders_->scrollToItem(openFolder);
    }
}

void QtDialogView::Close() {
    done(QDialog::Accepted);
}

void QtDialogView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The fixed place may lie partly off a small screen at a high DPI: kept inside its
    // work area, the frame included.
    const QScreen* screen = this->screen();
    if (!screen) return;
    const QRect frame = frameGeometry(), area = screen->availableGeometry();
    const PixelRect kept = KeepInside({frame.x(), frame.y(), frame.width(), frame.height()},
                                      {area.x(), area.y(), area.width(), area.height()});
    if (kept.left != frame.x() || kept.top != frame.y()) move(kept.left, kept.top);
}

void QtDialogView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace pt::qt
