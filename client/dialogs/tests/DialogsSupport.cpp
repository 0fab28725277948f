#include "client/dialogs/tests/DialogsSupport.h"

#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace Client;

namespace ClientTest {

DialogFixture::DialogFixture() {
    Info = MakeInfo(Home, Service.Port());
    auto kind = std::make_unique<TDDKObject>();
    kind->DeviceID = "7";
    kind->DeviceName = "模拟设备";
    kind->DeviceKey = "SIM";
    Info->DDKList.Append(std::move(kind));
    auto branch = std::make_unique<TBranch>();
    branch->BranchID = "B1";
    branch->BranchName = "东区";
    branch->ParentID = "-1";
    Info->BranchList.Append(std::move(branch));
    for (int h = 1; h <= 2; ++h) {
        auto host = std::make_unique<TRemoteHost>();
        host->RemoteHostID = "H" + std::to_string(h);
        host->RemoteHostName = h == 1 ? "大门" : "仓库";
        host->BranchID = "B1";
        host->ProductorID = "7";
        host->RemoteIP = "10.0.0." + std::to_string(h);
        host->RemotePort = 8000;
        host->ChannelCount = 4;
        Info->RemoteHostList.Append(std::move(host));
        for (int i = 1; i <= 4; ++i) {
            auto channel = std::make_unique<TRemoteChannel>();
            channel->ChannelID = "C" + std::to_string(h) + std::to_string(i);
            channel->ChannelName = "通道" + std::to_string(h) + std::to_string(i);
            channel->RemoteHostID = "H" + std::to_string(h);
            channel->BranchID = "B1";
            channel->ChannelIndex = i;
            channel->IsLocked = h == 1 && i == 4 ? 1 : 0;
            Info->RemoteChannelList.Append(std::move(channel));
        }
    }
    TakePopups();
}

DialogFixture::~DialogFixture() { TakePopups(); }

std::vector<std::string> DialogFixture::TakePopups() {
    std::vector<std::string> texts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* popup = qobject_cast<Zorvik::TZorvikFormUIWithMsnMsg*>(top);
        if (!popup) continue;
        for (QLabel* label : popup->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
    }
    Zorvik::TZorvikFormUIWithMsnMsg::FreeAll();
    return texts;
}

bool DialogFixture::Shown(const std::string& text) {
    auto texts = TakePopups();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool DialogFixture::ClickOK(QDialog& dialog) {
    dialog.setResult(QDialog::Rejected);
    dialog.findChild<QPushButton*>("RzBmpButton_OK")->click();
    return dialog.result() == QDialog::Accepted;
}

void DialogFixture::Answer(const std::string& funNo, int errNo, const std::string& idField, const std::string& id) {
    Service.On(funNo, [errNo, idField, id](Zorvik::TZorvikPack&, Zorvik::TZorvikPack& answer) {
        if (!idField.empty()) answer.SetFieldValue(1, idField, id);
        return errNo;
    });
}

}  // namespace ClientTest
