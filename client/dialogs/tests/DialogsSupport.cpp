/*
 * Builds the small client state the dialog tests run on and collects the pop-ups the dialogs leave
 * behind. Records go straight into Info through the Mirror helpers, while Answer scripts the
 * replies of the service. A test then presses OK through ClickOK and looks for the refusal with
 * Shown. Reading pop-ups also closes them, so several expected texts from one action need a single
 * TakePopups call.
 */
#include "client/dialogs/tests/DialogsSupport.h"

#include "client/core/tests/MirrorRows.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

using namespace Client;

namespace ClientTest {

DialogFixture::DialogFixture() {
    Info = MakeInfo(Home, Service.Port());
    MirrorKind(*Info, "7", "SIM", "模拟设备");
    MirrorBranch(*Info, "B1", "东区");
    for (int h = 1; h <= 2; ++h) {
        const std::string n = std::to_string(h);
        TRemoteHost* host = MirrorRecorder(*Info, "H" + n, h == 1 ? "大门" : "仓库", "B1", "7", "10.0.0." + n);
        host->ChannelCount = 4;
        // IDs join recorder and channel number: h = 2 and i = 3 give C23. Only C14 is locked.
        for (int i = 1; i <= 4; ++i)
            MirrorChannel(*Info, "C" + n + std::to_string(i), "通道" + n + std::to_string(i), *host, i)->IsLocked =
                h == 1 && i == 4 ? 1 : 0;
    }
    TakePopups();
}

DialogFixture::~DialogFixture() { TakePopups(); }

std::vector<std::string> DialogFixture::TakePopups() {
    std::vector<std::string> texts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* popup = qobject_cast<Lib::TZorvikFormUIWithMsnMsg*>(top);
        if (!popup) continue;
        for (QLabel* label : popup->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
    }
    Lib::TZorvikFormUIWithMsnMsg::FreeAll();
    return texts;
}

// Needs the exact text and discards the other pop-ups too, so asking twice for one pop-up fails
// the second time.
bool DialogFixture::Shown(const std::string& text) {
    auto texts = TakePopups();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool DialogFixture::ClickOK(QDialog& dialog) {
    // Clears the result of an earlier click, so that a refused OK cannot pass for an accepted one.
    dialog.setResult(QDialog::Rejected);
    dialog.findChild<QPushButton*>("RzBmpButton_OK")->click();
    return dialog.result() == QDialog::Accepted;
}

void DialogFixture::Answer(const std::string& funNo, int errNo, const std::string& idField, const std::string& id) {
    // The values are captured by copy because the handler runs after Answer has returned.
    Service.On(funNo, [errNo, idField, id](Lib::TZorvikPack&, Lib::TZorvikPack& answer) {
        if (!idField.empty()) answer.SetFieldValue(1, idField, id);
        return errNo;
    });
}

}  // namespace ClientTest
