/*
 * Runs the client core against a scripted service inside the test process. A frame that reaches
 * the listener is decoded, recorded and passed to the handler registered for its request name, and
 * the handler's return value becomes the ErrNo of the answer frame. One lock guards the handler
 * table and the request record, which tests and the serving callback both touch. MakeInfo ties the
 * parts together: it needs the application first, then a home folder and the listener's port.
 * Window messages and pop-up texts are gathered as plain values a test can compare afterwards.
 */
#include "client/core/tests/CoreTestSupport.h"

#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "platform/TextCodec.h"
#include "testsupport/Wait.h"
#include "zorvik/net/Frame.h"

#include <QApplication>
#include <QLabel>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace ClientTest {

void EnsureApp() {
    // QApplication keeps references to argc and argv for its whole life, so they are static rather
    // than locals of the first call.
    static int argc = 1;
    static char name[] = "client_core_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        // Must come before the QApplication is built, which reads it. The last argument 0 keeps a
        // platform already chosen in the environment.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv);
    }
}

TempHome::TempHome() : path_(folder_.Path() + "/") { std::filesystem::create_directory(path_ + "log"); }

bool WaitFor(const std::function<bool()>& done, int ms) {
    // On the application's thread the wait runs its events; elsewhere it sleeps.
    std::function<void()> runEvents;
    // processEvents serves the calling thread, so a service handler that waits on another thread
    // gets an empty runEvents.
    if (QCoreApplication::instance() && QCoreApplication::instance()->thread() == QThread::currentThread())
        runEvents = [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 5); };
    return Marlune::Test::WaitUntil(done, std::chrono::milliseconds(ms), runEvents);
}

FakeService::FakeService() {
    // Created last and, as the last member, destroyed first, so the captured this still has its
    // lock and tables while the listener exists.
    listener_ = std::make_unique<TestListener>([this](const ReceivedFrame& frame) { return Serve(frame); });
}

void FakeService::On(const std::string& funNo, Handler handler) {
    std::lock_guard guard(lock_);
    handlers_[funNo] = std::move(handler);
}

std::vector<std::shared_ptr<FakeRequest>> FakeService::Requests(const std::string& funNo) {
    std::lock_guard guard(lock_);
    std::vector<std::shared_ptr<FakeRequest>> out;
    for (auto& request : requests_)
        if (funNo.empty() || request->funNo == funNo) out.push_back(request);
    return out;
}

std::string FakeService::Frame(int64_t number, Client::Lib::TZorvikPack& pack, int errNo) {
    std::string text = pack.GetText();
    // The pack's text carries -1 while no code is set; the 17 replaced characters are 7 for the
    // opening tag, 2 for -1 and 8 for the closing tag.
    size_t at = text.find("<ErrNo>-1</ErrNo>");
    if (at != std::string::npos) text.replace(at, 17, "<ErrNo>" + std::to_string(errNo) + "</ErrNo>");
    return Zorvik::EncodeFrame(number, text);
}

std::string FakeService::Serve(const ReceivedFrame& frame) {
    auto request = std::make_shared<FakeRequest>();
    request->pack.LoadFromText(Platform::GbToUtf8(frame.body));
    request->funNo = request->pack.FunNo();
    Handler handler;
    {
        std::lock_guard guard(lock_);
        // Recorded before the handler runs, so a test can see a request whose answer is still
        // pending.
        requests_.push_back(request);
        auto at = handlers_.find(request->funNo);
        // The handler is copied and called after the lock is released; one that blocks would
        // otherwise hold up Requests(), On() and other requests.
        if (at != handlers_.end()) handler = at->second;
    }
    Client::Lib::TZorvikPack answer;
    answer.SetFunNo(request->funNo);
    int errNo = handler ? handler(request->pack, answer) : 1;
    return errNo < 0 ? std::string() : Frame(frame.number, answer, errNo);
}

int FakeService::AnswerRows(Client::Lib::TZorvikPack& answer, const std::vector<Row>& rows) {
    std::vector<std::string> names;
    for (const Row& row : rows)
        for (const auto& entry : row)
            if (std::find(names.begin(), names.end(), entry.first) == names.end()) names.push_back(entry.first);
    int rec = 0;
    for (const Row& row : rows) {
        ++rec;
        for (const std::string& name : names) {
            auto at = std::find_if(row.begin(), row.end(), [&](auto& entry) { return entry.first == name; });
            // Rows {A, B} and {C} give two records of A, B and C, with empty text where a row
            // lacks the field.
            answer.SetFieldValue(rec, name, at == row.end() ? std::string() : at->second);
        }
    }
    return 1;
}

bool MessageSink::event(QEvent* event) {
    if (auto* message = dynamic_cast<Client::TWindowMessage*>(event)) {
        Messages.push_back({message->Number, message->WParam, message->LParam, message->Text});
        return true;
    }
    return QObject::event(event);
}

std::vector<std::string> TakePopups() {
    std::vector<std::string> texts;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* popup = qobject_cast<Client::Lib::TZorvikFormUIWithMsnMsg*>(top);
        if (!popup) continue;
        for (QLabel* label : popup->findChildren<QLabel*>())
            if (!label->text().isEmpty()) texts.push_back(label->text().toStdString());
    }
    // Closes the pop-ups only after the loop, since the labels being read belong to them.
    Client::Lib::TZorvikFormUIWithMsnMsg::FreeAll();
    return texts;
}

bool PopupShown(const std::string& text) {
    // Taking the texts empties the screen, so a second question about the same pop-up gives false.
    auto texts = TakePopups();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

std::unique_ptr<Client::TPublicInfo> MakeInfo(const TempHome& home, int port) {
    EnsureApp();
    auto info = std::make_unique<Client::TPublicInfo>(home.Path());
    // Two clients in the group allow two requests at a time; a third finds no free connection.
    info->Pool.AddClient(Client::TPublicInfo::kRequestGroup);
    info->Pool.AddClient(Client::TPublicInfo::kRequestGroup);
    info->SetServer("127.0.0.1", port, 5);
    info->CurrentUser->Code = "admin";
    return info;
}

}  // namespace ClientTest
