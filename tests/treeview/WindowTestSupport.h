// A tree for the window and keyboard tests: the protected window hooks opened, and the hooks
// other parts fill in later (help, editing, searching, timer scrolling) recorded.
#pragma once

#include "TreeTestSupport.h"

#include <string>
#include <vector>

namespace treetest {

class WindowTree : public TestTree {
public:
    using TBaseTree::ChangeScale;
    using TBaseTree::CreateParams;
    using TBaseTree::ResetRangeAnchor;
    using TestTree::DoIncrementalSearch;
    using TestTree::TestTree;

    std::vector<int> Helps;
    std::u16string Typed;
    int TimerScrolls = 0;
    int Edits = 0;
    bool Editable = false;

protected:
    void ShowHelp(int helpContext) override { Helps.push_back(helpContext); }
    void DoIncrementalSearch(char16_t charCode) override { Typed += charCode; }
    void DoTimerScroll() override { ++TimerScrolls; }
    bool CanEdit(PTreeNode, TColumnIndex) override { return Editable; }
    void DoEdit() override
    {
        ++Edits;
        TestTree::DoEdit();
    }
};

} // namespace treetest
