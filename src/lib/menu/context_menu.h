#pragma once

#include <string>
#include <vector>

namespace vellora::menu {

// What the page offers under the pointer when the context menu is asked for.
struct ContextMenuRequest {
    bool can_cut = false;
    bool can_copy = false;
    bool can_paste = false;
    bool can_select_all = false;
    bool on_link = false;
};

enum class ContextAction { Cut, Copy, Paste, SelectAll, CopyLinkAddress };

struct ContextEntry {
    bool separator = false;
    ContextAction action = ContextAction::Cut;
    std::string label;  // "&" marks the access key
    bool enabled = true;
};

// The page's context menu: the editing items and, on a link, its address. Nothing of the engine's own menu
// (no page source, no "save page", which would write whatever personal data is on screen into a file).
std::vector<ContextEntry> PageContextMenu(const ContextMenuRequest& request);

}  // namespace vellora::menu
