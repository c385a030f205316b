// The standard edit actions on a demo form: two trees, an edit and a menu bound to Cut, Copy,
// Paste, Delete and Select All. The actions follow the focus; while a tree has it, their enabling
// follows the tree's selection, options and clipboard formats, and running them cuts, copies,
// pastes, deletes and selects there, with the read-only tree changing nothing.
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/TMenu.h"
#include "platform/TStdActions.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeMenu.h"
#include "treeview/TStringTree.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace treeview;

namespace {

// A string tree that counts the pastes asked of it.
class ActionTree : public TStringTree {
public:
    using TStringTree::TStringTree;
    int Pastes = 0;

    bool PasteFromClipboard() override
    {
        ++Pastes;
        return TStringTree::PasteFromClipboard();
    }
};

class EditActions : public GuiTest {
public:
    void SetUp() override
    {
        form->SetBounds(40, 40, 520, 300);
        form->SetCaption("Edit actions");
        int left = 10;
        for (ActionTree* tree : { left_, right_ }) {
            tree->SetParent(form.get());
            tree->SetBounds(left, 10, 200, 200);
            tree->SetRootNodeCount(4);
            tree->TreeOptions().SetSelectionOptions({ toMultiSelect });
            tree->OnGetText = [](TCustomStringTree& t, PTreeNode node, TColumnIndex, TVSTTextType,
                                  std::u16string& text) {
                text = u"node " + std::u16string(1, char16_t(u'0' + node->Index));
                (void)t;
            };
            left += 210;
        }
        edit->SetParent(form.get());
        edit->SetBounds(10, 220, 200, 24);
        for (TEditAction* action : actions()) {
            auto* item = new TMenuItem(menu);
            item->SetAction(action);
            menu->Items()->Add(item);
        }
        form->Show();
    }

    void TearDown() override
    {
        for (TEditAction* action : actions())
            delete action;
        form.reset();
        GuiTest::TearDown();
    }

    std::vector<TEditAction*> actions() const { return { cut, copy, paste, del, selectAll }; }

    void focus(TWinControl& control)
    {
        control.SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return control.Focused(); }));
    }

    // The enabling of the five actions as the idle update leaves it.
    std::vector<bool> enabling()
    {
        RunIdle();
        std::vector<bool> result;
        for (TEditAction* action : actions()) {
            action->Update();
            result.push_back(action->Enabled());
        }
        return result;
    }

    static std::size_t countNodes(ActionTree& tree)
    {
        std::size_t n = 0;
        for (PTreeNode node = tree.GetFirst(); node; node = tree.GetNext(node))
            ++n;
        return n;
    }

    // Runs an action from its entry of the popup menu, which leaves the focus where it is.
    void run(TEditAction* action)
    {
        const std::vector<TEditAction*> all = actions();
        const auto at = std::size_t(std::find(all.begin(), all.end(), action) - all.begin());
        menu->Popup(60, 60);
        ASSERT_TRUE(WaitWhilePumping([&] { return NativePopupShowing(*menu); }));
        ClickNativeMenuEntry(*menu->Items()->Items(int(at)));
    }

    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    ActionTree* left_ = new ActionTree(static_cast<TComponent*>(form.get()));
    ActionTree* right_ = new ActionTree(static_cast<TComponent*>(form.get()));
    TEdit* edit = new TEdit(form.get());
    TPopupMenu* menu = new TPopupMenu(form.get());
    TEditCut* cut = new TEditCut(nullptr);
    TEditCopy* copy = new TEditCopy(nullptr);
    TEditPaste* paste = new TEditPaste(nullptr);
    TEditDelete* del = new TEditDelete(nullptr);
    TEditSelectAll* selectAll = new TEditSelectAll(nullptr);
};

} // namespace

TEST_F(EditActions, WhileATreeHasTheFocusTheEnablingFollowsItsSelectionAndOptions)
{
    struct Case {
        const char* name;
        std::function<void(ActionTree&)> setUp;
        // cut, copy, paste, delete, select all
        std::vector<bool> enabled;
    };
    const Case cases[] = {
        { "nothing selected", [](ActionTree&) {}, { false, false, true, false, true } },
        { "a node selected", [](ActionTree& t) { t.SetSelected(t.GetFirst(), true); },
            { true, true, true, true, true } },
        { "no multiple selection",
            [](ActionTree& t) {
                t.TreeOptions().SetSelectionOptions({});
                t.SetSelected(t.GetFirst(), true);
            },
            { true, true, true, true, false } },
        { "no node on display", [](ActionTree& t) { t.Clear(); },
            { false, false, true, false, false } },
        { "a format list that names no registered format",
            [](ActionTree& t) {
                TStringList names;
                names.Add("No Such Format");
                t.SetClipboardFormats(names);
                t.SetSelected(t.GetFirst(), true);
            },
            { false, false, true, true, true } },
        // Read-only trees keep the enabling; running cut, paste or delete does nothing.
        { "read-only with a selection",
            [](ActionTree& t) {
                t.TreeOptions().SetMiscOptions(
                    t.TreeOptions().MiscOptions() + TTreeMiscOptions { toReadOnly });
                t.SetSelected(t.GetFirst(), true);
            },
            { true, true, true, true, true } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* tree = new ActionTree(static_cast<TComponent*>(form.get()));
        tree->SetParent(form.get());
        tree->SetBounds(10, 10, 200, 200);
        tree->SetRootNodeCount(3);
        tree->TreeOptions().SetSelectionOptions({ toMultiSelect });
        c.setUp(*tree);
        focus(*tree);
        for (std::size_t i = 0; i < actions().size(); ++i)
            actions()[i]->SetEnabled(!c.enabled[i]);
        EXPECT_EQ(enabling(), c.enabled);
        delete tree;
    }
}

TEST_F(EditActions, TheMenuRunsThemOnTheTreeWithTheFocusAndThenOnTheEdit)
{
    focus(*left_);
    run(selectAll);
    EXPECT_EQ(left_->SelectedCount(), 4u);
    EXPECT_EQ(right_->SelectedCount(), 0u);

    // A copy pasted into the other tree adds copies there; a cut pasted there moves the nodes.
    run(copy);
    EXPECT_TRUE(left_->TreeStates().Contains(tsCopyPending));
    focus(*right_);
    run(paste);
    EXPECT_EQ(right_->Pastes, 1);
    EXPECT_EQ(countNodes(*right_), 8u);
    EXPECT_EQ(countNodes(*left_), 4u);

    focus(*left_);
    run(cut);
    EXPECT_TRUE(left_->TreeStates().Contains(tsCutPending));
    focus(*right_);
    run(paste);
    EXPECT_EQ(countNodes(*right_), 12u);
    EXPECT_EQ(countNodes(*left_), 0u);
    EXPECT_EQ(left_->Pastes, 0);

    right_->ClearSelection();
    right_->SetSelected(right_->GetFirst(), true);
    run(del);
    EXPECT_EQ(countNodes(*right_), 11u);
    right_->SetSelected(right_->GetFirst(), true);

    // With the focus in the edit, the same entries work on its text and leave the trees alone.
    edit->SetText("typed");
    focus(*edit);
    run(selectAll);
    EXPECT_EQ(edit->SelLength(), 5);
    run(del);
    EXPECT_EQ(edit->Text(), "");
    EXPECT_EQ(countNodes(*right_), 11u);
    EXPECT_EQ(right_->SelectedCount(), 1u);
}

TEST_F(EditActions, AReadOnlyTreeCopiesButDoesNotCutPasteOrDelete)
{
    left_->TreeOptions().SetMiscOptions(
        left_->TreeOptions().MiscOptions() + TTreeMiscOptions { toReadOnly });
    focus(*left_);
    run(selectAll);
    ASSERT_EQ(left_->SelectedCount(), 4u);
    run(cut);
    EXPECT_FALSE(left_->TreeStates().ContainsAny({ tsCutPending, tsCopyPending }));
    run(paste);
    EXPECT_EQ(left_->Pastes, 0);
    run(del);
    EXPECT_EQ(left_->RootNodeCount(), 4u);
    run(copy);
    EXPECT_TRUE(left_->TreeStates().Contains(tsCopyPending));
}
