// What the three native windows share: a window procedure per class that recovers its C++
// object on WM_NCCREATE, the boundary that no exception crosses, controls placed at their
// twip geometry for the monitor's DPI (and placed again when it changes), the faces of
// the windows, decorative rectangles and frames.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/Win32Headers.h"
#include "shared/WindowLayout.h"

namespace pt::win32 {

class Win32Api;

// A window of the system, its messages handled by a derived class.
class NativeWindow {
public:
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;
    // Destroys the window if it is still there.
    virtual ~NativeWindow();

    HWND hwnd() const { return hwnd_; }
    // The DPI the controls are placed for.
    int dpi() const { return dpi_; }

    // Runs a handler of the system at the boundary: the end signal destroys every window
    // of the program and ends the process at once (ExitProcess); a run-time error or any
    // other exception is shown in a message box under `errorTitle` and the program goes on.
    static void Guarded(Win32Api& api, const std::string& errorTitle,
                        const std::function<void()>& handler);
    // Destroys every top-level window of the program and ends the process.
    [[noreturn]] static void EndProcessNow(Win32Api& api, UINT code);

    // A message of the thread for this window or one of its controls, before the dialog
    // navigation and the dispatch see it; true: taken, it goes no further.
    virtual bool PreTranslate(const MSG&) { return false; }

protected:
    NativeWindow(Win32Api& api, std::string errorTitle)
        : api_(api), errorTitle_(std::move(errorTitle)) {}

    // Registers `className` once (icon 1 of the program, arrow cursor, button-face
    // background) with this class's procedure and creates the window. Top-level windows
    // take the DPI of the monitor they are created on.
    void Create(const wchar_t* className, DWORD style, DWORD exStyle, HWND parent,
                const std::wstring& title, int x, int y, int width, int height);

    // The messages of the window; what is not handled goes to Default. Runs inside Guarded.
    // A top-level window gives the focus back, on its activation, to the control that had
    // it when the window lost the activation.
    virtual LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Default(UINT message, WPARAM wParam, LPARAM lParam);
    void Guarded(const std::function<void()>& handler) { Guarded(api_, errorTitle_, handler); }

    // A control at its twip rectangle inside `parent` (this window when null), with a
    // face from `fonts` (index, -1 for none), the text in wide characters. It is placed
    // again when the DPI changes.
    HWND AddControl(const wchar_t* className, int id, DWORD style, const Twips& at,
                    const std::string& text = {}, int font = -1, HWND parent = nullptr,
                    int extraHeight = 0);
    // Keeps a window made elsewhere (a shape, a frame) in the DPI placement.
    void Track(HWND control, const Twips& at, int font, int extraHeight = 0);
    // Sets the faces of the window (fonts made for the current DPI).
    void SetFonts(std::vector<Face> fonts);
    HFONT Font(int index) const;
    // Sets the client area's size in twips at the current DPI.
    void SetClientSize(int width, int height);
    // Lays the controls over one another: the first on top.
    void Stack(const std::vector<HWND>& topFirst);
    // A window's text, and setting it.
    std::string TextOf(HWND control);
    void SetText(HWND control, const std::string& text);
    // Windows whose background is the system's menu colour.
    void PaintOnMenuColour(HWND control) { menuColoured_.push_back(control); }

    Win32Api& api_;
    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void PlaceAll();
    void MakeFonts();

    struct Placed {
        HWND hwnd;
        Twips at;
        int font;
        int extraHeight;
    };
    std::string errorTitle_;
    int dpi_ = 96;
    int clientWidth_ = 0, clientHeight_ = 0;  // twips; 0 before SetClientSize
    std::vector<Placed> placed_;
    std::vector<Face> fontFaces_;
    std::vector<HFONT> fonts_;
    std::vector<HWND> menuColoured_;
    // The control that had the focus when the window last lost the activation.
    HWND lastFocus_ = nullptr;
};

// Pumps the thread's messages (first to the PreTranslate of the window in front, then
// its dialog keys) until `done` says so or the program is asked to quit (the quit message
// is then posted again). Returns false when it stopped for the quit message.
bool PumpMessages(Win32Api& api, const std::function<bool()>& done);

}  // namespace pt::win32
