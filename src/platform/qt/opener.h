#pragma once

#include "diagnostics.h"

namespace vellora::qt {

// Opens addresses with the desktop's default handler (xdg-open on Linux). When VELLORA_OPENER_COMMAND names a
// program, that program is started with the address as its only argument instead (integration tests record
// with it). Either way the program inherits none of the shell's open files.
class SystemOpener final : public Opener {
public:
    std::optional<std::string> Open(const std::string& url) override;
};

}  // namespace vellora::qt
