// The rubber band's selection pass: which nodes a move of the band brought in and which it left,
// from the captions the band touches. The band's rectangles are MouseInput's; the selection is
// the tree's, which takes the nodes found here. Keeps the band the selection reflects; holds
// nodes only during one pass.
#pragma once

#include "platform/Messages.h"
#include "platform/Types.h"
#include "treeview/TreeTypes.h"

#include <vector>

namespace treeview {

// What the pass needs of the tree, about the rows on display (tree coordinates).
class IRubberBandOwner {
public:
    virtual ~IRubberBandOwner() = default;
    // The row at y and its top; nullptr below the last row.
    virtual PTreeNode BandRowAt(int y, int& top) = 0;
    // The next row on display, without initialising it; nullptr after the last.
    virtual PTreeNode BandNextRow(PTreeNode node) = 0;
    virtual int BandRowHeight(PTreeNode node) = 0;
    virtual int BandLevel(PTreeNode node) const = 0;
    // Pixels between the node's indentation and its caption: check, state and normal image.
    virtual int BandImagesWidth(PTreeNode node) = 0;
    // The caption's width in the main column.
    virtual int BandCaptionWidth(PTreeNode node) = 0;
    // The right end of the cell when it spans empty columns after the main one (else right).
    virtual int BandSpanRight(PTreeNode node, int right) = 0;
    virtual bool BandSelected(PTreeNode node) const = 0;
};

// How the main column lies for the pass.
struct BandColumn {
    int Left = 0;
    int Right = 0;
    TAlignment Alignment = taLeftJustify;
    bool RightToLeft = false;
    int Indent = 18;
    int Margin = 4;
    bool ShowRoot = true;
    // Rows count wherever the band crosses them (toSimpleDrawSelection).
    bool Simple = false;
    // Ctrl held at the start: nodes entering or leaving flip their selection.
    bool Toggle = false;
};

class RubberBand {
public:
    explicit RubberBand(IRubberBandOwner& owner) noexcept
        : m_owner(owner)
    {
    }

    // A band starts: the selection reflects no band yet.
    void Start() noexcept { m_hasSelected = false; }
    // Compares the rows under the band the selection reflects and under band (ordered), which
    // the selection then reflects; true when any node lies in exactly one of them. Rows the move
    // cannot have changed are not visited: a band that only grew or shrank vertically walks the
    // rows between its edges.
    bool Collect(const BandColumn& column, const TRect& band);
    // What the last pass found: nodes to select and selected nodes to unselect.
    const std::vector<PTreeNode>& ToAdd() const noexcept { return m_add; }
    const std::vector<PTreeNode>& ToRemove() const noexcept { return m_remove; }
    void Clear() noexcept
    {
        m_add.clear();
        m_remove.clear();
    }

private:
    // The pass of the rows from minY to maxY; oldRect is nullptr before the first pass.
    bool collectRows(
        const BandColumn& column, const TRect* oldRect, const TRect& newRect, int minY, int maxY);

    IRubberBandOwner& m_owner;
    std::vector<PTreeNode> m_add;
    std::vector<PTreeNode> m_remove;
    TRect m_selected {};
    bool m_hasSelected = false;
};

} // namespace treeview
