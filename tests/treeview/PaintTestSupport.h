// Fixtures of the painting tests: a string tree that paints into bitmaps with a fixed palette,
// with its focus set by the test, and the pixel helpers the tests share.
#pragma once

#include "TreeTestSupport.h"
#include "platform/TBitmap.h"
#include "platform/testing/GuiTest.h"
#include "treeview/TStringTree.h"

#include <functional>
#include <string>

namespace painttest {

using namespace treeview;

// The fixed palette: every colour painting may use is distinct and pure, so a pixel tells what
// drew it.
constexpr TColor Back = RGB(255, 255, 255);
constexpr TColor Line = RGB(0, 0, 255);
constexpr TColor FocusedSel = RGB(0, 160, 0);
constexpr TColor FocusedSelBorder = RGB(0, 100, 0);
constexpr TColor UnfocusedSel = RGB(200, 200, 0);
constexpr TColor UnfocusedSelBorder = RGB(150, 150, 0);
constexpr TColor DropMark = RGB(255, 0, 0);
constexpr TColor DropTarget = RGB(0, 200, 200);
constexpr TColor DropTargetBorder = RGB(0, 120, 120);
constexpr TColor Grid = RGB(255, 128, 0);

class PaintedTree : public treetest::WithNodeVisibility<TStringTree> {
public:
    explicit PaintedTree(ITreeHost* host)
        : WithNodeVisibility(host)
    {
        SetColor(Back);
        Colors().SetTreeLineColor(Line);
        Colors().SetFocusedSelectionColor(FocusedSel);
        Colors().SetFocusedSelectionBorderColor(FocusedSelBorder);
        Colors().SetUnfocusedSelectionColor(UnfocusedSel);
        Colors().SetUnfocusedSelectionBorderColor(UnfocusedSelBorder);
        Colors().SetDropMarkColor(DropMark);
        Colors().SetDropTargetColor(DropTarget);
        Colors().SetDropTargetBorderColor(DropTargetBorder);
        Colors().SetGridLineColor(Grid);
        Font().SetColor(clBlack);
        // Texts come from Caption; empty by default so that glyphs stay out of pixel checks.
        OnGetText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType type,
                        std::u16string& text) {
            text = type == ttNormal && Caption ? Caption(node) : u"";
        };
    }

    bool HasFocus = true;
    std::function<std::u16string(PTreeNode)> Caption;

    using TBaseTree::DetermineLineImageAndSelectLevel;
    using TBaseTree::DoStateChange;
    using TBaseTree::SetDrawSelectionRect;
    using TBaseTree::SetDropTarget;
    using TBaseTree::UpdateScrollBars;

    // Paints the client area as WM_PAINT would, into a bitmap of the client's size.
    TBitmap Shot(TTreePaintFlags flags = WindowPaintFlags)
    {
        TRect client = Host().ClientRect();
        TBitmap shot(client.Width(), client.Height());
        TRect window = client;
        window.Offset(-OffsetX(), -OffsetY());
        PaintTree(shot.Canvas(), window, { 0, 0 }, flags);
        return shot;
    }

protected:
    bool TreeHasFocus() const override { return HasFocus; }
};

inline TColor at(TBitmap& b, int x, int y)
{
    return b.Canvas().Pixels(x, y);
}
inline TColor at(TBitmap&& b, int x, int y)
{
    return b.Canvas().Pixels(x, y);
}

// A host with a client area of the given size.
inline treetest::RecordingHost clientOf(int width, int height)
{
    treetest::RecordingHost host;
    host.Client = { 0, 0, width, height };
    return host;
}

} // namespace painttest
