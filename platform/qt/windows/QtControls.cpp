#include "platform/qt/windows/QtControls.h"

#include <QApplication>
#include <QComboBox>
#include <QFontInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFocusRect>
#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/qt/windows/Twips.h"

namespace pt::qt {

namespace {

QColor ColorOf(const Rgb& rgb) {
    return QColor(rgb.red, rgb.green, rgb.blue);
}

// A decorative rectangle: a fill, a one-pixel black border, or both. It takes no input.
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

QWidget* MakeShape(QWidget* parent, const std::optional<Rgb>& fill, Border border) {
    return new Shape(parent, fill ? std::optional<QColor>(ColorOf(*fill)) : std::nullopt,
                     border != Border::None);
}

QFrame* MakeFrame(QWidget* parent, Border border) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | (border == Border::Plain ? QFrame::Plain : QFrame::Sunken));
    // A frame paints its own background, as frames do on the original desktop.
    frame->setAutoFillBackground(true);
    return frame;
}

QPushButton* MakeButton(QWidget* parent, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// An option button whose caption starts close to its indicator, so that the captions fit
// the widths the window gives them in the fonts that stand in for the named face.
QRadioButton* MakeOption(QWidget* parent, const QString& caption) {
    auto* option = new QRadioButton(caption, parent);
    option->setStyleSheet("QRadioButton { spacing: 1px; }");
    return option;
}

QWidget* MakeWidget(const ControlLayout& c, QWidget* parent, const QString& caption) {
    switch (c.kind) {
        case ControlKind::Frame:
            return MakeFrame(parent, c.border);
        case ControlKind::Label: {
            auto* label = new QLabel(caption, parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::TextBox:
            return new QLineEdit(caption, parent);
        case ControlKind::TextBlock:
            return new TextBlock(parent, caption);
        case ControlKind::PushButton:
            return MakeButton(parent, caption);
        case ControlKind::OptionButton:
            return MakeOption(parent, caption);
        case ControlKind::Shape:
            return MakeShape(parent, c.fill, c.border);
        case ControlKind::Image:
            return new QLabel(parent);
        case ControlKind::DriveList:
            return new QComboBox(parent);
        case ControlKind::FolderList:
            return new FolderList(parent);
        case ControlKind::Shapes:
            break;
    }
    return nullptr;
}

// How the control takes the focus: by Tab when it is a tab stop; a text box also by a
// click; the others never.
Qt::FocusPolicy FocusOf(const ControlLayout& c) {
    if (c.tabStop) return Qt::StrongFocus;
    return c.kind == ControlKind::TextBox ? Qt::ClickFocus : Qt::NoFocus;
}

bool IsArrow(int key) {
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

}  // namespace

QFont FontOf(const Face& face) {
    QFont font;
    font.setFamilies({QString::fromUtf8(face.name)});
    font.setStyleHint(std::strcmp(face.name, kMinchoFace) == 0 ? QFont::Serif : QFont::SansSerif);
    font.setPointSizeF(face.points);
    font.setBold(face.bold);
    return font;
}

QtControls::QtControls(QWidget* window, const WindowLayout& layout, double dpi)
    : window_(window), layout_(layout) {
    window->setObjectName(QString::fromLatin1(layout.name));
    window->setWindowTitle(QString::fromUtf8(layout.title));
    window->setFont(FontOf(layout.face));
    window->resize(TwipsToPixels(layout.clientWidth, dpi), TwipsToPixels(layout.clientHeight, dpi));
    for (const ControlLayout& c : layout.controls) {
        QWidget* parent = c.container ? Control(c.container) : window;
        widgets_.push_back(Make(c, parent ? parent : window, dpi));
    }
    // Qt's own focus chain in the same order, every option button in it.
    const auto all = [](int) { return true; };
    const int first = NextTabStop(layout, -1, true, all, all);
    for (int i = first, next; i >= 0; i = next) {
        next = NextTabStop(layout, i, true, all, all);
        if (next == first || next < 0) break;
        QWidget::setTabOrder(widgets_[static_cast<std::size_t>(i)],
                             widgets_[static_cast<std::size_t>(next)]);
    }
}

QWidget* QtControls::Make(const ControlLayout& c, QWidget* parent, double dpi) {
    const QString name = QString::fromLatin1(c.name);
    if (c.kind == ControlKind::Shapes) {
        for (const ShapeElement& e : c.elements) {
            QWidget* shape = MakeShape(parent, e.fill, e.border);
            shape->setObjectName(name + "_" + QString::number(e.element));
            shape->setGeometry(TwipsRect(
                {c.at.left + e.at.left, c.at.top + e.at.top, e.at.width, e.at.height}, dpi));
            shape->setFocusPolicy(Qt::NoFocus);
        }
        return nullptr;
    }
    QWidget* w = MakeWidget(c, parent, QString::fromUtf8(c.caption ? c.caption : ""));
    w->setObjectName(name);
    w->setGeometry(TwipsRect(c.at, dpi));
    if (c.face.name) w->setFont(FontOf(c.face));
    w->setFocusPolicy(FocusOf(c));
    if (c.kind == ControlKind::PushButton || c.kind == ControlKind::OptionButton) {
        w->installEventFilter(this);
    }
    return w;
}

QWidget* QtControls::Control(std::string_view name) const {
    const int i = IndexOf(layout_, name);
    return i >= 0 && static_cast<std::size_t>(i) < widgets_.size()
               ? widgets_[static_cast<std::size_t>(i)]
               : nullptr;
}

int QtControls::IndexOfWidget(const QObject* widget) const {
    // The control itself, or the nearest control that holds it (a list's viewport).
    for (const QObject* o = widget; o && o != window_; o = o->parent()) {
        const auto at = std::find(widgets_.begin(), widgets_.end(), o);
        if (at != widgets_.end()) return static_cast<int>(at - widgets_.begin());
    }
    return -1;
}

bool QtControls::FocusNextPrev(bool next) {
    auto widget = [this](int i) { return widgets_[static_cast<std::size_t>(i)]; };
    const int to = NextTabStop(
        layout_, IndexOfWidget(QApplication::focusWidget()), next,
        [&](int i) {
            return widget(i) && widget(i)->isEnabled() && widget(i)->isVisibleTo(window_);
        },
        [&](int i) {
            auto* b = qobject_cast<QAbstractButton*>(widget(i));
            return b && b->isChecked();
        });
    if (to >= 0) widget(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool QtControls::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int i = IndexOfWidget(watched);
    if (i < 0) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    const ControlLayout& c = layout_.controls[static_cast<std::size_t>(i)];
    if (c.kind == ControlKind::PushButton && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        static_cast<QAbstractButton*>(watched)->click();
        return true;
    }
    if (c.kind == ControlKind::OptionButton && IsArrow(key)) {
        const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
        auto* to = qobject_cast<QAbstractButton*>(
            widgets_[static_cast<std::size_t>(NextInGroup(layout_, i, forward))]);
        to->setFocus(Qt::TabFocusReason);
        to->click();
        return true;
    }
    return false;
}

TextBlock::TextBlock(QWidget* parent, const QString& text)
    : QWidget(parent), lines_(text.split("\r\n")) {
    if (lines_.size() > 1 && lines_.back().isEmpty()) lines_.removeLast();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    palette.setColor(QPalette::WindowText,
                     QApplication::palette("QMenu").color(QPalette::WindowText));
    setPalette(palette);
}

QRect TextBlock::LineRect(int i) const {
    const int em = QFontInfo(font()).pixelSize();
    return QRect(2, 1 + i * em, width() - 2, em);
}

void TextBlock::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(font());
    const double em = QFontInfo(font()).pixelSize();
    // The cell of a line starts its internal leading above the em.
    const double baseline = metrics.ascent() - std::max(0.0, metrics.height() - em);
    // Qt's glyph cache embolds a scaled face too thinly; outlines are emboldened in full.
    const bool outlines = font().bold() && p.device()->devicePixelRatioF() != 1;
    if (outlines) p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < lines_.size(); ++i) {
        const QPointF at(LineRect(i).left(), LineRect(i).top() + baseline);
        if (!outlines) {
            p.drawText(at, lines_[i]);
            continue;
        }
        QPainterPath path;
        path.addText(at, font(), lines_[i]);
        p.fillPath(path, p.pen().color());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
    }
}

FolderList::FolderList(QWidget* parent) : QTreeWidget(parent) {
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    header()->setStretchLastSection(true);
    // The chain is always open: no expand and collapse marks.
    setStyleSheet("QTreeView::branch { image: none; border-image: none; }");
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (onOpen) onOpen(item->data(0, Qt::UserRole).toInt());
    });
}

void FolderList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        if (onOpen) onOpen(currentItem()->data(0, Qt::UserRole).toInt());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace pt::qt
