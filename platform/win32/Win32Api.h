// The functions of the system libraries that the Win32 services use, each bound by
// library file name and entry name at its first call (the address is then reused). Each
// member carries the name and the exact type of the function it binds; a missing library
// or entry raises the library-load or entry-not-found error at that call.
#pragma once

#include "platform/win32/Win32Headers.h"
#include "shared/LazyFunction.h"

// One member per entry: the type comes from the toolchain's declaration of the function.
// clang-format off
#define PT_ENTRY(name) ::pt::LazyFunction<decltype(::name)> name{loader_, library_, #name}
// clang-format on

namespace pt::win32 {

class Kernel32 {
    LibraryLoader& loader_;
    const char* library_ = "kernel32.dll";

public:
    explicit Kernel32(LibraryLoader& loader) : loader_(loader) {}

    PT_ENTRY(GetLastError);
    PT_ENTRY(GetACP);
    PT_ENTRY(MultiByteToWideChar);
    PT_ENTRY(WideCharToMultiByte);
    PT_ENTRY(FindClose);
    PT_ENTRY(FindFirstFileW);
    PT_ENTRY(FindNextFileW);
    PT_ENTRY(CreateFileW);
    PT_ENTRY(GetFileType);
    PT_ENTRY(GetFileSizeEx);
    PT_ENTRY(CreateFileA);
    PT_ENTRY(ReadFile);
    PT_ENTRY(WriteFile);
    PT_ENTRY(FlushFileBuffers);
    PT_ENTRY(CloseHandle);
    PT_ENTRY(MoveFileExA);
    PT_ENTRY(DeleteFileA);
    PT_ENTRY(CreateHardLinkA);
    PT_ENTRY(GetFileAttributesW);
    PT_ENTRY(SetFileAttributesW);
    PT_ENTRY(GetModuleFileNameA);
    PT_ENTRY(GetCurrentDirectoryA);
    PT_ENTRY(GetWindowsDirectoryA);
    PT_ENTRY(GetLocalTime);
    PT_ENTRY(Sleep);
    PT_ENTRY(GetTickCount);
    PT_ENTRY(GlobalLock);
    PT_ENTRY(GlobalUnlock);
    PT_ENTRY(GlobalSize);
    // the drives and the desktop
    PT_ENTRY(GetLogicalDriveStringsA);
    PT_ENTRY(GetVolumeInformationA);
    PT_ENTRY(GetFullPathNameA);
    PT_ENTRY(GetFileAttributesA);
    PT_ENTRY(CompareStringA);
    PT_ENTRY(FormatMessageW);
    PT_ENTRY(SetErrorMode);
    // the windows and the programs
    PT_ENTRY(GetModuleHandleW);
    PT_ENTRY(ExitProcess);
    // the lock that lets one wallpaper change run at a time
    PT_ENTRY(LockFileEx);
    PT_ENTRY(UnlockFileEx);
};

class Advapi32 {
    LibraryLoader& loader_;
    const char* library_ = "advapi32.dll";

public:
    explicit Advapi32(LibraryLoader& loader) : loader_(loader) {}

    PT_ENTRY(RegOpenKeyExW);
    PT_ENTRY(RegQueryValueExW);
    PT_ENTRY(RegCreateKeyExA);
    PT_ENTRY(RegCreateKeyA);
    PT_ENTRY(RegSetValueExA);
    PT_ENTRY(RegCloseKey);
};

class User32 {
    LibraryLoader& loader_;
    const char* library_ = "user32.dll";

public:
    explicit User32(LibraryLoader& loader) : loader_(loader) {}

    PT_ENTRY(MessageBoxW);
    PT_ENTRY(SystemParametersInfoA);
    // windows, controls and their messages
    PT_ENTRY(RegisterClassExW);
    PT_ENTRY(CreateWindowExW);
    PT_ENTRY(DefWindowProcW);
    PT_ENTRY(DestroyWindow);
    PT_ENTRY(IsWindow);
    PT_ENTRY(ShowWindow);
    PT_ENTRY(RedrawWindow);
    PT_ENTRY(GetMessageW);
    PT_ENTRY(TranslateMessage);
    PT_ENTRY(DispatchMessageW);
    PT_ENTRY(IsDialogMessageW);
    PT_ENTRY(PostMessageW);
    PT_ENTRY(SendMessageW);
    PT_ENTRY(PostQuitMessage);
    PT_ENTRY(SetTimer);
    PT_ENTRY(KillTimer);
    PT_ENTRY(SetWindowTextW);
    PT_ENTRY(GetWindowTextW);
    PT_ENTRY(GetWindowTextLengthW);
    PT_ENTRY(SetWindowLongW);
    PT_ENTRY(GetWindowLongW);
    PT_ENTRY(SetWindowPos);
    PT_ENTRY(AdjustWindowRectEx);
    PT_ENTRY(AdjustWindowRectExForDpi);
    PT_ENTRY(GetDpiForWindow);
    PT_ENTRY(GetDC);
    PT_ENTRY(ReleaseDC);
    PT_ENTRY(BeginPaint);
    PT_ENTRY(EndPaint);
    PT_ENTRY(FillRect);
    PT_ENTRY(FrameRect);
    PT_ENTRY(DrawEdge);
    PT_ENTRY(DrawTextW);
    PT_ENTRY(GetClientRect);
    PT_ENTRY(GetSysColorBrush);
    PT_ENTRY(GetSysColor);
    PT_ENTRY(LoadCursorW);
    PT_ENTRY(LoadImageW);
    PT_ENTRY(EnableWindow);
    PT_ENTRY(SetFocus);
    PT_ENTRY(GetActiveWindow);
    PT_ENTRY(SetActiveWindow);
    PT_ENTRY(GetAncestor);
    PT_ENTRY(GetDlgItem);
    PT_ENTRY(InvalidateRect);
    // the keyboard rules of the windows, the focus frame, the work area
    PT_ENTRY(GetFocus);
    PT_ENTRY(IsChild);
    PT_ENTRY(GetKeyState);
    PT_ENTRY(IsWindowEnabled);
    PT_ENTRY(IsWindowVisible);
    PT_ENTRY(DrawFocusRect);
    PT_ENTRY(MonitorFromPoint);
    PT_ENTRY(GetMonitorInfoW);
    PT_ENTRY(GetWindowRect);
    // the monitors, and the configuration window's own item in its system menu
    PT_ENTRY(EnumDisplayMonitors);
    PT_ENTRY(GetSystemMenu);
    PT_ENTRY(AppendMenuW);
    PT_ENTRY(CheckMenuItem);
};

class Gdi32 {
    LibraryLoader& loader_;
    const char* library_ = "gdi32.dll";

public:
    explicit Gdi32(LibraryLoader& loader) : loader_(loader) {}

    PT_ENTRY(CreateFontW);
    PT_ENTRY(CreateSolidBrush);
    PT_ENTRY(DeleteObject);
    PT_ENTRY(GetDeviceCaps);
    PT_ENTRY(SelectObject);
    PT_ENTRY(SetBkMode);
    PT_ENTRY(SetBkColor);
    PT_ENTRY(SetTextColor);
    PT_ENTRY(GetStockObject);
    PT_ENTRY(GetTextMetricsW);
    PT_ENTRY(CreateCompatibleDC);
    PT_ENTRY(CreateDIBSection);
    PT_ENTRY(DeleteDC);
    PT_ENTRY(GetObjectW);
    PT_ENTRY(GdiFlush);
    // the bitmap composed over the monitors
    PT_ENTRY(StretchBlt);
    PT_ENTRY(SetStretchBltMode);
    PT_ENTRY(SetBrushOrgEx);
    PT_ENTRY(CreateRectRgn);
    PT_ENTRY(SelectClipRgn);
};

class Ole32 {
    LibraryLoader& loader_;
    const char* library_ = "ole32.dll";

public:
    explicit Ole32(LibraryLoader& loader) : loader_(loader) {}

    PT_ENTRY(CoInitializeEx);
    PT_ENTRY(CLSIDFromProgID);
    PT_ENTRY(CoCreateInstance);
    PT_ENTRY(CreateStreamOnHGlobal);
    PT_ENTRY(GetHGlobalFromStream);
    PT_ENTRY(PropVariantClear);
};

class OleAut32 {
    LibraryLoader& loader_;
    const char* library_ = "oleaut32.dll";

public:
    explicit OleAut32(LibraryLoader& loader) : loader_(loader) {}

    PT_ENTRY(SysAllocStringLen);
    PT_ENTRY(SysFreeString);
    PT_ENTRY(SysStringLen);
    PT_ENTRY(VariantInit);
    PT_ENTRY(VariantClear);
    PT_ENTRY(VariantChangeType);
    PT_ENTRY(OleLoadPicturePath);
};

// OleCreatePictureIndirect from the library the system names for it.
class OlePro32 {
    LibraryLoader& loader_;
    const char* library_ = "olepro32.dll";

public:
    explicit OlePro32(LibraryLoader& loader) : loader_(loader) {}

    PT_ENTRY(OleCreatePictureIndirect);
};

// GDI+ from "GDIPlus": the flat functions of its published interface (the toolchain
// declares them for C++ only, so their types are spelled here).
class GdiPlus {
    LibraryLoader& loader_;
    const char* library_ = "GDIPlus";

public:
    explicit GdiPlus(LibraryLoader& loader) : loader_(loader) {}

    // The published start-up input record.
    struct StartupInput {
        UINT32 GdiplusVersion;
        void* DebugEventCallback;
        BOOL SuppressBackgroundThread;
        BOOL SuppressExternalCodecs;
    };
    LazyFunction<int WINAPI(ULONG_PTR*, const StartupInput*, void*)> GdiplusStartup{
        loader_, library_, "GdiplusStartup"};
    LazyFunction<int WINAPI(const WCHAR*, void**)> GdipCreateBitmapFromFile{
        loader_, library_, "GdipCreateBitmapFromFile"};
    LazyFunction<int WINAPI(void*, HBITMAP*, DWORD)> GdipCreateHBITMAPFromBitmap{
        loader_, library_, "GdipCreateHBITMAPFromBitmap"};
    LazyFunction<int WINAPI(void*)> GdipDisposeImage{loader_, library_, "GdipDisposeImage"};
    LazyFunction<void WINAPI(ULONG_PTR)> GdiplusShutdown{loader_, library_, "GdiplusShutdown"};
};

// Every binding of the Win32 services, shared by them so that each function is bound
// once per program. Not copyable; lives as long as the services that use it.
class Win32Api {
public:
    explicit Win32Api(LibraryLoader& loader)
        : kernel32(loader),
          advapi32(loader),
          user32(loader),
          gdi32(loader),
          ole32(loader),
          oleaut32(loader),
          olepro32(loader),
          gdiplus(loader) {}
    Win32Api(const Win32Api&) = delete;
    Win32Api& operator=(const Win32Api&) = delete;

    Kernel32 kernel32;
    Advapi32 advapi32;
    User32 user32;
    Gdi32 gdi32;
    Ole32 ole32;
    OleAut32 oleaut32;
    OlePro32 olepro32;
    GdiPlus gdiplus;
};

}  // namespace pt::win32

#undef PT_ENTRY
