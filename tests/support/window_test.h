#pragma once

// The fixture of the tests that drive real windows.

#include <gtest/gtest.h>

#include <QString>
#include <QWidget>

#include <optional>
#include <ostream>
#include <source_location>
#include <string>

#include "test_support.h"
#include "widget_support.h"

namespace qv::test {

// A test of real windows: the program folder in a temporary place while it
// runs, every message caught in `messages` instead of shown in a box (with
// `onMessage` called at each), and no answer for the file dialog left over at
// its end.
//
// A control that cannot be found fails the test at the line that looked for
// it and ends the test with MissingControl, before any null pointer is used.
class WindowTest : public testing::Test, protected MessageCatcher {
protected:
    // Fails the test when answers given to the file dialog were never used,
    // and uses them up so that none reaches the next test. A fixture that
    // overrides TearDown calls this one last.
    void TearDown() override;

    // The control of type T named `name` below `root`.
    template <class T>
    static T *Find(const QWidget *root, const QString &name,
                   std::source_location at = std::source_location::current());
    // Clicks the button named `name` below `root` with the left mouse button.
    static void Press(const QWidget *root, const QString &name,
                      std::source_location at = std::source_location::current());
    // Presses the button with the file dialog answering `answer` (std::nullopt
    // stands for Cancel), and fails the test when the press showed no dialog.
    static void PressWithAnswer(const QWidget *root, const QString &name,
                                std::optional<std::string> answer,
                                std::source_location at = std::source_location::current());

    ProgramFolderFixture folder;

private:
    static void FailAt(const std::source_location &at, const std::string &what);
};

template <class T>
T *WindowTest::Find(const QWidget *root, const QString &name, std::source_location at)
{
    try {
        return FindControl<T>(root, name);
    } catch (const MissingControl &missing) {
        FailAt(at, missing.what());
        throw;
    }
}

// How GoogleTest shows a caught message.
void PrintTo(const Message &message, std::ostream *out);

}  // namespace qv::test
