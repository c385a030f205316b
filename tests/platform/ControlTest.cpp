// Controls and windows: handles on demand, alignment, font and colour inheritance, focus,
// scroll bars, the non-client area, forms, and controls freed by their own handlers.
#include "RecordingControl.h"
#include "platform/Application.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedPrompts.h"
#include "platform/testing/SyntheticInput.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Counts its window's creation and destruction.
class CountingControl : public RecordingControl {
public:
    using RecordingControl::RecordingControl;
    // Destroys the window while this class is still whole, since a virtual call from the base
    // destructor would not reach the DestroyWnd override and its count.
    ~CountingControl() override { DestroyHandle(); }
    int created = 0;
    int destroyed = 0;

protected:
    void CreateWnd() override
    {
        RecordingControl::CreateWnd();
        // Counted only after the base made the window, so a failed creation is not counted.
        ++created;
    }
    void DestroyWnd() override
    {
        ++destroyed;
        RecordingControl::DestroyWnd();
    }
};

// A control with a sunken border and a 20-pixel band reserved and painted above its client
// area, as a control with a header does.
class BandedControl : public RecordingControl {
public:
    using RecordingControl::RecordingControl;
    void WndProc(TMessage& m) override
    {
        RecordingControl::WndProc(m);
        // LParam carries the proposed client rectangle; moving its top down 20 reserves the band
        // above the client area.
        if (m.Msg == WM_NCCALCSIZE)
            reinterpret_cast<TRect*>(m.LParam)->Top += 20;
        if (m.Msg == WM_NCPAINT) {
            // WParam carries the canvas of the whole window, so the band is drawn from the client
            // offset: with offset 2,22 and client width 96 it fills 2,2 to 98,22.
            TCanvas& canvas = *reinterpret_cast<TCanvas*>(m.WParam);
            canvas.Brush().SetColor(clRed);
            const TPoint client = ClientOffset();
            canvas.FillRect(Rect(client.X, client.Y - 20, client.X + ClientWidth(), client.Y));
        }
        if (m.Msg == WM_NCHITTEST && m.Result == HTBORDER)
            m.Result = HTBORDER; // the band answers as border, so its own mouse handling applies
    }

protected:
    void CreateParams(TCreateParams& params) override
    {
        RecordingControl::CreateParams(params);
        // The client edge is the sunken 2-pixel border that ClientOffset shows below.
        params.ExStyle |= WS_EX_CLIENTEDGE;
    }
};

class Controls : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
    }
    // Owned by the form, which frees it, and shown in it at the given bounds.
    template <class T> T* add(TRect bounds)
    {
        auto* c = new T(form.get());
        c->SetParent(form.get());
        c->SetBoundsRect(bounds);
        return c;
    }

    std::unique_ptr<TForm> form;
};

} // namespace

TEST_F(Controls, WindowsAreMadeOnDemandOnceAndRemadeOnRequest)
{
    auto* c = add<CountingControl>(Rect(10, 10, 110, 60));
    EXPECT_FALSE(c->HandleAllocated());
    EXPECT_FALSE(form->HandleAllocated());
    const HWND first = c->Handle();
    EXPECT_TRUE(form->HandleAllocated()) << "the parent's window comes first";
    EXPECT_EQ(c->created, 1);
    EXPECT_EQ(FindControl(first), c);
    EXPECT_EQ(c->Only({ WM_SIZE }).size(), 1u) << "a new window learns its size";
    // The window already exists, so nothing new is made.
    c->HandleNeeded();
    EXPECT_EQ(c->created, 1);

    // Destroys and creates the window again, under a new handle.
    c->RecreateWnd();
    EXPECT_EQ(c->destroyed, 1);
    EXPECT_EQ(c->created, 2);
    EXPECT_NE(c->Handle(), first);
    EXPECT_EQ(FindControl(first), nullptr) << "an old handle finds nothing";
    EXPECT_GE(c->Count(WM_NCDESTROY), 1);

    TCustomControl orphan(nullptr);
    EXPECT_THROW(orphan.HandleNeeded(), EInvalidOperation) << "a control needs a parent window";
}

TEST_F(Controls, AlignedControlsShareTheClientAreaAndFollowItsSize)
{
    auto* top = add<RecordingControl>(Rect(0, 0, 10, 20));
    auto* left = add<RecordingControl>(Rect(0, 0, 30, 10));
    auto* client = add<RecordingControl>(Rect(0, 0, 1, 1));
    auto* bottom = add<RecordingControl>(Rect(0, 0, 10, 15));
    top->SetAlign(alTop);
    left->SetAlign(alLeft);
    client->SetAlign(alClient);
    bottom->SetAlign(alBottom);
    // Top and bottom take full-width strips first (20 rows at the top, 15 at the bottom of 200),
    // left takes 30 columns of rows 20 to 185, and the client control fills the rest, whatever
    // order the alignments were set in.
    EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 300, 20));
    EXPECT_EQ(bottom->BoundsRect(), Rect(0, 185, 300, 200));
    EXPECT_EQ(left->BoundsRect(), Rect(0, 20, 30, 185));
    EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 300, 185));

    form->Show();
    form->SetBounds(0, 0, 400, 250);
    // At 400 by 250 the bottom strip moves to 235, and the client control stretches to 400 by 235.
    EXPECT_EQ(client->BoundsRect(), Rect(30, 20, 400, 235));
    left->SetVisible(false);
    // A hidden control gives up its strip.
    EXPECT_EQ(client->BoundsRect(), Rect(0, 20, 400, 235));
}

TEST_F(Controls, FontAndColourFollowTheParentUntilTheControlSetsItsOwn)
{
    auto* child = add<RecordingControl>(Rect(0, 0, 10, 10));
    child->SetParentColor(true);
    // Cleared so the counts below hold only what the form's changes sent.
    child->Messages.clear();
    form->Font().SetName("Arial");
    form->Font().SetSize(10);
    form->SetColor(clInfoBk);
    EXPECT_EQ(child->Font().Name(), "Arial");
    EXPECT_EQ(child->Font().Size(), 10);
    EXPECT_EQ(child->Color(), clInfoBk);
    // Name and size are two changes, so the font message may come more than once; the colour
    // changed once.
    EXPECT_GE(child->Count(CM_FONTCHANGED), 1);
    EXPECT_EQ(child->Count(CM_COLORCHANGED), 1);

    child->Font().SetStyle({ fsBold });
    // Setting a style on the child's own font ends its font inheritance.
    EXPECT_FALSE(child->ParentFont());
    child->SetColor(clWindow);
    form->Font().SetName("Courier");
    form->SetColor(clBtnFace);
    EXPECT_EQ(child->Font().Name(), "Arial");
    // Neither inherited change reaches the child now.
    EXPECT_EQ(child->Color(), clWindow);
}

TEST_F(Controls, FocusGoesOnlyToVisibleEnabledControls)
{
    auto* c = add<RecordingControl>(Rect(0, 0, 50, 50));
    EXPECT_FALSE(c->CanFocus()) << "the form is not shown";
    EXPECT_THROW(c->SetFocus(), EInvalidOperation);
    form->Show();
    c->SetEnabled(false);
    EXPECT_THROW(c->SetFocus(), EInvalidOperation);
    c->SetEnabled(true);
    // One for disabling and one for enabling again.
    EXPECT_EQ(c->Count(WM_ENABLE), 2);
    c->SetFocus();
    // Focus arrives through the message loop, so the test pumps until it lands.
    EXPECT_TRUE(WaitWhilePumping([&] { return c->Focused(); }));
    EXPECT_EQ(c->Count(WM_SETFOCUS), 1);
}

TEST_F(Controls, ScrollBarsShowWhileTheRangeExceedsThePageAndTakeRoomFromTheClient)
{
    auto* c = add<RecordingControl>(Rect(0, 0, 200, 100));
    form->Show();
    const int extent = GetSystemMetrics(SM_CXVSCROLL);
    ASSERT_GT(extent, 0);
    EXPECT_EQ(c->ClientWidth(), 200);

    c->Messages.clear();
    // Min 0, max 99, page 20, position 95: the position is held at 99 - 20 + 1 = 80.
    TScrollInfo info { SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 95, 0 };
    EXPECT_EQ(c->SetScrollInfo(SB_VERT, info), 80) << "the position stays within max - page + 1";
    EXPECT_TRUE(c->ScrollBarVisible(SB_VERT));
    // The vertical bar's width comes out of the client width, and one WM_SIZE carries the new
    // width in its low word.
    EXPECT_EQ(c->ClientWidth(), 200 - extent);
    const auto sizes = c->Only({ WM_SIZE });
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(std::uintptr_t(sizes[0].LParam)), 200 - extent);

    TScrollInfo read { SIF_ALL };
    ASSERT_TRUE(c->GetScrollInfo(SB_VERT, read));
    EXPECT_EQ(read.nMax, 99);
    EXPECT_EQ(read.nPage, 20u);
    EXPECT_EQ(read.nPos, 80);

    // A page of 100 covers the whole range 0 to 99.
    info = { SIF_PAGE, 0, 0, 100, 0, 0 };
    c->SetScrollInfo(SB_VERT, info);
    EXPECT_FALSE(c->ScrollBarVisible(SB_VERT)) << "a page that shows everything needs no bar";
    EXPECT_EQ(c->ClientWidth(), 200);
    EXPECT_EQ(read.nPos, 80);
    info.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
    c->SetScrollInfo(SB_VERT, info);
    EXPECT_TRUE(c->ScrollBarVisible(SB_VERT)) << "kept, disabled, when asked to";
}

TEST_F(Controls, ClicksOnTheScrollBarAskTheControlWhichDecidesThePosition)
{
    auto* c = add<RecordingControl>(Rect(0, 0, 200, 100));
    form->Show();
    TScrollInfo info { SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 20, 10, 0 };
    c->SetScrollInfo(SB_VERT, info);
    // The control moves by 5 for a line and follows the thumb while it is dragged.
    c->OnMessage = [&](TMessage& m) {
        // Other messages go on to default handling; returning true marks a scroll message as
        // handled by the control.
        if (m.Msg != WM_VSCROLL)
            return false;
        // SIF_TRACKPOS reads where the thumb is being dragged, which SB_THUMBTRACK copies into the
        // position.
        TScrollInfo pos { SIF_POS | SIF_TRACKPOS };
        c->GetScrollInfo(SB_VERT, pos);
        if (LOWORD(m.WParam) == SB_LINEDOWN)
            pos.nPos += 5;
        else if (LOWORD(m.WParam) == SB_THUMBTRACK)
            pos.nPos = pos.nTrackPos;
        else
            return true;
        // Only the position is written back, not the track position read above.
        pos.fMask = SIF_POS;
        c->SetScrollInfo(SB_VERT, pos);
        return true;
    };
    c->Messages.clear();
    // A native line-down click arrives as SB_LINEDOWN then SB_ENDSCROLL; the handler moves 10 to
    // 15.
    SendNativeScroll(*c, SB_VERT, NativeScroll::LineDown);
    auto scrolls = c->Only({ WM_VSCROLL });
    ASSERT_EQ(scrolls.size(), 2u);
    EXPECT_EQ(LOWORD(scrolls[0].WParam), SB_LINEDOWN);
    EXPECT_EQ(LOWORD(scrolls[1].WParam), SB_ENDSCROLL);
    TScrollInfo now { SIF_POS };
    c->GetScrollInfo(SB_VERT, now);
    EXPECT_EQ(now.nPos, 15);

    SendNativeScroll(*c, SB_VERT, NativeScroll::PageUp); // handled without moving
    c->GetScrollInfo(SB_VERT, now);
    EXPECT_EQ(now.nPos, 15);

    c->Messages.clear();
    // A thumb drag arrives as track (with 42 in the high word), position and end; only the track
    // step moves the position.
    SendNativeThumbDrag(*c, SB_VERT, 42);
    scrolls = c->Only({ WM_VSCROLL });
    ASSERT_EQ(scrolls.size(), 3u);
    EXPECT_EQ(LOWORD(scrolls[0].WParam), SB_THUMBTRACK);
    EXPECT_EQ(HIWORD(scrolls[0].WParam), 42);
    EXPECT_EQ(LOWORD(scrolls[1].WParam), SB_THUMBPOSITION);
    EXPECT_EQ(LOWORD(scrolls[2].WParam), SB_ENDSCROLL);
    c->GetScrollInfo(SB_VERT, now);
    EXPECT_EQ(now.nPos, 42);
}

// The bar repaints only what a new position, page or range changed: nothing while the thumb
// keeps its pixels, the thumb's old and new place when it moved or changed its length.
TEST_F(Controls, AScrollBarShowsWhatAWholePaintDraws)
{
    auto* c = add<RecordingControl>(Rect(0, 0, 200, 190));
    form->Show();
    // Waits for the first paint, so the steps start from a drawn control.
    ASSERT_TRUE(WaitWhilePumping([&] { return c->Count(WM_PAINT) > 0; }));
    TScrollInfo info { SIF_RANGE | SIF_PAGE | SIF_POS, 0, 9999, 50, 0, 0 };
    c->SetScrollInfo(SB_VERT, info);
    // Paints what setting the bar invalidated before the steps begin.
    c->Update();
    struct Step {
        const char* name;
        UINT mask;
        int max;
        UINT page;
        int pos;
    };
    std::vector<Step> steps = { { "off the start", SIF_POS, 0, 0, 1 } };
    // Positions 2, 15, 28 and on by 13 up to 795, moving the thumb by small amounts.
    for (int pos = 2; pos < 800; pos += 13)
        steps.push_back({ "line by line", SIF_POS, 0, 0, pos });
    const Step others[] = {
        { "a jump", SIF_POS, 0, 0, 5000 },
        { "a larger page", SIF_PAGE, 0, 900, 0 },
        { "to the end", SIF_POS, 0, 0, 9999 },
        { "off the end", SIF_POS, 0, 0, 9000 },
        { "a shorter range", SIF_RANGE, 4999, 0, 0 },
        { "to the start", SIF_POS, 0, 0, 0 },
    };
    steps.insert(steps.end(), std::begin(others), std::end(others));
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.name) + " " + std::to_string(s.pos));
        // Only the step's masked field is meant; its other fields are zero.
        c->SetScrollInfo(SB_VERT, { s.mask, 0, s.max, s.page, s.pos, 0 });
        c->Update();
        // What the incremental repaint left on screen, compared with a full repaint of the same
        // state.
        TBitmap shown = ShownControl(*c);
        RepaintWholeControl(*c);
        TBitmap whole = ShownControl(*c);
        ASSERT_EQ(DifferingPixels(shown, whole), 0);
    }
}

TEST_F(Controls, TheNonClientAreaIsReservedPaintedAndHitAsTheControlSays)
{
    auto* c = add<BandedControl>(Rect(10, 10, 110, 90));
    c->SetColor(clLime);
    form->Show();
    // A sunken edge of 2 pixels all round, and the band above the client area.
    EXPECT_EQ(c->ClientOffset(), (TPoint { 2, 22 }));
    // Bounds of 100 by 80 less 2 on each side, and 20 more at the top: 96 by 56.
    EXPECT_EQ(c->ClientRect(), Rect(0, 0, 96, 56));

    TBitmap shot = RenderControl(*c);
    // Window coordinates: row 10 lies in the band, rows 2 to 22.
    EXPECT_EQ(shot.Canvas().Pixels(50, 10), clRed) << "the band";
    EXPECT_EQ(shot.Canvas().Pixels(50, 50), clLime)
        << "the client area, erased in the control's colour";
    // The sunken edge is shadowed at its top left and lit at its bottom right.
    EXPECT_EQ(shot.Canvas().Pixels(0, 0), ColorToRGB(clBtnShadow)) << "the edge";
    EXPECT_EQ(shot.Canvas().Pixels(99, 79), ColorToRGB(clBtnHighlight));

    c->Messages.clear();
    SendNativeFrameMouse(*c, NativeMouseAction::Press, NativeButton::Left, { 50, 10 });
    // Only the non-client press came, since the band is outside the client area.
    const auto nc = c->Only({ WM_NCLBUTTONDOWN, WM_LBUTTONDOWN });
    ASSERT_EQ(nc.size(), 1u);
    EXPECT_EQ(nc[0].Msg, WM_NCLBUTTONDOWN);
    EXPECT_EQ(LRESULT(nc[0].WParam), HTBORDER);
    // The press at window 50,10 is client 50 - 2, 10 - 22 = 48,-12, above the client area.
    EXPECT_EQ(PointFromLParam(nc[0].LParam), c->ClientToScreen({ 48, -12 }))
        << "in screen coordinates";
}

TEST_F(Controls, MouseAndWheelDefaultsMakeClicksAndWholeNotches)
{
    auto* c = add<RecordingControl>(Rect(0, 0, 100, 100));
    form->Show();
    int clicks = 0, doubles = 0, ups = 0, downs = 0;
    TShiftState lastDown;
    c->OnClick = [&](TObject&) { ++clicks; };
    c->OnDblClick = [&](TObject&) { ++doubles; };
    c->OnMouseDown = [&](TObject&, TMouseButton, TShiftState shift, int, int) { lastDown = shift; };
    // Counts the step and marks it handled.
    c->OnMouseWheelUp = [&](TObject&, TShiftState, TPoint, bool& handled) { handled = ++ups > 0; };
    c->OnMouseWheelDown
        = [&](TObject&, TShiftState, TPoint, bool& handled) { handled = ++downs > 0; };

    Synthetic::Click(*c, 10, 10);
    EXPECT_EQ(clicks, 1);
    Synthetic::MouseDown(*c, mbLeft, 10, 10);
    Synthetic::MouseUp(*c, mbLeft, 150, 10); // released outside: no click
    EXPECT_EQ(clicks, 1);
    Synthetic::DoubleClick(*c, 10, 10, { ssShift });
    EXPECT_EQ(doubles, 1);
    // The second press of a double click carries ssDouble with the button and held keys.
    EXPECT_TRUE(lastDown.ContainsAll({ ssDouble, ssShift, ssLeft }));

    for (int i = 0; i < 3; ++i)
        Synthetic::MouseWheel(*c, 40, 10, 10);
    EXPECT_EQ(ups, 1) << "three thirds of a notch make one step";
    // Two notches of 120 down; the first step is handled.
    Synthetic::MouseWheel(*c, -240, 10, 10);
    EXPECT_EQ(downs, 1) << "a handled step ends the turn";

    // A wheel the control does not handle goes to its parent.
    c->OnMouseWheelUp = nullptr;
    int parentWheels = 0;
    form->OnMouseWheel
        = [&](TObject&, TShiftState, int, TPoint, bool& handled) { handled = ++parentWheels > 0; };
    // With no up handler the notch is unhandled and the form's OnMouseWheel takes it.
    Synthetic::MouseWheel(*c, 120, 10, 10);
    EXPECT_EQ(parentWheels, 1);
}

TEST_F(Controls, AControlFreedByItsOwnHandlerLeavesNothingBehind)
{
    auto* c = add<RecordingControl>(Rect(0, 0, 100, 100));
    form->Show();
    const HWND handle = c->Handle();
    // The control is deleted while its own click is being dispatched.
    c->OnClick = [&](TObject&) { delete c; };
    SendNativeMouse(*c, NativeMouseAction::Press, NativeButton::Left, { 5, 5 });
    SendNativeMouse(*c, NativeMouseAction::Release, NativeButton::Left, { 5, 5 });
    // The handle no longer maps to a control as soon as the handler returns.
    EXPECT_EQ(FindControl(handle), nullptr);
    EXPECT_EQ(form->ControlCount(), 0);
    Application->ProcessMessages(); // the window goes once the loop is back on top
    EXPECT_EQ(form->ControlCount(), 0);

    // A form closing itself with caFree from a key handler.
    auto* dialog = new TForm(nullptr);
    dialog->SetBounds(0, 0, 100, 100);
    auto* inner = new RecordingControl(dialog);
    inner->SetParent(dialog);
    inner->SetAlign(alClient);
    // caFree makes closing free the dialog, so the test never deletes it.
    dialog->OnClose = [](TObject&, TCloseAction& action) { action = caFree; };
    inner->OnKeyDown = [&](TObject&, WORD& key, TShiftState) {
        if (key == VK_ESCAPE)
            dialog->Close();
    };
    dialog->Show();
    const HWND dialogHandle = dialog->Handle();
    SendNativeKey(*inner, NativeKey::Escape, {}, u"\x1b");
    // The dialog may go only after the key handler has returned, so the test pumps messages until
    // its handle maps to nothing.
    EXPECT_TRUE(WaitWhilePumping([&] { return FindControl(dialogHandle) == nullptr; }));
}

TEST_F(Controls, AFailingDestroyHandlerIsReportedAndTheWindowStillGoes)
{
    // Answers with OK the error prompt that the failing handler's exception is expected to raise.
    ScriptedPrompts prompts;
    prompts.AnswerMessage(mrOk, "Cannot release the drop target.");
    auto* c = add<RecordingControl>(Rect(0, 0, 10, 10));
    const HWND handle = c->Handle();
    // Throws as the window is destroyed; every other message goes to default handling.
    c->OnMessage = [](TMessage& m) {
        if (m.Msg == WM_DESTROY)
            throw EInvalidOperation("Cannot release the drop target.");
        return false;
    };
    c->DestroyHandle(); // as a subclass's destructor does first
    EXPECT_FALSE(c->HandleAllocated());
    EXPECT_EQ(FindControl(handle), nullptr);
    EXPECT_EQ(c->Count(WM_NCDESTROY), 1) << "the rest of the destruction went on";
}

TEST_F(Controls, ShowModalEndsWithTheModalResultOnceCloseQueryAgrees)
{
    int queries = 0, closes = 0;
    auto* c = add<RecordingControl>(Rect(0, 0, 10, 10));
    // The first answer refuses, and the control tries again.
    form->OnCloseQuery = [&](TObject&, bool& canClose) {
        // Refuses the first query, agreeing from the second on.
        canClose = ++queries > 1;
        if (!canClose)
            PostMessage(c->Handle(), WM_USER + 1);
    };
    form->OnClose = [&](TObject&, TCloseAction&) { ++closes; };
    c->OnMessage = [&](TMessage& m) {
        if (m.Msg == WM_USER + 1)
            form->SetModalResult(mrYes);
        return false;
    };
    // Posted before ShowModal, so it is handled inside the modal loop and sets mrYes there.
    PostMessage(c->Handle(), WM_USER + 1);
    EXPECT_EQ(form->ShowModal(), mrYes);
    EXPECT_EQ(queries, 2) << "the first answer refused";
    // OnClose runs only for the close that the query agreed to.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Modal());

    // Closing a modal form cancels it.
    c->OnMessage = [&](TMessage& m) {
        if (m.Msg == WM_USER + 2)
            form->Close();
        return false;
    };
    PostMessage(c->Handle(), WM_USER + 2);
    EXPECT_EQ(form->ShowModal(), mrCancel);
    form->Show();
    // A form that is already visible cannot be shown modally.
    EXPECT_THROW(form->ShowModal(), EInvalidOperation);
}
