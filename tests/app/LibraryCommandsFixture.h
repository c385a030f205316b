// The library commands without a window: a library on two headless trees with the window's
// selection and sorting options, the tabs' lists, and an owner that records what the commands
// tell the window.
#pragma once

#include "LibraryCommands.h"
#include "LibraryFixture.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class RecordingOwner : public ILibraryCommandsOwner {
public:
    virtual ~RecordingOwner() = default;

    // In order: "release" and the removed files' names, sorted; "show" and the focused node's
    // caption ("none" for no focus); "release attribute" and its name; "attributes added",
    // "attributes renamed" or "attributes deleted"; "tab" and the caption of a tab shown.
    std::vector<std::string> Calls;
    // Runs on each release, while the records still exist.
    std::function<void(const RecordSet&)> OnRelease;

    void ReleaseFiles(const RecordSet& removed) override
    {
        std::vector<std::string> names;
        for (const TFileInfo* info : removed)
            names.emplace_back(ExtractFileName(info->FileName));
        std::sort(names.begin(), names.end());
        std::string call = "release";
        for (const std::string& name : names)
            call += " " + name;
        Calls.push_back(call);
        if (OnRelease)
            OnRelease(removed);
    }
    void ReleaseAttribute(const TAttribute& attribute) override
    {
        Calls.push_back("release attribute " + attribute.Name);
    }
    void AttributesChanged(AttributeChange change) override
    {
        Calls.push_back(change == AttributeChange::Added ? "attributes added"
                : change == AttributeChange::Renamed     ? "attributes renamed"
                                                         : "attributes deleted");
        if (OnAttributesChanged)
            OnAttributesChanged();
    }
    // Runs on each AttributesChanged.
    std::function<void()> OnAttributesChanged;
    // Where shown tabs go, as the window's tabs take them; nullptr records only "tab caption".
    ThumbTabs* Tabs = nullptr;
    void ShowFilesInTab(const std::string& caption, const TThumbFileList& files) override
    {
        Calls.push_back("tab " + caption);
        if (!Tabs)
            return;
        int index = Tabs->IndexOf(caption);
        if (index < 0)
            index = Tabs->Add(caption);
        Tabs->SetFiles(index, std::make_shared<const TThumbFileList>(files));
    }
    void ShowFocusedFiles(treeview::TBaseTree& tree) override
    {
        treeview::PTreeNode node = tree.FocusedNode();
        Calls.push_back(
            "show " + (node ? std::string(Library::Data(tree, node)->GetCaption()) : "none"));
    }
};

struct LibraryCommandsFixture : LibraryFixture {
    ThumbTabs tabs;
    RecordingOwner owner;
    LibraryCommands commands { library, tabs, owner };

    LibraryCommandsFixture()
    {
        using namespace treeview;
        owner.Tabs = &tabs;
        for (TBaseTree* tree : { &files, &album })
            tree->TreeOptions().SetSelectionOptions({ toMultiSelect, toRightClickSelect });
        files.TreeOptions().SetAutoOptions(DefaultAutoOptions + TTreeAutoOptions { toAutoSort });
    }

    TFileInfo* add(const std::string& path) { return library.AddFileToLibrary(path); }
    // The tabs as "caption: name name ...".
    std::vector<std::string> tabLines() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < tabs.Count(); ++i) {
            std::string line = tabs.Caption(i) + ":";
            for (const TFileInfo* info : *tabs.TabFiles(i))
                line += " " + std::string(ExtractFileName(info->FileName));
            out.push_back(line);
        }
        return out;
    }
    // Adds a tab holding files.
    void addTab(const std::string& caption, const TThumbFileList& list)
    {
        tabs.SetFiles(tabs.Add(caption), std::make_shared<const TThumbFileList>(list));
    }
};
