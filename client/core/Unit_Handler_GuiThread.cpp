/*
 * Compares the current thread with the one the application object lives on, and ends the process
 * through abort when they differ.
 */
#include "client/core/Unit_Handler_GuiThread.h"

#include "zorvik/base/ErrorText.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdlib>

namespace Client {

void AssertGuiThread(const char* method) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) return;
    Zorvik::ReportFailure(method, "called off the GUI thread");
    std::abort();
}

}  // namespace Client
