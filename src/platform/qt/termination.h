#pragma once

#include <functional>

namespace vellora::qt {

// SIGTERM and SIGINT end the event loop through `quit` on the main thread instead of killing the process,
// so the web view's storage is flushed (a session logout or `kill` must not lose the portal's data).
void QuitOnTerminationSignals(std::function<void()> quit);

}  // namespace vellora::qt
