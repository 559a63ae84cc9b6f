// The changer on Windows: shows the start-up window, which runs one wallpaper change and
// ends the program. No command-line argument is read.
#include "DirListing.h"
#include "GetAttr.h"
#include "PaneltroveForm.h"
#include "Random.h"
#include "Recursive.h"
#include "RegAPI.h"
#include "RegistrySettingsStore.h"
#include "Wall.h"
#include "WallConf.h"
#include "Win32Api.h"
#include "Win32Clock.h"
#include "Win32Desktop.h"
#include "Win32FileSystem.h"
#include "Win32FileSystemObject.h"
#include "Win32LibraryLoader.h"
#include "Win32MessageBox.h"
#include "Win32PaneltroveForm.h"
#include "Win32Registry.h"

namespace {

// TEMPORARY, until Wall's ChangeWallpaper lands: a run picks the next picture and records
// it in the display history; a BMP is copied to Paneltrove.bmp and becomes the wallpaper
// with the stored placement, other formats leave the wallpaper as it is (their conversion
// comes with the change itself). At the merge `Wall` implements WallpaperChange and takes
// this adapter's place.
class BmpOnlyWallpaperChange : public pt::WallpaperChange {
  public:
    BmpOnlyWallpaperChange(pt::Wall& wall, pt::WallConf& conf, pt::FileSystem& files,
                           pt::GetAttr& fileSystem, pt::RegAPI& regApi)
        : wall_(wall), conf_(conf), files_(files), fileSystem_(fileSystem), regApi_(regApi) {}

    void ChangeWallpaper() override {
        const std::string picture = wall_.SelectNextPicture();
        if (picture.size() < 4) return;
        std::string extension = picture.substr(picture.size() - 4);
        for (char& c : extension) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        if (extension != ".BMP") return;
        const std::string bitmap = pt::JoinPath(files_.ProgramFolder(), "Paneltrove.bmp");
        fileSystem_.CopyFileOver(picture, bitmap);
        regApi_.ApplyWallpaper(conf_.GetTileMode(), bitmap);
    }

  private:
    pt::Wall& wall_;
    pt::WallConf& conf_;
    pt::FileSystem& files_;
    pt::GetAttr& fileSystem_;
    pt::RegAPI& regApi_;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace pt;
    using namespace pt::win32;

    Win32LibraryLoader libraries;
    Win32Api api(libraries);
    Win32FileSystem files(api);
    Win32FileSystemObjectFactory fileSystemObjects(api);
    RegistrySettingsStore store(api);
    Win32Clock clock(api);
    Win32Registry registry(api);
    Win32Desktop desktop(api);

    int result = 0;
    NativeWindow::Guarded(api, kChangerTitle, [&] {
        Win32PaneltroveForm view(api);
        view.QuitOnDestroy(true);
        Win32MessageBox messages(api, view.hwnd());

        DirListing listing(files);
        WallConf conf(store, files);
        Recursive scanner(listing, messages);
        Random random;
        Wall wall({scanner, conf, listing, files, messages, clock, random});
        GetAttr fileSystem(fileSystemObjects);
        RegAPI regApi({registry, desktop, listing, messages});
        BmpOnlyWallpaperChange change(wall, conf, files, fileSystem, regApi);

        PaneltroveForm form(view, fileSystem, change, messages);
        view.OnActivate([&] { form.Form_Activate(); });
        view.OnStartTimer([&] {
            NativeWindow::Guarded(api, kChangerTitle, [&] { form.StartTimer_Timer(); });
            // The tick always ends the program. It gets here only when something other
            // than a run-time error escaped the run (the boundary has shown it): end all
            // the same rather than leave the window open for good.
            NativeWindow::EndProcessNow(api, 1);
        });
        view.Show();
        PumpMessages(api, [] { return false; });
    });
    return result;
}
