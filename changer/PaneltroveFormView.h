// What the start-up window's logic asks of the window itself.
#pragma once

#include <cstdint>

namespace pt {

class PaneltroveFormView {
public:
    PaneltroveFormView() = default;
    PaneltroveFormView(const PaneltroveFormView&) = delete;
    PaneltroveFormView& operator=(const PaneltroveFormView&) = delete;
    virtual ~PaneltroveFormView() = default;

    // Draws the whole window at once, before the call returns, so that it is complete
    // before long-running work holds the user-interface thread.
    virtual void Repaint() = 0;

    // Enables `StartTimer`: its first tick comes `milliseconds` after this call, and it
    // keeps ticking at that interval until it is disabled.
    virtual void EnableStartTimer(std::uint32_t milliseconds) = 0;

    // Disables `StartTimer`: no tick arrives after this call.
    virtual void DisableStartTimer() = 0;
};

}  // namespace pt
