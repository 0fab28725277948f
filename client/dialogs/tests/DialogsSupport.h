#pragma once
// A global object over a stand-in service with one branch, two recorders of
// one device kind (four channels each, the fourth of the first locked) and
// the pop-ups the dialogs show.

#include "client/core/tests/CoreTestSupport.h"

#include <QDialog>

#include <memory>
#include <string>
#include <vector>

namespace ClientTest {

class DialogFixture {
public:
    DialogFixture();
    ~DialogFixture();

    // Texts of the pop-ups shown since the last call (closes them).
    std::vector<std::string> TakePopups();
    bool Shown(const std::string& text);
    // Clicks OK as the operator would; true when the dialog ended with OK.
    static bool ClickOK(QDialog& dialog);
    // Answers funNo with the ErrNo and, for adds, a new id field.
    void Answer(const std::string& funNo, int errNo, const std::string& idField = {}, const std::string& id = {});

    FakeService Service;
    TempHome Home;
    std::unique_ptr<Client::TPublicInfo> Info;
};

}  // namespace ClientTest
