// TBaseTree: the option sets, scroll bar settings, colours, clipboard formats and the published
// properties, with the side effects a change has beyond storing the value.
#include "platform/Checked.h"
#include "treeview/TBaseTree.h"

namespace treeview {

// ---------------------------------------------------------------------------------------------
// TCustomTreeOptions

void TCustomTreeOptions::SetPaintOptions(TTreePaintOptions value)
{
    // Each option setter returns early on an unchanged value, so the owner's optionsChanged
    // overloads only ever see a set that really differs from the stored one.
    if (value == m_paintOptions)
        return;
    // std::exchange stores the new set and hands back the previous one, so the owner can compare
    // individual flags between the old and new set.
    TTreePaintOptions old = std::exchange(m_paintOptions, value);
    m_owner.optionsChanged(old, value);
}

// Unlike the other option setters, this one has no equality check and does not notify the owner;
// it only stores the set.
void TCustomTreeOptions::SetAnimationOptions(TTreeAnimationOptions value)
{
    m_animationOptions = value;
}

void TCustomTreeOptions::SetAutoOptions(TTreeAutoOptions value)
{
    if (value == m_autoOptions)
        return;
    TTreeAutoOptions old = std::exchange(m_autoOptions, value);
    m_owner.optionsChanged(old, value);
}

void TCustomTreeOptions::SetSelectionOptions(TTreeSelectionOptions value)
{
    if (value == m_selectionOptions)
        return;
    TTreeSelectionOptions old = std::exchange(m_selectionOptions, value);
    m_owner.optionsChanged(old, value);
}

void TCustomTreeOptions::SetMiscOptions(TTreeMiscOptions value)
{
    if (value == m_miscOptions)
        return;
    TTreeMiscOptions old = std::exchange(m_miscOptions, value);
    m_owner.optionsChanged(old, value);
}

void TCustomTreeOptions::Assign(const TCustomTreeOptions& source)
{
    // Copying goes through the setters so that every set that differs fires its own optionsChanged
    // side effects, in this order: animation, auto, misc, paint, then selection.
    SetAnimationOptions(source.AnimationOptions());
    SetAutoOptions(source.AutoOptions());
    SetMiscOptions(source.MiscOptions());
    SetPaintOptions(source.PaintOptions());
    SetSelectionOptions(source.SelectionOptions());
}

void TBaseTree::optionsChanged(TTreePaintOptions oldPaint, TTreePaintOptions newPaint)
{
    // Turning toShowRoot on or off calls forgetWidestNode, since the flag changes how nodes are
    // laid out.
    if (oldPaint.Contains(toShowRoot) != newPaint.Contains(toShowRoot))
        forgetWidestNode();
    if (oldPaint.Contains(toThemeAware) != newPaint.Contains(toThemeAware)) {
        // tsUseThemes ends up set only when toThemeAware is on and the host reports themes
        // enabled; for example, switching toThemeAware on while themes are disabled leaves the
        // state cleared.
        m_states.Set(tsUseThemes, newPaint.Contains(toThemeAware) && m_host->ThemesEnabled());
        if (m_host->HandleAllocated())
            m_host->RedrawFrame();
    }
    // Reached only after a real change, because SetPaintOptions filters equal sets, so any paint
    // option change repaints.
    repaint();
}

void TBaseTree::optionsChanged(TTreeAutoOptions oldAuto, TTreeAutoOptions newAuto)
{
    // Only toAutoSpanColumns affects drawing here; changes to the other auto options are just
    // stored.
    if (oldAuto.Contains(toAutoSpanColumns) != newAuto.Contains(toAutoSpanColumns))
        repaint();
}

void TBaseTree::optionsChanged(
    TTreeSelectionOptions oldSelection, TTreeSelectionOptions newSelection)
{
    bool multiSelectSwitched
        = oldSelection.Contains(toMultiSelect) != newSelection.Contains(toMultiSelect);
    // Only switching a constraint on counts: adding toLevelSelectConstraint or
    // toSiblingSelectConstraint clears the selection, while removing one keeps it.
    bool constraintOn = (!oldSelection.Contains(toLevelSelectConstraint)
                            && newSelection.Contains(toLevelSelectConstraint))
        || (!oldSelection.Contains(toSiblingSelectConstraint)
            && newSelection.Contains(toSiblingSelectConstraint));
    if (multiSelectSwitched || constraintOn)
        ClearSelection();
    // Once extended focus is switched off, a focus sitting on column 1 or beyond is moved back to
    // the header's main column.
    if (oldSelection.Contains(toExtendedFocus) && !newSelection.Contains(toExtendedFocus)
        && m_selection.FocusedColumn() >= 1) {
        m_selection.SetFocusedColumn(headerMainColumn());
        repaint();
    }
}

void TBaseTree::optionsChanged(TTreeMiscOptions oldMisc, TTreeMiscOptions newMisc)
{
    // The widest-node reset happens even without a window handle; the steps after the handle check
    // all need a live window.
    if (oldMisc.Contains(toCheckSupport) != newMisc.Contains(toCheckSupport))
        forgetWidestNode();
    if (!m_host->HandleAllocated())
        return;
    if (oldMisc.Contains(toCheckSupport) != newMisc.Contains(toCheckSupport))
        repaint();
    // Toggling toFullRepaintOnResize recreates the window instead of repainting.
    if (oldMisc.Contains(toFullRepaintOnResize) != newMisc.Contains(toFullRepaintOnResize))
        m_host->RecreateWindow();
    // The drop target registration follows the new toAcceptOLEDrop flag, but only while a handle
    // exists.
    if (oldMisc.Contains(toAcceptOLEDrop) != newMisc.Contains(toAcceptOLEDrop))
        m_host->SetDropTarget(newMisc.Contains(toAcceptOLEDrop));
}

// ---------------------------------------------------------------------------------------------
// TScrollBarOptions

void TScrollBarOptions::SetAlwaysVisible(bool value)
{
    // Both scroll bar setters recreate the window only on a real change and only when a handle is
    // already allocated.
    if (value == m_alwaysVisible)
        return;
    m_alwaysVisible = value;
    if (m_owner.m_host->HandleAllocated())
        m_owner.m_host->RecreateWindow();
}

void TScrollBarOptions::SetScrollBars(TScrollStyle value)
{
    if (value == m_scrollBars)
        return;
    m_scrollBars = value;
    if (m_owner.m_host->HandleAllocated())
        m_owner.m_host->RecreateWindow();
}

void TScrollBarOptions::SetScrollBarStyle(TScrollBarStyle value)
{
    // The value is stored before the Assert, so a non-regular style is kept in the field even
    // though the assertion flags it.
    m_scrollBarStyle = value;
    Assert(value == sbmRegular, "Flat scroll bar styles are disabled.");
}

void TScrollBarOptions::Assign(const TScrollBarOptions& source)
{
    // Assign goes through the setters, so each changed scroll bar setting can recreate the window
    // separately.
    SetAlwaysVisible(source.AlwaysVisible());
    SetHorizontalIncrement(source.HorizontalIncrement());
    SetVerticalIncrement(source.VerticalIncrement());
    SetScrollBars(source.ScrollBars());
    SetScrollBarStyle(source.ScrollBarStyle());
}

// ---------------------------------------------------------------------------------------------
// TTreeColors

TTreeColors::TTreeColors(TBaseTree& owner)
    : m_owner(owner)
    , m_colors { clBtnShadow, clHighlight, clHighlight, clHighlight, clBtnFace, clBtnShadow,
        clBtnFace, clBtnFace, clWindowText, clHighlight, clBtnFace, clHighlight, clHighlight,
        clHighlight, clBtnShadow }
{
}

TColor TTreeColors::GetColor(int index) const
{
    // The index is checked against Count before it is used to index the colour array.
    CheckIndex(index, Count);
    return m_colors[static_cast<std::size_t>(index)];
}

void TTreeColors::SetColor(int index, TColor value)
{
    CheckIndex(index, Count);
    TColor& color = m_colors[static_cast<std::size_t>(index)];
    if (color == value)
        return;
    color = value;
    m_owner.colorChanged(index);
}

void TTreeColors::Assign(const TTreeColors& source)
{
    // The whole array is copied directly, bypassing colorChanged, so a changed border colour gets
    // only a repaint rather than a frame redraw; nothing is repainted while the owner is updating.
    m_colors = source.m_colors;
    if (!m_owner.Updating())
        m_owner.repaint();
}

void TBaseTree::colorChanged(int index)
{
    // The border colour is drawn with the window's frame, outside the client area.
    if (index == TTreeColors::BorderIndex) {
        if (m_host->HandleAllocated())
            m_host->RedrawFrame();
    } else {
        repaint();
    }
}

// ---------------------------------------------------------------------------------------------
// TClipboardFormats

void TClipboardFormats::Assign(const TStringList& source)
{
    Clear();
    for (int i = 0; i < source.Count(); ++i)
        Add(source[i]);
}

// ---------------------------------------------------------------------------------------------
// Published properties

void TBaseTree::SetAlignment(TAlignment value)
{
    // std::exchange stores the value and yields the old one in a single expression, so repaint
    // runs only when the alignment actually changed.
    if (value != std::exchange(m_alignment, value))
        repaint();
}

void TBaseTree::SetAnimationDuration(std::uint32_t value)
{
    m_animationDuration = value;
    // The duration also drives toAnimatedToggle: a value of 0 clears the flag, and any non-zero
    // value sets it.
    m_options->SetAnimationOptions(m_options->AnimationOptions().Set(toAnimatedToggle, value != 0));
}

void TBaseTree::SetBackgroundOffset(int index, int value)
{
    // Exactly two offsets are stored, so only indices 0 and 1 pass the check.
    CheckIndex(index, 2);
    if (value != std::exchange(m_backgroundOffset[index], value))
        repaint();
}

void TBaseTree::SetBorderStyle(TBorderStyle value)
{
    // A border style change needs a recreated window, and only when a handle exists.
    if (value != std::exchange(m_borderStyle, value) && m_host->HandleAllocated())
        m_host->RecreateWindow();
}

void TBaseTree::SetButtonFillMode(TTreeButtonFillMode value)
{
    if (value != std::exchange(m_buttonFillMode, value))
        repaint();
}

void TBaseTree::SetButtonStyle(TTreeButtonStyle value)
{
    if (value != std::exchange(m_buttonStyle, value))
        repaint();
}

void TBaseTree::SetCheckImageKind(TCheckImageKind value)
{
    if (value == std::exchange(m_checkImageKind, value))
        return;
    // A different check image kind calls forgetWidestNode before repainting.
    forgetWidestNode();
    repaint();
}

void TBaseTree::SetDrawSelectionMode(TTreeDrawSelectionMode value)
{
    if (value != std::exchange(m_drawSelectionMode, value))
        repaint();
}

void TBaseTree::SetIndent(std::uint32_t value)
{
    if (value == std::exchange(m_indent, value))
        return;
    forgetWidestNode();
    // Without a handle, or while Updating() is true, the scroll bar update and repaint are
    // skipped, but the widest-node reset above still happens.
    if (m_host->HandleAllocated() && !Updating()) {
        UpdateScrollBars(true);
        repaint();
    }
}

void TBaseTree::SetLineMode(TTreeLineMode value)
{
    if (value != std::exchange(m_lineMode, value))
        repaint();
}

void TBaseTree::SetLineStyle(TTreeLineStyle value)
{
    if (value != std::exchange(m_lineStyle, value))
        repaint();
}

void TBaseTree::SetMargin(int value)
{
    if (value == std::exchange(m_margin, value))
        return;
    // The margin change calls forgetWidestNode, whereas SetTextMargin below only repaints.
    forgetWidestNode();
    repaint();
}

void TBaseTree::SetNodeAlignment(TTreeNodeAlignment value)
{
    if (value != std::exchange(m_nodeAlignment, value))
        repaint();
}

void TBaseTree::SetSelectionBlendFactor(std::uint8_t value)
{
    if (value != std::exchange(m_selectionBlendFactor, value))
        repaint();
}

void TBaseTree::SetSelectionCurveRadius(std::uint32_t value)
{
    if (value != std::exchange(m_selectionCurveRadius, value))
        repaint();
}

void TBaseTree::SetTextMargin(int value)
{
    if (value != std::exchange(m_textMargin, value))
        repaint();
}

} // namespace treeview
