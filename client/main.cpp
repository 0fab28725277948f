// Marlune: the operator's client. The main window and the login come with
// later parts of the program; for now the program sets up its application
// object and the pieces every window relies on.

#include "client/zorvik/ZorvikFormUIWithMsnMsg.h"
#include "client/zorvik/ZorvikTCPClient.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Marlune");
    // Requests sent from the window thread keep the windows alive while they wait.
    Client::Zorvik::TZorvikTCPClient::SetMessagePump([] { QCoreApplication::processEvents(); });
    Client::Zorvik::TZorvikFormUIWithMsnMsg::FreeAll();
    Client::Zorvik::TZorvikTCPClient::SetMessagePump({});
    return 0;
}
