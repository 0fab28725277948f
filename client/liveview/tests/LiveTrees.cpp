/*
 * Builds the live view's trees, panes, search box and menus without the window, so that handlers
 * can be tested through them. The constructor places the recorder in its branch, lays out four
 * panes, attaches the views and then loads the trees. Tests look nodes up with Node and start a
 * pane with PlayConnected.
 */
#include "client/liveview/tests/LiveTrees.h"

#include "client/liveview/Unit_Handler_RTVContext.h"

#include <QComboBox>
#include <QCompleter>
#include <QTreeWidget>

using namespace Client;

namespace ClientTest {

namespace {

// Lets the branch be set inside the initializer list, before the members built from Info.
LiveFixture& Placed(LiveFixture& f) {
    f.PlaceInBranch();
    return f;
}

}  // namespace

LiveTrees::LiveTrees(LiveFixture& f)
    : panes(*Placed(f).Info),
      ask([this](const std::string&, const std::string&) { return answer; }),
      trees(*f.Info, panes, tours, dialogs, ask) {
    area.resize(1000, 700);
    panes.Init(&area, nullptr);
    panes.GroupDelayMs = 0;
    panes.Layout(4);
    for (int i = 0; i < TRealPlayTrees::TreeCount; ++i) {
        views[i] = new QTreeWidget(&owner);
        trees.Attach(i, views[i]);
    }
    search = new QComboBox(&owner);
    search->setEditable(true);
    auto* matches = new QCompleter(search->model(), search);
    matches->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    search->setCompleter(matches);
    trees.AttachSearch(search, matches);
    trees.BuildMenus(&owner);
    trees.SetLayout = [this](int n) {
        layouts.push_back(n);
        panes.Layout(n);
    };
    trees.Load();
    trees.SetCurrent(TRealPlayTrees::TreeRemote);
}

QTreeWidgetItem* LiveTrees::Node(int which, int kind, const std::string& id) {
    for (QTreeWidgetItem* node : trees.Tree(which).AllNodes())
        if (TMyTree::StateIndex(node) == kind && TMyTree::NodeID(node) == id) return node;
    // An ID counts as found only together with its kind.
    return nullptr;
}

void LiveTrees::PlayConnected(int i, const std::string& channel) {
    panes.SelectPane(i);
    panes.Items(i)->PlayChannel("H1", channel);
    // Set by hand, because the fixture's control sends no start report.
    panes.Items(i)->Play->Connected = true;
}

}  // namespace ClientTest
