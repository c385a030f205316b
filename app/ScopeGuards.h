// Small guards that undo a state change when their scope ends, whatever way it is left.
#pragma once

#include "treeview/TBaseTree.h"

// Holds a flag for the span of a scope, then gives it back the value it had, so that a guard
// inside another's span leaves the flag set for the outer one.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag)
        : m_flag(flag)
        , m_was(flag)
    {
        m_flag = true;
    }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;
    ~FlagGuard() { m_flag = m_was; }

private:
    bool& m_flag;
    bool m_was;
};

// An update bracket of a tree for the span of a scope.
class UpdateGuard {
public:
    explicit UpdateGuard(treeview::TBaseTree& tree)
        : m_tree(tree)
    {
        m_tree.BeginUpdate();
    }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;
    ~UpdateGuard() { m_tree.EndUpdate(); }

private:
    treeview::TBaseTree& m_tree;
};
