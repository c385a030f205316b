// A tree's in-place editing: the link to the editor of a running edit, the node and column it
// edits, and an edit waiting for its timer. The order of things (asking the owner, the link's
// calls, the tree states and the events) stays with the tree (TBaseTreeEdit.cpp).
#pragma once

#include "platform/Types.h"
#include "treeview/ITreeHost.h"
#include "treeview/TreeTimers.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

struct TMessage;

namespace treeview {

class TBaseTree;

// What the tree asks of an in-place editor. The tree and the editor share the link; after
// EndEdit or CancelEdit a link ignores further calls.
class ITreeEditLink {
public:
    virtual ~ITreeEditLink() = default;
    // Shows the editor and gives it the focus; false when it did not start.
    virtual bool BeginEdit() = 0;
    // Stops without handing a text to the tree; false when the editor refuses.
    virtual bool CancelEdit() = 0;
    // Stops and hands a changed text to the tree; false when the editor refuses.
    virtual bool EndEdit() = 0;
    // Takes the cell the tree is about to edit; false when this editor cannot edit it.
    virtual bool PrepareEdit(TBaseTree& tree, PTreeNode node, TColumnIndex column) = 0;
    virtual TRect GetBounds() const = 0;
    virtual void ProcessMessage(TMessage& message) = 0;
    // The cell's rectangle in the tree's client coordinates.
    virtual void SetBounds(TRect r) = 0;
};

using TTreeCreateEditorEvent = std::function<void(TBaseTree& Sender, PTreeNode Node,
    TColumnIndex Column, std::shared_ptr<ITreeEditLink>& EditLink)>;
using TTreeEditChangingEvent
    = std::function<void(TBaseTree& Sender, PTreeNode Node, TColumnIndex Column, bool& Allowed)>;
using TTreeEditChangeEvent
    = std::function<void(TBaseTree& Sender, PTreeNode Node, TColumnIndex Column)>;
using TTreeEditCancelEvent = std::function<void(TBaseTree& Sender, TColumnIndex Column)>;

// Holds the node it edits or waits on without owning it: the tree calls forget before it frees
// a node. Its timer is the window's EditTimer, reached through the host the tree passes in. Main
// thread only.
class TreeEditor {
public:
    // The link of the running edit; empty while none runs.
    const std::shared_ptr<ITreeEditLink>& link() const noexcept { return m_link; }
    // The node being edited, or the one an edit waits on; nullptr for neither.
    PTreeNode node() const noexcept { return m_node; }
    TColumnIndex column() const noexcept { return m_column; }
    void setColumn(TColumnIndex value) noexcept { m_column = value; }

    // An edit of node waits delay milliseconds; false when the host runs no timers, and the
    // edit is the caller's to start at once.
    bool wait(ITreeHost& host, PTreeNode node, std::uint32_t delay);
    // The waiting edit is dropped; true when one waited.
    bool stopWaiting(ITreeHost& host);
    bool waiting() const noexcept { return m_waiting; }

    // An edit of node runs through link.
    void begin(std::shared_ptr<ITreeEditLink> link, PTreeNode node) noexcept;
    // The running edit is over; hands back the link for the caller to let go of.
    std::shared_ptr<ITreeEditLink> finish() noexcept;

    // While the tree calls the link, the link's own calls back to the tree change nothing: the
    // call in progress finishes the edit.
    bool calling() const noexcept { return m_calling; }
    class Calling {
    public:
        explicit Calling(TreeEditor& editor) noexcept
            : m_editor(editor)
            , m_was(std::exchange(editor.m_calling, true))
        {
        }
        Calling(const Calling&) = delete;
        Calling& operator=(const Calling&) = delete;
        ~Calling() { m_editor.m_calling = m_was; }

    private:
        TreeEditor& m_editor;
        bool m_was;
    };

    // The tree is about to free node: true when an edit runs on it or waits on it, which the
    // tree must then drop.
    bool forget(PTreeNode node) const noexcept
    {
        // Inline: every freed node passes here.
        return node == m_node;
    }
    // Every node goes: true when an edit runs or waits.
    bool forgetAll() const noexcept { return m_node != nullptr; }

private:
    std::shared_ptr<ITreeEditLink> m_link;
    PTreeNode m_node = nullptr;
    TColumnIndex m_column = NoColumn;
    bool m_waiting = false;
    bool m_calling = false;
};

} // namespace treeview
