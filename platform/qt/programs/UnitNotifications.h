// The changer's message boxes when it runs under its own systemd unit: nobody may be at
// the screen to answer a box, so a failure goes to the desktop's notification server.
#pragma once

#include "shared/services/MessageBox.h"

namespace pt::qt {

// True when the changer runs under paneltrove.service, which sets PANELTROVE_UNIT=1.
bool RunsUnderItsUnit();

// Shows a text as a desktop notification (org.freedesktop.Notifications on the session's
// bus, the title as its summary, the text as its body). False when the session has no bus,
// no notification server owns the name, or the server refused it.
bool Notify(const std::string& text, const std::string& title);

// Under its own unit (RunsUnderItsUnit), each box becomes a notification, its line on
// standard error written as the box writes it; where no notification can be shown, and in
// a run started by a person, `box` shows it.
class UnitMessageBox : public MessageBox {
public:
    explicit UnitMessageBox(MessageBox& box) : box_(box), underUnit_(RunsUnderItsUnit()) {}
    void Show(const std::string& text, const std::string& title) override;

private:
    MessageBox& box_;
    bool underUnit_;
};

}  // namespace pt::qt
