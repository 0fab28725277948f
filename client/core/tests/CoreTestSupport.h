#pragma once
// Helpers of the client core's tests, shared by every module's: a fresh home
// folder, a stand-in service that answers by request name, a window that
// records the messages it receives, waiting on a condition with a deadline,
// and the pop-up notifications.

#include "client/lib/tests/TestListener.h"

#include "client/core/Unit_Handler_PublicInfo.h"
#include "client/core/Unit_Handler_WindowMessage.h"
#include "client/lib/ZorvikPack.h"
#include "testsupport/TempFolder.h"

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ClientTest {

// A QApplication for the whole test program (offscreen).
void EnsureApp();

// A temporary home folder with a log/ folder; removed at the end.
class TempHome {
public:
    TempHome();
    const std::string& Path() const { return path_; }

private:
    Marlune::Test::TempFolder folder_{"marlune-client"};
    std::string path_;
};

// Waits until done() holds, letting Qt events run; false after the deadline.
bool WaitFor(const std::function<bool()>& done, int ms = 5000);

struct FakeRequest {
    std::string funNo;
    Client::Lib::TZorvikPack pack;
};

// Answers each request through the handler of its name (ErrNo 1 and no
// records when there is none); records every request.
class FakeService {
public:
    // Fills answer (records) and returns the ErrNo; a negative value: no answer.
    using Handler = std::function<int(Client::Lib::TZorvikPack& request, Client::Lib::TZorvikPack& answer)>;

    FakeService();
    void On(const std::string& funNo, Handler handler);
    int Port() const { return listener_->Port(); }
    std::vector<std::shared_ptr<FakeRequest>> Requests(const std::string& funNo = "");
    // A frame with the body of pack and the given ErrNo.
    static std::string Frame(int64_t number, Client::Lib::TZorvikPack& pack, int errNo);

    // One record of an answer: field names with their values.
    using Row = std::vector<std::pair<std::string, std::string>>;
    // Fills answer with rows, every record carrying every field in the order
    // of first appearance (as the service answers); returns ErrNo 1.
    static int AnswerRows(Client::Lib::TZorvikPack& answer, const std::vector<Row>& rows);

private:
    std::string Serve(const ReceivedFrame& frame);

    std::mutex lock_;
    std::map<std::string, Handler> handlers_;
    std::vector<std::shared_ptr<FakeRequest>> requests_;
    std::unique_ptr<TestListener> listener_;
};

// Records the window messages posted or sent to it.
class MessageSink : public QObject {
public:
    struct Message {
        int number;
        long long wParam;
        long long lParam;
        std::string text;
    };
    bool event(QEvent* event) override;
    std::vector<Message> Messages;
};

// The texts of the pop-up notifications shown so far; closes them.
std::vector<std::string> TakePopups();
// Whether a pop-up notification reading text was shown (closes them all).
bool PopupShown(const std::string& text);

// A global object over a fresh home, connected to service.
std::unique_ptr<Client::TPublicInfo> MakeInfo(const TempHome& home, int port);

}  // namespace ClientTest
