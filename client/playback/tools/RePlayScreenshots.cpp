// Screenshots of the playback window over the real control and the
// simulated device, driven through its object names: the recorder's day in
// the file list with four recordings playing, the 16-pane layout, the quick
// pictures with their viewer, the speed pop-up and full screen. Run it under
// an X server with a 24-bit visual (xvfb-run -s "-screen 0 1400x900x24"):
// the device draws its pictures into the panes' native windows, so the
// screen is grabbed, not the widgets. The first argument is the folder of
// the PNG files.

#include "client/playback/tests/PlaybackSimSupport.h"

#include "client/playback/Unit_Form_QuickPicture.h"
#include "client/playback/Unit_Form_RePlay_PlaySpeed.h"
#include "client/playback/Unit_Form_Replay_QuickPicture.h"
#include "client/widgets/Unit_Form_CheckGrid.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <cstdio>

using namespace Client;
using namespace ClientTest;

namespace {

// Lets the device draw for a while, then grabs the screen under the rectangle.
bool Grab(const QRect& area, const QString& path) {
    QTest::qWait(1500);
    QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    return !shot.isNull() && shot.save(path);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QDir out(argc > 1 ? argv[1] : ".");
    out.mkpath(".");
    SimPlayback s(PELLIX_LIBRARY);
    if (!s.started) {
        std::fprintf(stderr, "the control did not start\n");
        return 1;
    }
    TForm_RePlay& form = *s.form;
    form.move(0, 0);
    form.resize(1280, 760);
    form.show();
    QTest::qWaitForWindowExposed(&form);

    s.Search(2);
    TCheckGrid* grid = form.Grid();
    if (!QTest::qWaitFor([&] { return grid->rowCount() >= 4; }, 30000)) {
        std::fprintf(stderr, "the recorder answered no recordings\n");
        return 1;
    }
    // The device's recordings are short: each picture starts four of them afresh.
    auto playFour = [&] {
        s.module->Panes.StopAll();
        s.module->Panes.Select(0);
        for (int row = 0; row < 4; ++row) grid->SetChecked(row, true);
        s.Find<QToolButton>("Image_Play")->click();
        s.module->Panes.Items(1)->Play.Fast();
    };
    playFour();
    bool ok = Grab(form.frameGeometry(), out.filePath("playback-file-list.png"));

    s.Find<QToolButton>("RzBmpButton_Screen16")->click();
    playFour();
    ok &= Grab(form.frameGeometry(), out.filePath("playback-16-panes.png"));
    s.Find<QToolButton>("RzBmpButton_Screen4")->click();

    grid->setCurrentCell(0, 1);
    form.RunQuickDialog = [](TForm_Replay_QuickPicture&) { return true; };
    s.Find<QToolButton>("Image_QuickPicture")->click();
    QTest::qWaitFor([&] { return form.QuickPicturesShown(); }, 30000);
    playFour();
    QTest::mouseClick(s.Find<QLabel>("Image_QuickPicture3"), Qt::LeftButton);
    if (TForm_QuickPicture* viewer = form.QuickViewer()) viewer->move(360, 120);
    ok &= Grab(form.frameGeometry(), out.filePath("playback-quick-pictures.png"));
    if (TForm_QuickPicture* viewer = form.QuickViewer()) viewer->hide();

    playFour();
    QToolButton* speed = s.Find<QToolButton>("Image_PlaySpeed");
    QCursor::setPos(speed->mapToGlobal(speed->rect().center()));
    speed->click();
    ok &= Grab(form.frameGeometry(), out.filePath("playback-speed.png"));
    if (form.SpeedPopup()) form.SpeedPopup()->hide();

    playFour();
    s.Find<QToolButton>("Image_FullScreen")->click();
    ok &= Grab(form.frameGeometry(), out.filePath("playback-full-screen.png"));
    form.LeaveFullScreen();

    std::printf("%s\n", ok ? "screenshots written" : "a screenshot could not be written");
    return ok ? 0 : 1;
}
