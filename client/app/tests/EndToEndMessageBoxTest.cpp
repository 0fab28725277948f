// Questions and message boxes read well wherever they open: their text
// stands out from their face, whatever style sheet the window they are
// opened from (or the widget inside it they hang from) carries, since a
// style sheet reaches every widget below its own, separate windows too.

#include "client/app/tests/EndToEndSupport.h"
#include "client/lib/ZorvikWithUIUtility.h"
#include "client/widgets/Unit_Form_CommonDialog.h"

#include <QDialog>
#include <QMessageBox>

#include <set>
#include <vector>

namespace {

using namespace Client;
using namespace ClientEndToEnd;

const QString kQuestion = QString::fromUtf8("通道正在录像，关闭播放将关闭录像");

// The window first, then one widget of it for every other chain of style
// sheets that reaches a widget from above: a box hung from any widget of
// the window meets one of these chains.
std::vector<QWidget*> Owners(QWidget* window) {
    std::vector<QWidget*> owners;
    std::set<QString> chains;
    std::vector<QWidget*> widgets = {window};
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->window() == window->window()) widgets.push_back(child);
    for (QWidget* widget : widgets) {
        QString chain;
        for (QWidget* up = widget; up; up = up->parentWidget()) chain += up->styleSheet() + QChar(0x1f);
        if (chains.insert(chain).second) owners.push_back(widget);
    }
    return owners;
}

// Answers the next question box named name with Cancel once its text was
// found readable.
void ReadAndCancel(const char* name) {
    OnModal(
        name,
        [](QWidget* box) {
            ExpectReadable(box, kQuestion);
            qobject_cast<QDialog*>(box)->reject();
        },
        5000, true);
}

class MessageBoxEndToEnd : public EndToEnd {};

TEST_F(MessageBoxEndToEnd, QuestionsFromTheLivePlaybackAndMapWindowsAreReadableWhereverTheyHang) {
    StartClient();
    struct Window {
        const char* button;
        int module;
    } windows[] = {
        {"Image_RealPlay", TMainLogic::RealPlay}, {"Image_RePlay", TMainLogic::RePlay}, {"Image_Map", TMainLogic::Map}};
    for (const Window& w : windows) {
        SCOPED_TRACE(w.button);
        // The map offers its help while it has no map.
        if (w.module == TMainLogic::Map) OnModal("TForm_MapHelp", [](QWidget* help) { Click(help, "RzBmpButton_OK"); });
        Click(Main(), w.button);
        QWidget* window = Module(w.module);
        ASSERT_NE(window, nullptr);
        // What the window's own style sheet reaches: even a box without a
        // style of its own reads well over it.
        QMessageBox plain(QMessageBox::Question, QString(), kQuestion, QMessageBox::Ok, window);
        plain.setObjectName("PlainBox");
        plain.show();
        ExpectReadable(&plain, kQuestion);
        plain.hide();
        // The client's two kinds of question, from every chain of style sheets.
        const std::vector<QWidget*> owners = Owners(window);
        for (QWidget* owner : owners) {
            SCOPED_TRACE(owner->objectName().toStdString() + " " + owner->metaObject()->className());
            ReadAndCancel("AskOkCancel");
            EXPECT_FALSE(Lib::AskOkCancel(owner, QString(), kQuestion));
            ReadAndCancel("TForm_CommonDialog");
            EXPECT_EQ(ShowCommonDialog(owner, QString::fromUtf8("提示"), kQuestion), TForm_CommonDialog::kCancel);
        }
    }
}

}  // namespace
