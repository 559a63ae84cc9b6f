// What the configuration window's logic needs of its window.
#pragma once

#include <memory>
#include <string>

#include "config/DialogView.h"

namespace pt {

// The text of the window's menu item that turns a picture of its own on each monitor on.
inline constexpr const char* kEachMonitorItem = "モニターごとに別の画像(&M)";

// The three placement options, one group: selecting one clears the others.
enum class ConfigOption { Opt_center, Opt_tile, Opt_enl };

class PaneltroveConfigView {
public:
    PaneltroveConfigView() = default;
    PaneltroveConfigView(const PaneltroveConfigView&) = delete;
    PaneltroveConfigView& operator=(const PaneltroveConfigView&) = delete;
    virtual ~PaneltroveConfigView() = default;

    // The text of Dir_Text, exactly as it stands.
    virtual std::string DirText() = 0;
    virtual void SetDirText(const std::string& text) = 0;

    // Whether the option is selected. When the window is made, Opt_tile is.
    virtual bool OptionSelected(ConfigOption option) = 0;
    // Selects the option and clears the other two.
    virtual void SelectOption(ConfigOption option) = 0;

    // The check of the window's item "モニターごとに別の画像(&M)" (a picture of its own on
    // each monitor), which the user toggles; unchecked when the window is made.
    virtual bool EachMonitorChecked() = 0;
    virtual void SetEachMonitorChecked(bool checked) = 0;

    // A new folder chooser window owned by this one, not yet shown.
    virtual std::unique_ptr<DialogView> NewDialog() = 0;

    // Closes (unloads) the window.
    virtual void Close() = 0;
};

}  // namespace pt
