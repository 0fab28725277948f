// Marlune: the operator's client. The start-up, the main window's message
// loop and the take-down after it has closed.

#include "client/app/Unit_Handler_ClientRun.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Marlune");
    Client::TClientRun run;
    if (run.Start()) app.exec();
    run.Finish();
    return 0;
}
