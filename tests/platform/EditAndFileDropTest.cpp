// The edit box (bytes kept, typing, Return and Escape reaching the form's buttons) and files
// dropped on a window from a file manager.
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/DroppedFiles.h"
#include "platform/Shell.h"
#include "platform/TButton.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"

#include <memory>

namespace {

// An edit box on an unshown form; OnChange records the text at each change, so the tests compare
// the recorded list to see which actions notified.
class EditBox : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        edit = new TEdit(form.get());
        edit->SetParent(form.get());
        edit->SetBounds(10, 10, 200, 22);
        edit->OnChange = [this](TObject&) { changes.push_back(edit->Text()); };
    }

    std::unique_ptr<TForm> form;
    TEdit* edit = nullptr;
    std::vector<std::string> changes;
};

} // namespace

TEST_F(EditBox, KeepsItsBytesUntilTheUserTypes)
{
    // The last two bytes can never be UTF-8, so keeping them shows the text is stored as given,
    // byte for byte.
    const std::string odd = "caf\xC3\xA9 \xFF\xFE";
    edit->SetText(odd);
    form->Show();
    EXPECT_EQ(edit->Text(), odd) << "showing it changes nothing";
    edit->SetText(odd);
    // Across two SetText calls and a Show, OnChange fired just once.
    EXPECT_EQ(changes, std::vector<std::string> { odd });

    edit->SetText("ab");
    changes.clear();
    SendNativeKey(*edit, NativeKey::End);
    // The typed UTF-16 character is stored as UTF-8, the two bytes checked below.
    SendNativeKey(*edit, NativeKey::Z, {}, u"\u00e9");
    EXPECT_EQ(edit->Text(), "ab\xC3\xA9");
    SendNativeKey(*edit, NativeKey::Backspace);
    EXPECT_EQ(edit->Text(), "ab");
    // Typing and Backspace each fire OnChange once, with the text after the key.
    EXPECT_EQ(changes, (std::vector<std::string> { "ab\xC3\xA9", "ab" }));
}

TEST_F(EditBox, APasswordCharacterHidesTheTextAndKeepsItOffTheClipboard)
{
    edit->SetPasswordChar(u'*');
    form->Show();
    SendNativeKey(*edit, NativeKey::A, {}, u"s");
    SendNativeKey(*edit, NativeKey::A, {}, u"e");
    EXPECT_EQ(edit->Text(), "se");
    // The masked look is kept for the comparison at the end.
    TBitmap hidden = RenderControl(*edit);
    edit->SelectAll();
    SetClipboardText("old");
    SendNativeKey(*edit, NativeKey::C, { .Ctrl = true });
    // With a password character set, Copy and Cut do nothing: the clipboard keeps "old" and the
    // text stays whole.
    SendNativeKey(*edit, NativeKey::X, { .Ctrl = true });
    EXPECT_EQ(ClipboardText(), "old");
    EXPECT_EQ(edit->Text(), "se") << "nothing cut that could not be copied";

    edit->SetPasswordChar(0);
    TBitmap shown = RenderControl(*edit);
    bool differs = false;
    // The scan stops at the first pixel that differs.
    for (int x = 0; x < shown.Width() && !differs; ++x)
        for (int y = 0; y < shown.Height() && !differs; ++y)
            differs = shown.Canvas().Pixels(x, y) != hidden.Canvas().Pixels(x, y);
    EXPECT_TRUE(differs) << "the text shows once the password character goes";
}

TEST_F(EditBox, AnInputMaskTakesOnlyWhatItsPlacesAllow)
{
    edit->SetEditMask("99-99;_");
    form->Show();
    SendNativeKey(*edit, NativeKey::Home);
    for (const char16_t* typed : { u"1", u"a", u"2", u"3" })
        SendNativeKey(*edit, NativeKey::A, {}, typed);
    // Typed 1, a, 2, 3: the letter is refused and the 3 lands after the dash, giving "12-3".
    EXPECT_EQ(edit->Text(), "12-3");
    EXPECT_EQ(NativeBeepCount(*edit), 1) << "the letter had no place";
}

TEST_F(EditBox, SelectionCountsUtf16UnitsAndTypingReplacesIt)
{
    // An 'a', one four-byte UTF-8 character and a 'b'; start 1 and length 2 cover that character,
    // so it counts as two UTF-16 units.
    edit->SetText("a\xF0\x9F\x98\x80"
                  "b");
    form->Show();
    edit->SetSelStart(1);
    edit->SetSelLength(2);
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 2);
    SendNativeKey(*edit, NativeKey::A, {}, u"x");
    EXPECT_EQ(edit->Text(), "axb");
    // The x replaced the selection and the caret sits just after it, at 2.
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->SelLength(), 0);
}

TEST_F(EditBox, MarginsMoveTheTextAwayFromTheEdges)
{
    edit->SetText("WWW");
    form->Show();
    // The first column with text in it, left of which only the background shows.
    const auto firstInk = [&] {
        TBitmap shot = RenderControl(*edit);
        const int y = shot.Height() / 2;
        const TColor background = shot.Canvas().Pixels(shot.Width() / 2 + 40, y);
        for (int x = 4; x < shot.Width(); ++x)
            for (int dy = -4; dy <= 4; ++dy)
                if (shot.Canvas().Pixels(x, y + dy) != background)
                    return x;
        return -1;
    };
    const int plain = firstInk();
    edit->SetMargins(30, 0);
    const int moved = firstInk();
    ASSERT_GT(plain, 0);
    // A left margin of 30 must move the ink at least 25 pixels, which leaves a little slack.
    EXPECT_GE(moved - plain, 25);
}

TEST_F(EditBox, ReturnAndEscapeEndAModalForm)
{
    auto* ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetBounds(10, 100, 75, 25);
    ok->SetModalResult(mrOk);
    // Return should reach this default button, giving mrOk.
    ok->SetDefault(true);
    auto* cancel = new TButton(form.get());
    cancel->SetParent(form.get());
    cancel->SetBounds(100, 100, 75, 25);
    cancel->SetModalResult(mrCancel);
    // Escape should reach this cancel button, giving mrCancel.
    cancel->SetCancel(true);
    for (const auto& [key, result] :
        { std::pair { NativeKey::Return, mrOk }, std::pair { NativeKey::Escape, mrCancel } }) {
        // OnShow runs inside ShowModal, so the key reaches the edit while the modal loop is
        // running; the posted WM_NULL leaves the loop a queued message to process after the key.
        form->OnShow = [this, key = key](TObject&) {
            edit->SetFocus();
            SendNativeKey(*edit, key);
            PostMessage(form->Handle(), WM_NULL);
        };
        // ShowModal returns the modal result of the button the key reached.
        EXPECT_EQ(form->ShowModal(), result);
    }
}

namespace {

// A window that takes dropped files except in its right half, and records the drops.
class DropTarget : public TForm {
public:
    using TForm::TForm;
    // One entry for each drop, matched by index with points.
    std::vector<std::vector<std::string>> drops;
    std::vector<TPoint> points;

    void WndProc(TMessage& message) override
    {
        if (message.Msg == CM_QUERYDROPFILES) {
            // A Result of 1 refuses the drop there: in the test a point at x 300 of a 400-wide
            // form is refused and one at x 10 taken.
            message.Result = PointFromLParam(message.LParam).X >= ClientWidth() / 2 ? 1 : 0;
            return;
        }
        if (message.Msg == WM_DROPFILES) {
            // WParam carries the drop; its paths and point are read through the DragQuery calls.
            const auto drop = reinterpret_cast<HDROP>(message.WParam);
            std::vector<std::string> paths;
            for (std::size_t i = 0; i < DragQueryFileCount(drop); ++i)
                paths.push_back(DragQueryFile(drop, i));
            drops.push_back(paths);
            points.push_back(DragQueryPoint(drop));
            // Handled here alone; TForm::WndProc never sees the drop.
            return;
        }
        TForm::WndProc(message);
    }
};

} // namespace

class FileDrop : public GuiTest { };

TEST_F(FileDrop, FilesComeToTheWindowOnceTheDragHasEnded)
{
    DropTarget form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* child = new TEdit(&form);
    child->SetParent(&form);
    child->SetBounds(20, 30, 100, 22);
    form.Show();
    // Before DragAcceptFiles the window takes no drop at all.
    EXPECT_FALSE(SendNativeFileDrop(form, "file:///a", { 10, 10 })) << "not registered yet";
    DragAcceptFiles(form, true);

    // Over a child, the window around it takes the drop.
    EXPECT_TRUE(SendNativeFileDrop(*child, "file:///x/a%20b.jpg\r\nfile:///y\r\n", { 5, 6 }));
    // The drop is delivered through the queue later, so nothing has arrived yet when the send
    // returns.
    EXPECT_TRUE(form.drops.empty()) << "the file manager does not wait for the window";
    ASSERT_TRUE(WaitWhilePumping([&] { return !form.drops.empty(); }));
    EXPECT_EQ(form.drops[0], (std::vector<std::string> { "/x/a b.jpg", "/y" }));
    // The child sits at (20, 30), so (5, 6) in the child is (25, 36) in the form.
    EXPECT_EQ(form.points[0], (TPoint { 25, 36 }));

    EXPECT_FALSE(SendNativeFileDrop(form, "file:///a", { 300, 10 })) << "refused there";
    // A list with no file path gives the window nothing to take, so the drop is refused.
    EXPECT_FALSE(SendNativeFileDrop(form, "http://example.com/a.jpg", { 10, 10 }));
    // Running idle would deliver any queued drop; still only the first one has arrived.
    RunIdle();
    EXPECT_EQ(form.drops.size(), 1u);

    DragAcceptFiles(form, false);
    EXPECT_FALSE(SendNativeFileDrop(form, "file:///a", { 10, 10 }));
}
