// The changer's objects, wired once over the platform's services: both programs, the tests
// and the benchmark build the changer through this and nothing else.
#pragma once

#include "Converters.h"
#include "DirListing.h"
#include "GetAttr.h"
#include "ImgAPI.h"
#include "PaneltroveForm.h"
#include "Random.h"
#include "Recursive.h"
#include "RegAPI.h"
#include "RunLock.h"
#include "Wall.h"
#include "WallConf.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Desktop.h"
#include "platform/FileSystem.h"
#include "platform/FileSystemObject.h"
#include "platform/LibraryLoader.h"
#include "platform/MessageBox.h"
#include "platform/Pictures.h"
#include "platform/Registry.h"
#include "platform/SettingsStore.h"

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
};

class Changer {
public:
    explicit Changer(const ChangerPlatform& p)
        : listing(p.files),
          conf(p.store, p.files),
          scanner(listing, p.messages),
          attr(p.fileSystemObjects),
          converters(p.libraries, p.codePage),
          imgApi({p.pictureFiles, p.gdiplus, p.pictureFactory}),
          regApi({p.registry, p.desktop, listing, p.messages}),
          wall({scanner, conf, listing, p.files, p.messages, p.clock, random, attr, converters,
                imgApi, p.imageBox, regApi}),
          messages_(p.messages) {}
    Changer(const Changer&) = delete;
    Changer& operator=(const Changer&) = delete;

    // The start-up window's logic over its view; the run holds `runLock`.
    PaneltroveForm Form(PaneltroveFormView& view, RunLock& runLock) {
        return PaneltroveForm(view, runLock, attr, wall, messages_);
    }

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
