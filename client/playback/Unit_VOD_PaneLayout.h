#pragma once
// The pane layout the operator picks: the control bar's layout buttons
// (named "RzBmpButton_Screen<count>", the one in use checked) and the keys
// Ctrl+1 to Ctrl+7 for the first seven layouts. The panes follow their
// host's size while the main window allows it.
//
// GUI thread.

#include <Qt>

class QWidget;

namespace Client {

class TPublicInfo;
class TVODContextList;

class TVODPaneLayout {
public:
    // bar holds the layout buttons. GUI thread.
    TVODPaneLayout(TVODContextList& panes, const TPublicInfo& info, QWidget& bar);

    // Shows count panes; nothing when they are shown already. GUI thread.
    void Set(int count);
    // A layout key; false when key is none. GUI thread.
    bool Key(int key, Qt::KeyboardModifiers modifiers);
    // The panes' host has a new size. GUI thread.
    void HostResized();

private:
    TVODContextList& panes_;
    const TPublicInfo& info_;
    QWidget& bar_;
};

}  // namespace Client
