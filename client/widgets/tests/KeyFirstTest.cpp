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

TEST(KeyFirst, EachKeyTakesItsRouteByTheWidgetWithTheKeyboard) {
    ClientTest::EnsureApp();
    QTreeWidget tree;
    QComboBox search;
    search.setEditable(true);
    QLineEdit plain, matched;
    matched.setCompleter(new QCompleter(QStringList{"a"}, &matched));
    QSpinBox spin;
    QPlainTextEdit lines;
    const struct {
        QWidget* target;
        int key;
        Qt::KeyboardModifiers modifiers;
        Route route;
    } cases[] = {
        {&tree, Qt::Key_Up, Qt::NoModifier, Route::Window},
        {&tree, Qt::Key_A, Qt::NoModifier, Route::Window},
        {&search, Qt::Key_Left, Qt::NoModifier, Route::Shared},
        {&search, Qt::Key_Right, Qt::NoModifier, Route::Shared},
        {&search, Qt::Key_Down, Qt::NoModifier, Route::Widget},
        {&search, Qt::Key_Return, Qt::NoModifier, Route::Widget},
        {&search, Qt::Key_A, Qt::NoModifier, Route::Widget},
        {&search, Qt::Key_A, Qt::ShiftModifier, Route::Widget},
        {&search, Qt::Key_P, Qt::AltModifier, Route::Window},
        {&search, Qt::Key_5, Qt::ControlModifier, Route::Window},
        {&plain, Qt::Key_Up, Qt::NoModifier, Route::Window},
        {&plain, Qt::Key_Backspace, Qt::NoModifier, Route::Widget},
        {&matched, Qt::Key_Down, Qt::NoModifier, Route::Widget},
        {&spin, Qt::Key_Up, Qt::NoModifier, Route::Widget},
        {&lines, Qt::Key_Down, Qt::NoModifier, Route::Widget},
        {&lines, Qt::Key_Left, Qt::NoModifier, Route::Shared},
    };
    for (const auto& c : cases) {
        QKeyEvent key(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(TKeyFirst::RouteOf(c.target, key), c.route)
            << c.target->metaObject()->className() << " key " << c.key << " modifiers " << c.modifiers;
    }
}

class KeyFirstWindow : public ::testing::Test {
protected:
    KeyFirstWindow() {
        auto* column = new QVBoxLayout(&window);
        tree = new QTreeWidget(&window);
        for (const char* text : {"一", "二", "三"})
            tree->addTopLevelItem(new QTreeWidgetItem({QString::fromUtf8(text)}));
        tree->setCurrentItem(tree->topLevelItem(1));
        box = new QLineEdit("ab", &window);
        column->addWidget(tree);
        column->addWidget(box);
        // The window's hot keys: the arrows.
        new TKeyFirst(&window, [this](QKeyEvent* key) {
            seen.push_back(key->key());
            return key->key() >= Qt::Key_Left && key->key() <= Qt::Key_Down;
        });
    }

    void Press(QWidget* target, int key, const QString& text = QString()) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
    }

    // The application comes before the window.
    bool appReady = (ClientTest::EnsureApp(), true);
    QWidget window;
    QTreeWidget* tree = nullptr;
    QLineEdit* box = nullptr;
    std::vector<int> seen;
};

TEST_F(KeyFirstWindow, TheWindowTakesATreesArrowsAndSharesATextBoxsCursorKeys) {
    window.show();
    Press(tree, Qt::Key_Down);
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Down}));
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1)) << "the tree moved on a key the window took";
    // A key the window leaves goes on to the tree.
    Press(tree, Qt::Key_End);
    EXPECT_EQ(tree->currentItem(), tree->topLevelItem(2));

    seen.clear();
    box->setCursorPosition(2);
    Press(box, Qt::Key_Left);
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Left}));
    EXPECT_EQ(box->cursorPosition(), 1);
    Press(box, Qt::Key_X, "x");
    EXPECT_EQ(box->text(), "axb");
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Left}));

    window.hide();
    seen.clear();
    Press(tree, Qt::Key_Up);
    EXPECT_TRUE(seen.empty()) << "a hidden window took a key";
}

}  // namespace
