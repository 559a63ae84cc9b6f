// The Qt widgets of a window built from the window's description (see WindowLayout.h),
// each at its twip rectangle for the screen's DPI and carrying its name as its object
// name, and the description's keyboard rules: Tab in tab-index order (of an option group
// only the selected button), the arrow keys round an option group, Enter clicks a focused
// push button.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTreeWidget>
#include <functional>
#include <string_view>
#include <vector>

#include "shared/WindowLayout.h"

class QWidget;

namespace pt::qt {

// A face of the windows as a Qt font (fontconfig maps the names, see Fonts.h).
QFont FontOf(const Face& face);

class QtControls : public QObject {
public:
    // Names `window` and gives it its title, face and client size, then builds the
    // controls on it at `dpi`, the later ones over the earlier ones.
    QtControls(QWidget* window, const WindowLayout& layout, double dpi);

    // The control of that name (nullptr for none); a control array has no widget of its
    // own, its elements are named "<name>_<element>".
    QWidget* Control(std::string_view name) const;
    template <typename W>
    W* Get(std::string_view name) const {
        return dynamic_cast<W*>(Control(name));
    }

    // Moves the focus as Tab (next) or Shift+Tab does. Call it from the window's
    // focusNextPrevChild; true: the key was taken.
    bool FocusNextPrev(bool next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* Make(const ControlLayout& control, QWidget* parent, double dpi);
    int IndexOfWidget(const QObject* widget) const;

    QWidget* window_;
    const WindowLayout& layout_;
    std::vector<QWidget*> widgets_;  // by control index; nullptr for a control array
};

// A block of fixed text over several lines on the system's menu colour, the lines one em
// of its face apart, as the named faces set them (the fonts that stand in for them set
// their lines wider, which would push the last line out of the box). A bold face stays
// bold at any device pixel ratio. It shows a focus frame when it has the focus.
class TextBlock : public QWidget {
public:
    TextBlock(QWidget* parent, const QString& text);
    const QStringList& Lines() const { return lines_; }
    // Where line `i` is drawn: one em high, one em below the line before.
    QRect LineRect(int i) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList lines_;
};

// The folder list: double click or Enter opens the entry, a single click only highlights
// it. Each entry's row number is its data (Qt::UserRole).
class FolderList : public QTreeWidget {
public:
    explicit FolderList(QWidget* parent);
    std::function<void(int row)> onOpen;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace pt::qt
