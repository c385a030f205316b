// The custom editor link (TEditLink) on a shown grid: the order the grid drives it in, the
// popup style, the keys that end an edit, and the rules that keep a link's writes to its own
// edit and cell.
#include "grid/TCellGrid.h"
#include "grid/TEditLink.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

using Log = std::vector<std::string>;

// Formats a rectangle as "left,top,right,bottom", matching the form of the SetRect log entries.
std::string rectText(const TRect& r)
{
    return std::to_string(r.Left) + "," + std::to_string(r.Top) + "," + std::to_string(r.Right)
        + "," + std::to_string(r.Bottom);
}

// Records every call the grid makes on the link; its control is an edit whose exit commits.
class RecordingLink : public TEditLink {
public:
    // The link is created without an owner; the fixture's unique_ptr frees it.
    RecordingLink(Log& log)
        : TEditLink(nullptr)
        , m_log(log)
    {
    }
    TEdit* edit = nullptr;
    TWinControl* parent = nullptr;
    // Hands the focus to the grid as a synchronous deactivation of the popup would.
    bool deactivateOnGridFocus = false;

    TWinControl* GetEditControl() override { return edit; }
    // Logs whether the grid itself (in place) or a popup form is the parent; an edit left on
    // another parent is deleted and rebuilt, and FreeNotification lets Notification clear the
    // pointer when the edit is freed elsewhere.
    void CreateEditor(TWinControl* p) override
    {
        parent = p;
        m_log.push_back(std::string("CreateEditor ") + (p == Grid() ? "grid" : "popup"));
        if (edit && edit->Parent() != p) {
            delete edit;
            edit = nullptr;
        }
        if (!edit) {
            edit = new TEdit(this);
            FreeNotification(edit);
            edit->SetParent(p);
            // The edit's exit runs the link's EditExit, which commits, and its keys go to
            // EditKeyDown, which decides whether a key ends the edit.
            edit->OnExit = [this](TObject&) { EditExit(); };
            edit->OnKeyDown = [this](TObject& sender, WORD& key, TShiftState shift) {
                EditKeyDown(sender, key, shift);
            };
        }
    }
    void SetRect(const TRect& r) override
    {
        m_log.push_back("SetRect " + rectText(r));
        TEditLink::SetRect(r);
    }
    void SetVisible(bool value) override
    {
        m_log.push_back(std::string("SetVisible ") + (value ? "1" : "0"));
        TEditLink::SetVisible(value);
    }
    // These only log, so the tests can check where in the sequence the grid calls them.
    void ApplyCellLook(TColor, const TFont&) override { m_log.push_back("ApplyCellLook"); }
    void ApplyProperties() override { m_log.push_back("ApplyProperties"); }
    void SetEditorValue(const std::string& value) override
    {
        m_log.push_back("SetEditorValue " + value);
        // Relies on CreateEditor having run first, which the grid's call order provides.
        edit->SetText(value);
    }
    std::string GetEditorValue() override { return edit ? edit->Text() : std::string(); }
    void SetFocus(bool value) override
    {
        m_log.push_back(std::string("SetFocus ") + (value ? "1" : "0"));
        TEditLink::SetFocus(value);
        // When the flag is set, losing the focus runs the popup's deactivation inside this very
        // call, as during a leaving key.
        if (!value && deactivateOnGridFocus && PopupForm())
            PopupDeactivate(*PopupForm());
    }

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        TEditLink::Notification(component, operation);
        if (operation == opRemove && component == edit)
            edit = nullptr;
    }

private:
    Log& m_log;
};

// Records the grid's writes and whether the edit still ran at each.
class RecordingGrid : public TCellGrid {
public:
    RecordingGrid(TComponent* owner, Log& log)
        : TCellGrid(owner)
        , m_log(log)
    {
    }
    // The suffix records whether the edit was still active at the moment of the write, so tests
    // can tell commits made before the edit ended from later ones.
    void SetCellValue(int col, int row, const std::string& value) override
    {
        m_log.push_back("SetCellValue " + std::to_string(col) + "," + std::to_string(row) + " "
            + value + (EditActive() ? " (editing)" : " (ended)"));
        TCellGrid::SetCellValue(col, row, value);
    }

private:
    Log& m_log;
};

class EditLinkTest : public GuiTest {
protected:
    // Every cell gets the custom editor type, and OnGetEditorProp logs whether it was handed this
    // fixture's link.
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        grid = new RecordingGrid(form.get(), log);
        grid->SetParent(form.get());
        grid->SetColCount(10);
        grid->SetRowCount(100);
        grid->SetBounds(10, 20, 400, 300);
        grid->SetOptions(grid->Options() + TGridOptions { goEditing });
        grid->SetTabStop(true);
        grid->OnGetEditorType = [](TObject&, int, int, TEditorType& type) { type = edCustom; };
        grid->OnGetEditorProp = [this](TObject&, int col, int row, TEditLink* l) {
            log.push_back("OnGetEditorProp " + std::to_string(col) + "," + std::to_string(row)
                + (l == link.get() ? " link" : " ?"));
        };
        grid->OnEditingDone = [this](TObject&) { log.push_back("OnEditingDone"); };
        link = std::make_unique<RecordingLink>(log);
        grid->SetEditLink(link.get());
        form->Show();
        // Waits for the form to show and the grid to take the focus, so that later focus changes
        // and keys behave as on a live screen.
        ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
    void TearDown() override
    {
        // The link is freed first, while the grid that holds a pointer to it still exists.
        link.reset();
        form.reset();
        GuiTest::TearDown();
    }

    // Starts an edit of (col, row) as F2 does, and forgets what the start logged.
    void startEdit(int col, int row, const std::string& text)
    {
        grid->SetCellText(col, row, text);
        grid->FocusCell(col, row);
        grid->SetEditorMode(true);
        ASSERT_TRUE(grid->EditActive());
        ASSERT_TRUE(link->edit);
        ASSERT_TRUE(WaitWhilePumping([&] { return link->edit->Focused(); }));
    }
    // Counts log entries equal to the given text exactly.
    int count(const std::string& entry) const
    {
        int n = 0;
        for (const std::string& e : log)
            n += e == entry;
        return n;
    }

    Log log;
    std::unique_ptr<TForm> form;
    RecordingGrid* grid = nullptr;
    std::unique_ptr<RecordingLink> link;
};

TEST_F(EditLinkTest, TheGridDrivesTheLinkInAFixedOrderAndHidesOnlyAnInPlaceLink)
{
    struct Case {
        const char* name;
        TEditStyle style;
        Log shown;
        Log ended;
    };
    // The in-place edit is placed on the cell's own rectangle, while the popup gets a rectangle at
    // 0,0 with PopupWidth and PopupHeight.
    const TRect cell = grid->CellRect(2, 3);
    const Case cases[] = {
        { "in place", esInplace,
            { "CreateEditor grid", "SetRect " + rectText(cell), "SetVisible 1", "ApplyCellLook",
                "ApplyProperties", "OnGetEditorProp 2,3 link", "SetEditorValue abc", "SetFocus 1" },
            { "SetVisible 0", "OnEditingDone" } },
        { "popup", esPopup,
            { "CreateEditor popup", "SetRect 0,0,90,50", "SetVisible 1", "ApplyCellLook",
                "ApplyProperties", "OnGetEditorProp 2,3 link", "SetEditorValue abc", "SetFocus 1" },
            { "OnEditingDone" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link->SetEditStyle(c.style);
        link->SetPopupWidth(90);
        link->SetPopupHeight(50);
        grid->SetCellText(2, 3, "abc");
        grid->FocusCell(2, 3);
        log.clear();
        // Both cases run on the same fixture in turn, so the popup case starts right after the
        // in-place edit has ended.
        grid->SetEditorMode(true);
        EXPECT_EQ(log, c.shown);
        EXPECT_TRUE(grid->EditActive());
        EXPECT_EQ(link->Grid(), grid);
        EXPECT_EQ(link->EditCol(), 2);
        EXPECT_EQ(link->EditRow(), 3);
        log.clear();
        // Only the in-place link is hidden on ending, and with the value unchanged no SetCellValue
        // appears.
        grid->EndControlEdit();
        EXPECT_EQ(log, c.ended) << "an untouched value writes nothing";
        EXPECT_FALSE(grid->EditActive());
    }
}

TEST_F(EditLinkTest, WithoutALinkNothingShowsAndTheEditStaysActiveUntilEnded)
{
    // Without a link the edit still becomes active as the custom type, but nothing is created or
    // logged until the edit ends.
    grid->SetEditLink(nullptr);
    grid->FocusCell(1, 1);
    grid->SetEditorMode(true);
    EXPECT_TRUE(grid->EditActive());
    EXPECT_EQ(grid->EditorType(), edCustom);
    EXPECT_TRUE(log.empty());
    grid->EndControlEdit();
    EXPECT_EQ(log, Log { "OnEditingDone" });
}

TEST_F(EditLinkTest, APopupTakesTheCellsWidthAndPlaceOnTheScreen)
{
    link->SetEditStyle(esPopup);
    // Auto width replaces the PopupWidth of 10 with the column's 97.
    link->SetAutoPopupWidth(true);
    link->SetPopupWidth(10);
    link->SetPopupHeight(120);
    grid->SetColWidths(4, 97);
    startEdit(4, 6, "abc");
    const TRect cell = grid->CellRect(4, 6);
    ASSERT_EQ(cell.Width(), 97);
    EXPECT_EQ(link->PopupWidth(), 97);
    TForm* popup = link->PopupForm();
    ASSERT_TRUE(popup);
    EXPECT_TRUE(popup->IsPopup());
    // The popup is owned by the application and sits at the cell's top-left on screen.
    EXPECT_EQ(popup->Owner(), Application);
    EXPECT_EQ(popup->ClientRect(), TRect(0, 0, 97, 120));
    EXPECT_EQ(popup->ClientToScreen({ 0, 0 }), grid->ClientToScreen({ cell.Left, cell.Top }));
    EXPECT_EQ(count("SetRect 0,0,97,120"), 1);
    const int line = grid->GridLineWidth();
    EXPECT_EQ(link->edit->Parent(), popup);
    // The edit fills the popup less the grid's line width on the right and bottom.
    EXPECT_EQ(link->edit->BoundsRect(), TRect(0, 0, 97 - line, 120 - line));
}

TEST_F(EditLinkTest, APopupDeactivationCommitsAndEndsUnlessAKeyIsEndingTheEdit)
{
    struct Case {
        const char* name;
        // How the popup loses the activation.
        enum { RealDeactivation, CalledDirectly, DuringReturn } how;
        Log expected;
    };
    const Case cases[] = {
        { "another window becomes active", Case::RealDeactivation,
            { "SetCellValue 2,3 new (editing)", "OnEditingDone" } },
        { "called directly", Case::CalledDirectly,
            { "SetCellValue 2,3 new (editing)", "OnEditingDone" } },
        // The key ends the edit itself: the deactivation only writes.
        { "during a leaving key", Case::DuringReturn,
            { "SetFocus 0", "SetCellValue 2,3 new (editing)", "OnEditingDone" } },
    };
    link->SetEditStyle(esPopup);
    link->SetPopupWidth(80);
    link->SetPopupHeight(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link->deactivateOnGridFocus = c.how == Case::DuringReturn;
        startEdit(2, 3, "old");
        TForm* popup = link->PopupForm();
        ASSERT_TRUE(popup);
        link->edit->SetText("new");
        log.clear();
        switch (c.how) {
        case Case::RealDeactivation:
            form->Show();
            grid->SetFocus();
            break;
        case Case::CalledDirectly:
            link->PopupDeactivate(*popup);
            break;
        case Case::DuringReturn:
            SendNativeKey(*link->edit, NativeKey::Return);
            break;
        }
        // In every case the write is logged as "(editing)", so the value is committed before the
        // edit ends.
        ASSERT_TRUE(WaitWhilePumping([&] { return !grid->EditActive(); }));
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(grid->GetCellText(2, 3), "new");
        EXPECT_EQ(link->PopupForm(), nullptr) << "the popup goes with its edit";
        // Whatever the gone popup still reports writes nothing.
        log.clear();
        // The link itself is passed in place of the popup form that no longer exists.
        link->PopupDeactivate(*link);
        EXPECT_TRUE(log.empty());
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
}

// Tells when the component it watches is freed.
class FreeWatch : public TComponent {
public:
    // Watches one component only, so any removal notice it receives means that component was
    // freed.
    explicit FreeWatch(TComponent* watched)
        : TComponent(nullptr)
    {
        FreeNotification(watched);
    }
    bool gone = false;

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        gone = gone || operation == opRemove;
    }
};

TEST_F(EditLinkTest, APopupGoesWhenTheProgramEndsItsEditByAnyRoad)
{
    struct Case {
        const char* name;
        std::function<void(RecordingGrid&)> end;
        std::string cell;
    };
    // Four ways of ending the edit through the grid; only Escape drops the typed text and restores
    // "old".
    const Case cases[] = {
        { "Return handed to the grid", [](RecordingGrid& g) { g.HandleEditorKey(VK_RETURN, {}); },
            "new" },
        { "the edit ended", [](RecordingGrid& g) { g.EndControlEdit(); }, "new" },
        { "Escape handed to the grid", [](RecordingGrid& g) { g.HandleEditorKey(VK_ESCAPE, {}); },
            "old" },
        { "the cell left", [](RecordingGrid& g) { g.FocusCell(3, 4); }, "new" },
    };
    link->SetEditStyle(esPopup);
    link->SetPopupWidth(80);
    link->SetPopupHeight(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startEdit(2, 3, "old");
        TForm* popup = link->PopupForm();
        ASSERT_TRUE(popup);
        FreeWatch watch(popup);
        link->edit->SetText("new");
        log.clear();
        c.end(*grid);
        EXPECT_FALSE(grid->EditActive());
        EXPECT_EQ(link->PopupForm(), nullptr);
        EXPECT_FALSE(popup->Visible()) << "off the screen at once";
        EXPECT_FALSE(watch.gone) << "freed later, never inside a running handler";
        EXPECT_EQ(grid->GetCellText(2, 3), c.cell);
        EXPECT_EQ(count("OnEditingDone"), 1);
        // The popup is freed only once idle processing runs.
        RunIdle();
        EXPECT_TRUE(watch.gone);
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
}

TEST_F(EditLinkTest, LeavingKeysEndTheEditUnlessTheLinkWantsThemAndHomeNeverDoes)
{
    struct Case {
        const char* name;
        NativeKey key;
        void (TEditLink::*want)(bool);
        // The grid's row after the edit ended (from row 10).
        int rowAfter;
    };
    // Tab has no want flag, so only its unwanted pass runs; Up and Down move the row from 10 to 9
    // and 11 after ending the edit, while the other keys leave it at 10.
    const Case cases[] = {
        { "Tab", NativeKey::Tab, nullptr, 10 },
        { "Return", NativeKey::Return, &TEditLink::SetWantKeyReturn, 10 },
        { "Escape", NativeKey::Escape, &TEditLink::SetWantKeyEscape, 10 },
        { "PgUp", NativeKey::PageUp, &TEditLink::SetWantKeyPriorNext, 10 },
        { "PgDn", NativeKey::PageDown, &TEditLink::SetWantKeyPriorNext, 10 },
        { "End", NativeKey::End, &TEditLink::SetWantKeyHomeEnd, 10 },
        { "Left", NativeKey::Left, &TEditLink::SetWantKeyLeftRight, 10 },
        { "Right", NativeKey::Right, &TEditLink::SetWantKeyLeftRight, 10 },
        { "Up", NativeKey::Up, &TEditLink::SetWantKeyUpDown, 9 },
        { "Down", NativeKey::Down, &TEditLink::SetWantKeyUpDown, 11 },
    };
    for (const Case& c : cases) {
        for (bool wanted : { false, true }) {
            if (wanted && !c.want)
                continue;
            SCOPED_TRACE(std::string(c.name) + (wanted ? " wanted" : ""));
            // The member-function pointer sets this key's want flag, and the flag is reset to
            // false after each pass so the next key starts from the default.
            if (c.want)
                (link.get()->*c.want)(wanted);
            startEdit(3, 10, "x");
            log.clear();
            SendNativeKey(*link->edit, c.key);
            if (wanted) {
                EXPECT_TRUE(grid->EditActive());
                EXPECT_EQ(count("OnEditingDone"), 0);
                grid->EndControlEdit();
            } else {
                EXPECT_FALSE(grid->EditActive());
                EXPECT_EQ(count("OnEditingDone"), 1);
                EXPECT_TRUE(grid->Focused());
                EXPECT_EQ(grid->Row(), c.rowAfter);
                EXPECT_EQ(grid->Col(), 3);
            }
            if (c.want)
                (link.get()->*c.want)(false);
        }
    }
    // Home does not end the edit whether or not HomeEnd is wanted, unlike End above.
    for (bool wanted : { false, true }) {
        SCOPED_TRACE(wanted ? "Home, HomeEnd wanted" : "Home");
        link->SetWantKeyHomeEnd(wanted);
        startEdit(3, 10, "x");
        SendNativeKey(*link->edit, NativeKey::Home);
        EXPECT_TRUE(grid->EditActive());
        grid->EndControlEdit();
    }
}

TEST_F(EditLinkTest, TheLinkWritesOnlyIntoItsOwnCellAndOnlyWhileItsEditRuns)
{
    startEdit(1, 2, "start");
    link->edit->SetText("typed");
    log.clear();
    // Moving the current cell ends the edit first: the value goes where the edit began. Hiding
    // the focused control commits through its exit, before the edit is reported done.
    grid->FocusCell(1, 5);
    EXPECT_EQ(log, (Log { "SetCellValue 1,2 typed (editing)", "SetVisible 0", "OnEditingDone" }));
    EXPECT_FALSE(grid->EditActive());
    EXPECT_EQ(grid->Row(), 5);
    grid->SetCellText(1, 5, "other");
    EXPECT_EQ(grid->GetCellText(1, 2), "typed");
    EXPECT_EQ(grid->GetCellText(1, 5), "other");

    // Exits, deactivations and keys of the ended edit arrive late: nothing is written.
    link->edit->SetText("late");
    log.clear();
    link->EditExit();
    link->PopupDeactivate(*link);
    link->SetCellFromLink("late");
    // A key the link handled would have been changed; left as it was, it goes on to the control.
    WORD key = VK_ESCAPE;
    link->EditKeyDown(*link->edit, key, {});
    EXPECT_EQ(key, VK_ESCAPE) << "a key of no running edit is left to the control";
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(grid->GetCellText(1, 2), "typed");
    EXPECT_EQ(grid->GetCellText(1, 5), "other");

    // Nor does a late exit reach the next edit of the same link.
    startEdit(1, 7, "seven");
    // Each edit gets a new serial; the second edit ends unchanged, so the first cell keeps
    // "seven".
    const std::uint32_t serial = grid->EditSerial();
    grid->EndControlEdit();
    startEdit(1, 8, "eight");
    EXPECT_NE(grid->EditSerial(), serial);
    EXPECT_EQ(link->EditCol(), 1);
    EXPECT_EQ(link->EditRow(), 8);
    grid->EndControlEdit();
    EXPECT_EQ(grid->GetCellText(1, 7), "seven");
}

TEST_F(EditLinkTest, ACharacterTypedQuicklyAfterTheOneThatStartedTheEditFollowsIt)
{
    grid->SetCellText(2, 3, "");
    grid->FocusCell(2, 3);
    // Typing 'a' on the grid starts the edit with that character.
    SendNativeKey(*grid, NativeKey::A, {}, u"a");
    ASSERT_TRUE(grid->EditActive());
    ASSERT_TRUE(link->edit && link->edit->Focused());
    // Before the message loop runs again, as keys waiting in the window system's queue come.
    SendNativeText(*link->edit, u"b");
    WaitWhilePumping([&] { return link->edit->Text() == "ab"; });
    EXPECT_EQ(link->edit->Text(), "ab");
}

// With a column hidden before it, the edited cell's display and real columns differ: the value
// and Escape's start text go to the cell the edit showed, never its neighbour.
TEST_F(EditLinkTest, AHiddenColumnBeforeTheCellMovesNoValueAside)
{
    // With column 1 hidden, column 2 is shown where column 1 would be; both the commit and Escape
    // must write to column 2 and never to column 3.
    grid->HideColumn(1);
    grid->SetCellText(3, 4, "neighbour");
    startEdit(2, 4, "start");
    link->edit->SetText("typed");
    grid->EndControlEdit();
    EXPECT_EQ(grid->GetCellText(2, 4), "typed");
    EXPECT_EQ(grid->GetCellText(3, 4), "neighbour");
    startEdit(2, 4, "start");
    link->edit->SetText("dropped");
    SendNativeKey(*link->edit, NativeKey::Escape);
    EXPECT_EQ(grid->GetCellText(2, 4), "start");
    EXPECT_EQ(grid->GetCellText(3, 4), "neighbour");
}

TEST_F(EditLinkTest, EscapeLeavesTheTextTheEditStartedWith)
{
    struct Case {
        const char* name;
        TEditStyle style;
        // The value Escape drops never reaches the cell, so nothing sees it come and go.
        Log expected;
    };
    // Escape first takes the focus away and writes nothing; only the in-place style adds a hide
    // before the edit is reported done.
    const Case cases[] = {
        { "in place", esInplace, { "SetFocus 0", "SetVisible 0", "OnEditingDone" } },
        { "popup", esPopup, { "SetFocus 0", "OnEditingDone" } },
    };
    link->SetPopupWidth(80);
    link->SetPopupHeight(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link->SetEditStyle(c.style);
        startEdit(2, 4, "before");
        link->edit->SetText("changed");
        log.clear();
        SendNativeKey(*link->edit, NativeKey::Escape);
        EXPECT_FALSE(grid->EditActive());
        EXPECT_EQ(grid->GetCellText(2, 4), "before");
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(link->PopupForm(), nullptr);
    }

    // A later edit started where the reselection left the cell restores its own start.
    link->SetEditStyle(esInplace);
    // The restored text is this edit's own start text, "second", not the "before" of the earlier
    // edits.
    startEdit(2, 4, "second");
    link->edit->SetText("again");
    SendNativeKey(*link->edit, NativeKey::Escape);
    EXPECT_EQ(grid->GetCellText(2, 4), "second");
}

} // namespace
