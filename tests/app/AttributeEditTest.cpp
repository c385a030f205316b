// The "Edit Attribute" dialog run as the commands run it, with a scripted user on the real
// form: what it shows for new and existing attributes of each type, and its OK, which stores
// nothing unless the name and the default pass.
#include "TfrmAttributeEdit.h"
#include "model/Attributes.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"
#include "platform/TRadioGroup.h"
#include "platform/TStatusBar.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScriptedPrompts.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// The text of the box shown when OK is refused for an empty name or a Number default that does not
// convert; the cases queue it as the answer to that box.
const char* const Invalid = "Invalid options.  Please correct before continuing.";

// Builds an attribute as a case expects it stored: value goes to DefaultBool only for Yes/No and
// to DefaultNumber only for Number, and the other default stays 0. For example,
// attribute("Rating", 0, atNumber, {}, 3) gives DefaultNumber 3 and DefaultBool 0.
TAttribute attribute(
    std::string name, std::int32_t index, std::int8_t type, std::string text = {}, int value = 0)
{
    TAttribute a;
    a.Name = std::move(name);
    a.Index = index;
    a.AttrType = type;
    a.DefaultText = std::move(text);
    // For Yes/No, the cases pass 1 for ticked and 0 for not.
    a.DefaultBool = type == atYesNo ? std::uint8_t(value) : 0;
    // The Number defaults given here lie in the 16-bit range, down to -32768.
    a.DefaultNumber = type == atNumber ? std::int16_t(value) : 0;
    return a;
}

// Compares field by field, so a failure names the field that differs.
void expectSame(const TAttribute& actual, const TAttribute& expected)
{
    EXPECT_EQ(actual.Name, expected.Name);
    EXPECT_EQ(actual.Index, expected.Index);
    EXPECT_EQ(actual.AttrType, expected.AttrType);
    EXPECT_EQ(actual.DefaultText, expected.DefaultText);
    EXPECT_EQ(actual.DefaultBool, expected.DefaultBool);
    EXPECT_EQ(actual.DefaultNumber, expected.DefaultNumber);
}

// A left press and release sent as native input at (8, 8), so the control's own handlers run as
// they would for a user's click.
void click(TWinControl& control)
{
    SendNativeMouse(control, NativeMouseAction::Press, NativeButton::Left, { 8, 8 });
    SendNativeMouse(control, NativeMouseAction::Release, NativeButton::Left, { 8, 8 });
}

using Act = std::function<void(TfrmAttributeEdit&)>;

// Fills the dialog as a user would: the name, the type by a click (-1 leaves it), the default.
Act fill(std::string name, int type, std::string text, bool checked = false)
{
    // Captures by value, so the action keeps its arguments until the form appears and runs it.
    return [=](TfrmAttributeEdit& d) {
        d.edtName->SetText(name);
        // A type of -1 leaves the selection as the dialog shows it, which is how cases on an
        // existing attribute keep its type.
        if (type >= 0)
            ClickNativeRadioItem(*d.rgpType, type);
        // Only enabled fields are filled, as a user could; for Yes/No the text field is off, so
        // the text given goes nowhere.
        if (d.edtDefault->Enabled())
            d.edtDefault->SetText(text);
        // The box is clicked only when its state differs from the one wanted, since each click
        // toggles it.
        if (d.cbxDefault->Enabled() && d.cbxDefault->Checked() != checked)
            click(*d.cbxDefault);
    };
}

// Runs first and then second on the same dialog; nested, it scripts several rounds, such as a
// refused OK followed by a corrected one.
Act then(Act first, Act second)
{
    return [=](TfrmAttributeEdit& d) {
        first(d);
        second(d);
    };
}

// Presses OK without checking the result; the case's ok and expected attribute show whether it was
// taken.
const Act ok = [](TfrmAttributeEdit& d) { click(*d.btnOK); };
// OK refused: the dialog stays.
const Act refused = [](TfrmAttributeEdit& d) {
    click(*d.btnOK);
    // mrNone means the modal loop was not told to close, so the dialog is still up for the next
    // step.
    EXPECT_EQ(d.ModalResult(), mrNone) << "the dialog stays after a refused OK";
};
// After the refusal, Cancel closes the dialog so the run returns and the case can check that
// nothing was stored.
const Act refusedThenCancel = then(refused, [](TfrmAttributeEdit& d) { click(*d.btnCancel); });

class AttributeEdit : public GuiTest { };

// With the fonts the system gives for the names, as the user sees the dialog.
class AttributeEditLook : public GuiTest {
protected:
    // As a member, it is in place for the whole of each look test.
    SystemFontsForTests systemFonts;
};

} // namespace

// Each case runs RunAttributeEdit on a copy of start and plays its act when "Edit Attribute"
// appears. It answers each expected message with OK in order, then checks the return value, the
// attribute and the prompt records.
TEST_F(AttributeEdit, OkStoresOnlyWhatPassesAndCancelLeavesTheAttributeAsItWas)
{
    struct Case {
        const char* name;
        TAttribute start;
        Act act;
        std::vector<std::string> messages; // shown in order while the dialog is open
        // The value RunAttributeEdit must return.
        bool ok;
        // The attribute after the run; it equals start whenever nothing may be stored.
        TAttribute expected;
    };
    // A default attribute, as a new one enters the dialog; refused cases on it expect it back
    // unchanged.
    const TAttribute fresh;
    // An existing Number in slot 0 with default 3.
    const TAttribute rating = attribute("Rating", 0, atNumber, {}, 3);
    // New attributes come out with Index -1 and existing ones keep theirs, so renamed Stars stays
    // at 0. A name of blanks passes where an empty one does not, and "40000" draws the range error
    // box, not Invalid.
    const Case cases[] = {
        { "an empty name", fresh, then(fill("", atText, "abc"), refusedThenCancel), { Invalid },
            false, fresh },
        { "a name of blanks is a name", fresh, then(fill(" ", atText, ""), ok), {}, true,
            attribute(" ", -1, atText) },
        { "Number \"abc\"", fresh, then(fill("Rating", atNumber, "abc"), refusedThenCancel),
            { Invalid }, false, fresh },
        { "Number \"\"", fresh, then(fill("Rating", atNumber, ""), refusedThenCancel), { Invalid },
            false, fresh },
        { "Number \"40000\" is out of range and nothing is stored", fresh,
            then(fill("Rating", atNumber, "40000"), refusedThenCancel), { "Range check error" },
            false, fresh },
        { "an existing Number renamed with \"40000\", then Cancel keeps the old name", rating,
            then(fill("Stars", -1, "40000"), refusedThenCancel), { "Range check error" }, false,
            rating },
        { "a refused OK, corrected", fresh,
            then(then(fill("", atNumber, "5"), refused), then(fill("Rating", -1, "5"), ok)),
            { Invalid }, true, attribute("Rating", -1, atNumber, {}, 5) },
        { "Text \"abc\"", fresh, then(fill("Place", atText, "abc"), ok), {}, true,
            attribute("Place", -1, atText, "abc") },
        { "Return with the type group focused is OK", fresh,
            then(fill("Place", atText, "abc"),
                [](TfrmAttributeEdit& d) {
                    // Return goes to the focused radio group with "\r" as its text; the case
                    // expects it to act as OK.
                    SendNativeKey(*d.rgpType, NativeKey::Return, {}, u"\r");
                }),
            {}, true, attribute("Place", -1, atText, "abc") },
        { "Number \"-32768\"", fresh, then(fill("Rating", atNumber, "-32768"), ok), {}, true,
            attribute("Rating", -1, atNumber, {}, -32768) },
        { "Number \"+007\"", fresh, then(fill("Rating", atNumber, "+007"), ok), {}, true,
            attribute("Rating", -1, atNumber, {}, 7) },
        { "Yes/No, ticked", fresh, then(fill("Seen", atYesNo, "ignored", true), ok), {}, true,
            attribute("Seen", -1, atYesNo, {}, 1) },
        { "Text, letters in a Number's field before the type changed", fresh,
            then(then(fill("Note", atNumber, "abc"), fill("Note", atText, "abc")), ok), {}, true,
            attribute("Note", -1, atText, "abc") },
        { "an existing Number given a new name and default", rating,
            then(fill("Stars", -1, "5"), ok), {}, true, attribute("Stars", 0, atNumber, {}, 5) },
        { "an existing Yes/No keeps its type against a click", attribute("Seen", 1, atYesNo),
            then(fill("Seen", atText, "x", true), ok), {}, true,
            attribute("Seen", 1, atYesNo, {}, 1) },
    };
    for (const Case& c : cases) {
        // Labels every failure in this pass with the case's name.
        SCOPED_TRACE(c.name);
        // A new prompts object per case, so the answers queued below belong to this case alone.
        ScriptedPrompts prompts;
        // Copied out of the case and captured by reference below; it lives until this pass ends,
        // after RunAttributeEdit has returned.
        const Act act = c.act;
        // The answer to the form: the form is cast to the dialog and the act plays on it while it
        // is shown modally. A dynamic_cast to a reference throws std::bad_cast if any other form
        // comes up.
        prompts.AnswerForm(
            "Edit Attribute", [&](TForm& form) { act(dynamic_cast<TfrmAttributeEdit&>(form)); });
        // One OK per expected message, in the order the case lists them.
        for (const std::string& m : c.messages)
            prompts.AnswerMessage(mrOk, m);
        // A copy, so c.start stays for the comparison.
        TAttribute a = c.start;
        EXPECT_EQ(RunAttributeEdit(a), c.ok);
        expectSame(a, c.expected);
        // The records hold the form first and then each message; a count mismatch means an extra
        // or missing prompt. Being an ASSERT, it ends the whole test before the indexing below.
        ASSERT_EQ(prompts.Records().size(), 1 + c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i)
            EXPECT_EQ(prompts.Records()[1 + i].Text, c.messages[i]);
        // Only the range error is checked for its kind of box.
        if (!c.messages.empty() && c.messages[0] == "Range check error") {
            EXPECT_EQ(prompts.Records()[1].Type, mtError) << "the default error box";
        }
    }
}

// Each case opens the dialog on start and reads the controls before Cancel. The type group is
// expected locked for every start except a default TAttribute, even one with no name or with Index
// -1.
TEST_F(AttributeEdit, ShowsTheAttributeByTypeWithTheTypeLockedOnceItExists)
{
    struct Case {
        const char* name;
        TAttribute start;
        bool typeEnabled;
        // The selection expected in the type group; these tests use the at* constants as item
        // indexes.
        int itemIndex;
        std::string defaultText;
        bool defaultEnabled;
        bool checked;
        bool checkEnabled;
    };
    // A Number default shows as its decimal text, -12 as "-12" and 0 as "0". A Yes/No ticks the
    // box and leaves the text field empty and disabled.
    const Case cases[] = {
        { "new", TAttribute(), true, atText, "", true, false, false },
        { "existing Text", attribute("Place", 0, atText, "Home"), false, atText, "Home", true,
            false, false },
        { "existing Yes/No", attribute("Seen", 2, atYesNo, {}, 1), false, atYesNo, "", false, true,
            true },
        { "existing Number", attribute("Rating", 1, atNumber, {}, -12), false, atNumber, "-12",
            true, false, false },
        { "existing without a name", attribute("", 0, atNumber, {}, 4), false, atNumber, "4", true,
            false, false },
        { "named but without a slot yet", attribute("Rating", -1, atNumber), false, atNumber, "0",
            true, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        prompts.AnswerForm("Edit Attribute", [&](TForm& form) {
            auto& d = dynamic_cast<TfrmAttributeEdit&>(form);
            EXPECT_EQ(d.edtName->Text(), c.start.Name);
            EXPECT_EQ(d.rgpType->Enabled(), c.typeEnabled);
            EXPECT_EQ(d.rgpType->ItemIndex(), c.itemIndex);
            EXPECT_EQ(d.edtDefault->Text(), c.defaultText);
            EXPECT_EQ(d.edtDefault->Enabled(), c.defaultEnabled);
            EXPECT_EQ(d.cbxDefault->Checked(), c.checked);
            EXPECT_EQ(d.cbxDefault->Enabled(), c.checkEnabled);
            // Cancel, so the run returns false and the attribute can be checked unchanged.
            click(*d.btnCancel);
        });
        TAttribute a = c.start;
        EXPECT_FALSE(RunAttributeEdit(a));
        // Cancel leaves every field as it started.
        expectSame(a, c.start);
    }
}

// On a new attribute, "12" is typed, then Yes/No is chosen, then the Down key moves the choice on
// to Number, and each move swaps which default field is enabled.
TEST_F(AttributeEdit, ChoosingYesNoSwapsTheTextDefaultForTheTickBox)
{
    ScriptedPrompts prompts;
    prompts.AnswerForm("Edit Attribute", [&](TForm& form) {
        auto& d = dynamic_cast<TfrmAttributeEdit&>(form);
        d.edtDefault->SetText("12");
        ClickNativeRadioItem(*d.rgpType, atYesNo);
        EXPECT_EQ(d.edtDefault->Text(), "") << "the text default is cleared";
        EXPECT_FALSE(d.edtDefault->Enabled());
        EXPECT_TRUE(d.cbxDefault->Enabled());
        // Set directly rather than by a click, only so that there is a tick to see cleared.
        d.cbxDefault->SetChecked(true);
        // Down on the group moves the choice from Yes/No to the next item; the check below
        // confirms it is Number.
        SendNativeKey(*d.rgpType, NativeKey::Down);
        EXPECT_EQ(d.rgpType->ItemIndex(), atNumber);
        EXPECT_FALSE(d.cbxDefault->Checked()) << "the tick is cleared";
        EXPECT_FALSE(d.cbxDefault->Enabled());
        EXPECT_TRUE(d.edtDefault->Enabled());
        click(*d.btnCancel);
    });
    TAttribute a;
    EXPECT_FALSE(RunAttributeEdit(a));
}

// Shows the dialog without RunAttributeEdit, on an existing Number, and checks the layout from the
// controls' bounds.
TEST_F(AttributeEditLook, EveryTextShowsWholeInItsPlace)
{
    // It has no owner; the dialog is a local and is destroyed when the test ends.
    TfrmAttributeEdit dialog(nullptr);
    TAttribute a = attribute("Rating", 0, atNumber, {}, 3);
    // Points at a local that outlives the dialog's use here; it is set before Show, as
    // RunAttributeEdit is not used.
    dialog.Attribute = &a;
    dialog.Show();
    // Each label paired with the field it names.
    const std::pair<TLabel*, TWinControl*> rows[] = { { dialog.Label1, dialog.edtName },
        { dialog.Label3, dialog.rgpType }, { dialog.Label2, dialog.edtDefault } };
    for (const auto& [label, field] : rows) {
        SCOPED_TRACE(label->Caption());
        // A strict comparison, so at least one pixel lies between the label and its field.
        EXPECT_LT(label->BoundsRect().Right, field->Left()) << "the label ends before its field";
        // Every field ends within Bevel1's right edge.
        EXPECT_LE(field->BoundsRect().Right, dialog.Bevel1->BoundsRect().Right);
    }
    // The toolkit's measure of the group: its title and all three options.
    const TSize group = NativeContentSize(*dialog.rgpType);
    EXPECT_LE(group.cx, dialog.rgpType->Width());
    EXPECT_LE(group.cy, dialog.rgpType->Height());
    EXPECT_LE(dialog.cbxDefault->BoundsRect().Bottom, dialog.Bevel1->BoundsRect().Bottom);
    for (TButton* b : { dialog.btnOK, dialog.btnCancel }) {
        // Both buttons lie below Bevel2's top and end at or above the status bar.
        EXPECT_GT(b->Top(), dialog.Bevel2->Top());
        EXPECT_LE(b->BoundsRect().Bottom, dialog.barStatus->Top()) << "clear of the status bar";
    }
    // The exact client size expected with the system fonts.
    EXPECT_EQ(dialog.ClientWidth(), 334);
    EXPECT_EQ(dialog.ClientHeight(), 247);
    dialog.Hide();
}

// Saves PNGs of three starts for a person to look at; nothing is asserted.
TEST_F(AttributeEditLook, PicturesOfTheDialogForALookByEye)
{
    // getenv returns null when the variable is unset, and the test then skips.
    const char* out = std::getenv("OV_TEST_RENDER_DIR");
    if (!out)
        GTEST_SKIP() << "OV_TEST_RENDER_DIR names no folder for the pictures";
    const std::pair<const char*, TAttribute> shown[] = {
        { "attribute-new.png", TAttribute() },
        { "attribute-existing-yesno.png", attribute("Seen", 0, atYesNo, {}, 1) },
        { "attribute-existing-number.png", attribute("Rating", 1, atNumber, {}, 3) },
    };
    // A new dialog for each picture, so each shows only its own start.
    for (const auto& [file, start] : shown) {
        TfrmAttributeEdit dialog(nullptr);
        TAttribute a = start;
        dialog.Attribute = &a;
        dialog.Show();
        // The file name is joined to the folder with "/".
        RenderControl(dialog).SaveToFile(std::string(out) + "/" + file);
        dialog.Hide();
    }
}
