// The application icon of the configuration tool, drawn from the emblem its windows show.
#pragma once

#include <QIcon>

namespace pt::qt {

// The emblem as an icon, for the windows and the task bar.
QIcon EmblemIcon();

}  // namespace pt::qt
