// A native window built from the window's description (see WindowLayout.h): its controls
// at their twip rectangles for the monitor's DPI, their faces, the later ones over the
// earlier ones, and the description's keyboard rules, which the dialog navigation of the
// system cannot follow (its option groups must be contiguous): Tab in tab-index order (of
// an option group only the selected button), the arrow keys round an option group, Enter
// clicks a focused push button.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/win32/Win32Window.h"
#include "shared/WindowLayout.h"

namespace pt::win32 {

// The ids of a window's controls: the control at index i of the description has
// firstId + i; element e of a control array has elementsId + e.
struct ControlIds {
    int firstId;
    int elementsId;
};

// The id of the named control of a description, at compile time.
constexpr int IdOf(const WindowLayout& layout, ControlIds ids, std::string_view name) {
    const int index = IndexOf(layout, name);
    if (index < 0) throw "no such control";
    return ids.firstId + index;
}

class LaidOutWindow : public NativeWindow {
public:
    // The control of that name, or nullptr; an element of a control array (which has no
    // window of its own) is named "<name>_<element>".
    HWND Control(std::string_view name) const;

protected:
    LaidOutWindow(Win32Api& api, std::string errorTitle, const WindowLayout& layout, ControlIds ids)
        : NativeWindow(api, std::move(errorTitle)), layout_(layout), ids_(ids) {}

    // Creates the window (class and title from the description) and its controls at the
    // monitor's DPI; the window is not shown.
    void Build(DWORD style, DWORD exStyle, HWND owner, int x, int y);

    // The description of the control with this id, or nullptr.
    const ControlLayout* LayoutOf(int id) const;

    // Tab, Shift+Tab, the arrow keys on an option button, Enter on a push button.
    bool PreTranslate(const MSG& msg) override;

private:
    HWND Make(const ControlLayout& c, int index);
    void Shapes(const ControlLayout& c, HWND parent);
    int IndexOfWindow(HWND w) const;
    int FontIndex(const Face& face) const;
    bool MoveFocus(bool forward);

    const WindowLayout& layout_;
    ControlIds ids_;
    std::vector<Face> faces_;
    std::vector<HWND> controls_;  // by index of the description; nullptr for an array
    std::vector<std::unique_ptr<NativeWindow>> parts_;
};

}  // namespace pt::win32
