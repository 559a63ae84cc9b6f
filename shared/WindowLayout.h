// How a window of the system is described once for both builds: its controls (name, kind,
// twip rectangle, caption, face, tab index), from which each platform's view builds its
// own controls, and the keyboard rules that follow from the description.
#pragma once

#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace pt {

// A rectangle in twips (1/1440 inch): left, top, width, height, relative to the client area
// of the control's container.
struct Twips {
    int left, top, width, height;
};

// pixels = twips × dpi / 1440, rounded to the nearest pixel (a half away from zero).
inline int TwipsToPixels(int twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}

struct Rgb {
    int red, green, blue;
};

// The Japanese faces that the windows name (each platform maps them to its fonts).
inline constexpr const char* kMinchoFace = "ＭＳ Ｐ明朝";
inline constexpr const char* kGothicFace = "ＭＳ Ｐゴシック";

// A face: its name, its size in points, bold or not; Japanese character set. A face without
// a name stands for the window's own.
struct Face {
    const char* name = nullptr;
    double points = 0;
    bool bold = false;
};

enum class ControlKind {
    Frame,         // a border around controls it holds
    Label,         // one line of fixed text, top-aligned in its box
    TextBox,       // a single-line text box
    TextBlock,     // fixed text over several lines (CR LF between them) on the menu colour
    PushButton,    // Enter or Space clicks it when it has the focus; never the default button
    OptionButton,  // the option buttons of one container form one group
    Shape,         // a rectangle: a fill, a border or both
    Shapes,        // a control array of rectangles: its elements
    Image,         // an image box
    DriveList,     // the drive selector
    FolderList,    // the folder list
};

enum class Border { None, Plain, Sunken };

// One element of a control array of rectangles, relative to the array's corner.
struct ShapeElement {
    int element;  // its index in the control array
    Twips at;
    std::optional<Rgb> fill;  // none: the container shows through
    Border border = Border::None;
};

inline constexpr int kNoTabIndex = -1;

struct ControlLayout {
    const char* name;
    ControlKind kind;
    Twips at;
    const char* caption = nullptr;    // UTF-8, CR LF between lines; none for no caption
    Face face = {};                   // none: the window's face
    int tabIndex = kNoTabIndex;       // its place in the tab order
    bool tabStop = false;             // Tab moves the focus to it
    const char* container = nullptr;  // the frame that holds it; none: the window
    Border border = Border::None;     // of a frame or a rectangle
    std::optional<Rgb> fill = {};     // of a rectangle; none: the container shows through
    std::span<const ShapeElement> elements = {};  // of a control array of rectangles
};

struct WindowLayout {
    const char* name;               // the window's own name (its class)
    const char* title;              // its caption
    int clientWidth, clientHeight;  // twips
    Face face;                      // the face of the controls that name none
    // The controls from the bottom up: where two overlap, the later one lies over the
    // earlier one. A container comes before the controls it holds.
    std::span<const ControlLayout> controls;
    // Where the client area's top-left corner opens, in twips from the screen's; none:
    // where the system puts new windows.
    std::optional<Twips> position = std::nullopt;
};

// The index of the control with this name, or -1.
constexpr int IndexOf(const WindowLayout& window, std::string_view name) {
    for (std::size_t i = 0; i < window.controls.size(); ++i) {
        if (name == window.controls[i].name) return static_cast<int>(i);
    }
    return -1;
}

// The control that Tab (forward) or Shift+Tab moves the focus to from control `from` (-1:
// from none): the next tab stop in tab-index order, round the end. Of a group of option
// buttons only the selected one is a stop (the first of the group when none is). A control
// that `available` refuses (hidden, disabled) is passed over. -1 when no control qualifies.
int NextTabStop(const WindowLayout& window, int from, bool forward,
                const std::function<bool(int)>& available,
                const std::function<bool(int)>& selected);

// The option button that an arrow key moves to from option button `from`: the next (or
// previous) one of its group in tab-index order, round the end.
int NextInGroup(const WindowLayout& window, int from, bool forward);

// A rectangle in pixels.
struct PixelRect {
    int left, top, width, height;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The window rectangle moved as little as needed to lie inside `area` (the screen's work
// area); a window larger than the area keeps its top-left corner at the area's.
PixelRect KeepInside(PixelRect window, PixelRect area);

}  // namespace pt
