#include "Win32PaneltroveForm.h"

#include "Recursive.h"  // kChangerTitle
#include "Win32Api.h"

namespace pt::win32 {

namespace {

// The product name on two lines, four empty lines, the version.
constexpr const char* kText3Lines = "Panel\r\nTrove\r\n\r\n\r\n\r\n\r\nver.1.2\r\n";
constexpr const char* kMakersNotice = "(C) Paneltrove プロジェクト";
// Posted after the first showing: the window's first activation.
constexpr UINT kActivated = WM_APP + 1;

enum Face { kGothic9, kMincho975 };

struct Rectangle {
    int id;
    Twips at;
    COLORREF fill;
    bool border;
};

// The emblem on the left (element 3 the white card, then orange, red, green) and Shape2.
constexpr Rectangle kShapes[] = {
    {kShape1 + 3, {0, 120, 1695, 1815}, RGB(255, 255, 255), true},
    {kShape1 + 0, {120, 240, 1215, 1335}, RGB(192, 64, 0), false},
    {kShape1 + 1, {240, 360, 1215, 1335}, RGB(192, 0, 0), false},
    {kShape1 + 2, {360, 480, 1215, 1335}, RGB(0, 128, 0), false},
    {kShape2, {2040, 120, 615, 615}, RGB(255, 255, 255), true},
};

}  // namespace

Win32PaneltroveForm::Win32PaneltroveForm(Win32Api& api) : NativeWindow(api, kChangerTitle) {
    Create(L"PaneltroveForm", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, nullptr,
           L"Paneltrove", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
    // The standard face of the windows on the Japanese desktop, and the Mincho of Text3.
    SetFonts({{kGothicFace, 9}, {kMinchoFace, 9.75}});
    SetClientSize(2940, 2250);

    std::vector<HWND> shapes;
    for (const Rectangle& r : kShapes) {
        auto shape = std::make_unique<ShapeWindow>(api, hwnd_, r.id, r.fill, r.border);
        Track(shape->hwnd(), r.at, -1);
        shapes.push_back(shape->hwnd());
        parts_.push_back(std::move(shape));
    }
    HWND label1 = AddControl(L"Static", kLabel1, SS_LEFT | SS_NOPREFIX, {0, 2040, 2895, 255},
                             kMakersNotice, kGothic9);
    auto frame1 = std::make_unique<FrameWindow>(api, hwnd_, kFrame1, FrameWindow::Border::Plain);
    HWND frame = frame1->hwnd();
    Track(frame, {1800, 120, 1095, 1815}, -1);
    parts_.push_back(std::move(frame1));
    AddControl(L"Edit", kText2, WS_BORDER | ES_AUTOHSCROLL, {360, 360, 612, 264}, "Text2", kGothic9,
               frame);
    auto block = std::make_unique<TextBlockWindow>(api, hwnd_, kText3, kText3Lines);
    HWND text3 = block->hwnd();
    Track(text3, {1920, 360, 855, 1455}, kMincho975);
    parts_.push_back(std::move(block));
    tmpImageBox_ = AddControl(L"Static", kTmpImageBox, SS_BITMAP, {3360, 120, 5655, 2055});

    // Text3 above the frame and what it holds; the frame hides Shape2; the emblem's white
    // card under its three rectangles, the green one on top.
    Stack({text3, tmpImageBox_, frame, label1, shapes[4], shapes[3], shapes[2], shapes[1],
           shapes[0]});
}

void Win32PaneltroveForm::Show() {
    api_.user32.ShowWindow(hwnd_, SW_SHOWNORMAL);
    if (shownOnce_) return;
    shownOnce_ = true;
    api_.user32.PostMessageW(hwnd_, kActivated, 0, 0);
}

void Win32PaneltroveForm::Repaint() {
    api_.user32.RedrawWindow(hwnd_, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void Win32PaneltroveForm::EnableStartTimer(std::uint32_t milliseconds) {
    api_.user32.SetTimer(hwnd_, kStartTimer, milliseconds, nullptr);
    timerOn_ = true;
}

void Win32PaneltroveForm::DisableStartTimer() {
    api_.user32.KillTimer(hwnd_, kStartTimer);
    timerOn_ = false;
}

LRESULT Win32PaneltroveForm::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case kActivated:
            if (onActivate_) Guarded(onActivate_);
            return 0;
        case WM_TIMER:
            // A tick already queued when the timer was disabled is dropped.
            if (wParam == kStartTimer && timerOn_ && onStartTimer_) Guarded(onStartTimer_);
            return 0;
        case WM_CLOSE:
            DisableStartTimer();
            api_.user32.DestroyWindow(hwnd_);
            return 0;
        case WM_DESTROY:
            if (quitOnDestroy_) api_.user32.PostQuitMessage(0);
            return 0;
        default:
            return NativeWindow::Handle(message, wParam, lParam);
    }
}

}  // namespace pt::win32
