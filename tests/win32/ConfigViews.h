// The configuration window of the tests of the native windows, over the real services,
// its settings under a registry key of its own.
#pragma once

#include "Dialog.h"
#include "DirListing.h"
#include "PaneltroveConfigForm.h"
#include "RegistrySettingsStore.h"
#include "ViewTesting.h"
#include "WallConf.h"
#include "Win32DialogView.h"
#include "Win32Drives.h"
#include "Win32FileSystem.h"
#include "Win32PaneltroveConfigView.h"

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
    WallConf conf{store, files};
    DirListing listing{files};
    Win32Drives drives{api};
    Win32MessageBox messages{api};
    Win32PaneltroveConfigView window{api};
    PaneltroveConfigForm form{{conf, files, messages, {files, listing, drives, messages}}, window};
};

}  // namespace pt::win32::testing
