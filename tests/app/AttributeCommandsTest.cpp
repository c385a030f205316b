// The attribute commands without a window, on a three-file library: New, Edit and Delete with
// their dialogs and question, the walks over the files under the progress window, and a walk
// that fails part-way.
#include "LibraryCommandsFixture.h"
#include "platform/testing/ScriptedPrompts.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A separate exception type, so EXPECT_THROW can tell the injected failure apart from the
// library's own Exception.
struct Injected : std::runtime_error {
    Injected()
        : std::runtime_error("injected")
    {
    }
};

// A pick-one dialog answered OK with an index one past its options, which no user can choose.
class PastTheEndPrompts : public ScriptedPrompts {
public:
    // Every call returns OK with an index one past the last option, whatever has been scripted.
    std::optional<TPickOneAnswer> PickOne(
        const std::string&, const std::string&, const std::vector<std::string>& options) override
    {
        return TPickOneAnswer { mrOk, static_cast<int>(options.size()) };
    }
};

// Five attributes (two Text, two Yes/No, one Number) and three files with values of their own,
// so that a value put back in the wrong place shows.
struct AttributeLibrary : LibraryCommandsFixture {
    // The three files' records, in the order they were added. state() prints them in this order.
    std::vector<TFileInfo*> records;
    // The dialog's answer: runs on the attribute shown, then OK (true) or Cancel.
    std::function<bool(TAttribute&)> dialog;
    // Counts calls made through commands.AttributeDialog, so tests can show when a command stops
    // before the dialog.
    int dialogRuns = 0;
    // Counts OnPump calls. A three-file walk gives three.
    int pumps = 0;

    AttributeLibrary()
    {
        // The last argument is the attribute's Index within its own type. Note and Place are Text
        // 0 and 1, Seen and Kept are Yes/No 0 and 1, and Rating is Number 0. Each file's vectors
        // are indexed by that number.
        addAttribute("Note", atText, 0);
        addAttribute("Seen", atYesNo, 0);
        addAttribute("Rating", atNumber, 0);
        addAttribute("Place", atText, 1);
        addAttribute("Kept", atYesNo, 1);
        for (const char* path : { "/a/one.jpg", "/a/two.jpg", "/b/three.jpg" })
            records.push_back(add(path));
        // File f gets "note" f and "place" f, then bools f%2 and 1, then the number 10+f. For
        // example, the second file holds "note1" "place1" b1 b1 11.
        for (std::size_t f = 0; f < records.size(); ++f) {
            const auto n = static_cast<std::int16_t>(f);
            records[f]->TextValues = { "note" + std::to_string(f), "place" + std::to_string(f) };
            records[f]->BoolValues = { static_cast<std::uint8_t>(f % 2), 1 };
            records[f]->NumberValues = { static_cast<std::int16_t>(10 + n) };
        }
        // Cleared after setup so that only a command's own changes show.
        library.Modified = false;
        library.OnPump = [this] { ++pumps; };
        library.OnShowStatus = [this](const std::string& text) {
            // Records whether Busy is set while the progress window is shown. The expected call
            // lists show that it is set during a walk.
            owner.Calls.push_back("status " + text + (library.Busy ? " (busy)" : ""));
        };
        library.OnCloseStatus = [this] { owner.Calls.push_back("close status"); };
        // Fails the test if the window is told about a change while the library is still Busy.
        owner.OnAttributesChanged = [this] { EXPECT_FALSE(library.Busy); };
        commands.AttributeDialog = [this](TAttribute& a) {
            ++dialogRuns;
            return dialog(a);
        };
    }

    // The attribute list ("name type index") and every file's values.
    std::string state() const
    {
        // Lines of "key=name type Index" in list order, then one line per file: text values
        // quoted, then bools prefixed with b, then numbers.
        std::string out;
        for (int i = 0; i < attributes.Count(); ++i) {
            const auto* a = static_cast<const TAttribute*>(attributes.Objects(i));
            out += attributes[i] + "=" + a->Name + " " + AttrTypeCaption(a->AttrType) + " "
                + std::to_string(a->Index) + "\n";
        }
        for (const TFileInfo* f : records) {
            out += f->FileName + ":";
            for (const std::string& t : f->TextValues)
                out += " \"" + t + "\"";
            for (std::uint8_t b : f->BoolValues)
                out += " b" + std::to_string(b);
            for (std::int16_t n : f->NumberValues)
                out += " " + std::to_string(n);
            out += "\n";
        }
        return out;
    }

    // A dialog that first checks it was handed a fresh attribute, with Index -1 and an empty name,
    // then fills in the given name, type and defaults and answers OK.
    static std::function<bool(TAttribute&)> enter(
        std::string name, std::int8_t type, std::string text, std::uint8_t yes, std::int16_t number)
    {
        return [=](TAttribute& a) {
            EXPECT_EQ(a.Index, -1);
            EXPECT_EQ(a.Name, "");
            a.Name = name;
            a.AttrType = type;
            a.DefaultText = text;
            a.DefaultBool = yes;
            a.DefaultNumber = number;
            return true;
        };
    }
};

class AttributeCommands : public ::testing::Test, protected AttributeLibrary { };

// The new attribute goes to the end of the list, and each file gets the default at the end of its
// vector for that type. A new Text attribute gets Index 2 after Note and Place, and every file's
// third text becomes "new". A new Number gets Index 1 after Rating, and every file gains -5.
TEST_F(AttributeCommands, NewGivesEveryFileTheDefaultThenShowsIt)
{
    struct Case {
        std::int8_t type;
        int index;
        std::string files; // what each file holds after, one line per file
    } cases[] = {
        { atText, 2,
            "/a/one.jpg: \"note0\" \"place0\" \"new\" b0 b1 10\n"
            "/a/two.jpg: \"note1\" \"place1\" \"new\" b1 b1 11\n"
            "/b/three.jpg: \"note2\" \"place2\" \"new\" b0 b1 12\n" },
        { atYesNo, 2,
            "/a/one.jpg: \"note0\" \"place0\" b0 b1 b1 10\n"
            "/a/two.jpg: \"note1\" \"place1\" b1 b1 b1 11\n"
            "/b/three.jpg: \"note2\" \"place2\" b0 b1 b1 12\n" },
        // The second Number attribute: Index 1 whatever comes before it in the list.
        { atNumber, 1,
            "/a/one.jpg: \"note0\" \"place0\" b0 b1 10 -5\n"
            "/a/two.jpg: \"note1\" \"place1\" b1 b1 11 -5\n"
            "/b/three.jpg: \"note2\" \"place2\" b0 b1 12 -5\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AttrTypeCaption(c.type));
        // A fresh library for each case, since NewAttribute changes the list and the files.
        AttributeLibrary fresh;
        fresh.dialog = enter("Added", c.type, "new", 1, -5);
        // Has no scripted answers, because New asks nothing outside the dialog.
        ScriptedPrompts prompts;
        fresh.commands.NewAttribute();

        const std::string st = fresh.state();
        ASSERT_EQ(fresh.attributes.Count(), 6);
        EXPECT_EQ(fresh.attributes[5], "Added");
        EXPECT_EQ(static_cast<TAttribute*>(fresh.attributes.Objects(5))->Index, c.index);
        // Skips the attribute lines and compares only the files' values.
        EXPECT_EQ(st.substr(st.find("/a/one.jpg")), c.files);
        EXPECT_TRUE(fresh.library.Modified);
        EXPECT_FALSE(fresh.library.Busy);
        // The window shows the change once the progress window is gone and Busy is clear.
        EXPECT_EQ(fresh.owner.Calls,
            (std::vector<std::string> { "status Adding attribute to files... (busy)",
                "close status", "attributes added" }));
        // Three pumps for this three-file library. The call list above shows "attributes added"
        // coming only after the progress window has closed.
        EXPECT_EQ(fresh.pumps, 3);
    }
}

TEST_F(AttributeCommands, CancelledOrUnsetDialogChangesNothing)
{
    const std::string before = state();
    ScriptedPrompts prompts; // no prompt may come
    // Edits the name and then cancels, to show that a cancelled dialog's edits never reach the
    // list.
    dialog = [](TAttribute& a) {
        a.Name = "Typed";
        return false;
    };
    commands.NewAttribute();
    EXPECT_EQ(dialogRuns, 1);

    // With no dialog set, New and Edit both return without any prompt; the scripted prompts hold
    // no answers, so a prompt would fail the test.
    commands.AttributeDialog = nullptr;
    commands.NewAttribute();
    commands.EditAttribute();

    EXPECT_EQ(state(), before);
    EXPECT_FALSE(library.Modified);
    EXPECT_TRUE(owner.Calls.empty());
}

TEST_F(AttributeCommands, EditRenamesTheListEntry)
{
    ScriptedPrompts prompts;
    // Index 2 in the pick list is Rating.
    prompts.AnswerPickOne(mrOk, 2);
    dialog = [](TAttribute& a) {
        EXPECT_EQ(a.Name, "Rating");
        a.Name = "Stars";
        a.DefaultNumber = 4;
        return true;
    };
    commands.EditAttribute();

    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].Text, "Select attribute to edit:");
    EXPECT_EQ(prompts.Records()[0].Items,
        (std::vector<std::string> { "Note", "Seen", "Rating", "Place", "Kept" }));
    // The list entry's key follows the new name, not only the attribute's Name.
    EXPECT_EQ(attributes[2], "Stars");
    EXPECT_EQ(static_cast<TAttribute*>(attributes.Objects(2))->DefaultNumber, 4);
    EXPECT_TRUE(library.Modified);
    // Only a rename is reported: no progress window, because editing does not walk the files.
    EXPECT_EQ(owner.Calls, (std::vector<std::string> { "attributes renamed" }));

    // The next pick lists the new name.
    prompts.AnswerPickOne(mrCancel, -1);
    commands.EditAttribute();
    EXPECT_EQ(prompts.Records()[1].Items[2], "Stars");
}

TEST_F(AttributeCommands, EditCancelledKeepsNameAndModified)
{
    ScriptedPrompts prompts;
    prompts.AnswerPickOne(mrOk, 0);
    // Picks Note and then cancels the dialog, so neither the name nor the Modified mark changes.
    dialog = [](TAttribute&) { return false; };
    const std::string before = state();
    commands.EditAttribute();
    EXPECT_EQ(dialogRuns, 1);
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(library.Modified);
    EXPECT_TRUE(owner.Calls.empty());
}

// Cancel, and OK with no valid entry, end Edit and Delete before the dialog or the question.
TEST_F(AttributeCommands, PickWithoutAnEntryDoesNothing)
{
    const std::string before = state();
    dialog = [](TAttribute&) { return true; };
    for (auto command : { &LibraryCommands::EditAttribute, &LibraryCommands::DeleteAttribute }) {
        {
            ScriptedPrompts prompts;
            // Answers are used in order: OK with index -1, then Cancel with the valid index 1.
            // Each command is run twice to use both.
            prompts.AnswerPickOne(mrOk, -1).AnswerPickOne(mrCancel, 1);
            (commands.*command)();
            (commands.*command)();
        }
        {
            PastTheEndPrompts prompts;
            (commands.*command)();
        }
    }
    // None of the six runs, three per command, reached the dialog.
    EXPECT_EQ(dialogRuns, 0);
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(library.Modified);
    EXPECT_TRUE(owner.Calls.empty());
}

TEST_F(AttributeCommands, DeleteAskedNoChangesNothing)
{
    ScriptedPrompts prompts;
    // Picks Seen, then answers No to the warning that names it.
    prompts.AnswerPickOne(mrOk, 1).AnswerMessage(mrNo,
        "Are you sure you want to delete this attribute: Seen?\r\n"
        "(This attribute will be removed from ALL files)");
    const std::string before = state();
    commands.DeleteAttribute();
    EXPECT_EQ(prompts.Records()[0].Text, "Select attribute to delete:");
    EXPECT_EQ(prompts.Records()[1].Type, mtWarning);
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(library.Modified);
    EXPECT_TRUE(owner.Calls.empty());
}

TEST_F(AttributeCommands, DeleteTakesTheSlotOutAndRenumbersAfterLettingGo)
{
    ScriptedPrompts prompts;
    // Picks Note and answers Yes. Every file loses its first text slot, Place's Index drops from 1
    // to 0, and the other types' Indexes stay as they were.
    prompts.AnswerPickOne(mrOk, 0).AnswerMessage(mrYes, "Note?");
    commands.DeleteAttribute();

    EXPECT_EQ(state(),
        "Seen=Seen Yes/No 0\n"
        "Rating=Rating Number 0\n"
        "Place=Place Text 0\n"
        "Kept=Kept Yes/No 1\n"
        "/a/one.jpg: \"place0\" b0 b1 10\n"
        "/a/two.jpg: \"place1\" b1 b1 11\n"
        "/b/three.jpg: \"place2\" b0 b1 12\n");
    EXPECT_TRUE(library.Modified);
    // The attribute is released only after the progress window closes, and the window is told
    // last.
    EXPECT_EQ(owner.Calls,
        (std::vector<std::string> { "status Removing attribute from files... (busy)",
            "close status", "release attribute Note", "attributes deleted" }));
    EXPECT_EQ(pumps, 3);
}

// The walk raises as it reaches file k: the list, the Indexes and every file are as before,
// the progress window is closed, Busy is clear and nothing is shown or marked.
TEST_F(AttributeCommands, FailureAtAnyFileOfAWalkLeavesEverythingAsItWas)
{
    // Fails at each of the three files in turn, for both New and Delete.
    for (std::size_t k : { 0u, 1u, 2u }) {
        for (bool isNew : { true, false }) {
            SCOPED_TRACE((isNew ? "New, file " : "Delete, file ") + std::to_string(k));
            AttributeLibrary fresh;
            const std::string before = fresh.state();
            // Called at each step of the walk with the file's position, and throws when it reaches
            // file k.
            fresh.commands.OnAttributeWalkStep = [k](std::size_t at) {
                if (at == k)
                    throw Injected();
            };
            ScriptedPrompts prompts;
            if (isNew) {
                fresh.dialog = enter("Added", atText, "new", 0, 0);
                EXPECT_THROW(fresh.commands.NewAttribute(), Injected);
            } else {
                // Place, the second Text attribute: the first stays below it.
                prompts.AnswerPickOne(mrOk, 3).AnswerMessage(mrYes);
                EXPECT_THROW(fresh.commands.DeleteAttribute(), Injected);
            }
            EXPECT_EQ(fresh.state(), before);
            EXPECT_FALSE(fresh.library.Modified);
            EXPECT_FALSE(fresh.library.Busy);
            // Only the status and its close: no change is reported and no attribute is released.
            ASSERT_EQ(fresh.owner.Calls.size(), 2u);
            EXPECT_EQ(fresh.owner.Calls[1], "close status");
        }
    }
}

TEST_F(AttributeCommands, FilesOutOfStepWithTheListStopBeforeAnythingChanges)
{
    // Gives the second file two Number values while the list has one Number attribute.
    records[1]->NumberValues.push_back(3);
    const std::string before = state();
    ScriptedPrompts prompts;
    dialog = enter("Added", atNumber, "", 0, 1);
    try {
        // Fails with the message below, naming the file and both counts. The owner call list stays
        // empty, so the progress window never opened.
        commands.NewAttribute();
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(),
            "The library's Number values do not match its attributes: /a/two.jpg holds 2 where 1 "
            "are expected. Nothing was changed.");
    }
    // Index 2 is Rating. Delete stops the same way, with the library unchanged.
    prompts.AnswerPickOne(mrOk, 2).AnswerMessage(mrYes);
    EXPECT_THROW(commands.DeleteAttribute(), Exception);
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(library.Modified);
    EXPECT_TRUE(owner.Calls.empty());
}

// A library with no attributes and no files, using the plain fixture.
TEST(AttributeCommandsEmptyLibrary, NewAndDeleteWorkOnTheListAlone)
{
    LibraryCommandsFixture f;
    f.commands.AttributeDialog = [](TAttribute& a) {
        a.Name = "Only";
        a.AttrType = atNumber;
        return true;
    };
    ScriptedPrompts prompts;
    f.commands.NewAttribute();
    ASSERT_EQ(f.attributes.Count(), 1);
    // The first Number attribute gets Index 0.
    EXPECT_EQ(static_cast<TAttribute*>(f.attributes.Objects(0))->Index, 0);
    EXPECT_TRUE(f.library.Modified);

    prompts.AnswerPickOne(mrOk, 0).AnswerMessage(mrYes);
    f.commands.DeleteAttribute();
    EXPECT_EQ(f.attributes.Count(), 0);
    // With no files, neither command opens the progress window, yet each still reports its change
    // to the window.
    EXPECT_EQ(f.owner.Calls,
        (std::vector<std::string> {
            "attributes added", "release attribute Only", "attributes deleted" }));
}

} // namespace
