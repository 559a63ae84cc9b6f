// The configuration tool's objects, wired once over the platform's services: both
// programs and the tests build the tool through this.
#pragma once

#include "config/PaneltroveConfigForm.h"
#include "shared/DirListing.h"
#include "shared/WallConf.h"
#include "shared/services/Clock.h"
#include "shared/services/Drives.h"
#include "shared/services/FileSystem.h"
#include "shared/services/MessageBox.h"
#include "shared/services/ProgramLock.h"
#include "shared/services/SettingsStore.h"

namespace pt {

// What the configuration tool takes from the platform.
struct ConfigPlatform {
    FileSystem& files;
    SettingsStore& store;
    Drives& drives;
    MessageBox& messages;  // boxes owned by the window in front
    ProgramLock& lock;     // the changer's run lock (the clear of the history takes it)
    Clock& clock;          // waiting that keeps the windows handling their events
};

class ConfigTool {
public:
    explicit ConfigTool(const ConfigPlatform& p)
        : conf(p.store, p.files), listing(p.files), p_(p) {}
    ConfigTool(const ConfigTool&) = delete;
    ConfigTool& operator=(const ConfigTool&) = delete;

    // The configuration window's logic over its view.
    PaneltroveConfigForm Form(PaneltroveConfigView& view) {
        return PaneltroveConfigForm({conf,
                                     p_.files,
                                     p_.messages,
                                     p_.lock,
                                     p_.clock,
                                     {p_.files, listing, p_.drives, p_.messages}},
                                    view);
    }

    WallConf conf;
    DirListing listing;

private:
    ConfigPlatform p_;
};

}  // namespace pt
