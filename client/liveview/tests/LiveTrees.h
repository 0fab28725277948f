#pragma once
// The live view's trees without the window, for the handlers that work
// through them: four panes, the five tree views, the search box and the
// tree menus, filled from the fixture's lists. Layouts asked for are kept
// and applied; questions are answered with answer.

#include "client/liveview/tests/LiveViewSupport.h"

#include "client/liveview/Unit_Handler_RTVContextList.h"
#include "client/liveview/Unit_Handler_RTVTour.h"
#include "client/liveview/Unit_Handler_RealPlayDialogs.h"
#include "client/liveview/Unit_Handler_RealPlayTrees.h"

#include <QWidget>

#include <string>
#include <vector>

class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace ClientTest {

class LiveTrees {
public:
    // Places the fixture's recorder in its branch first.
    explicit LiveTrees(LiveFixture& f);

    // The node of kind (a TMyTree node kind) and ID in tree which; nil when none.
    QTreeWidgetItem* Node(int which, int kind, const std::string& id);
    // Selects pane i and plays channel of the fixture's recorder in it, connected.
    void PlayConnected(int i, const std::string& channel);

    QWidget area;
    QWidget owner;
    Client::TRTVContextList panes;
    Client::TRTVTour tours;
    Client::TRealPlayDialogs dialogs;
    bool answer = true;
    Client::TRealPlayTrees::Question ask;
    Client::TRealPlayTrees trees;
    QTreeWidget* views[Client::TRealPlayTrees::TreeCount] = {};
    QComboBox* search = nullptr;
    std::vector<int> layouts;
};

}  // namespace ClientTest
