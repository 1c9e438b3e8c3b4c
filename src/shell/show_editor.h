#pragma once

// Opens an editor window: the editor object is made at its first opening and
// kept for the rest of the run; its window is made anew, loaded and shown
// whenever it is not open, and only brought to the front while it is.

#include <QWidget>

#include <memory>

namespace qv {

// Editor needs: QWidget *Window() const (the open window or nullptr) and
// void Open() (make the window and its controls, run the load step, show it).
template <class Editor>
void ShowEditor(std::unique_ptr<Editor> &editor)
{
    if (!editor) editor = std::make_unique<Editor>();
    if (QWidget *window = editor->Window()) {
        if (window->isMinimized()) window->showNormal();
        window->raise();
        window->activateWindow();
        return;
    }
    editor->Open();
}

}  // namespace qv
