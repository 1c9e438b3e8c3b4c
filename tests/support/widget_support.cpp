/*
 * Sends every message the program shows into the live MessageCatcher's list, and builds the text
 * of the MissingControl error for a control that is not found.
 */
#include "widget_support.h"

#include <string>

#include "services/message.h"

namespace qv::test {

MessageCatcher::MessageCatcher()
{
    // The sink holds `this`, so the destructor clears it before the catcher goes away.
    SetMessageSinkForTesting([this](const QString &text, const QString &title) {
        messages.push_back({text, title});
        if (onMessage) onMessage();
    });
}

MessageCatcher::~MessageCatcher() { SetMessageSinkForTesting(nullptr); }

void ThrowMissingControl(const QWidget *root, const char *className, const QString &name)
{
    const std::string what =
        std::string("no ") + className + " named \"" + name.toStdString() + "\"";
    if (!root) throw MissingControl(what + ": there is no window to look in");
    // The message names the top-level window of `root`, e.g. no QPushButton named "Save" in the
    // window "Editor".
    const std::string window = root->window()->windowTitle().toStdString();
    throw MissingControl(what + " in the window \"" + window + "\"");
}

}  // namespace qv::test
