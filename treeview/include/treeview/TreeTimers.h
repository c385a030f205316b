// The identifiers of the tree's window timers.
#pragma once

namespace treeview {

// Window timers of the tree.
enum TreeTimer : int {
    ExpandTimer = 1,
    EditTimer = 2,
    HeaderTimer = 3,
    ScrollTimer = 4,
    ChangeTimer = 5,
    StructureChangeTimer = 6,
    SearchTimer = 7,
};

} // namespace treeview
