#pragma once
// The client program's main block as one object, so that main and the
// end-to-end tests start the very same client: one client per user, the
// global object and its settings, the login (automatic or the dialog), the
// control (registered on a first start), the modules and the main window;
// after the main window has closed, the take-down.
//
//   TClientRun run;
//   if (run.Start()) app.exec();
//   run.Finish();
//
// Main thread, with the QApplication built.

#include <memory>
#include <string>

class QTranslator;

namespace Client {

class TPublicInfo;
class TForm_Main;
class TStartup;

struct TClientOptions {
    // The home folder (settings, logs); empty: Platform::HomeFolder().
    std::string Home;
    // Where the one-client lock lives; empty: the run-time folder.
    std::string LockFolder;
    // Where a first start looks for libPellix.so; empty: the executable's folder.
    std::string ControlFolder;
};

class TClientRun {
public:
    explicit TClientRun(TClientOptions options = {});
    ~TClientRun();
    TClientRun(const TClientRun&) = delete;
    TClientRun& operator=(const TClientRun&) = delete;

    // Up to the shown main window; false when the program ends without one
    // (another client runs, the login was cancelled, the control failed).
    bool Start();
    // The take-down; runs once (the destructor calls it too).
    void Finish();

    TPublicInfo* Info() const { return info_.get(); }
    TForm_Main* MainForm() const { return mainForm_.get(); }

private:
    bool StartMain();
    // Qt's own texts (file and folder dialogs, standard buttons) in Chinese,
    // from the distribution's Qt translations; English when they are missing.
    void LoadQtTranslations();

    TClientOptions options_;
    std::unique_ptr<TStartup> startup_;
    std::unique_ptr<TPublicInfo> info_;
    std::unique_ptr<TForm_Main> mainForm_;
    std::unique_ptr<QTranslator> qtTexts_;
    bool modules_ = false;
    bool finished_ = false;
};

}  // namespace Client
