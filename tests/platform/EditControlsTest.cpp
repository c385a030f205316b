// What every control the user types into shares: keys reach the program before the toolkit,
// characters the program sends type into it, the clipboard goes through the control's messages
// (by key and from the context menu), Tab reaches OnKeyDown, keypad keys say so, and refused
// characters beep. Each behaviour runs over a table of the controls.
#include "platform/Clipboard.h"
#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/TMemo.h"
#include "platform/TRichEdit.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What a control's message handler saw, and whether it lets the clipboard messages through.
struct Handler {
    // The clipboard messages the control received, named in order, recorded before any veto
    // applies.
    std::vector<std::string> clipboard;
    std::vector<LPARAM> keyData; // of WM_KEYDOWN and WM_CHAR, in order
    // When set, clipboard messages stop here and never reach the control.
    bool veto = false;
};

// Wraps any control type to record its messages and then pass them on to it unchanged.
template <class T> class Handled final : public T {
public:
    Handled(TComponent* owner, Handler& handler)
        : T(owner)
        , m_handler(handler)
    {
    }

    void WndProc(TMessage& m) override
    {
        if (m.Msg == WM_PASTE || m.Msg == WM_COPY || m.Msg == WM_CUT) {
            m_handler.clipboard.push_back(m.Msg == WM_PASTE ? "paste"
                    : m.Msg == WM_COPY                      ? "copy"
                                                            : "cut");
            // A vetoed message returns before T::WndProc, so the control never acts on it.
            if (m_handler.veto)
                return;
        }
        if (m.Msg == WM_KEYDOWN || m.Msg == WM_CHAR)
            m_handler.keyData.push_back(m.LParam);
        T::WndProc(m);
    }

private:
    Handler& m_handler;
};

// One kind of control under test: how to make it on a form and reach its text and limits.
struct EditKind {
    const char* name;
    // Makes a Handled<T> owned by the form; the lambdas after it cast back to that control's type.
    // setReadOnly may be null.
    std::function<TNativeControl*(TForm&, Handler&)> make;
    std::function<std::string(TNativeControl&)> text;
    std::function<void(TNativeControl&, const std::string&)> setText;
    std::function<void(TNativeControl&, int)> setMaxLength;
    std::function<void(TNativeControl&, bool)> setReadOnly;
};

// The casts hold only because make built a T; every lambda here assumes that.
template <class T> EditKind kindOf(const char* name)
{
    return { name,
        [](TForm& form, Handler& handler) -> TNativeControl* {
            return new Handled<T>(&form, handler);
        },
        [](TNativeControl& c) { return static_cast<T&>(c).Text(); },
        [](TNativeControl& c, const std::string& s) { static_cast<T&>(c).SetText(s); },
        [](TNativeControl& c, int n) { static_cast<T&>(c).SetMaxLength(n); },
        [](TNativeControl& c, bool on) { static_cast<T&>(c).SetReadOnly(on); } };
}

const std::vector<EditKind>& editKinds()
{
    // Built once on first use. The combo uses csDropDown so it has an edit box, holds one item,
    // and leaves setReadOnly null.
    static const std::vector<EditKind> kinds {
        kindOf<TEdit>("edit"),
        kindOf<TMemo>("memo"),
        kindOf<TRichEdit>("rich"),
        { "combo",
            [](TForm& form, Handler& handler) -> TNativeControl* {
                auto* combo = new Handled<TComboBox>(&form, handler);
                combo->SetStyle(csDropDown);
                combo->Items().Add("one");
                return combo;
            },
            [](TNativeControl& c) { return static_cast<TComboBox&>(c).Text(); },
            [](TNativeControl& c, const std::string& s) { static_cast<TComboBox&>(c).SetText(s); },
            [](TNativeControl& c, int n) { static_cast<TComboBox&>(c).SetMaxLength(n); }, nullptr },
    };
    return kinds;
}

class EditControls : public GuiTest, public testing::WithParamInterface<EditKind> {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        control = GetParam().make(*form, handler);
        control->SetParent(form.get());
        control->SetBounds(10, 10, 200, 24);
        other = new TButton(form.get());
        other->SetParent(form.get());
        other->SetBounds(10, 100, 75, 25);
        // Records each key, then VK_SHIFT after it when Shift is held, and zeroes the key that
        // matches swallow.
        control->OnKeyDown = [this](TObject&, WORD& key, TShiftState shift) {
            keysDown.push_back(key);
            if (shift.Contains(ssShift))
                keysDown.push_back(VK_SHIFT);
            if (key == swallow)
                key = 0;
        };
        // Records each character and zeroes the one that matches swallowChar.
        control->OnKeyPress = [this](TObject&, char16_t& key) {
            pressed += key;
            if (key == swallowChar)
                key = 0;
        };
        form->Show();
        // Every test starts with "ab" and the caret at its end; the records are cleared afterwards
        // so a test sees only its own keys.
        setText("ab");
        SendNativeKey(*control, NativeKey::End);
        keysDown.clear();
        handler.keyData.clear();
    }

    std::string text() { return GetParam().text(*control); }
    void setText(const std::string& s) { GetParam().setText(*control, s); }
    void selectAll() { SendNativeKey(*control, NativeKey::A, { .Ctrl = true }); }

    Handler handler;
    std::unique_ptr<TForm> form;
    TNativeControl* control = nullptr;
    TButton* other = nullptr;
    std::vector<WORD> keysDown;
    std::u16string pressed;
    // 0 matches no key, so by default nothing is swallowed.
    WORD swallow = 0;
    char16_t swallowChar = 0;
};

std::string kindName(const testing::TestParamInfo<EditKind>& info)
{
    // The kind's name becomes the instance name, such as "edit" or "combo".
    return info.param.name;
}

} // namespace

TEST_P(EditControls, OnKeyDownSeesKeysFirstAndZeroKeepsThemFromTheControl)
{
    swallow = 'Z';
    SendNativeKey(*control, NativeKey::Z, {}, u"z");
    SendNativeKey(*control, NativeKey::A, {}, u"a");
    swallow = VK_BACK;
    SendNativeKey(*control, NativeKey::Backspace);
    // The swallowed Z types no z and the swallowed Backspace deletes nothing, so only the a is
    // added: "ab" + "a".
    EXPECT_EQ(text(), "aba") << "the swallowed z and Backspace typed nothing";
    EXPECT_EQ(keysDown, (std::vector<WORD> { 'Z', 'A', VK_BACK }));
    // A key zeroed in OnKeyDown never produces a character, so OnKeyPress saw only the a.
    EXPECT_EQ(pressed, u"a") << "a swallowed key sends no character";

    swallowChar = u'q';
    SendNativeKey(*control, NativeKey::A, {}, u"q");
    // The q reaches OnKeyPress, where zeroing it keeps it out of the text.
    EXPECT_EQ(text(), "aba") << "OnKeyPress setting 0 keeps the character out";
}

TEST_P(EditControls, APostedCharacterTypesIntoItWhole)
{
    swallowChar = u'q';
    PostMessage(control->Handle(), WM_CHAR, 'x');
    PostMessage(control->Handle(), WM_CHAR, 'q');
    // A code point beyond one UTF-16 unit, which lands in the text as four UTF-8 bytes.
    PostMessage(control->Handle(), WM_CHAR, 0x1F600);
    // Pumps until the text has grown past "abx", that is until the last character has arrived,
    // since the q never does.
    ASSERT_TRUE(WaitWhilePumping([&] { return text() != "ab" && text() != "abx"; }));
    EXPECT_EQ(text(), "abx\xF0\x9F\x98\x80");
    // A char16_t cannot hold the last character, so OnKeyPress saw only x and q.
    EXPECT_EQ(pressed, u"xq") << "OnKeyPress sees what fits its character";
    EXPECT_EQ(NativeBeepCount(*control), 0);
}

TEST_P(EditControls, ClipboardGoesThroughTheControlsMessagesByKeyAndFromTheMenu)
{
    struct Case {
        const char* name;
        bool menu;
        bool veto;
    };
    const Case cases[] = { { "keys", false, false }, { "keys vetoed", false, true },
        { "menu", true, false }, { "menu vetoed", true, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        handler.veto = c.veto;
        handler.clipboard.clear();
        // Does the same action either from the context menu or with its Ctrl key, as the case
        // says.
        const auto act = [&](NativeKey key, NativeEditAction action) {
            if (c.menu)
                ChooseNativeEditMenuEntry(*control, action);
            else
                SendNativeKey(*control, key, { .Ctrl = true });
        };

        setText("ab");
        selectAll();
        SetClipboardText("old");
        act(NativeKey::C, NativeEditAction::Copy);
        // A vetoed copy leaves "old" on the clipboard.
        EXPECT_EQ(ClipboardText(), c.veto ? "old" : "ab");

        SetClipboardText("old");
        act(NativeKey::X, NativeEditAction::Cut);
        EXPECT_EQ(ClipboardText(), c.veto ? "old" : "ab");
        // A vetoed cut keeps the text; one let through empties it.
        EXPECT_EQ(text(), c.veto ? "ab" : "");

        setText("ab");
        selectAll();
        SetClipboardText("pasted");
        act(NativeKey::V, NativeEditAction::Paste);
        EXPECT_EQ(text(), c.veto ? "ab" : "pasted");
        // The handler records before it vetoes, so in every case it saw copy, cut and paste in
        // that order.
        EXPECT_EQ(handler.clipboard, (std::vector<std::string> { "copy", "cut", "paste" }));
    }
}

TEST_P(EditControls, TabReachesOnKeyDownBeforeItMovesTheFocus)
{
    control->SetFocus();
    // Focus may arrive through the loop, so the test pumps until it has.
    ASSERT_TRUE(WaitWhilePumping([&] { return control->Focused(); }));
    swallow = VK_TAB;
    SendNativeKey(*control, NativeKey::Tab);
    SendNativeKey(*control, NativeKey::Backtab, { .Shift = true });
    // The plain Tab, then the Backtab as Tab followed by the VK_SHIFT marker, since Shift was
    // held.
    EXPECT_EQ(keysDown, (std::vector<WORD> { VK_TAB, VK_TAB, VK_SHIFT }));
    EXPECT_TRUE(control->Focused()) << "a swallowed Tab stays";

    swallow = 0;
    SendNativeKey(*control, NativeKey::Tab);
    // Focus moves through the loop, so the test pumps until the button has it.
    EXPECT_TRUE(WaitWhilePumping([&] { return other->Focused(); })) << "one let through moves on";
}

TEST_P(EditControls, KeypadKeysCarryTheKeypadFlag)
{
    SendNativeKey(*control, NativeKey::Digit1, { .Keypad = true }, u"1");
    SendNativeKey(*control, NativeKey::Digit1, {}, u"1");
    // One key down and one character for each key, keypad key first.
    ASSERT_EQ(handler.keyData.size(), 4u) << "key down and character, twice";
    // The keypad flag is set on both the key down and the character of the keypad key.
    EXPECT_TRUE(handler.keyData[0] & KF_KEYPAD_BIT);
    EXPECT_TRUE(handler.keyData[1] & KF_KEYPAD_BIT);
    EXPECT_FALSE(handler.keyData[2] & KF_KEYPAD_BIT);
    EXPECT_FALSE(handler.keyData[3] & KF_KEYPAD_BIT);
    EXPECT_EQ(text(), "ab11");
}

TEST_P(EditControls, RefusedCharactersBeepAndPastesAreCutAtTheLimit)
{
    struct Case {
        const char* name;
        int maxLength;
        bool readOnly;
        std::u16string typed;
        std::string paste;
        std::string text;
        int beeps;
    };
    // "ab" stands in the control, the caret after it.
    const Case cases[] = {
        { "room", 0, false, u"c", "", "abc", 0 },
        { "at the limit", 2, false, u"c", "", "ab", 1 },
        { "a paste past the limit", 4, false, u"", "cde", "abcd", 0 },
        { "a paste cut between whole characters", 3, false, u"", "\xF0\x9F\x98\x80\xF0\x9F\x98\x81",
            "ab\xF0\x9F\x98\x80", 0 },
        { "nothing pasted at the limit", 2, false, u"", "c", "ab", 1 },
        { "read-only typing", 0, true, u"c", "", "ab", 1 },
        { "read-only paste", 0, true, u"", "c", "ab", 1 },
    };
    // The combo has no setter, so there is nothing to switch.
    const auto setReadOnly = [&](bool on) {
        if (GetParam().setReadOnly)
            GetParam().setReadOnly(*control, on);
    };
    for (const Case& c : cases) {
        if (c.readOnly && !GetParam().setReadOnly)
            continue; // a combo's edit box is never read-only
        SCOPED_TRACE(c.name);
        // Each case clears read-only before resetting the text, sets the limit, then sets
        // read-only, so it starts from "ab" with the caret at the end. A limit of 0 means none, as
        // the "room" case shows.
        setReadOnly(false);
        setText("ab");
        SendNativeKey(*control, NativeKey::End);
        GetParam().setMaxLength(*control, c.maxLength);
        setReadOnly(c.readOnly);
        // The beep count keeps growing across cases, so only this case's increase is compared. For
        // example, with a limit of 3 and "ab" present only the first of the two pasted four-byte
        // characters fits.
        const int before = NativeBeepCount(*control);
        if (!c.typed.empty())
            SendNativeKey(*control, NativeKey::A, {}, c.typed);
        if (!c.paste.empty()) {
            SetClipboardText(c.paste);
            SendNativeKey(*control, NativeKey::V, { .Ctrl = true });
        }
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(NativeBeepCount(*control) - before, c.beeps);
    }
}

// One instance of each test for each control kind, named by kindName.
INSTANTIATE_TEST_SUITE_P(Controls, EditControls, testing::ValuesIn(editKinds()), kindName);

TEST(MemoKeys, ReturnAndTabTypeOnlyWhenTheMemoWantsThem)
{
    // A plain test with no fixture, so it starts the GUI itself and resets the application at the
    // end.
    StartGuiForTests();
    struct Case {
        const char* name;
        bool wantReturns;
        bool wantTabs;
        std::string text;
        bool defaultClicked;
    };
    // When the memo wants them, the typed "\r" becomes a line break and the Tab a tab; otherwise
    // Return clicks the default button and neither key types anything.
    const Case cases[] = {
        { "wanted", true, true, "a\n\t", false },
        { "left to the form", false, false, "a", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form for each case, destroyed at the end of each turn of the loop along with its
        // memo and button.
        TForm form(nullptr);
        form.SetBounds(0, 0, 300, 200);
        auto* memo = new TMemo(&form);
        memo->SetParent(&form);
        memo->SetWantReturns(c.wantReturns);
        memo->SetWantTabs(c.wantTabs);
        auto* ok = new TButton(&form);
        ok->SetParent(&form);
        ok->SetBounds(10, 150, 75, 25);
        ok->SetDefault(true);
        bool clicked = false;
        ok->OnClick = [&](TObject&) { clicked = true; };
        form.Show();
        memo->SetFocus();
        SendNativeKey(*memo, NativeKey::A, {}, u"a");
        SendNativeKey(*memo, NativeKey::Return, {}, u"\r");
        SendNativeKey(*memo, NativeKey::Tab, {}, u"\t");
        EXPECT_EQ(memo->Text(), c.text);
        EXPECT_EQ(clicked, c.defaultClicked);
    }
    ResetApplicationForTests();
}

TEST(CheckBoxKeys, OnKeyDownComesFirstTabIncluded)
{
    StartGuiForTests();
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* box = new TCheckBox(&form);
    box->SetParent(&form);
    auto* other = new TButton(&form);
    other->SetParent(&form);
    other->SetBounds(10, 100, 75, 25);
    std::vector<WORD> keys;
    box->OnKeyDown = [&](TObject&, WORD& key, TShiftState) {
        keys.push_back(key);
        // Space and Tab are swallowed, so the box stays unchecked and keeps the focus.
        if (key == VK_SPACE || key == VK_TAB)
            key = 0;
    };
    form.Show();
    box->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return box->Focused(); }));
    SendNativeKey(*box, NativeKey::Space, {}, u" ");
    EXPECT_FALSE(box->Checked()) << "a swallowed Space";
    SendNativeKey(*box, NativeKey::Tab);
    EXPECT_TRUE(box->Focused()) << "a swallowed Tab";
    EXPECT_EQ(keys, (std::vector<WORD> { VK_SPACE, VK_TAB }));
    EXPECT_EQ(NativeBeepCount(*box), 0);
    // Without the handler, Space reaches the box and ticks it.
    box->OnKeyDown = nullptr;
    SendNativeKey(*box, NativeKey::Space, {}, u" ");
    EXPECT_TRUE(box->Checked());
    ResetApplicationForTests();
}
