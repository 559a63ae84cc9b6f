#include "platform/win32/Win32Window.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <unordered_map>

#include "platform/win32/Win32Api.h"
#include "platform/win32/Win32MessageBox.h"
#include "platform/win32/Win32Text.h"
#include "shared/RuntimeError.h"

namespace pt::win32 {

namespace {

// The program's windows by handle, each entered on WM_NCCREATE and removed on
// WM_NCDESTROY.
std::unordered_map<HWND, NativeWindow*>& Windows() {
    static std::unordered_map<HWND, NativeWindow*> windows;
    return windows;
}
// The window being made, for the messages that come before WM_NCCREATE.
thread_local NativeWindow* creating = nullptr;
// The program's top-level windows, destroyed when the program ends.
std::vector<NativeWindow*>& TopLevel() {
    static std::vector<NativeWindow*> windows;
    return windows;
}
std::vector<std::wstring>& Registered() {
    static std::vector<std::wstring> names;
    return names;
}

int MonitorDpi(Win32Api& api, HWND hwnd) {
    try {
        if (const UINT dpi = api.user32.GetDpiForWindow(hwnd)) return static_cast<int>(dpi);
    } catch (const RuntimeError&) {
        // before Windows 10: the system's DPI
    }
    HDC screen = api.user32.GetDC(nullptr);
    const int dpi = api.gdi32.GetDeviceCaps(screen, LOGPIXELSY);
    api.user32.ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

NativeWindow::~NativeWindow() {
    if (hwnd_) api_.user32.DestroyWindow(hwnd_);
    for (HFONT f : fonts_) api_.gdi32.DeleteObject(f);
    std::erase(TopLevel(), this);
}

void NativeWindow::Guarded(Win32Api& api, const std::string& errorTitle,
                           const std::function<void()>& handler) {
    auto show = [&](const std::string& text) {
        Win32MessageBox(api, api.user32.GetActiveWindow()).Show(text, errorTitle);
    };
    try {
        try {
            handler();
        } catch (const ProgramEnd&) {
            EndProcessNow(api, 0);
        } catch (const RuntimeError& e) {
            show(e.description() + " (" + std::to_string(e.number()) + ")");
        } catch (const std::exception& e) {
            show(e.what());
        }
    } catch (const ProgramEnd&) {
        EndProcessNow(api, 0);
    } catch (...) {
        EndProcessNow(api, 1);
    }
}

void NativeWindow::EndProcessNow(Win32Api& api, UINT code) {
    const std::vector<NativeWindow*> windows = TopLevel();
    for (NativeWindow* w : windows) {
        if (w->hwnd_) api.user32.DestroyWindow(w->hwnd_);
    }
    api.kernel32.ExitProcess(code);
    std::terminate();  // ExitProcess does not return
}

void NativeWindow::Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                          const std::wstring& title, int x, int y, int width, int height) {
    User32& u = api_.user32;
    HINSTANCE instance = api_.kernel32.GetModuleHandleW(nullptr);
    if (std::find(Registered().begin(), Registered().end(), className) == Registered().end()) {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &NativeWindow::Procedure;
        wc.hInstance = instance;
        wc.hIcon = static_cast<HICON>(u.LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0,
                                                   LR_DEFAULTSIZE | LR_SHARED));
        wc.hIconSm = static_cast<HICON>(
            u.LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 16, 16, LR_SHARED));
        wc.hCursor = u.LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = className;
        if (!u.RegisterClassExW(&wc)) throw RuntimeError(kPathFileAccessError);
        Registered().push_back(className);
    }
    creating = this;
    HWND made = u.CreateWindowExW(exStyle, className, title.c_str(), style, x, y, width, height,
                                  parent, nullptr, instance, this);
    creating = nullptr;
    if (!made) throw RuntimeError(kOutOfMemory);
    if (!(style & WS_CHILD)) {
        TopLevel().push_back(this);
        dpi_ = MonitorDpi(api_, made);
    }
}

LRESULT CALLBACK NativeWindow::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    NativeWindow* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<NativeWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        Windows()[hwnd] = self;
    } else if (auto it = Windows().find(hwnd); it != Windows().end()) {
        self = it->second;
    } else {
        self = creating;  // a message before WM_NCCREATE
    }
    if (!self) return 0;
    if (!self->hwnd_) self->hwnd_ = hwnd;
    const LRESULT result = self->Dispatch(message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        Windows().erase(hwnd);
        self->hwnd_ = nullptr;
        std::erase(TopLevel(), self);
    }
    return result;
}

LRESULT NativeWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    bool handled = false;
    Guarded([&] {
        result = Handle(message, wParam, lParam);
        handled = true;
    });
    return handled ? result : Default(message, wParam, lParam);
}

LRESULT NativeWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            const RECT* r = reinterpret_cast<const RECT*>(lParam);
            api_.user32.SetWindowPos(hwnd_, nullptr, r->left, r->top, r->right - r->left,
                                     r->bottom - r->top, SWP_NOZORDER | SWP_NOACTIVATE);
            MakeFonts();
            PlaceAll();
            if (clientWidth_) SetClientSize(clientWidth_, clientHeight_);
            return 0;
        }
        case WM_ACTIVATE: {
            // As dialogs do: the control that had the focus when the window lost the
            // activation (to a message box, the chooser, another program) has it again,
            // instead of the window itself, where Enter and Space would do nothing.
            User32& u = api_.user32;
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = u.GetFocus();
                if (focus && u.IsChild(hwnd_, focus)) lastFocus_ = focus;
                break;
            }
            if (!HIWORD(wParam) && lastFocus_ && u.IsWindow(lastFocus_) &&
                u.IsChild(hwnd_, lastFocus_) && u.IsWindowVisible(lastFocus_) &&
                u.IsWindowEnabled(lastFocus_)) {
                u.SetFocus(lastFocus_);
                return 0;
            }
            break;
        }
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT: {
            const HWND control = reinterpret_cast<HWND>(lParam);
            if (std::find(menuColoured_.begin(), menuColoured_.end(), control) ==
                menuColoured_.end())
                break;
            api_.gdi32.SetBkColor(reinterpret_cast<HDC>(wParam),
                                  api_.user32.GetSysColor(COLOR_MENU));
            return reinterpret_cast<LRESULT>(api_.user32.GetSysColorBrush(COLOR_MENU));
        }
        default:
            break;
    }
    return Default(message, wParam, lParam);
}

LRESULT NativeWindow::Default(UINT message, WPARAM wParam, LPARAM lParam) {
    return api_.user32.DefWindowProcW(hwnd_, message, wParam, lParam);
}

HWND NativeWindow::AddControl(const wchar_t* className, int id, DWORD style, const Twips& at,
                              const std::string& text, int font, HWND parent, int extraHeight) {
    const std::wstring wide = WideForDisplay(api_.kernel32, text);
    HWND control = api_.user32.CreateWindowExW(
        0, className, wide.c_str(), WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | style, 0, 0, 0, 0,
        parent ? parent : hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        api_.kernel32.GetModuleHandleW(nullptr), nullptr);
    if (!control) throw RuntimeError(kOutOfMemory);
    Track(control, at, font, extraHeight);
    return control;
}

void NativeWindow::Track(HWND control, const Twips& at, int font, int extraHeight) {
    placed_.push_back({control, at, font, extraHeight});
    const Placed& p = placed_.back();
    api_.user32.SetWindowPos(control, nullptr, TwipsToPixels(at.left, dpi_),
                             TwipsToPixels(at.top, dpi_), TwipsToPixels(at.width, dpi_),
                             TwipsToPixels(at.height + p.extraHeight, dpi_),
                             SWP_NOZORDER | SWP_NOACTIVATE);
    if (font >= 0)
        api_.user32.SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(Font(font)), TRUE);
}

void NativeWindow::PlaceAll() {
    const std::vector<Placed> placed = std::move(placed_);
    placed_.clear();
    for (const Placed& p : placed) Track(p.hwnd, p.at, p.font, p.extraHeight);
}

void NativeWindow::SetFonts(std::vector<Face> fonts) {
    fontFaces_ = std::move(fonts);
    MakeFonts();
}

void NativeWindow::MakeFonts() {
    for (HFONT f : fonts_) api_.gdi32.DeleteObject(f);
    fonts_.clear();
    for (const Face& face : fontFaces_) {
        const int height = -static_cast<int>(std::lround(face.points * dpi_ / 72.0));
        fonts_.push_back(api_.gdi32.CreateFontW(
            height, 0, 0, 0, face.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
            WideForDisplay(api_.kernel32, face.name).c_str()));
    }
}

HFONT NativeWindow::Font(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < fonts_.size() ? fonts_[index] : nullptr;
}

void NativeWindow::SetClientSize(int width, int height) {
    clientWidth_ = width;
    clientHeight_ = height;
    User32& u = api_.user32;
    RECT r = {0, 0, TwipsToPixels(width, dpi_), TwipsToPixels(height, dpi_)};
    const DWORD style = static_cast<DWORD>(u.GetWindowLongW(hwnd_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(u.GetWindowLongW(hwnd_, GWL_EXSTYLE));
    try {
        u.AdjustWindowRectExForDpi(&r, style, FALSE, exStyle, static_cast<UINT>(dpi_));
    } catch (const RuntimeError&) {
        u.AdjustWindowRectEx(&r, style, FALSE, exStyle);  // before Windows 10
    }
    u.SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void NativeWindow::Stack(const std::vector<HWND>& topFirst) {
    // Each goes below all the others, so the last one ends at the bottom.
    for (HWND w : topFirst) {
        api_.user32.SetWindowPos(w, HWND_BOTTOM, 0, 0, 0, 0,
                                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

std::string NativeWindow::TextOf(HWND control) {
    const int n = api_.user32.GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(n) + 1, L'\0');
    const int got = api_.user32.GetWindowTextW(control, text.data(), n + 1);
    text.resize(static_cast<std::size_t>(std::max(got, 0)));
    return Utf8FromWide(api_.kernel32, text);
}

void NativeWindow::SetText(HWND control, const std::string& text) {
    api_.user32.SetWindowTextW(control, WideForDisplay(api_.kernel32, text).c_str());
}

bool PumpMessages(Win32Api& api, const std::function<bool()>& done) {
    User32& u = api.user32;
    MSG msg;
    while (!done()) {
        const BOOL got = u.GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            u.PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (got == -1) return false;
        HWND root = msg.hwnd ? u.GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
        if (root) {
            const auto window = Windows().find(root);
            if (window != Windows().end() && window->second->PreTranslate(msg)) continue;
        }
        if (root && u.IsDialogMessageW(root, &msg)) continue;
        u.TranslateMessage(&msg);
        u.DispatchMessageW(&msg);
    }
    return true;
}

}  // namespace pt::win32
