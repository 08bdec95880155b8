/*
 * Raises the window labelled main, and does nothing when the registry has no such window.
 */
#include "menu/window_control.h"

namespace vellora {

void BringToFront(WindowRegistry& windows) {
    if (WindowControl* window = windows.Find("main")) {
        (void)window->Show();
        (void)window->Unminimize();
        (void)window->Focus();
    }
}

}  // namespace vellora
