// The configuration window of the tests of the native windows, over the real services,
// its settings under a registry key of its own.
#pragma once

#include "config/ConfigTool.h"
#include "config/Dialog.h"
#include "platform/win32/RegistrySettingsStore.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/Win32DialogView.h"
#include "platform/win32/Win32Drives.h"
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32PaneltroveConfigView.h"
#include "platform/win32/Win32ProgramLock.h"
#include "tests/win32/ViewTesting.h"

namespace pt::win32::testing {

// The configuration window over the real services, its settings under a key of its own.
class Win32ConfigViews : public Win32Views {
protected:
    void TearDown() override {
        DeleteRegistryTree("Software\\" + settingsRoot);
        Win32Views::TearDown();
    }
    HWND Item(const char* name) { return window.Control(name); }

    TempFolder temp;
    std::string settingsRoot = UniqueName("Paneltrove views ");
    Win32FileSystem files{api};
    RegistrySettingsStore store{api, "Software\\" + settingsRoot};
    Win32Drives drives{api};
    Win32MessageBox messages{api};
    Win32ProgramLock lock{api};
    Win32Clock clock{api};
    Win32PaneltroveConfigView window{api};
    ConfigTool tool{{files, store, drives, messages, lock, clock}};
    WallConf& conf = tool.conf;
    DirListing& listing = tool.listing;
    PaneltroveConfigForm form = tool.Form(window);
};

}  // namespace pt::win32::testing
