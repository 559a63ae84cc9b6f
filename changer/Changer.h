// The changer's objects, wired once over the platform's services: both programs, the tests
// and the benchmark build the changer through this and nothing else.
#pragma once

#include "changer/Converters.h"
#include "changer/GetAttr.h"
#include "changer/ImgAPI.h"
#include "changer/PaneltroveForm.h"
#include "changer/Recursive.h"
#include "changer/RegAPI.h"
#include "changer/RunLock.h"
#include "changer/RunOutcome.h"
#include "changer/Wall.h"
#include "shared/DirListing.h"
#include "shared/Random.h"
#include "shared/WallConf.h"
#include "shared/services/Clock.h"
#include "shared/services/CodePage.h"
#include "shared/services/Desktop.h"
#include "shared/services/FileSystem.h"
#include "shared/services/FileSystemObject.h"
#include "shared/services/LibraryLoader.h"
#include "shared/services/MessageBox.h"
#include "shared/services/Monitors.h"
#include "shared/services/Pictures.h"
#include "shared/services/Registry.h"
#include "shared/services/SettingsStore.h"

namespace pt {

// What the changer takes from the platform.
struct ChangerPlatform {
    FileSystem& files;
    FileSystemObjectFactory& fileSystemObjects;
    SettingsStore& store;
    Clock& clock;
    LibraryLoader& libraries;
    CodePage* codePage;  // the converters' text encoding; none: UTF-8 as it is
    PictureFiles& pictureFiles;
    FallbackPictureLoader& gdiplus;
    PictureFactory& pictureFactory;
    ImageBox& imageBox;  // what the start-up window's TmpImageBox holds
    Registry& registry;
    Desktop& desktop;
    MessageBox& messages;
    // For a picture of its own on each monitor; none: one picture for every monitor.
    Monitors* monitors = nullptr;
    MonitorPictures* monitorPictures = nullptr;
};

class Changer {
public:
    explicit Changer(const ChangerPlatform& p)
        : listing(p.files),
          conf(p.store, p.files),
          scanner(listing, p.messages),
          attr(p.fileSystemObjects),
          converters(p.libraries, p.codePage),
          imgApi({.files = p.pictureFiles, .gdiplus = p.gdiplus, .pictures = p.pictureFactory}),
          regApi({.registry = p.registry,
                  .desktop = p.desktop,
                  .listing = listing,
                  .messages = p.messages,
                  .outcome = outcome}),
          wall({.scanner = scanner,
                .conf = conf,
                .listing = listing,
                .files = p.files,
                .messages = p.messages,
                .clock = p.clock,
                .random = random,
                .attr = attr,
                .converters = converters,
                .imgApi = imgApi,
                .imageBox = p.imageBox,
                .regApi = regApi,
                .outcome = outcome,
                .monitors = p.monitors,
                .monitorPictures = p.monitorPictures}),
          messages_(p.messages) {}
    Changer(const Changer&) = delete;
    Changer& operator=(const Changer&) = delete;

    // The start-up window's logic over its view; the run holds `runLock`.
    PaneltroveForm Form(PaneltroveFormView& view, RunLock& runLock) {
        return PaneltroveForm(view, runLock, attr, wall, messages_, outcome);
    }

    RunOutcome outcome;  // how the run ended: the exit status on Linux
    DirListing listing;
    WallConf conf;
    Recursive scanner;
    Random random;
    GetAttr attr;
    Converters converters;
    ImgAPI imgApi;
    RegAPI regApi;
    Wall wall;

private:
    MessageBox& messages_;
};

}  // namespace pt
