/*
 * Builds the page's context menu as a list of entries, with the enabled states copied from the
 * request and a link group appended only when the pointer is on a link.
 */
#include "menu/context_menu.h"

namespace vellora::menu {

std::vector<ContextEntry> PageContextMenu(const ContextMenuRequest& request) {
    // In a separator entry, Cut only fills the action field.
    std::vector<ContextEntry> entries = {
        {false, ContextAction::Cut, "Cu&t", request.can_cut},
        {false, ContextAction::Copy, "&Copy", request.can_copy},
        {false, ContextAction::Paste, "&Paste", request.can_paste},
        {true, ContextAction::Cut, {}, true},
        {false, ContextAction::SelectAll, "Select &All", request.can_select_all},
    };
    if (request.on_link) {
        entries.push_back({true, ContextAction::Cut, {}, true});
        entries.push_back({false, ContextAction::CopyLinkAddress, "Copy &Link Address", true});
    }
    return entries;
}

}  // namespace vellora::menu
