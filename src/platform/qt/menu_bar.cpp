/*
 * Connects the toolkit-neutral menu and window interfaces to the Qt window and web page.
 * InstallMenuBar turns the model into Qt actions: standard items go to PerformStandard, custom
 * ones report their id to a shared callback. The window and page are fetched from the shell at
 * each use and checked for null, since either may be missing. The actions keep a reference to the
 * shell, so it must outlive the window that carries them.
 */
#include "menu_bar.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QWebEnginePage>
#include <utility>

#include "main_window.h"
#include "shell.h"
#include "shell_page.h"

namespace vellora::qt {
namespace {

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// The shortcuts the platform's own items carry.
QKeySequence StandardShortcut(menu::StandardItem item) {
    using menu::StandardItem;
    switch (item) {
        case StandardItem::Undo:
            return QKeySequence(QKeySequence::Undo);
        case StandardItem::Redo:
            return QKeySequence(QKeySequence::Redo);
        case StandardItem::Cut:
            return QKeySequence(QKeySequence::Cut);
        case StandardItem::Copy:
            return QKeySequence(QKeySequence::Copy);
        case StandardItem::Paste:
            return QKeySequence(QKeySequence::Paste);
        case StandardItem::SelectAll:
            return QKeySequence(QKeySequence::SelectAll);
        case StandardItem::ToggleFullScreen:
            return QKeySequence(QKeySequence::FullScreen);
        // Items without a shortcut here, such as Quit or Minimize, get an empty sequence, which
        // leaves the action without one.
        default:
            return {};
    }
}

// Works in two stages: the first switch handles quitting and the page's editing actions, which
// need no window, and the second handles items that change the window. Quit therefore still works
// when the window is gone.
void PerformStandard(Shell& shell, menu::StandardItem item) {
    using menu::StandardItem;
    MainWindow* window = shell.window();
    QWebEnginePage* page = shell.page();
    auto trigger = [page](QWebEnginePage::WebAction action) {
        if (page != nullptr) page->triggerAction(action);
    };
    switch (item) {
        case StandardItem::Quit:
            shell.Quit(0);
            return;
        case StandardItem::Undo:
            return trigger(QWebEnginePage::Undo);
        case StandardItem::Redo:
            return trigger(QWebEnginePage::Redo);
        case StandardItem::Cut:
            return trigger(QWebEnginePage::Cut);
        case StandardItem::Copy:
            return trigger(QWebEnginePage::Copy);
        case StandardItem::Paste:
            return trigger(QWebEnginePage::Paste);
        case StandardItem::SelectAll:
            return trigger(QWebEnginePage::SelectAll);
        default:
            break;
    }
    if (window == nullptr) return;
    switch (item) {
        case StandardItem::ToggleFullScreen:
            // Toggles only the full-screen bit: a maximized window goes full screen and comes back
            // maximized.
            window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
            return;
        case StandardItem::Minimize:
            window->showMinimized();
            return;
        case StandardItem::Maximize:
            window->showMaximized();
            return;
        case StandardItem::CloseWindow:
            window->close();  // the window's close handling hides it
            return;
        default:
            return;
    }
}

}  // namespace

// Only "main" is known, and both window and page must exist. The returned pointer is this object
// itself, so the caller does not own it.
WindowControl* ShellWindows::Find(std::string_view label) {
    if (label != "main" || shell_.window() == nullptr || shell_.page() == nullptr) return nullptr;
    return this;
}

// The window is checked again here and in the methods below, because it may have gone since Find
// succeeded. An empty result means success.
std::optional<std::string> ShellWindows::Show() {
    if (shell_.window() == nullptr) return std::string("the window is gone");
    shell_.window()->show();
    return std::nullopt;
}

std::optional<std::string> ShellWindows::Hide() {
    if (shell_.window() == nullptr) return std::string("the window is gone");
    shell_.window()->hide();
    return std::nullopt;
}

std::optional<std::string> ShellWindows::Unminimize() {
    MainWindow* window = shell_.window();
    if (window == nullptr) return std::string("the window is gone");
    // Clears only the minimized bit, so a window that was maximized before returns maximized.
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    return std::nullopt;
}

std::optional<std::string> ShellWindows::Focus() {
    MainWindow* window = shell_.window();
    if (window == nullptr) return std::string("the window is gone");
    // Raising changes the stacking order and activating asks for keyboard focus. Neither shows a
    // hidden window, so Show has to come first.
    window->raise();
    window->activateWindow();
    return std::nullopt;
}

std::optional<std::string> ShellWindows::EvaluateScript(const std::string& script) {
    if (shell_.page() == nullptr) return std::string("the page is gone");
    // The script runs asynchronously and its result is dropped; success here means it was handed
    // to the page, not that it ran without an error.
    shell_.page()->runJavaScript(ToQString(script));
    return std::nullopt;
}

void ShellApp::Exit(int code) {
    shell_.Quit(code);
}

std::optional<std::string> InstallMenuBar(Shell& shell, const std::vector<menu::Submenu>& model,
                                          std::function<void(const std::string&)> on_custom) {
    MainWindow* window = shell.window();
    if (window == nullptr) return std::string("there is no window to carry the menu bar");
    auto* bar = new QMenuBar(window);
    // One shared copy of the callback serves all custom items and lives as long as an action's
    // connection still holds it.
    auto handler = std::make_shared<std::function<void(const std::string&)>>(std::move(on_custom));
    for (const auto& submenu : model) {
        QMenu* qmenu = bar->addMenu(ToQString(submenu.title));
        for (const auto& entry : submenu.entries) {
            if (entry.kind == menu::MenuEntry::Kind::Separator) {
                qmenu->addSeparator();
                continue;
            }
            QAction* action = qmenu->addAction(ToQString(entry.label));
            action->setEnabled(entry.enabled);
            if (entry.kind == menu::MenuEntry::Kind::Standard) {
                action->setShortcut(StandardShortcut(entry.standard));
                // Copied out of the model, because the action can fire long after the caller's
                // model is gone.
                const menu::StandardItem item = entry.standard;
                // Using the window as context ends the connection when the window is destroyed.
                QObject::connect(action, &QAction::triggered, window,
                                 [&shell, item] { PerformStandard(shell, item); });
                continue;
            }
            // The id doubles as the Qt object name, so an action can be looked up by it.
            action->setObjectName(ToQString(entry.id));
            if (entry.accelerator) {
                // A combination the toolkit cannot read is dropped; the item stays.
                QKeySequence keys = QKeySequence::fromString(ToQString(entry.accelerator->PortableText()),
                                                             QKeySequence::PortableText);
                // Text that cannot be read may give an empty sequence or one whose first key is
                // unknown, so both are tested.
                if (!keys.isEmpty() && keys[0] != QKeyCombination(Qt::Key_unknown)) action->setShortcut(keys);
            }
            const std::string id = entry.id;
            QObject::connect(action, &QAction::triggered, window, [handler, id] { (*handler)(id); });
        }
    }
    // Installed last, so the window receives a complete bar; it takes ownership and deletes a bar
    // set earlier.
    window->setMenuBar(bar);
    return std::nullopt;
}

}  // namespace vellora::qt
