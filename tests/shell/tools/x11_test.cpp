// Test helper for what xdotool cannot do without a window manager:
//
//   vellora-x11-test close <window id>   asks the window to close the way a window manager does
//                                        (WM_DELETE_WINDOW)
//   vellora-x11-test tray-owner          exits 0 when a tray host owns the system tray selection of the
//                                        default screen (_NET_SYSTEM_TRAY_S<n>), 1 otherwise
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Close(Display* display, const char* id) {
    const Window window = std::strtoul(id, nullptr, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return 0;
}

int TrayOwner(Display* display) {
    const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.c_str(), False);
    return XGetSelectionOwner(display, selection) != None ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const bool close = argc == 3 && std::strcmp(argv[1], "close") == 0;
    const bool tray = argc == 2 && std::strcmp(argv[1], "tray-owner") == 0;
    if (!close && !tray) {
        std::fprintf(stderr, "usage: vellora-x11-test close <window id> | tray-owner\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "vellora-x11-test: cannot open display\n");
        return 3;
    }
    const int code = close ? Close(display, argv[2]) : TrayOwner(display);
    XCloseDisplay(display);
    return code;
}
