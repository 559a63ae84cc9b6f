#include "QtPaneltroveConfigView.h"

#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "Emblem.h"
#include "PaneltroveConfigForm.h"
#include "QtBoundary.h"
#include "QtDialogView.h"
#include "Twips.h"

namespace pt::qt {

namespace {

QFont Face(const char* family, double points, bool bold = false) {
    QFont font(QString::fromUtf8(family));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

// Places a control at its twip rectangle and gives it its name and font.
template <typename W>
W* Place(W* w, const char* name, const QRect& rect, const QFont& font) {
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(rect);
    w->setFont(font);
    return w;
}

// A multi-line block of fixed text on the menu colour, its lines one em apart as the
// faces it names set them (the fonts that stand in for them set their lines wider).
QTextEdit* TextBlock(QWidget* parent, const char* text, const QFont& font) {
    auto* block = new QTextEdit(parent);
    block->setFont(font);
    block->setPlainText(QString::fromUtf8(text).replace("\r\n", "\n"));
    block->setReadOnly(true);
    block->setFrameShape(QFrame::NoFrame);
    block->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    block->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    block->setTabChangesFocus(true);
    block->document()->setDocumentMargin(1);
    QTextBlockFormat lines;
    lines.setLineHeight(QFontInfo(font).pixelSize(), QTextBlockFormat::FixedHeight);
    QTextCursor all(block->document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(lines);
    QPalette palette = block->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    block->setPalette(palette);
    return block;
}

// An option button whose caption starts close to its indicator, so that the captions fit
// the widths the window gives them in the fonts that stand in for the named face.
QRadioButton* OptionButton(QWidget* parent, const char* caption) {
    auto* option = new QRadioButton(QString::fromUtf8(caption), parent);
    option->setStyleSheet("QRadioButton { spacing: 1px; }");
    return option;
}

}  // namespace

QtPaneltroveConfigView::QtPaneltroveConfigView() {
    const double dpi = ScreenDpi();
    auto at = [dpi](int l, int t, int w, int h) { return TwipsRect(l, t, w, h, dpi); };
    const QFont mincho = Face(kMinchoFace, 9);

    setObjectName("PaneltroveConfigForm");
    setWindowTitle("Paneltrove Configuration Tool");
    setWindowIcon(QIcon::fromTheme("preferences-desktop-wallpaper", EmblemIcon()));
    resize(TwipsToPixels(5520, dpi), TwipsToPixels(4095, dpi));
    setFont(mincho);

    auto* frame =
        Place(new QFrame(this), "PaneltroveConfigFrame", at(120, 2160, 5295, 1332), mincho);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Place(new QLabel(QString::fromUtf8("画像ディレクトリ"), frame), "Label1",
          at(240, 240, 2535, 375), mincho);
    dirText_ = Place(new QLineEdit(frame), "Dir_Text", at(240, 480, 3855, 264), mincho);
    auto* save = Place(new QPushButton(QString::fromUtf8("設定保存"), this), "SAVE_CMD",
                       at(2520, 3600, 1455, 375), mincho);
    auto* close = Place(new QPushButton(QString::fromUtf8("閉じる"), this), "CLOSE_CMD",
                        at(4080, 3600, 1335, 375), mincho);
    center_ =
        Place(OptionButton(frame, "中央に表示"), "Opt_center", at(240, 960, 1215, 252), mincho);
    tile_ = Place(OptionButton(frame, "並べて表示"), "Opt_tile", at(1440, 960, 1335, 252), mincho);
    const QFont gothicBold = Face(kGothicFace, 9, true);
    auto* text1 =
        Place(TextBlock(this, "Panel\r\nTrove\r\nConfiguration Tool\r\n\r\nver1.2\r\n", gothicBold),
              "Text1", at(2280, 240, 3135, 975), gothicBold);
    auto* clear = Place(new QPushButton(QString::fromUtf8("表示履歴削除"), this), "Clear_CMD",
                        at(120, 3720, 1455, 252), mincho);
    enl_ = Place(OptionButton(frame, "拡大して表示(Win2000以降)"), "Opt_enl",
                 at(2640, 960, 2535, 252), mincho);
    const QFont mincho825 = Face(kMinchoFace, 8.25);
    auto* text2 = Place(TextBlock(this,
                                  "画像ディレクトリを設定して下さい\r\n"
                                  "そのディレクトリを検索して見つかった\r\n"
                                  "JPG,GIF,PNG,BMP,PCD,ICO,PCX,TIF,TGA,PNM形式\r\n"
                                  "のファイルを壁紙画像として登録します\r\n",
                                  mincho825),
                        "Text2", at(1200, 1320, 4215, 735), mincho825);
    auto* ref = Place(new QPushButton(QString::fromUtf8("参照"), frame), "Cmd_ref",
                      at(4200, 480, 855, 252), mincho);
    AddEmblem(this, 120, 120, dpi);
    tile_->setChecked(true);

    // The tab order of the controls that take the focus; the frame and the label take
    // none, so the focus starts in Dir_Text.
    QWidget* order[] = {dirText_, save, close, center_, tile_, text1, clear, enl_, text2, ref};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
    dirText_->setFocus();
}

void QtPaneltroveConfigView::Connect(PaneltroveConfigForm& form) {
    auto on = [this, &form](const char* name, void (PaneltroveConfigForm::*handler)()) {
        auto* button = findChild<QPushButton*>(QString::fromLatin1(name));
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

std::unique_ptr<DialogView> QtPaneltroveConfigView::NewDialog() {
    return std::make_unique<QtDialogView>(this);
}

void QtPaneltroveConfigView::Close() {
    close();
}

}  // namespace pt::qt
