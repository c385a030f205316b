// A string tree on a form for run-clipboard-demo.sh: the five standard edit actions sit in the
// form's action list under their usual keys, so that the script's keys reach the tree the way a
// user's do. Each action run is written as "ACTION name result" to the log, a node's edit as
// "EDITING"; "READY" comes once the tree has the focus.
//
//   tree_clipboard_demo --log FILE
//
// F12 saves a screenshot into OV_TEST_RENDER_DIR and logs "SHOT path"; Ctrl+Q closes the demo.
#include "DemoEventLog.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/TForm.h"
#include "platform/TStdActions.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/ScreenShot.h"
#include "treeview/TStringTree.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace treeview;

namespace {

// The captions: markup characters, the CSV separator, a quote and accents, so that each export
// shows its escaping. The second node has two children.
const std::vector<std::u16string> Captions { u"Plain", u"Crème brûlée, <&> \"served\"", u"Child A",
    u"Child B", u"Last" };

// A standard action that logs each run.
template <class Action> class Logged : public Action {
public:
    Logged(TComponent* owner, EventLog& log, std::string name, TShortCut shortCut)
        : Action(owner)
        , m_log(log)
        , m_name(std::move(name))
    {
        this->SetShortCut(shortCut);
    }

    bool Execute() override
    {
        const bool ran = Action::Execute();
        m_log.Line("ACTION " + m_name + (ran ? " 1" : " 0"));
        return ran;
    }

private:
    EventLog& m_log;
    std::string m_name;
};

class Demo {
public:
    explicit Demo(EventLog& log)
        : m_log(log)
    {
        m_form = std::make_unique<TForm>(nullptr);
        m_form->SetCaption("Tree clipboard demo");
        m_form->SetBounds(40, 40, 420, 300);
        m_tree = new TStringTree(static_cast<TComponent*>(m_form.get()));
        m_tree->SetParent(m_form.get());
        m_tree->SetBounds(0, 0, 400, 280);
        m_tree->TreeOptions().SetSelectionOptions({ toMultiSelect });
        m_tree->TreeOptions().SetMiscOptions(
            m_tree->TreeOptions().MiscOptions() + TTreeMiscOptions { toEditable });
        m_tree->OnEditing
            = [this](TBaseTree&, PTreeNode, TColumnIndex, bool&) { m_log.Line("EDITING"); };
        m_tree->OnGetText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                                std::u16string& text) { text = m_captions[node]; };
        m_tree->SetRootNodeCount(3);
        PTreeNode second = m_tree->GetNext(m_tree->GetFirst());
        m_tree->SetChildCount(second, 2);
        m_tree->ToggleNode(second);
        std::size_t i = 0;
        for (PTreeNode node = m_tree->GetFirst(); node; node = m_tree->GetNext(node))
            m_captions[node] = Captions[i++];
        // F2 edits the focused node: the one whose caption shows the escaping.
        m_tree->SetFocusedNode(second);

        auto* actions = new TActionList(m_form.get());
        auto add = [&](TAction* action) { action->SetActionList(actions); };
        add(new Logged<TEditCut>(m_form.get(), m_log, "cut", ShortCut('X', { ssCtrl })));
        add(new Logged<TEditCopy>(m_form.get(), m_log, "copy", ShortCut('C', { ssCtrl })));
        add(new Logged<TEditPaste>(m_form.get(), m_log, "paste", ShortCut('V', { ssCtrl })));
        add(new Logged<TEditSelectAll>(
            m_form.get(), m_log, "selectall", ShortCut('A', { ssCtrl })));
        auto* shotAction = new TAction(m_form.get());
        shotAction->SetShortCut(ShortCut(VK_F12, {}));
        shotAction->OnExecute = [this](TObject&) { shot(); };
        add(shotAction);
        auto* close = new TAction(m_form.get());
        close->SetShortCut(ShortCut('Q', { ssCtrl }));
        close->OnExecute = [this](TObject&) {
            m_form->Close();
            Application->Terminate();
        };
        add(close);
        // The script focuses the window; the tree, the form's active control, then has the focus.
        m_tree->OnEnter = [this](TObject&) {
            if (!std::exchange(m_ready, true))
                m_log.Line("READY");
        };
    }

    void Show()
    {
        m_form->Show();
        m_tree->SetFocus();
    }

private:
    void shot()
    {
        const char* dir = std::getenv("OV_TEST_RENDER_DIR");
        if (!dir || !*dir)
            return;
        const std::string path
            = std::string(dir) + "/tree-clipboard-" + std::to_string(++m_shots) + ".png";
        m_log.Line(GrabScreenPng(path, true) ? "SHOT " + path : "SHOT failed " + path);
    }

    EventLog& m_log;
    std::unique_ptr<TForm> m_form;
    TStringTree* m_tree = nullptr;
    std::map<PTreeNode, std::u16string> m_captions;
    bool m_ready = false;
    int m_shots = 0;
};

} // namespace

int main(int argc, char** argv)
{
    std::string logPath;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "--log") == 0)
            logPath = argv[i + 1];
    if (logPath.empty()) {
        std::fprintf(stderr, "usage: tree_clipboard_demo --log FILE\n");
        return 2;
    }
    EventLog log(logPath);
    if (!log.Open()) {
        std::fprintf(stderr, "tree_clipboard_demo: cannot write %s\n", logPath.c_str());
        return 2;
    }
    // The tests' start: the pinned font and style, so that the screenshot does not depend on
    // the machine's fonts.
    StartGuiForTests();
    {
        Demo demo(log);
        demo.Show();
        Application->Run();
    }
    StopGuiForTests();
    return 0;
}
