// Fixtures of the editing tests: a link that records what the tree asks of it and may refuse,
// and a tree whose edits run through such links, recording the editing events.
#pragma once

#include "MouseTestSupport.h"
#include "treeview/TreeEditor.h"

#include <memory>
#include <string>
#include <vector>

namespace treetest {

class FakeLink : public ITreeEditLink {
public:
    // What the link answers.
    bool Prepares = true;
    bool Begins = true;
    bool Ends = true;
    bool Cancels = true;
    // The calls in order: "prepare", "begin", "end", "cancel", "bounds".
    std::vector<std::string> Calls;
    PTreeNode Node = nullptr;
    TColumnIndex Column = -2;
    TRect Bounds {};
    std::function<void()> OnCancel;

    bool BeginEdit() override { return call("begin", Begins); }
    bool CancelEdit() override
    {
        if (OnCancel)
            OnCancel();
        return call("cancel", Cancels);
    }
    bool EndEdit() override { return call("end", Ends); }
    bool PrepareEdit(TBaseTree&, PTreeNode node, TColumnIndex column) override
    {
        Node = node;
        Column = column;
        return call("prepare", Prepares);
    }
    TRect GetBounds() const override { return Bounds; }
    void ProcessMessage(TMessage&) override { }
    void SetBounds(TRect r) override
    {
        Bounds = r;
        Calls.push_back("bounds");
    }

private:
    bool call(const char* name, bool answer)
    {
        Calls.push_back(name);
        return answer;
    }
};

// Five rows as MouseTest's fixture lays them out (/0 expanded with /0/0 and /0/1, then /1 and /2),
// editable, each edit through a new FakeLink; the editing events are written down as
// "edited /1 -1", "cancelled -1".
struct EditFixture {
    FakeClock clock;
    TimerHost host;
    // Before the tree: a tree freed while editing still reports the edit's end.
    std::vector<std::shared_ptr<FakeLink>> links;
    std::vector<std::string> events;
    // Set up each new link before the tree uses it.
    std::function<void(FakeLink&)> prepareLink;
    MouseTree tree { &host };

    EditFixture()
    {
        host.Client = Rect(0, 0, 300, 120);
        tree.Width = [](PTreeNode) { return 50; };
        PTreeNode a = tree.AddChild(nullptr);
        tree.AddChild(a);
        tree.AddChild(tree.AddChild(a));
        tree.AddChild(nullptr);
        tree.AddChild(nullptr);
        tree.ToggleNode(a);
        tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions().Include(toEditable));
        tree.OnCreateEditor
            = [this](TBaseTree&, PTreeNode, TColumnIndex, std::shared_ptr<ITreeEditLink>& link) {
                  auto fake = std::make_shared<FakeLink>();
                  if (prepareLink)
                      prepareLink(*fake);
                  links.push_back(fake);
                  link = fake;
              };
        tree.OnEdited = [this](TBaseTree& sender, PTreeNode node, TColumnIndex column) {
            events.push_back("edited " + NodePath(sender, node) + " " + std::to_string(column));
        };
        tree.OnEditCancelled = [this](TBaseTree&, TColumnIndex column) {
            events.push_back("cancelled " + std::to_string(column));
        };
    }

    PTreeNode at(const std::string& path) { return NodeByPath(tree, path); }
    FakeLink& link() { return *links.back(); }
    // The middle of the node's label.
    TPoint label(const std::string& path)
    {
        PTreeNode node = at(path);
        const TRect r = tree.GetDisplayRect(node, NoColumn, false);
        return { 4 + 18 * int(tree.GetNodeLevel(node) + 1) + 10, r.Top + 5 };
    }
    void click(const std::string& path)
    {
        const TPoint p = label(path);
        tree.ClickAt(p.X, p.Y);
    }
};

} // namespace treetest
