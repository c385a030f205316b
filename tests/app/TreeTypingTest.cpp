// Typing in the library and album trees of the shown window, key by key as the keyboard sends
// them: the focus goes to the next node in view whose name begins with the letters typed, in
// either case.
#include "MainWindowFixture.h"
#include "TreeNodes.h"
#include "platform/testing/NativeInput.h"

#include <gtest/gtest.h>

using namespace treeview;

namespace {

class TreeTyping : public MainWindowFixture {
protected:
    std::unique_ptr<TfrmMain> form = makeWindow();

    // The tree takes the keyboard with its first node focused and no search going on: a tree
    // forgets what was typed when it loses the focus.
    void startOver(TStringTree& tree)
    {
        TStringTree& other = &tree == form->lstFiles ? *form->lstAlbum : *form->lstFiles;
        other.SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return other.Focused(); }));
        tree.SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return tree.Focused(); }));
        tree.ClearSelection();
        tree.SetFocusedNode(tree.GetFirst());
    }
};

} // namespace

TEST_F(TreeTyping, LettersTypedInATreeFocusTheNodeInViewTheyBegin)
{
    TFileInfo* beach = form->CurrentLibrary->AddFileToLibrary("/photos/2024/beach.jpg");
    for (const char* path :
        { "/photos/2024/Dunes.jpg", "/photos/2024/dusk.jpg", "/photos/2025/snow.jpg" })
        form->CurrentLibrary->AddFileToLibrary(path);
    form->lstFiles->FullExpand();
    PTreeNode holiday = AddAlbumNode(*form->lstAlbum, nullptr, "Holiday");
    AddAlbumNode(*form->lstAlbum, holiday, "beach.jpg", beach);
    AddAlbumNode(*form->lstAlbum, nullptr, "Summer");
    AddAlbumNode(*form->lstAlbum, nullptr, "sunsets");
    form->lstAlbum->FullExpand();
    form->Show();
    ASSERT_TRUE(
        WaitWhilePumping([&] { return form->lstFiles->Showing() && form->lstAlbum->Showing(); }));

    struct Case {
        TStringTree* tree;
        const char16_t* typed;
        const char* found;
    };
    const Case cases[] = {
        { form->lstFiles, u"du", "/photos/2024/Dunes.jpg" },
        { form->lstFiles, u"dus", "/photos/2024/dusk.jpg" },
        { form->lstFiles, u"SN", "/photos/2025/snow.jpg" },
        { form->lstFiles, u"2025", "/photos/2025" },
        { form->lstAlbum, u"su", "Summer" },
        { form->lstAlbum, u"sun", "sunsets" },
        { form->lstAlbum, u"Be", "Holiday/beach.jpg" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tree->Name() << " " << c.found);
        startOver(*c.tree);
        SendNativeText(*c.tree, c.typed);
        PTreeNode found = NodeAt(*c.tree, c.found);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(c.tree->FocusedNode(), found);
        EXPECT_TRUE(c.tree->Selected(found));
        EXPECT_EQ(c.tree->SelectedCount(), 1u);
    }
}
