// Control drags between two controls of a form, driven by synthetic mouse and keys: the
// threshold, the target's enter, move, leave and drop with the key state, the cursor, Escape,
// and a release before the drag started; and the file lists of data drags.
#include "platform/DataDrag.h"
#include "platform/DroppedFiles.h"
#include "platform/TCustomControl.h"
#include "platform/TForm.h"
#include "platform/TScreen.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/SyntheticInput.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// The form is 400 by 200; the source covers its left half and the target its right half, so target
// coordinates are the form's minus 200 in x.
class DragControls : public GuiTest {
protected:
    std::unique_ptr<TForm> form;
    TCustomControl* source = nullptr;
    TCustomControl* target = nullptr;
    // What the target and the source were told, one line each.
    std::vector<std::string> log;
    // Counts releases that reach the source's own handler; a release taken by a drag does not.
    int sourceMouseUps = 0;

    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 200);
        source = new TCustomControl(form.get());
        source->SetParent(form.get());
        source->SetBounds(0, 0, 200, 200);
        target = new TCustomControl(form.get());
        target->SetParent(form.get());
        target->SetBounds(200, 0, 200, 200);
        source->OnMouseDown = [this](TObject&, TMouseButton, TShiftState, int, int) {
            // Not immediate: the drag stays pending until the pointer moves more than 5 pixels
            // from the press, so a move of 3,2 or 4,4 starts nothing.
            source->BeginDrag(false, 5);
        };
        source->OnMouseUp
            = [this](TObject&, TMouseButton, TShiftState, int, int) { ++sourceMouseUps; };
        source->OnStartDrag
            = [this](TObject&, std::unique_ptr<TDragObject>&) { log.push_back("start"); };
        // Without a target the place is not the target's; only the end is logged.
        source->OnEndDrag = [this](TObject&, TObject* to, int x, int y) {
            if (!to)
                log.push_back("end none");
            else
                log.push_back(std::string("end ") + (to == target ? "target" : "?") + " "
                    + std::to_string(x) + "," + std::to_string(y));
        };
        // The target takes drops on its right half, and copies with Ctrl.
        target->OnDragOver
            = [this](TObject&, TObject* from, int x, int y, TDragState state, bool& accept) {
                  // Indexed by the drag state, so this order has to match TDragState's values.
                  static const char* names[] = { "enter", "leave", "move" };
                  // Coordinates are the target's own: the pointer at 250,60 in the source logs as
                  // 50,60.
                  log.push_back(std::string(names[state]) + " " + std::to_string(x) + ","
                      + std::to_string(y) + (from == source ? "" : " ?")
                      + (GetKeyState(VK_CONTROL) < 0 ? " ctrl" : ""));
                  // Accepts from x 100 of the target, which is form x 300 and beyond.
                  accept = x >= 100;
              };
        target->OnDragDrop = [this](TObject&, TObject* from, int x, int y) {
            log.push_back("drop " + std::to_string(x) + "," + std::to_string(y)
                + (from == source ? "" : " ?"));
        };
        target->SetDragCursor(crMultiDrag);
        source->SetDragCursor(crDrag);
        form->Show();
        // Waits, pumping messages, until both controls show, before any input is sent.
        ASSERT_TRUE(WaitWhilePumping([&] { return target->Showing() && source->Showing(); }));
    }

    void TearDown() override
    {
        // Frees the form, and with it the source and target it owns, before the base tear-down.
        form.reset();
        GuiTest::TearDown();
    }

    // Presses in the source and moves into the target's right half.
    void dragIntoTarget()
    {
        Synthetic::MouseDown(*source, mbLeft, 50, 50);
        Synthetic::MouseMove(*source, 53, 52, { ssLeft });
        EXPECT_TRUE(source->Dragging()) << "pending";
        EXPECT_FALSE(DragStarted()) << "within the threshold";
        // Past the threshold the drag starts over the target at its 50,60, a refused place; the
        // next move, with Ctrl, reaches the accepting half at 150,70.
        Synthetic::MouseMove(*source, 250, 60, { ssLeft });
        Synthetic::MouseMove(*source, 350, 70, { ssLeft, ssCtrl });
    }
};

TEST_F(DragControls, ADropOnAnAcceptingTargetReachesItAndEndsTheSourcesDrag)
{
    dragIntoTarget();
    EXPECT_EQ(Screen->Cursor(), crDrag) << "the source's drag cursor over an accepting target";
    Synthetic::MouseUp(*source, mbLeft, 350, 70);
    // The release asks the target once more at 150,70, now without Ctrl, before the drop; the end
    // reports the target's coordinates.
    EXPECT_EQ(log,
        (std::vector<std::string> { "start", "enter 50,60", "move 150,70 ctrl", "move 150,70",
            "drop 150,70", "end target 150,70" }));
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(sourceMouseUps, 0) << "the drag took the release";
    EXPECT_EQ(Screen->Cursor(), crDefault) << "the cursor is given back";
}

TEST_F(DragControls, RefusedPlacesShowNoDropAndEndWithoutATarget)
{
    Synthetic::MouseDown(*source, mbLeft, 50, 50);
    Synthetic::MouseMove(*source, 250, 60, { ssLeft });
    // At target 50,60 the target refuses, so the cursor shows no drop.
    EXPECT_EQ(Screen->Cursor(), crNoDrop);
    Synthetic::MouseUp(*source, mbLeft, 250, 60);
    EXPECT_EQ(log,
        (std::vector<std::string> {
            "start", "enter 50,60", "move 50,60", "leave 50,60", "end none" }))
        << "asked once more at the release, a refusing target makes it a cancel";
}

TEST_F(DragControls, EscapeCancelsAndLeavingTheTargetTellsIt)
{
    dragIntoTarget();
    Synthetic::MouseMove(*source, 100, 70, { ssLeft });
    // Form x 100 lies 100 pixels left of the target's edge.
    ASSERT_EQ(log.back(), "leave -100,70") << "back over the source";
    log.clear();
    // Form x 300 re-enters the target at 100,70.
    Synthetic::MouseMove(*source, 300, 70, { ssLeft });
    // Escape goes to the target but ends the drag: leave is logged, then an end with no target.
    Synthetic::PressKey(*target, VK_ESCAPE);
    EXPECT_EQ(log, (std::vector<std::string> { "enter 100,70", "leave 100,70", "end none" }));
    EXPECT_FALSE(source->Dragging());
    Synthetic::MouseUp(*source, mbLeft, 300, 70);
    EXPECT_EQ(sourceMouseUps, 1) << "after the drag the release is the control's again";
}

TEST_F(DragControls, AReleaseBeforeTheThresholdIsAnOrdinaryClick)
{
    Synthetic::MouseDown(*source, mbLeft, 50, 50);
    // 4,4 from the press is still within the threshold of 5, so the release is an ordinary
    // mouse-up.
    Synthetic::MouseMove(*source, 54, 54, { ssLeft });
    Synthetic::MouseUp(*source, mbLeft, 54, 54);
    EXPECT_TRUE(log.empty()) << "no start, no end";
    EXPECT_FALSE(source->Dragging());
    EXPECT_EQ(sourceMouseUps, 1);
}

TEST_F(DragControls, AnImmediateDragStartsAtThePointerAndADisabledTargetPassesItToItsForm)
{
    target->SetEnabled(false);
    // No button is held; this only puts the pointer over the disabled target at form 300,30.
    Synthetic::MouseMove(*source, 300, 30);
    // Immediate: starts at once where the pointer is, with no threshold.
    source->BeginDrag(true);
    EXPECT_TRUE(DragStarted());
    EXPECT_EQ(DragTargetControl(), form.get()) << "the form stands in for its disabled child";
    EXPECT_EQ(Screen->Cursor(), crNoDrop) << "the form has no OnDragOver";
    // Ending without a drop is logged as an end with no target; no enter was logged, as the target
    // itself was never asked.
    source->EndDrag(false);
    EXPECT_EQ(log, (std::vector<std::string> { "start", "end none" }));
}

// ---------------------------------------------------------------------------------------------
// Data drags: formats and file lists

TEST(DataDragFormats, NamesMimeTypesAndIdsStayTogether)
{
    const TClipFormat id = RegisterClipboardFormat("Test Format");
    EXPECT_GE(id, 0xC000);
    // Registering a known name again, in any case, returns its first id.
    EXPECT_EQ(RegisterClipboardFormat("Test Format"), id);
    EXPECT_EQ(RegisterClipboardFormat("test FORMAT"), id) << "names compare without case";
    EXPECT_EQ(ClipboardFormatName(id), "Test Format");
    EXPECT_EQ(ClipboardFormatMimeType(id), "application/x-ovduderozuzozu-test-format");
    EXPECT_EQ(ClipboardFormatFromMimeType("application/x-ovduderozuzozu-test-format"), id);
    EXPECT_EQ(ClipboardFormatName(CF_HDROP), "File name(s)");
    EXPECT_EQ(ClipboardFormatFromMimeType("text/uri-list"), CF_HDROP);
    // An unknown MIME type maps to 0.
    EXPECT_EQ(ClipboardFormatFromMimeType("text/x-nothing"), 0);
}

// The CF_HDROP block of a drop is what the one URI reader gives (DroppedFilesTest has its
// rules), in order, with the block's own ending.
TEST(DataDragFormats, UriListsGiveTheBlockOfTheReadersPaths)
{
    const char* lists[] = {
        "file:///home/u/a.jpg\r\nfile:///tmp/b%20c.bmp\r\n",
        "# a comment\nfile:///x\rfile://localhost/y\n",
        "http://example.com/a.jpg\nfile://otherhost/a\nfile:///bad%zzescape",
        "",
    };
    // Each pointer is copied into a string so its size is known; the empty list must still give a
    // block holding at least its terminating 0.
    for (const std::string list : lists) {
        SCOPED_TRACE(list);
        const std::vector<std::uint8_t> block
            = DropBlockFromUriList(reinterpret_cast<const std::uint8_t*>(list.data()), list.size());
        ASSERT_FALSE(block.empty());
        EXPECT_EQ(block.back(), 0);
        EXPECT_EQ(FileNamesFromDrop(block), FilePathsFromUriList(list));
    }
    const std::string two = "file:///a\nfile:///b c";
    const std::vector<std::uint8_t> block
        = DropBlockFromUriList(reinterpret_cast<const std::uint8_t*>(two.data()), two.size());
    // Paths are NUL-separated and the block ends with one more NUL: "/a" is 2 bytes, NUL makes 3,
    // "/b c" 7, NUL 8, final NUL 9; the space in the URI is kept as it stands.
    EXPECT_EQ(std::string(block.begin(), block.end()), std::string("/a\0/b c\0\0", 9));
}

} // namespace
