/*
 * Drives the main window with Qt's test tools and checks its fixed layout, its focus order and how
 * its three buttons open the editor windows. The fixture shows one main window per test, and each
 * test presses buttons on it by object name. The tests expect each editor to be a parentless,
 * modeless top-level window that is reused while open and rebuilt after it closes. They also
 * expect the program to keep running after the main window closes, for as long as an editor stays
 * open.
 */
#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "knowledge/kbed.h"
#include "locations/locs.h"
#include "personality/memoryed.h"
#include "shell/qvmain.h"
#include "window_test.h"

namespace qv {
namespace {

class WindowFlow : public test::WindowTest {
protected:
    void SetUp() override { main.show(); }
    QVMain main;
};

TEST_F(WindowFlow, MainWindowLayout)
{
    EXPECT_EQ(main.windowTitle(), QStringLiteral("V.E.M.I. Quorvane"));
    EXPECT_EQ(main.size(), QSize(396, 366));
    const struct {
        const char *name;
        const char *caption;
        QRect geometry;
    } buttons[] = {{"Command1", "Edit Locations", {4, 4, 185, 38}},
                   {"Command3", "Edit Knowledge Base", {4, 42, 185, 38}},
                   {"Command2", "Edit Personality", {4, 80, 185, 38}}};
    for (const auto &b : buttons) {
        QPushButton *button = Find<QPushButton>(&main, b.name);
        EXPECT_EQ(button->text(), QString::fromLatin1(b.caption));
        EXPECT_EQ(button->geometry(), b.geometry) << b.name;
        EXPECT_FALSE(button->isDefault());
    }
    main.resize(700, 600);  // the buttons keep their places and sizes
    for (const auto &b : buttons)
        EXPECT_EQ(Find<QPushButton>(&main, b.name)->geometry(), b.geometry);
    QApplication::setActiveWindow(&main);
    QPushButton *first = Find<QPushButton>(&main, "Command1");
    first->setFocus();
    // Tab order follows the names, not the screen: Command3 sits second at y 42, but focus goes
    // from Command1 to Command2 (y 80) first.
    EXPECT_EQ(first->nextInFocusChain()->objectName(), QStringLiteral("Command2"));
    EXPECT_EQ(first->nextInFocusChain()->nextInFocusChain()->objectName(),
              QStringLiteral("Command3"));
}

TEST_F(WindowFlow, EachButtonOpensItsEditorOnceModelessWithoutOwner)
{
    const struct {
        const char *button;
        std::function<QWidget *()> window;
        const char *caption;
        QSize size;
    } editors[] = {
        {"Command1", [&] { return test::WindowOf(main.LocsEditor()); }, "Locations", {490, 341}},
        {"Command2",
         [&] { return test::WindowOf(main.MemoryEditor()); },
         "Personality Editor",
         {555, 435}},
        {"Command3",
         [&] { return test::WindowOf(main.KBEditor()); },
         "Knowledge Base Editor",
         {531, 418}},
    };
    for (const auto &e : editors) {
        // Editors are tried in the order Command1, Command2, Command3, so any one left open stays
        // visible during the later rounds.
        Press(&main, e.button);
        QWidget *window = e.window();
        ASSERT_NE(window, nullptr) << e.button;
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->parentWidget(), nullptr);
        EXPECT_FALSE(window->isModal());
        EXPECT_EQ(window->windowTitle(), QString::fromLatin1(e.caption));
        EXPECT_EQ(window->size(), e.size);

        Press(&main, e.button);  // a second press brings the same window forward
        EXPECT_EQ(e.window(), window);

        window->close();
        // Closing only posts the deletion, so the DeferredDelete events are delivered here before
        // checking that the editor getter reports null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(e.window(), nullptr);

        Press(&main, e.button);  // and after closing, a fresh window opens
        ASSERT_NE(e.window(), nullptr);
        EXPECT_TRUE(e.window()->isVisible());
    }
    EXPECT_TRUE(main.isVisible());
}

TEST_F(WindowFlow, ClosingTheMainWindowLeavesEditorsOpenUntilTheLastCloses)
{
    Press(&main, "Command3");
    QWidget *editor = test::WindowOf(main.KBEditor());
    ASSERT_NE(editor, nullptr);
    bool editorStayedOpen = false;
    // Timers fire only once exec starts the event loop, so the close runs inside the loop where
    // closing the last window can end it.
    QTimer::singleShot(0, &main, [&] {
        main.close();
        // The timer is parented to the editor, so it is dropped if the editor is destroyed before
        // it fires.
        QTimer::singleShot(10, editor, [&] {
            editorStayedOpen = editor->isVisible();
            editor->close();  // the last window: the program ends
        });
    });
    // Watchdog: if closing the last window never ends the loop, exec returns 99 after five seconds
    // and the check below fails instead of the test hanging.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });  // it did not end
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(editorStayedOpen);
}

}  // namespace
}  // namespace qv
