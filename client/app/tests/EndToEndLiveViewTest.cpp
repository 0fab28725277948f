// The live view as an operator meets it: the real service, the control with
// the simulated device, the client started as the program starts. What the
// window does is checked where it lands: in the device's journal and in the
// service's tables.

#include "client/app/tests/EndToEndSupport.h"
#include "client/liveview/Unit_Form_RealPlay.h"
#include "client/liveview/Unit_Handler_RTVContext.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSlider>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <fstream>
#include <sstream>

namespace {

using namespace Client;
using namespace ClientEndToEnd;

// The journal lines of one control command ("SIM CallFuction <command> ...").
std::vector<std::string> Calls(const std::string& log, const std::string& command) {
    std::vector<std::string> lines;
    std::istringstream in(log);
    const std::string head = "SIM CallFuction " + command + " ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(head, 0) == 0) lines.push_back(line + " ");
    return lines;
}

bool Has(const std::string& line, const std::string& field) {
    return line.find(" " + field + " ") != std::string::npos;
}

void Mouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Key(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(target, &event);
}

class LiveViewEndToEnd : public EndToEnd {
protected:
    void SetUp() override {
        EndToEnd::SetUp();
        // Level-2 characters in the name: its initials come from the second table.
        host_ = AddRecorder("鑫璐录像机", 4);
        channels_ = Channels(host_);
        ASSERT_EQ(channels_.size(), 4u);
    }

    void Settings(const std::string& text) { std::ofstream(Home() + "/config.ini") << text; }

    TForm_RealPlay* Live() { return static_cast<TForm_RealPlay*>(Module(TMainLogic::RealPlay)); }
    TRTVContext* Pane(int index) { return Live()->Panes().Items(index); }
    QTreeWidget* Tree(const char* name) { return Find<QTreeWidget>(Live(), name); }

    // Channel n (from 1) of the recorder in the device tree.
    QTreeWidgetItem* ChannelNode(int n) {
        QTreeWidgetItem* host = FindNode(Tree("RzTreeView_Remote"), QString::fromUtf8("鑫璐录像机"));
        if (!host) return nullptr;
        for (int i = 0; i < host->childCount(); ++i)
            if (host->child(i)->text(0) == QString::fromUtf8("通道%1").arg(n)) return host->child(i);
        return nullptr;
    }

    void DoubleClick(QTreeWidgetItem* node) {
        ASSERT_NE(node, nullptr);
        node->treeWidget()->setCurrentItem(node);
        emit node->treeWidget()->itemDoubleClicked(node, 0);
    }

    // Waits until the device plays channel n (from 1) in pane index and
    // reports it connected.
    bool PlaysIn(int index, int n) {
        const std::string window = "PlayWnd=" + std::to_string(Pane(index)->VideoWindow());
        const std::string channel = "ChannelID=" + channels_[n - 1];
        return WaitFor([&] {
            for (const std::string& line : Calls(SimLog(), "RTV_Play"))
                if (Has(line, window) && Has(line, channel)) return bool(Pane(index)->Play->Connected);
            return false;
        });
    }

    // Waits for a command whose journal line holds every field.
    bool Sent(const std::string& command, const std::vector<std::string>& fields, size_t atLeast = 1) {
        return WaitFor([&] {
            size_t found = 0;
            for (const std::string& line : Calls(SimLog(), command)) {
                bool all = true;
                for (const std::string& field : fields) all = all && Has(line, field);
                found += all;
            }
            return found >= atLeast;
        });
    }

    size_t Count(const std::string& command) { return Calls(SimLog(), command).size(); }

    std::string host_;
    std::vector<std::string> channels_;
};

TEST_F(LiveViewEndToEnd, TheFirstShowingFollowsTheSettings) {
    struct Case {
        const char* settings;
        int panes;
        int treeTab;
        bool tags;
        bool playsLast;
    } cases[] = {
        {"RealPlay_FormMode=0\nRealPlay_TreeMode=1\nRealPlay_IsShowTag=0\nRealPlay_IsPlayLast=-1\n", 1, 12, false,
         true},
        {"RealPlay_FormMode=5\nRealPlay_TreeMode=2\nRealPlay_IsPlayLast=0\n", 13, 13, true, false},
        {"RealPlay_FormMode=7\nRealPlay_TreeMode=9\n", 4, 11, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        Settings(std::string("[RealPlay]\n") + c.settings + "[CurrentPlay]\nRemoteChannelID0=" + channels_[1] + "\n");
        std::ofstream(Home() + "/sim.log", std::ios::trunc).close();
        StartClient();
        EXPECT_EQ(Live()->Panes().LayoutMode, c.panes);
        EXPECT_TRUE(Find<QToolButton>(Live(), ("Image_Screen" + std::to_string(c.panes)).c_str())->isChecked());
        EXPECT_TRUE(Live()->TabActive(c.treeTab));
        EXPECT_EQ(Pane(0)->TagBar->height() > 0, c.tags);
        EXPECT_TRUE(Live()->TabActive(21));
        if (c.playsLast)
            EXPECT_TRUE(PlaysIn(0, 2)) << SimLog();
        else
            EXPECT_EQ(Count("RTV_Play"), 0u);
        Exit();
    }
}

TEST_F(LiveViewEndToEnd, DoubleClicksFillConsecutivePanesAndADragSwapsTwo) {
    StartClient();
    ASSERT_TRUE(WaitFor([&] { return ChannelNode(4) != nullptr; }));
    Live()->Panes().SelectPane(0);
    for (int n = 1; n <= 3; ++n) DoubleClick(ChannelNode(n));
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(PlaysIn(n - 1, n)) << SimLog();
    EXPECT_EQ(Live()->Panes().SelectedIndex, 3);

    // A channel shown already is refused and moves nothing.
    DoubleClick(ChannelNode(2));
    EXPECT_TRUE(PoppedUp(QString::fromUtf8("此通道已在播放")));
    EXPECT_EQ(Count("RTV_Play"), 3u);
    EXPECT_EQ(Live()->Panes().SelectedIndex, 3);

    // The device reports the bit rate; the tag bar shows it up to 6 panes.
    ASSERT_TRUE(WaitFor([&] { return QRegularExpression("^\\d+kbps$").match(Pane(0)->RateLabel->text()).hasMatch(); }))
        << Pane(0)->RateLabel->text().toStdString();
    Click(Live(), "Image_Screen9");
    EXPECT_TRUE(WaitFor([&] { return Pane(0)->RateLabel->text().isEmpty(); }));
    Shoot(Main(), "live-view-9");
    Click(Live(), "Image_Screen4");

    // Pane 0 dragged onto pane 1: they change places, both keep playing.
    TRTVContext* first = Pane(0);
    TRTVContext* second = Pane(1);
    QRect firstPlace = first->Frame->geometry(), secondPlace = second->Frame->geometry();
    Mouse(first->VideoPanel, QEvent::MouseButtonPress, QPoint(100, 100));
    Mouse(first->VideoPanel, QEvent::MouseButtonRelease, QPoint(100, 100));
    ASSERT_EQ(Live()->Panes().SelectedIndex, 0);
    QMimeData pane;
    pane.setData(TRTVContext::kPaneMime, "0");
    QDragEnterEvent enter(QPoint(50, 50), Qt::MoveAction, &pane, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(second->VideoPanel, &enter);
    QDropEvent drop(QPointF(50, 50), Qt::MoveAction, &pane, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(second->VideoPanel, &drop);
    EXPECT_EQ(Pane(0), second);
    EXPECT_EQ(Pane(1), first);
    EXPECT_EQ(first->WindowIndex, 1);
    EXPECT_EQ(first->Frame->geometry(), secondPlace);
    EXPECT_EQ(second->Frame->geometry(), firstPlace);
    EXPECT_TRUE(first->Play->Playing && second->Play->Playing);
    EXPECT_EQ(Count("RTV_StopPlay"), 0u);
}

TEST_F(LiveViewEndToEnd, LayoutsOnAFixedAreaAndFullScreenAndBack) {
    StartClient();
    QWidget* area = Find(Live(), "RzPanel_RTV");
    const QRect before = Pane(0)->Frame->geometry();

    // Full screen: the bars go, the panes take the larger area; Escape brings
    // the bars back.
    Click(Live(), "Image_FullScreen");
    EXPECT_TRUE(Info().FullScreen);
    EXPECT_FALSE(Find(Live(), "RzPanel1")->isVisible());
    EXPECT_TRUE(WaitFor([&] { return Pane(0)->Frame->width() == area->width() / 2; }));
    EXPECT_GT(Pane(0)->Frame->width(), before.width());
    Key(Main(), QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(Info().FullScreen);
    EXPECT_TRUE(Find(Live(), "RzPanel1")->isVisible());
    // The main window stays maximised; the panes fit the area it leaves them.
    EXPECT_TRUE(WaitFor([&] {
        return Pane(0)->Frame->geometry() == QRect(0, 0, area->width() / 2, area->height() / 2) &&
               area->width() < Main()->width() - 200;
    }));

    // The worked examples of the layouts, on an area of a fixed size.
    struct Case {
        int w, h, layout, pane;
        QRect place;
    } cases[] = {
        {1000, 700, 16, 12, QRect(0, 525, 250, 176)},   {1000, 700, 16, 15, QRect(750, 525, 250, 176)},
        {1000, 700, 36, 35, QRect(830, 580, 166, 120)}, {1013, 707, 8, 0, QRect(0, 0, 759, 528)},
        {1013, 707, 8, 7, QRect(759, 528, 253, 177)},   {1000, 700, 13, 5, QRect(250, 175, 500, 350)},
        {1000, 700, 33, 14, QRect(332, 232, 332, 232)}, {1000, 700, 33, 19, QRect(664, 348, 166, 116)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.layout) + "/" + std::to_string(c.pane));
        area->setFixedSize(c.w, c.h);
        ASSERT_TRUE(WaitFor([&] { return area->size() == QSize(c.w, c.h); }));
        Click(Live(), ("Image_Screen" + std::to_string(c.layout)).c_str());
        EXPECT_EQ(Live()->Panes().LayoutMode, c.layout);
        EXPECT_EQ(Pane(c.pane)->Frame->geometry(), c.place);
    }
    // The button of the layout shown changes nothing.
    Pane(0)->Frame->setGeometry(1, 2, 3, 4);
    Click(Live(), "Image_Screen33");
    EXPECT_EQ(Pane(0)->Frame->geometry(), QRect(1, 2, 3, 4));
    EXPECT_TRUE(Find<QToolButton>(Live(), "Image_Screen33")->isChecked());
}

TEST_F(LiveViewEndToEnd, ThePinyinSearchFindsLevelTwoCharactersInTheShownTree) {
    StartClient();
    auto* search = Find<QComboBox>(Live(), "RzComboBox_Search");
    ASSERT_TRUE(WaitFor([&] { return ChannelNode(1) != nullptr; }));
    search->setEditText("xl");
    ASSERT_GE(search->count(), 1);
    int entry = search->findText(QString::fromUtf8("鑫璐录像机"));
    ASSERT_GE(entry, 0);
    emit search->activated(entry);
    EXPECT_EQ(Tree("RzTreeView_Remote")->currentItem()->text(0), QString::fromUtf8("鑫璐录像机"));
    // Capitals find the same; the preview-group page searches its own tree.
    search->setEditText("XLLXJ");
    EXPECT_GE(search->findText(QString::fromUtf8("鑫璐录像机")), 0);
    Click(Live(), "Image_12");
    search->setEditText("xl");
    EXPECT_LT(search->findText(QString::fromUtf8("鑫璐录像机")), 0);
}

}  // namespace
