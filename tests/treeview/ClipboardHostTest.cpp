// The window's clipboard calls over the layer's one clipboard: a tree's cut or copy puts its
// data object there, what the clipboard holds of a tree is judged by that object alone, and a
// tree's Clear takes only its own data off.
#include "platform/Clipboard.h"
#include "platform/TForm.h"
#include "platform/testing/ForeignClipboard.h"
#include "platform/testing/GuiTest.h"
#include "treeview/TStringTree.h"
#include "treeview/TTreeDataObject.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace treeview;

namespace {

// Two trees on a form, each with three root nodes, the first selected.
class ClipboardHost : public GuiTest {
protected:
    // Built anew for each test. The trees are created with it as their owner, and the fixture
    // keeps only raw pointers to them.
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    TStringTree* first = nullptr;
    TStringTree* second = nullptr;

    void SetUp() override
    {
        form->SetBounds(0, 0, 400, 200);
        // Loops over the addresses of the two members so that each pointer is assigned its own
        // tree.
        for (TStringTree** tree : { &first, &second }) {
            *tree = new TStringTree(static_cast<TComponent*>(form.get()));
            (*tree)->SetParent(form.get());
            (*tree)->SetRootNodeCount(3);
            (*tree)->SetSelected((*tree)->GetFirst(), true);
        }
        second->SetLeft(200);
        form->Show();
        // SetUp pumps events until both trees report Showing. The ASSERT ends the test if they
        // never do.
        ASSERT_TRUE(WaitWhilePumping([&] { return first->Showing() && second->Showing(); }));
    }
    void TearDown() override
    {
        // The form goes first, then the clipboard is emptied, so each test starts with nothing on
        // it.
        form.reset();
        Clipboard().Clear();
        GuiTest::TearDown();
    }

    static std::shared_ptr<TTreeDataObject> ownTreeData()
    {
        // Null when OwnData is empty or holds an object that is not a TTreeDataObject.
        return std::dynamic_pointer_cast<TTreeDataObject>(Clipboard().OwnData());
    }
};

TEST_F(ClipboardHost, ACutOrCopyLeavesTheTreesDataObjectOnTheClipboard)
{
    for (const auto& [name, act] :
        { std::pair<const char*, void (TBaseTree::*)()> { "copy", &TBaseTree::CopyToClipBoard },
            { "cut", &TBaseTree::CutToClipBoard } }) {
        SCOPED_TRACE(name);
        // Emptied on each pass, so the cut is not judged by the object the copy left.
        Clipboard().Clear();
        (first->*act)();
        const std::shared_ptr<TTreeDataObject> data = ownTreeData();
        ASSERT_TRUE(data);
        EXPECT_TRUE(data->CameFrom(*first));
        EXPECT_FALSE(data->CameFrom(*second));
        EXPECT_TRUE(data->ForClipboard());
        // Either pending state is accepted.
        EXPECT_TRUE(first->TreeStates().ContainsAny({ tsCopyPending, tsCutPending }));
    }
}

TEST_F(ClipboardHost, ClearTakesOnlyItsOwnDataOffTheClipboard)
{
    struct Case {
        const char* name;
        std::function<void(TStringTree& other)> meanwhile;
        // What the clipboard offers after the first tree's Clear: the other tree's data, or this
        // text.
        bool otherTreesData;
        const char* text;
    };
    const Case cases[] = {
        { "its own copy still there", [](TStringTree&) {}, false, "" },
        { "another tree's copy", [](TStringTree& other) { other.CopyToClipBoard(); }, true, "" },
        { "another program's text",
            [](TStringTree&) {
                OfferForeignClipboard({ { "text/plain", { 'f', 'o', 'r', 'e', 'i', 'g', 'n' } } });
            },
            false, "foreign" },
        { "an edit's text", [](TStringTree&) { SetClipboardText("typed"); }, false, "typed" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->CopyToClipBoard();
        // A weak pointer, so the test itself does not keep the object alive. expired() then shows
        // whether every other holder has let go.
        std::weak_ptr<TTreeDataObject> copied = ownTreeData();
        ASSERT_FALSE(copied.expired());
        c.meanwhile(*second);
        // Only when another tree or text has taken the clipboard must the first tree's object
        // already be released. In the first case the clipboard still holds it.
        if (c.otherTreesData || *c.text) {
            EXPECT_TRUE(copied.expired()) << "whoever took the clipboard over released it";
        }

        // In every case Clear must end the pending mark and release the object, but it may take
        // off only data that came from first.
        first->Clear();
        EXPECT_FALSE(first->TreeStates().ContainsAny({ tsCopyPending, tsCutPending }));
        EXPECT_TRUE(copied.expired());
        const std::shared_ptr<TTreeDataObject> left = ownTreeData();
        EXPECT_EQ(left && left->CameFrom(*second), c.otherTreesData);
        if (!c.otherTreesData) {
            EXPECT_FALSE(left);
            EXPECT_EQ(ClipboardText(), c.text);
        }

        // Clear emptied the first tree, so its three roots and its selection are rebuilt, and the
        // clipboard is emptied, before the next case.
        first->SetRootNodeCount(3);
        first->SetSelected(first->GetFirst(), true);
        Clipboard().Clear();
    }
}

TEST_F(ClipboardHost, AFreedTreeTakesItsDataOffAndItsObjectRendersNothingMore)
{
    first->CopyToClipBoard();
    const std::shared_ptr<TTreeDataObject> data = ownTreeData();
    ASSERT_TRUE(data);
    // Deleted here directly. first is set to null so nothing later reaches the freed tree.
    delete first;
    first = nullptr;
    EXPECT_EQ(Clipboard().OwnData(), nullptr);
    // The test's shared_ptr keeps the object alive, but it no longer refers to a tree and renders
    // no tree data.
    EXPECT_EQ(data->SourceTree(), nullptr);
    EXPECT_EQ(data->GetData(StringTreeDataFormat()), std::nullopt);
}

} // namespace
