// The controls of the windows that the system has no class for: decorative rectangles,
// frames that hold controls, blocks of fixed text.
#pragma once

#include <string>

#include "platform/win32/Win32Window.h"

namespace pt::win32 {

// A decorative rectangle: a solid fill (or the window's own background) and an optional
// one-pixel black border; it takes no input (disabled).
class ShapeWindow : public NativeWindow {
public:
    // No fill of its own: the background of the window shows.
    static constexpr COLORREF kNoFill = CLR_INVALID;
    ShapeWindow(Win32Api& api, HWND parent, int id, COLORREF fill, bool border);
    ~ShapeWindow() override;

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    HBRUSH brush_;  // nullptr: the window's background
    bool border_;
};

// A frame that holds controls: a plain or a sunken border, its own background; the
// notifications of its controls go on to its parent.
class FrameWindow : public NativeWindow {
public:
    enum class Border { Plain, Sunken };
    FrameWindow(Win32Api& api, HWND parent, int id, Border border);

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    Border border_;
};

// A block of fixed text over several lines (lines ended by CR LF) on the system's menu
// colour, the lines one em of its face apart, as the named faces set them (the fonts that
// stand in for them under other systems set their lines wider, which would push the last
// line out of the box). Its text is the window text; its face comes with WM_SETFONT. A tab
// stop also takes the focus by a click, and shows a focus frame while it has it. It paints
// into the device context of WM_PRINTCLIENT too.
class TextBlockWindow : public NativeWindow {
public:
    TextBlockWindow(Win32Api& api, HWND parent, int id, const std::string& text, bool tabStop);

protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);

    HFONT font_ = nullptr;
};

}  // namespace pt::win32
