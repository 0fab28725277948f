// The common windows under the offscreen platform.

#include "client/core/tests/CoreTestSupport.h"
#include "client/widgets/Unit_Form_CommonDialog.h"
#include "client/widgets/Unit_Form_PagingBar.h"
#include "client/lib/ZorvikDynamicFormList.h"
#include "client/lib/ZorvikFormUIWithMsnMsg.h"
#include "client/lib/ZorvikWithUIUtility.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Client;
using namespace Client::Lib;
using ClientTest::WaitFor;

namespace {

// Clicks the named button of the modal window once it is up.
void ClickInModalWhenShown(const QString& buttonName) {
    // The zero timer fires once an event loop runs, which is the loop of the dialog the caller
    // opens next. The helper must therefore be called before the blocking call. The name is
    // captured by value because the helper has returned by then.
    QTimer::singleShot(0, [buttonName] {
        WaitFor([] { return QApplication::activeModalWidget() != nullptr; });
        auto* button = QApplication::activeModalWidget()->findChild<QAbstractButton*>(buttonName);
        ASSERT_NE(button, nullptr) << buttonName.toStdString();
        button->click();
    });
}

// The timings, the link handler and the set of live pop-ups belong to the class, not to one
// pop-up. They would carry over from test to test, so SetUp and TearDown put them in a known
// state.
class PopupTest : public ::testing::Test {
protected:
    // The second number is the rest in milliseconds: 20 here, and 60000 in the tests that must not
    // see a pop-up leave by itself.
    void SetUp() override {
        ClientTest::EnsureApp();
        TZorvikFormUIWithMsnMsg::SetTimings({1, 20});
    }
    // Frees leftover pop-ups first, then restores the timings. The handler is cleared because some
    // tests install one that refers to their local variables, which are gone by now.
    void TearDown() override {
        TZorvikFormUIWithMsnMsg::FreeAll();
        TZorvikFormUIWithMsnMsg::SetTimings({});
        TZorvikFormUIWithMsnMsg::SetLinkHandler({});
    }
};

// Searches the whole subtree by object name and gives null if there is no such label. The callers
// use the result unchecked, so a renamed label crashes the test.
QLabel* Child(QWidget* w, const char* name) { return w->findChild<QLabel*>(name); }

}  // namespace

TEST_F(PopupTest, RestsAtTheBottomRightWithoutTakingFocusAndGoesAway) {
    QLineEdit editor;
    editor.setObjectName("editor");
    editor.show();
    editor.activateWindow();
    editor.setFocus();
    // The editor must really hold the focus first, or the later check that the pop-up did not take
    // it would prove nothing.
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == &editor; }));

    // The pop-up deletes itself after its rest. QPointer turns null then, where a plain pointer
    // would dangle.
    QPointer<TZorvikFormUIWithMsnMsg> popup = ShowMsnMessage("保存成功", 1);
    ASSERT_TRUE(popup);
    QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Resting: the fade-in timer stopped at the bottom edge.
    ASSERT_TRUE(WaitFor([&] { return !popup || popup->geometry().bottom() == area.bottom(); }));
    // The wait above also ends when the pop-up is already gone, so this tells resting at the edge
    // from having vanished.
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->geometry().right(), area.right());
    EXPECT_EQ(QApplication::focusWidget(), &editor);
    EXPECT_NE(QApplication::activeWindow(), popup.data());
    EXPECT_TRUE(popup->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(popup->windowFlags() & Qt::WindowDoesNotAcceptFocus);

    // After the short rest the pop-up leaves and frees itself, and the class's count of live
    // pop-ups falls back to zero with it.
    EXPECT_TRUE(WaitFor([&] { return popup.isNull(); }));
    EXPECT_EQ(TZorvikFormUIWithMsnMsg::AliveCount(), 0);
}

TEST_F(PopupTest, EachTypeShowsItsKindsPictureAndTitle) {
    struct {
        int type;
        const char* picture;
        const char* title;
    } cases[] = {{0, "imgInfo", "信息"}, {1, "imgWarning", "警告"}, {2, "imgError", "错误"}};
    for (const auto& c : cases) {
        // Nothing in this test waits on the event loop, so the timers do not take the earlier
        // pop-ups away and the three stay alive for the count at the end.
        auto* popup = ShowMsnMessage("x", c.type);
        ASSERT_NE(popup, nullptr);
        for (const char* name : {"imgInfo", "imgWarning", "imgError"})
            EXPECT_EQ(Child(popup, name)->isVisible(), std::string(name) == c.picture) << c.type << name;
        EXPECT_EQ(Child(popup, "lblIcon")->text(), QString::fromUtf8(c.title));
    }
    // Types outside 0 to 2 give null and create nothing, so the count below stays at three.
    EXPECT_EQ(ShowMsnMessage("x", 3), nullptr);
    EXPECT_EQ(ShowMsnMessage("x", -1), nullptr);
    EXPECT_EQ(TZorvikFormUIWithMsnMsg::AliveCount(), 3);
}

// QLabel guesses the format by default and would render this text as rich text, picture included.
// Both the message and the link line take text from outside, so both must be set to plain text.
TEST_F(PopupTest, OutsideTextIsShownLiterally) {
    const char* text = "<b>x</b><img src=\"file:///etc/passwd\">";
    auto* popup = ShowMsnMessage(text, 2, "<a href=\"y\">link</a>", "/tmp/a.jpg");
    QLabel* message = Child(popup, "lblMsg");
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->text(), QString(text));
    EXPECT_EQ(Child(popup, "lblMsg1")->textFormat(), Qt::PlainText);
    EXPECT_EQ(Child(popup, "lblMsg1")->text(), QString("<a href=\"y\">link</a>"));
}

TEST_F(PopupTest, LongTextMakesThePopupTaller) {
    auto* shortOne = ShowMsnMessage("短", 0);
    std::string longText;
    for (int i = 0; i < 12; ++i) longText += "通道录像计划下发失败，请检查服务器连接。";
    auto* longOne = ShowMsnMessage(longText, 0);
    QLabel* message = Child(longOne, "lblMsg");
    QFontMetrics metrics(message->font());
    // Measures the wrapped text at the label's own width. The height of 100000 is just a bound
    // large enough not to limit the result.
    int needed =
        metrics.boundingRect(QRect(0, 0, message->width(), 100000), Qt::TextWordWrap, message->text()).height();
    EXPECT_EQ(message->height(), needed);
    // The short message leaves the label at 57 pixels, and the pop-up grows by what the text needs
    // beyond that: 157 needed would make it 100 taller.
    EXPECT_EQ(longOne->height() - shortOne->height(), needed - 57);
    // isVisibleTo asks whether the label itself is hidden within the pop-up, whether or not the
    // pop-up is on screen.
    EXPECT_FALSE(Child(shortOne, "lblMsg1")->isVisibleTo(shortOne));  // no link line
}

TEST_F(PopupTest, TextBeyondTheTallestPopupIsCutBetweenWholeCharacters) {
    std::string longText;
    // The emoji takes two UTF-16 units in a QString, so a cut by units could fall in the middle of
    // it.
    for (int i = 0; i < 400; ++i) longText += "通道😀";
    auto* popup = ShowMsnMessage(longText, 0);
    EXPECT_EQ(popup->height(), TZorvikFormUIWithMsnMsg::kMaxHeight);
    QString shown = Child(popup, "lblMsg")->text();
    ASSERT_TRUE(shown.endsWith(QString::fromUtf8("…")));
    // Takes off the ellipsis, which is one unit, to leave just the part kept from the message.
    shown.chop(1);
    // Guards the next check, as an empty string is a prefix of any text.
    EXPECT_GT(shown.size(), 100);
    EXPECT_TRUE(QString::fromStdString(longText).startsWith(shown));
    // A high surrogate at the end would mean that the emoji lost its second half.
    EXPECT_FALSE(shown.back().isHighSurrogate());
}

TEST_F(PopupTest, ClickWithLinkHandsTheTargetOverOnceAndSlidesAway) {
    // With a rest of 60 seconds the pop-up can only vanish within the wait because of the click.
    TZorvikFormUIWithMsnMsg::SetTimings({1, 60000});
    std::vector<std::string> opened;
    TZorvikFormUIWithMsnMsg::SetLinkHandler([&](const std::string& target) { opened.push_back(target); });
    QPointer<TZorvikFormUIWithMsnMsg> popup = ShowMsnMessage("报警抓图", 1, "查看图片", "/tmp/alarm.jpg");
    QLabel* link = Child(popup, "lblMsg1");
    const QPointF on = link->mapToGlobal(QPointF(2, 2));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), on, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(link, &press);
    // The second press arrives while the pop-up is still closing and must not open the target
    // again. It also needs the label alive, so the first press must not free the pop-up on the
    // spot.
    QApplication::sendEvent(link, &press);
    EXPECT_TRUE(WaitFor([&] { return popup.isNull(); }));  // no 60 s rest after a click
    EXPECT_EQ(opened, std::vector<std::string>{"/tmp/alarm.jpg"});
}

// A pop-up rests over whatever lies at the bottom right: a click there
// reaches the button under it, except on a pop-up's link line. What either
// click starts (a dialog with its own event loop) runs after the pop-up's
// event is done, as the pop-up may slide away and free itself meanwhile.
TEST_F(PopupTest, ClicksOutsideTheLinkLineReachTheButtonUnderThePopup) {
    TZorvikFormUIWithMsnMsg::SetTimings({1, 60000});
    QPointer<TZorvikFormUIWithMsnMsg> plain = ShowMsnMessage("保存成功", 0);
    // Without a link the window lets input through to whatever lies below. With a link it has to
    // take input itself, so clicks beside the link line must be passed on.
    EXPECT_TRUE(plain->windowFlags() & Qt::WindowTransparentForInput);
    QPointer<TZorvikFormUIWithMsnMsg> linked = ShowMsnMessage("报警抓图", 1, "查看图片", "/tmp/alarm.jpg");
    EXPECT_FALSE(linked->windowFlags() & Qt::WindowTransparentForInput);
    ASSERT_TRUE(WaitFor([&] { return linked->isVisible(); }));
    bool delivering = false;
    std::vector<std::string> started;  // what the clicks started, and whether inside the pop-up's event
    // Stands in for a dialog opened by the click: it closes the pop-up and runs events until that
    // is freed. The entry gets " inside" if this happens during delivery of the mouse event, which
    // the comparisons below would catch.
    auto start = [&](const std::string& what) {
        started.push_back(what + (delivering ? " inside" : ""));
        if (linked) linked->close();
        WaitFor([&] { return linked.isNull(); });  // the pop-up goes while the dialog runs
    };
    TZorvikFormUIWithMsnMsg::SetLinkHandler([&](const std::string& target) { start(target); });
    // A window with a button where the pop-up's message lies.
    QWidget window;
    auto* button = new QPushButton("调用", &window);
    const QPoint message = Child(linked, "lblMsg")->mapToGlobal(QPoint(4, 4));
    const QPoint link = Child(linked, "lblMsg1")->mapToGlobal(QPoint(2, 2));
    // The window starts 10 pixels left of and above the message point and the button fills it, so
    // the click lands at (10, 10) on the button.
    window.setGeometry(message.x() - 10, message.y() - 10, 80, 40);
    button->setGeometry(0, 0, 80, 40);
    window.show();
    QObject::connect(button, &QPushButton::clicked, [&] { start("调用"); });
    auto click = [&](const char* label, QPoint at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The press may already have led to the pop-up being freed, so it is looked at again
            // before the release is sent.
            if (!linked) return;
            QLabel* child = Child(linked, label);
            QMouseEvent mouse(type, child->mapFromGlobal(QPointF(at)), QPointF(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            // True just while sendEvent runs. Work put off until after the event sees false.
            delivering = true;
            QApplication::sendEvent(child, &mouse);
            delivering = false;
        }
    };
    click("lblMsg", message);
    EXPECT_TRUE(WaitFor([&] { return !started.empty(); }));
    EXPECT_EQ(started, std::vector<std::string>{"调用"});

    // The first click closed the old pop-up, so the link needs a new one.
    linked = ShowMsnMessage("报警抓图", 1, "查看图片", "/tmp/alarm.jpg");
    ASSERT_TRUE(WaitFor([&] { return linked->isVisible(); }));
    click("lblMsg1", link);
    EXPECT_TRUE(WaitFor([&] { return started.size() == 2; }));
    // The link click adds its target and nothing else: the button is not pressed a second time.
    EXPECT_EQ(started, (std::vector<std::string>{"调用", "/tmp/alarm.jpg"}));
}

TEST(CommonDialog, ReturnsOKAndCancel) {
    ClientTest::EnsureApp();
    struct {
        const char* button;
        int expected;
    } cases[] = {{"RzBmpButton_OK", TForm_CommonDialog::kOK},
                 {"RzBmpButton_Channel", TForm_CommonDialog::kCancel},
                 {"RzBmpButton_Close", TForm_CommonDialog::kCancel}};
    for (const auto& c : cases) {
        // Has to be scheduled first, as ShowCommonDialog does not return until a button closes the
        // dialog. The close button in the title counts as cancel.
        ClickInModalWhenShown(c.button);
        EXPECT_EQ(ShowCommonDialog(nullptr, "确认", "<b>删除?</b>"), c.expected) << c.button;
    }
}

TEST(CommonDialog, ShowsPlainTextAndFocusesOK) {
    ClientTest::EnsureApp();
    // Opened with show instead of as a modal call, so the checks can run right here.
    TForm_CommonDialog dialog;
    dialog.SetTitle("标题");
    dialog.SetText("<b>删除?</b>");
    dialog.show();
    ASSERT_TRUE(WaitFor([&] { return dialog.isVisible(); }));
    auto* caption = dialog.findChild<QLabel*>("RzLabel_Caption");
    EXPECT_EQ(caption->textFormat(), Qt::PlainText);
    EXPECT_EQ(dialog.findChild<QLabel*>("RzLabel_Title")->text(), QString::fromUtf8("标题"));
    EXPECT_EQ(dialog.size(), QSize(323, 130));
    // Focus comes with the activation of the window, which arrives as an event, so it is waited
    // for.
    EXPECT_TRUE(WaitFor([&] { return dialog.findChild<QPushButton*>("RzBmpButton_OK")->hasFocus(); }));
    for (const char* name : {"RzPanel1", "RzPanel_Title", "Image_Title", "RzPanel_Main", "Image_Main"})
        EXPECT_NE(dialog.findChild<QWidget*>(name), nullptr) << name;
}

TEST(BaseDialog, TitleDragsWithTheLeftButtonOnly) {
    ClientTest::EnsureApp();
    TForm_BaseDialog dialog;
    dialog.move(100, 100);
    dialog.show();
    QWidget* title = dialog.findChild<QWidget*>("Image_Title");
    // Moves carry the held button, as while the operator drags.
    auto send = [&](QEvent::Type type, Qt::MouseButton button, QPoint global) {
        // As in Qt's own events, a move names no button but lists the held one, and a release
        // names its button but lists none as held. The local position stays at (5, 5), so the drag
        // has to follow the global one.
        QMouseEvent event(type, QPointF(5, 5), QPointF(global), type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(title, &event);
    };
    ASSERT_TRUE(WaitFor([&] { return dialog.isVisible(); }));
    QPoint start = dialog.pos();
    send(QEvent::MouseButtonPress, Qt::RightButton, QPoint(200, 200));
    send(QEvent::MouseMove, Qt::RightButton, QPoint(230, 240));
    // Lets a move that was only queued take effect, so that the unchanged position means
    // something.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.pos(), start);
    send(QEvent::MouseButtonRelease, Qt::RightButton, QPoint(230, 240));

    send(QEvent::MouseButtonPress, Qt::LeftButton, QPoint(200, 200));
    send(QEvent::MouseMove, Qt::LeftButton, QPoint(230, 240));
    // The pointer went from (200, 200) to (230, 240), so the window moves by (30, 40).
    EXPECT_TRUE(WaitFor([&] { return dialog.pos() == start + QPoint(30, 40); }));
    send(QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(230, 240));
    // The move still reports the left button as held, but the release ended the drag, so the
    // window must stay.
    send(QEvent::MouseMove, Qt::LeftButton, QPoint(300, 300));
    QCoreApplication::processEvents();
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 40));
}

TEST(BaseDialog, MaximiseButtonTogglesAndRestores) {
    ClientTest::EnsureApp();
    TForm_BaseDialog dialog;
    dialog.show();
    auto* max = dialog.findChild<QToolButton*>("RzBmpButton_Max");
    max->click();
    // The change of window state may arrive later as an event, so both directions are waited for.
    EXPECT_TRUE(WaitFor([&] { return dialog.isMaximized(); }));
    max->click();
    EXPECT_TRUE(WaitFor([&] { return !dialog.isMaximized(); }));
}

TEST(PagingBar, LinksFollowThePageAndGoStaysWithinThePages) {
    ClientTest::EnsureApp();
    QWidget owner;
    Client::TPagingBar bar(&owner);
    // The arguments are the record count, the current page and the page count: 450 records at 200
    // a page fill two pages and leave 50 on a third.
    bar.Show(450, 1, 3);
    EXPECT_EQ(bar.RzLabel_AllPage->text().toStdString(), "共450条，当前第1页（每页200条）");
    EXPECT_FALSE(bar.RzLabel_UpPage->isEnabled());
    EXPECT_TRUE(bar.RzLabel_LastPage->isEnabled());
    bar.Show(450, 3, 3);
    EXPECT_TRUE(bar.RzLabel_FirstPage->isEnabled());
    EXPECT_FALSE(bar.RzLabel_DownPage->isEnabled());
    // The typed page is held between 1 and the page count: "99" of 3 gives 3 and "-4" gives 1.
    // With no pages at all the result is still 1, so the lower bound wins.
    struct Case {
        const char* box;
        int pageCount, target;
    } cases[] = {{"0", 3, 1}, {"99", 3, 3}, {"2", 3, 2}, {"-4", 3, 1}, {"5", 0, 1}};
    for (const Case& c : cases) {
        bar.RzNumericEdit_Page->setText(c.box);
        EXPECT_EQ(bar.GoTarget(c.pageCount), c.target) << c.box;
        // GoTarget also writes the corrected page back into the box.
        EXPECT_EQ(bar.RzNumericEdit_Page->text().toInt(), c.target) << c.box;
    }
    bar.RzNumericEdit_Page->setText("99");
    bar.ClampBox(3);
    EXPECT_EQ(bar.RzNumericEdit_Page->text(), "3");
    bar.RzNumericEdit_Page->setText("-1");
    bar.ClampBox(3);  // only the upper bound on leaving the box
    EXPECT_EQ(bar.RzNumericEdit_Page->text(), "-1");
}

TEST(UIUtility, AskYesNoAnswersNo) {
    ClientTest::EnsureApp();
    // Queued before the question is asked, because AskYesNo blocks in its own event loop until the
    // box is answered.
    QTimer::singleShot(0, [] {
        WaitFor([] { return QApplication::activeModalWidget() != nullptr; });
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QString::fromUtf8("询问"));
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(AskYesNo("<b>退出?</b>"));
}

namespace {
// The list tells forms apart by their C++ type, so two small classes are enough to test it.
struct LiveForm : QWidget {
    LiveForm() { setObjectName("TForm_RealPlay"); }
};
struct ReplayForm : QWidget {
    ReplayForm() { setObjectName("TForm_Replay"); }
};
}  // namespace

TEST(DynamicForms, OneInstancePerClassKeptAcrossSwitches) {
    ClientTest::EnsureApp();
    QWidget panel;
    TZorvikDynamicFormList forms;
    forms.DeleteAll();  // empty: nothing happens
    LiveForm* live = forms.ShowForm<LiveForm>(&panel);
    // A mark on the instance: reading 7 back after the switches shows that the form kept its state
    // and was not built anew.
    live->setProperty("state", 7);
    EXPECT_EQ(forms.ShowForm<LiveForm>(&panel), live);
    ReplayForm* replay = forms.ShowForm<ReplayForm>(&panel);
    EXPECT_EQ(forms.ShowForm<LiveForm>(&panel), live);
    EXPECT_EQ(live->property("state").toInt(), 7);
    // Four ShowForm calls were made for two classes, so two entries exist.
    EXPECT_EQ(forms.Count(), 2u);
    EXPECT_EQ(live->parentWidget(), &panel);
    // Showing one form marks the other as not shown, but keeps it alive.
    EXPECT_TRUE(forms.FindByClass(typeid(LiveForm))->Shown);
    EXPECT_FALSE(forms.FindByClass(typeid(ReplayForm))->Shown);

    QPointer<QWidget> a = live, b = replay;
    forms.DeleteAll();
    // No events run in between, so DeleteAll must destroy the forms at once and not by
    // deleteLater. It also does so before the panel, their parent, is destroyed.
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(forms.FindByClass(typeid(LiveForm)), nullptr);
}
