// The string tree's own in-place editor: TStringEditLink, the link the tree talks to, and
// TTreeEdit, the layer's editor it puts over the cell.
#pragma once

#include "platform/TInplaceEdit.h"
#include "treeview/TreeEditor.h"

#include <memory>
#include <string>

namespace treeview {

class TCustomStringTree;
class TStringEditLink;

// The layer's editor over a cell: Return ends the edit (Ctrl+Return on a multi-line node),
// Escape cancels it, Tab stays in it, and the focus leaving for another control of the form ends
// or cancels it by toAutoAcceptEditChange. It grows with its text on a single-line node. Its
// link frees it later (Release), never inside its own message handling.
class TTreeEdit : public TInplaceEdit {
public:
    TTreeEdit(TCustomStringTree& tree, TStringEditLink& link);
    ~TTreeEdit() override;

    // Frees the editor once the message loop comes back to it.
    void Release();
    // The text differs from the one the edit began with.
    bool Modified() const noexcept { return m_modified; }
    void SetModified(bool value) noexcept { m_modified = value; }

    void WndProc(TMessage& message) override;

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void Change() override;

private:
    friend class TStringEditLink;
    // The edit's own reference on the link while it runs; dropped when the link stops.
    std::shared_ptr<TStringEditLink> m_link;
    // The link that made the edit, while both live.
    TStringEditLink* m_owner;
    TCustomStringTree& m_tree;
    bool m_modified = false;
    // The text's own width decides the editor's on a single-line node.
    void sizeToText();
    bool multiLineNode() const;
};

class TStringEditLink : public ITreeEditLink, public std::enable_shared_from_this<TStringEditLink> {
public:
    TStringEditLink() = default;
    TStringEditLink(const TStringEditLink&) = delete;
    TStringEditLink& operator=(const TStringEditLink&) = delete;
    ~TStringEditLink() override;

    bool BeginEdit() override;
    bool CancelEdit() override;
    bool EndEdit() override;
    // Only a string tree's cells, and only once its window exists.
    bool PrepareEdit(TBaseTree& tree, PTreeNode node, TColumnIndex column) override;
    TRect GetBounds() const override;
    void ProcessMessage(TMessage& message) override;
    // At least 30 pixels wide (growing left for right-aligned text), no further right than the
    // tree's client area; the text keeps the place the tree drew it at.
    void SetBounds(TRect r) override;

    // The editor (nullptr before PrepareEdit and once it is freed).
    TTreeEdit* Edit() const noexcept { return m_edit; }
    // After EndEdit or CancelEdit every call is ignored.
    bool Stopped() const noexcept { return m_stopped; }
    PTreeNode Node() const noexcept { return m_node; }
    TColumnIndex Column() const noexcept { return m_column; }
    // The cell's rectangle SetBounds was last given.
    TRect TextBounds() const noexcept { return m_textBounds; }
    bool RightAligned() const noexcept { return m_alignment == taRightJustify; }

private:
    friend class TTreeEdit;
    TTreeEdit* m_edit = nullptr;
    TCustomStringTree* m_tree = nullptr;
    PTreeNode m_node = nullptr;
    TColumnIndex m_column = NoColumn;
    TAlignment m_alignment = taLeftJustify;
    TRect m_textBounds {};
    bool m_stopped = false;
    // The edit lets go of the link.
    void dropEditLink();
};

} // namespace treeview
