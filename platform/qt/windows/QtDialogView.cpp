#include "QtDialogView.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTreeWidget>
#include <functional>

#include "Dialog.h"
#include "Emblem.h"
#include "QtBoundary.h"
#include "QtPaneltroveConfigView.h"
#include "Twips.h"

namespace pt::qt {

namespace {

// The folder list: double click or Enter opens the entry, a single click only
// highlights it.
class FolderList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(int row)> onOpen;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
            onOpen(currentItem()->data(0, Qt::UserRole).toInt());
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
};

QPushButton* Button(QWidget* parent, const char* name, const char* caption, const QRect& rect) {
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(rect);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

}  // namespace

QtDialogView::QtDialogView(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint) {
    const double dpi = ScreenDpi(owner);
    auto at = [dpi](int l, int t, int w, int h) { return TwipsRect(l, t, w, h, dpi); };
    QFont mincho(QString::fromUtf8(kMinchoFace));
    mincho.setPointSizeF(9);

    setObjectName("Dialog");
    setWindowTitle(QString::fromUtf8("ディレクトリの選択"));
    setModal(true);
    const QScreen* screen = owner && owner->screen() ? owner->screen() : this->screen();
    const QPoint corner = screen ? screen->geometry().topLeft() : QPoint();
    const QSize size(TwipsToPixels(5040, dpi), TwipsToPixels(3195, dpi));
    setFixedSize(size);
    setGeometry(QRect(corner + QPoint(TwipsToPixels(2760, dpi), TwipsToPixels(3750, dpi)), size));

    auto* ok = Button(this, "OKButton", "OK", at(3720, 2160, 1215, 375));
    auto* cancel = Button(this, "CancelButton", "CANCEL", at(3720, 2640, 1215, 375));
    drives_ = new QComboBox(this);
    drives_->setObjectName("Drive_list");
    drives_->setGeometry(at(120, 120, 4815, 300));
    drives_->setFont(mincho);
    auto* folders = new FolderList(this);
    folders_ = folders;
    folders->setObjectName("Dir_list");
    folders->setGeometry(at(120, 480, 3495, 2610));
    folders->setFont(mincho);
    folders->setHeaderHidden(true);
    folders->setRootIsDecorated(false);
    folders->setItemsExpandable(false);
    folders->setExpandsOnDoubleClick(false);
    folders->setIndentation(TwipsToPixels(180, dpi));
    folders->header()->setStretchLastSection(true);
    // The chain is always open: no expand and collapse marks.
    folders->setStyleSheet("QTreeView::branch { image: none; border-image: none; }");
    AddEmblem(this, 3840, 720, dpi);

    setTabOrder(ok, cancel);
    setTabOrder(cancel, drives_);
    setTabOrder(drives_, folders_);
    ok->setFocus();

    connect(ok, &QPushButton::clicked, this, [this] { Handle(&Dialog::OKButton_Click); });
    connect(cancel, &QPushButton::clicked, this, [this] { Handle(&Dialog::CancelButton_Click); });
    connect(drives_, &QComboBox::activated, this, [this](int index) {
        Guarded([&] {
            if (logic_) logic_->Drive_list_Pick(index);
        });
    });
    folders->onOpen = [this](int row) {
        Guarded([&] {
            if (logic_) logic_->Dir_list_DblClick(row);
        });
    };
    connect(folders, &QTreeWidget::itemDoubleClicked, this, [folders](QTreeWidgetItem* item) {
        folders->onOpen(item->data(0, Qt::UserRole).toInt());
    });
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

void QtDialogView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

}  // namespace pt::qt
