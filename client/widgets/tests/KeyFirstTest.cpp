// The keys a window takes before the widget with the keyboard, and what a
// text box keeps for itself.

#include "client/core/tests/CoreTestSupport.h"
#include "client/widgets/Unit_Handler_KeyFirst.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

using namespace Client;

namespace {

using Route = TKeyFirst::Route;

// Checks the routing decision alone: no window is shown and no event is sent, RouteOf is just
// asked about a widget and a key.
TEST(KeyFirst, EachKeyTakesItsRouteByTheWidgetWithTheKeyboard) {
    ClientTest::EnsureApp();
    QTreeWidget tree;
    QComboBox search;
    search.setEditable(true);
    QLineEdit plain, matched;
    // The completer is a child of the box and is deleted with it. It is the only difference from
    // plain, and it turns the up and down arrows from shared keys into the box's own.
    matched.setCompleter(new QCompleter(QStringList{"a"}, &matched));
    QSpinBox spin;
    QPlainTextEdit lines;
    // The same key changes route with its target. Up is shared for the tree and the plain box, but
    // belongs to the spin box, which steps its value with it. In the editable combo box, A with or
    // without Shift is typing, while Alt+P and Ctrl+5 go to the window. The releases listed are
    // shared even where the press is not, as with Left in the combo box.
    const struct {
        QWidget* target;
        int key;
        Qt::KeyboardModifiers modifiers;
        Route route;
        QEvent::Type type = QEvent::KeyPress;
    } cases[] = {
        {&tree, Qt::Key_Up, Qt::NoModifier, Route::Shared},
        {&tree, Qt::Key_Right, Qt::ShiftModifier, Route::Shared},
        {&tree, Qt::Key_Home, Qt::NoModifier, Route::Window},
        {&tree, Qt::Key_A, Qt::NoModifier, Route::Window},
        {&tree, Qt::Key_A, Qt::NoModifier, Route::Shared, QEvent::KeyRelease},
        {&search, Qt::Key_Left, Qt::NoModifier, Route::Widget},
        {&search, Qt::Key_Right, Qt::NoModifier, Route::Widget},
        {&search, Qt::Key_Left, Qt::ShiftModifier, Route::Widget},
        {&search, Qt::Key_Left, Qt::NoModifier, Route::Shared, QEvent::KeyRelease},
        {&search, Qt::Key_Down, Qt::NoModifier, Route::Widget},
        {&search, Qt::Key_Return, Qt::NoModifier, Route::Widget},
        {&search, Qt::Key_A, Qt::NoModifier, Route::Widget},
        {&search, Qt::Key_A, Qt::ShiftModifier, Route::Widget},
        {&search, Qt::Key_P, Qt::AltModifier, Route::Window},
        {&search, Qt::Key_5, Qt::ControlModifier, Route::Window},
        {&plain, Qt::Key_Up, Qt::NoModifier, Route::Shared},
        {&plain, Qt::Key_Backspace, Qt::NoModifier, Route::Widget},
        {&matched, Qt::Key_Down, Qt::NoModifier, Route::Widget},
        {&spin, Qt::Key_Up, Qt::NoModifier, Route::Widget},
        {&lines, Qt::Key_Down, Qt::NoModifier, Route::Widget},
        {&lines, Qt::Key_Left, Qt::NoModifier, Route::Widget},
    };
    for (const auto& c : cases) {
        QKeyEvent key(c.type, c.key, c.modifiers);
        EXPECT_EQ(TKeyFirst::RouteOf(c.target, key), c.route)
            << c.target->metaObject()->className() << " key " << c.key << " modifiers " << c.modifiers << " " << c.type;
    }
}

// A real window with a tree, a text box and a key handler that notes each key it is offered. The
// tests read seen to learn whether the window was asked, and the widgets' own state to learn
// whether the key also reached them.
class KeyFirstWindow : public ::testing::Test {
protected:
    KeyFirstWindow() {
        auto* column = new QVBoxLayout(&window);
        tree = new QTreeWidget(&window);
        for (const char* text : {"一", "二", "三"})
            tree->addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(text)}));
        // Starts on the middle row, so that a step up or down has somewhere to go.
        tree->setCurrentItem(tree->topLevelItem(1));
        box = new QLineEdit("ab", &window);
        column->addWidget(tree);
        column->addWidget(box);
        // The window's hot keys: the arrows and F2.
        new TKeyFirst(&window, [this](QKeyEvent* key) {
            // Noted before the decision, so seen also holds keys the window was offered but did
            // not take.
            seen.push_back(key->key());
            // Qt numbers the arrow keys in a row as Left, Up, Right, Down, so this range covers
            // exactly those four.
            return key->key() == Qt::Key_F2 || (key->key() >= Qt::Key_Left && key->key() <= Qt::Key_Down);
        });
    }

    void Press(QWidget* target, int key, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        // Sent directly to the target and handled before the call returns, so the checks can
        // follow at once and the target does not need the keyboard focus.
        QApplication::sendEvent(target, &press);
    }

    // The application comes before the window.
    bool appReady = (ClientTest::EnsureApp(), true);
    QWidget window;
    QTreeWidget* tree = nullptr;
    QLineEdit* box = nullptr;
    std::vector<int> seen;
};

TEST_F(KeyFirstWindow, TheWindowSeesATreesArrowsFirstAndTheTreeStillMoves) {
    // Has to be shown first: as the end of this test checks, a hidden window takes no keys.
    window.show();
    Press(tree, Qt::Key_Down);
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Down}));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(2)) << "the tree lost an arrow the window saw";
    // A key the window takes stays the window's; one it leaves goes on.
    Press(tree, Qt::Key_F2);
    // The handler sees Home but returns false for it, so the tree gets it and jumps to its first
    // row.
    Press(tree, Qt::Key_Home);
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Down, Qt::Key_F2, Qt::Key_Home}));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(0));

    seen.clear();
    // The caret starts behind "ab"; Left takes it to 1, and the x typed there gives "axb".
    box->setCursorPosition(2);
    Press(box, Qt::Key_Left);
    EXPECT_EQ(box->cursorPosition(), 1);
    Press(box, Qt::Key_X, "x");
    EXPECT_EQ(box->text(), "axb");
    EXPECT_TRUE(seen.empty()) << "the window saw the caret's keys or the typing";

    window.hide();
    // Up is one of the window's hot keys and would be noted if the window were visible.
    Press(tree, Qt::Key_Up);
    EXPECT_TRUE(seen.empty()) << "a hidden window took a key";
}

}  // namespace
