// A key's hold against what the system's key repeat sends while it is held:
// more presses, marked or not, or release and press pairs with one time.

#include "client/core/tests/CoreTestSupport.h"
#include "client/widgets/Unit_Handler_HeldKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Client;

namespace {

// One event: a press ('P') or release ('R') of key at time ms (0: none),
// marked as the system's repeat or not; or '~' for no press following in time.
struct TStep {
    // 'P', 'R' or '~'; for '~' the other fields are not used.
    char Kind;
    int Key = Qt::Key_Up;
    uint64_t Ms = 0;
    bool Repeat = false;
};

// Feeds hand-made key events to one THeldKeys and logs what it reports. Begins come from the
// callback given to Press and ends from Ended; both go into the same log, so the cases check their
// order as well as their number.
class HeldKeysTest : public ::testing::Test {
protected:
    HeldKeysTest() {
        held.Ended = [this](int key) { log.push_back("end " + Name(key)); };
    }

    static std::string Name(int key) { return key == Qt::Key_Up ? "Up" : key == Qt::Key_Left ? "Left" : "?"; }

    // Runs the steps; what began and ended.
    std::vector<std::string> Run(const std::vector<TStep>& steps) {
        for (const TStep& step : steps) {
            if (step.Kind == '~') {
                // Stands in for the wait after a release, so that the cases run without real time
                // passing.
                held.Settle();
                continue;
            }
            QKeyEvent key(step.Kind == 'P' ? QEvent::KeyPress : QEvent::KeyRelease, step.Key, Qt::NoModifier, QString(),
                          step.Repeat);
            // The time comes from the step and not from the clock, which lets a case fix the exact
            // gap between a release and the press after it.
            key.setTimestamp(step.Ms);
            if (step.Kind == 'P')
                held.Press(key, [&] {
                    log.push_back("begin " + Name(step.Key));
                    return true;
                });
            else
                held.Release(key);
        }
        // This is the whole log since it was last cleared, not just what these steps added.
        return log;
    }

    // The application comes before the holds, which follow its focus window.
    bool appReady = (ClientTest::EnsureApp(), true);
    THeldKeys held;
    std::vector<std::string> log;
};

// The cases turn on the gap between a release and the next press of the same key. A gap of 0 or 12
// ms (760 to 772) counts as key repeat and the hold goes on; a gap of 200 ms (300 to 500) ends it
// and begins a new one. With no time on the events, a release ends the hold at once, without a
// '~'.
TEST_F(HeldKeysTest, AHoldBeginsOnItsFirstPressAndEndsOnlyWhenLetGo) {
    using Log = std::vector<std::string>;
    const int Up = Qt::Key_Up, Left = Qt::Key_Left;
    // In the case with two keys, Left is released and pressed at 800 and so stays held. Up ends at
    // the first '~', the press of Left at 940 begins nothing new, and Left ends only after its
    // release at 1200. The case let go at 300 and then settled shows the opposite: a press that
    // also carries time 300 begins a new hold, because the '~' has already ended the old one.
    const struct {
        const char* name;
        std::vector<TStep> steps;
        Log log;
    } cases[] = {
        {"repeat as presses alone, unmarked",
         {{'P', Up, 100}, {'P', Up, 760}, {'P', Up, 800}, {'P', Up, 840}, {'R', Up, 2500}, {'~'}},
         {"begin Up", "end Up"}},
        {"repeat as release and press pairs of one time, unmarked (a busy client)",
         {{'P', Up, 100}, {'R', Up, 760}, {'P', Up, 760}, {'R', Up, 800}, {'P', Up, 800}, {'R', Up, 2500}, {'~'}},
         {"begin Up", "end Up"}},
        {"a repeat's press a little after its release",
         {{'P', Up, 100}, {'R', Up, 760}, {'P', Up, 772}, {'R', Up, 2500}, {'~'}},
         {"begin Up", "end Up"}},
        {"repeat pairs marked",
         {{'P', Up, 100}, {'R', Up, 760, true}, {'P', Up, 760, true}, {'R', Up, 2500}, {'~'}},
         {"begin Up", "end Up"}},
        {"let go, then pressed again",
         {{'P', Up, 100}, {'R', Up, 300}, {'P', Up, 500}, {'R', Up, 700}, {'~'}},
         {"begin Up", "end Up", "begin Up", "end Up"}},
        {"let go and nothing followed in time",
         {{'P', Up, 100}, {'R', Up, 300}, {'~'}, {'P', Up, 300}},
         {"begin Up", "end Up", "begin Up"}},
        {"events without time end at once",
         {{'P', Up}, {'R', Up}, {'P', Up}, {'R', Up}},
         {"begin Up", "end Up", "begin Up", "end Up"}},
        {"the same event seen twice on its way to the window",
         {{'P', Up, 100}, {'P', Up, 100}, {'R', Up, 200}, {'R', Up, 200}, {'~'}},
         {"begin Up", "end Up"}},
        {"a repeat of a hold that began before the window saw the keyboard",
         {{'P', Up, 700, true}, {'R', Up, 900}, {'~'}},
         {}},
        {"two keys held at once",
         {{'P', Up, 100},
          {'P', Left, 150},
          {'R', Left, 800},
          {'P', Left, 800},
          {'R', Up, 900},
          {'~'},
          {'P', Left, 940},
          {'R', Left, 1200},
          {'~'}},
         {"begin Up", "begin Left", "end Up", "end Left"}},
        {"another key right after a release: no repeat's press comes",
         {{'P', Up, 100}, {'R', Up, 300}, {'P', Left, 310}, {'R', Left, 400}, {'~'}},
         {"begin Up", "end Up", "begin Left", "end Left"}},
    };
    for (const auto& c : cases) {
        // A case may finish with a key still held, as the one that ends on a press does. The holds
        // are ended first and the log cleared after, so that an end logged here is not counted in
        // the next case.
        held.EndAll();
        log.clear();
        EXPECT_EQ(Run(c.steps), c.log) << c.name;
    }
}

// The result of Press tells whether the window took the key. A repeat has to give the same answer
// as the first press without running the callback again.
TEST_F(HeldKeysTest, ARepeatIsTheWindowsAsItsFirstPressWas) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_P, Qt::AltModifier);
    press.setTimestamp(100);
    int begun = 0;
    EXPECT_TRUE(held.Press(press, [&] { return ++begun > 0; }));
    // The same event with a later time and no repeat mark, as some systems send a repeat; begun
    // staying at 1 shows that the callback did not run for it.
    press.setTimestamp(760);
    EXPECT_TRUE(held.Press(press, [&] { return ++begun > 0; }));
    EXPECT_EQ(begun, 1);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_P, Qt::AltModifier);
    release.setTimestamp(900);
    EXPECT_TRUE(held.Release(release));

    QKeyEvent typed(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_FALSE(held.Press(typed, [] { return false; }));
    // This callback would take the key, so a false result shows that the first refusal still holds
    // while the key is down.
    EXPECT_FALSE(held.Press(typed, [] { return true; })) << "a repeat of a key the window left became its";
}

// The release goes to the window with the keyboard: the hold ends when
// another window takes it.
TEST_F(HeldKeysTest, AHoldEndsWhenAnotherWindowTakesTheKeyboard) {
    QWidget first, second;
    first.show();
    first.activateWindow();
    // Activation is carried out by the window system some time later, so the hold must not start
    // before the first window really has the keyboard.
    ASSERT_TRUE(ClientTest::WaitFor([&] { return QGuiApplication::focusWindow() == first.windowHandle(); }));
    // No release and no '~' follow, so the end in the log can only come from the change of focus
    // window.
    Run({{'P', Qt::Key_Up, 100}});
    second.show();
    second.activateWindow();
    ASSERT_TRUE(ClientTest::WaitFor([&] { return QGuiApplication::focusWindow() == second.windowHandle(); }));
    EXPECT_EQ(log, (std::vector<std::string>{"begin Up", "end Up"}));
    EXPECT_FALSE(held.Held(Qt::Key_Up));
}

}  // namespace
