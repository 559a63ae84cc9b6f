// Qt's own texts in Japanese, like the rest of the windows.
#pragma once

class QCoreApplication;

namespace pt::qt {

// Installs Qt's own Japanese translation (qtbase_ja, from Debian's qt6-translations-l10n)
// on `app`, whatever the locale, so that what Qt itself shows (a text box's context menu,
// the buttons of its boxes) is Japanese. Call it right after the application is made.
// False when the translation is not installed: Qt's own texts then stay English.
bool LoadQtTranslation(QCoreApplication& app);

}  // namespace pt::qt
