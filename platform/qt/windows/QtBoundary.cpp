#include "platform/qt/windows/QtBoundary.h"

#include <unistd.h>

#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <exception>

#include "platform/qt/windows/QtMessageBox.h"
#include "shared/RuntimeError.h"

namespace pt::qt {

void EndProcessNow(int code) {
    if (qApp) {
        for (QWidget* w : QApplication::topLevelWidgets()) w->hide();
        QApplication::processEvents();
    }
    std::fflush(nullptr);
    ::_exit(code);
}

void Guarded(const std::function<void()>& handler) {
    try {
        try {
            handler();
        } catch (const ProgramEnd&) {
            EndProcessNow(0);
        } catch (const RuntimeError& e) {
            QtMessageBox().Show(e.description() + " (" + std::to_string(e.number()) + ")",
                                QApplication::applicationName().toStdString());
        } catch (const std::exception& e) {
            QtMessageBox().Show(e.what(), QApplication::applicationName().toStdString());
        }
    } catch (const ProgramEnd&) {
        EndProcessNow(0);
    } catch (...) {
        EndProcessNow(1);
    }
}

}  // namespace pt::qt
