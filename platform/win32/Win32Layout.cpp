#include "platform/win32/Win32Layout.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32Controls.h"

namespace pt::win32 {

namespace {

constexpr int kDropDown = 1800;  // twips of the drive list's open list

COLORREF ColorOf(const Rgb& rgb) {
    return RGB(rgb.red, rgb.green, rgb.blue);
}

bool SameFace(const Face& a, const Face& b) {
    return std::strcmp(a.name, b.name) == 0 && a.points == b.points && a.bold == b.bold;
}

// The window class and the styles of a control of the system's own classes.
struct NativeKind {
    const wchar_t* className;
    DWORD style;
    int extraHeight;
};

NativeKind NativeKindOf(const ControlLayout& c) {
    // Each control its own group but the option buttons of a container, which are one.
    const DWORD stop = c.tabStop ? WS_TABSTOP : 0;
    const DWORD group = c.kind == ControlKind::OptionButton ? 0 : WS_GROUP;
    switch (c.kind) {
        case ControlKind::Label:
            return {L"Static", SS_LEFT | SS_NOPREFIX, 0};
        case ControlKind::TextBox:
            return {L"Edit", WS_BORDER | ES_AUTOHSCROLL | stop | group, 0};
        case ControlKind::PushButton:
            return {L"Button", BS_PUSHBUTTON | stop | group, 0};
        case ControlKind::OptionButton:
            // The window selects the clicked option itself and clears the others.
            return {L"Button", BS_RADIOBUTTON | stop, 0};
        case ControlKind::Image:
            return {L"Static", SS_BITMAP, 0};
        case ControlKind::DriveList:
            return {L"ComboBox", CBS_DROPDOWNLIST | WS_VSCROLL | stop | group, kDropDown};
        case ControlKind::FolderList:
            return {L"ListBox",
                    LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT |
                        WS_VSCROLL | WS_BORDER | stop | group,
                    0};
        default:
            return {nullptr, 0, 0};
    }
}

bool IsPushButton(const ControlLayout& c) {
    return c.kind == ControlKind::PushButton;
}

}  // namespace

void LaidOutWindow::Build(DWORD style, DWORD exStyle, HWND owner, int x, int y) {
    const std::wstring name(layout_.name, layout_.name + std::strlen(layout_.name));
    Create(name.c_str(), style, exStyle, owner, L"", x, y, CW_USEDEFAULT, CW_USEDEFAULT);
    SetText(hwnd_, layout_.title);
    faces_ = {layout_.face};
    for (const ControlLayout& c : layout_.controls) {
        if (c.face.name && FontIndex(c.face) < 0) faces_.push_back(c.face);
    }
    SetFonts(faces_);
    SetClientSize(layout_.clientWidth, layout_.clientHeight);

    std::vector<HWND> topFirst;
    for (std::size_t i = 0; i < layout_.controls.size(); ++i) {
        controls_.push_back(Make(layout_.controls[i], static_cast<int>(i)));
    }
    // The description lists them from the bottom up; each control array's elements too.
    for (std::size_t i = layout_.controls.size(); i-- > 0;) {
        const ControlLayout& c = layout_.controls[i];
        if (controls_[i]) topFirst.push_back(controls_[i]);
        HWND parent = c.container ? Control(c.container) : hwnd_;
        for (auto e = c.elements.rbegin(); e != c.elements.rend(); ++e) {
            topFirst.push_back(api_.user32.GetDlgItem(parent, ids_.elementsId + e->element));
        }
    }
    Stack(topFirst);
}

HWND LaidOutWindow::Make(const ControlLayout& c, int index) {
    HWND parent = c.container ? Control(c.container) : hwnd_;
    const int id = ids_.firstId + index;
    const int font = FontIndex(c.face.name ? c.face : layout_.face);
    auto keep = [&](std::unique_ptr<NativeWindow> part, int partFont) {
        HWND made = part->hwnd();
        Track(made, c.at, partFont);
        parts_.push_back(std::move(part));
        return made;
    };
    switch (c.kind) {
        case ControlKind::Frame:
            return keep(std::make_unique<FrameWindow>(api_, parent, id,
                                                      c.border == Border::Plain
                                                          ? FrameWindow::Border::Plain
                                                          : FrameWindow::Border::Sunken),
                        -1);
        case ControlKind::TextBlock:
            return keep(std::make_unique<TextBlockWindow>(api_, parent, id, c.caption, c.tabStop),
                        font);
        case ControlKind::Shape:
            return keep(std::make_unique<ShapeWindow>(
                            api_, parent, id, c.fill ? ColorOf(*c.fill) : ShapeWindow::kNoFill,
                            c.border != Border::None),
                        -1);
        case ControlKind::Shapes:
            Shapes(c, parent);
            return nullptr;
        default:
            break;
    }
    const NativeKind kind = NativeKindOf(c);
    const int controlFont = c.kind == ControlKind::Image ? -1 : font;
    return AddControl(kind.className, id, kind.style, c.at, c.caption ? c.caption : "", controlFont,
                      parent, kind.extraHeight);
}

void LaidOutWindow::Shapes(const ControlLayout& c, HWND parent) {
    for (const ShapeElement& e : c.elements) {
        auto shape = std::make_unique<ShapeWindow>(api_, parent, ids_.elementsId + e.element,
                                                   e.fill ? ColorOf(*e.fill) : ShapeWindow::kNoFill,
                                                   e.border != Border::None);
        Track(shape->hwnd(), {c.at.left + e.at.left, c.at.top + e.at.top, e.at.width, e.at.height},
              -1);
        parts_.push_back(std::move(shape));
    }
}

int LaidOutWindow::FontIndex(const Face& face) const {
    for (std::size_t i = 0; i < faces_.size(); ++i) {
        if (SameFace(faces_[i], face)) return static_cast<int>(i);
    }
    return -1;
}

HWND LaidOutWindow::Control(std::string_view name) const {
    const int i = IndexOf(layout_, name);
    if (i >= 0 && static_cast<std::size_t>(i) < controls_.size()) {
        return controls_[static_cast<std::size_t>(i)];
    }
    // An element of a control array: "<name>_<element>".
    const std::size_t cut = name.rfind('_');
    if (cut == std::string_view::npos) return nullptr;
    const int array = IndexOf(layout_, name.substr(0, cut));
    if (array < 0) return nullptr;
    const ControlLayout& c = layout_.controls[static_cast<std::size_t>(array)];
    for (const ShapeElement& e : c.elements) {
        if (name.substr(cut + 1) == std::to_string(e.element)) {
            return api_.user32.GetDlgItem(c.container ? Control(c.container) : hwnd_,
                                          ids_.elementsId + e.element);
        }
    }
    return nullptr;
}

const ControlLayout* LaidOutWindow::LayoutOf(int id) const {
    const int i = id - ids_.firstId;
    return i >= 0 && static_cast<std::size_t>(i) < layout_.controls.size()
               ? &layout_.controls[static_cast<std::size_t>(i)]
               : nullptr;
}

int LaidOutWindow::IndexOfWindow(HWND w) const {
    // The control itself, or the nearest control that holds it.
    for (; w && w != hwnd_; w = api_.user32.GetAncestor(w, GA_PARENT)) {
        const auto at = std::find(controls_.begin(), controls_.end(), w);
        if (at != controls_.end()) return static_cast<int>(at - controls_.begin());
    }
    return -1;
}

bool LaidOutWindow::MoveFocus(bool forward) {
    User32& u = api_.user32;
    auto control = [this](int i) { return controls_[static_cast<std::size_t>(i)]; };
    const int to = NextTabStop(
        layout_, IndexOfWindow(u.GetFocus()), forward,
        [&](int i) {
            return control(i) && u.IsWindowEnabled(control(i)) && u.IsWindowVisible(control(i));
        },
        [&](int i) { return u.SendMessageW(control(i), BM_GETCHECK, 0, 0) == BST_CHECKED; });
    if (to < 0) return true;
    u.SetFocus(control(to));
    // As the dialog navigation does: a text box reached by Tab has its text selected.
    if (layout_.controls[static_cast<std::size_t>(to)].kind == ControlKind::TextBox) {
        u.SendMessageW(control(to), EM_SETSEL, 0, -1);
    }
    return true;
}

bool LaidOutWindow::PreTranslate(const MSG& msg) {
    if (msg.message != WM_KEYDOWN) return false;
    User32& u = api_.user32;
    if (u.GetKeyState(VK_CONTROL) < 0 || u.GetKeyState(VK_MENU) < 0) return false;
    if (msg.wParam == VK_TAB) return MoveFocus(u.GetKeyState(VK_SHIFT) >= 0);
    const int i = IndexOfWindow(msg.hwnd);
    if (i < 0 || controls_[static_cast<std::size_t>(i)] != msg.hwnd) return false;
    const ControlLayout& c = layout_.controls[static_cast<std::size_t>(i)];
    if (IsPushButton(c) && msg.wParam == VK_RETURN) {
        u.SendMessageW(msg.hwnd, BM_CLICK, 0, 0);
        return true;
    }
    // Enter in the folder list opens the highlighted entry, as a double click does.
    if (c.kind == ControlKind::FolderList && msg.wParam == VK_RETURN) {
        u.SendMessageW(u.GetAncestor(msg.hwnd, GA_PARENT), WM_COMMAND,
                       MAKEWPARAM(ids_.firstId + i, LBN_DBLCLK),
                       reinterpret_cast<LPARAM>(msg.hwnd));
        return true;
    }
    const bool next = msg.wParam == VK_RIGHT || msg.wParam == VK_DOWN;
    const bool previous = msg.wParam == VK_LEFT || msg.wParam == VK_UP;
    if (c.kind == ControlKind::OptionButton && (next || previous)) {
        HWND to = controls_[static_cast<std::size_t>(NextInGroup(layout_, i, next))];
        u.SetFocus(to);
        u.SendMessageW(to, BM_CLICK, 0, 0);
        return true;
    }
    return false;
}

}  // namespace pt::win32
