#include "QtPaneltroveForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <optional>

#include "Paneltrove.xpm"  // paneltrove_xpm, the icon
#include "QtBoundary.h"
#include "Twips.h"

namespace pt::qt {

namespace {

// The product name on two lines, four empty lines, the version.
constexpr const char* kText3Lines = "Panel\r\nTrove\r\n\r\n\r\n\r\n\r\nver.1.2\r\n";
constexpr const char* kMakersNotice = "(C) Paneltrove プロジェクト";

// A decorative shape: a rectangle with an optional solid fill and an optional one-pixel
// black border. It takes no input.
class Shape : public QWidget {
public:
    Shape(QWidget* parent, std::optional<QColor> fill, bool border)
        : QWidget(parent), fill_(fill), border_(border) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (fill_) p.fillRect(rect(), *fill_);
        if (border_) {
            p.setPen(Qt::black);
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
    }

private:
    std::optional<QColor> fill_;
    bool border_;
};

QFont Face(const char* family, double points, QFont::StyleHint hint) {
    QFont font;
    font.setFamilies({QString::fromUtf8(family)});
    font.setStyleHint(hint);
    font.setPointSizeF(points);
    return font;
}

}  // namespace

QtPaneltroveForm::QtPaneltroveForm() {
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInch();
    auto px = [dpi](int twips) { return TwipsToPixels(twips, dpi); };
    auto place = [&](QWidget* w, const char* name, int left, int top, int width, int height) {
        w->setObjectName(name);
        w->setGeometry(px(left), px(top), px(width), px(height));
    };

    setObjectName("PaneltroveForm");
    setWindowTitle("Paneltrove");
    setWindowIcon(QIcon(QPixmap(paneltrove_xpm)));
    // The standard face of the windows on the original Japanese desktop.
    setFont(Face("ＭＳ Ｐゴシック", 9, QFont::SansSerif));
    resize(px(2940), px(2250));

    startTimer_ = new QTimer(this);
    startTimer_->setObjectName("StartTimer");
    // Its interval as the clock sees it: a coarse timer may fire up to 5% late.
    startTimer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(startTimer_, &QTimer::timeout, this, [this] {
        if (onStartTimer_) Guarded(onStartTimer_);
    });

    // Children made later lie above those made earlier: the shapes at the bottom, the
    // emblem's white card under its three rectangles, the green one on top.
    place(new Shape(this, Qt::white, true), "Shape1_3", 0, 120, 1695, 1815);
    place(new Shape(this, QColor(192, 64, 0), false), "Shape1_0", 120, 240, 1215, 1335);
    place(new Shape(this, QColor(192, 0, 0), false), "Shape1_1", 240, 360, 1215, 1335);
    place(new Shape(this, QColor(0, 128, 0), false), "Shape1_2", 360, 480, 1215, 1335);
    place(new Shape(this, std::nullopt, true), "Shape2", 2040, 120, 615, 615);

    auto* label1 = new QLabel(QString::fromUtf8(kMakersNotice), this);
    place(label1, "Label1", 0, 2040, 2895, 255);

    // The frame paints its own background, as frames do on the original desktop, so
    // Shape2 lies hidden under it.
    auto* frame1 = new QFrame(this);
    frame1->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame1->setAutoFillBackground(true);
    place(frame1, "Frame1", 1800, 120, 1095, 1815);
    auto* text2 = new QLineEdit("Text2", frame1);
    place(text2, "Text2", 360, 360, 612, 264);

    auto* text3 = new QTextEdit(this);
    text3->setAcceptRichText(false);
    text3->setPlainText(QString::fromUtf8(kText3Lines).replace("\r\n", "\n"));
    const QFont mincho = Face("ＭＳ Ｐ明朝", 9.75, QFont::Serif);  // the Japanese Mincho face
    text3->setFont(mincho);
    // Lines one em apart, as the face sets them on the original desktop, so that the
    // version line fits inside the box (the stand-in fonts set them about 10 % wider).
    QTextCursor all(text3->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat lines;
    lines.setLineHeight(QFontInfo(mincho).pixelSize(), QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(lines);
    text3->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    text3->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
    text3->document()->setDocumentMargin(1);
    QPalette menuColoured = text3->palette();
    menuColoured.setColor(QPalette::Base, QApplication::palette("QMenu").color(QPalette::Window));
    text3->setPalette(menuColoured);
    place(text3, "Text3", 1920, 360, 855, 1455);

    tmpImageBox_ = new QLabel(this);
    place(tmpImageBox_, "TmpImageBox", 3360, 120, 5655, 2055);
}

void QtPaneltroveForm::Repaint() {
    repaint();
}

void QtPaneltroveForm::EnableStartTimer(std::uint32_t milliseconds) {
    startTimer_->start(static_cast<int>(milliseconds));
}

void QtPaneltroveForm::DisableStartTimer() {
    startTimer_->stop();
}

void QtPaneltroveForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    // After the events of the showing itself, so that the window is up when it runs.
    QTimer::singleShot(0, this, [this] {
        if (onActivate_) Guarded(onActivate_);
    });
}

void QtPaneltroveForm::closeEvent(QCloseEvent* event) {
    startTimer_->stop();
    QWidget::closeEvent(event);
}

}  // namespace pt::qt
