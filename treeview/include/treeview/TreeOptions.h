// The tree's setting objects: the option sets (TCustomTreeOptions), the scroll bar settings, the
// fifteen indexed colours and the list of clipboard format names. Each belongs to one tree and
// tells it when a change needs more than storing the value.
#pragma once

#include "platform/TStringList.h"
#include "platform/Types.h"
#include "treeview/TreeTypes.h"

#include <array>

namespace treeview {

// The option sets of a tree, owned by the tree. The setters apply the side effects of a change
// (clearing the selection, re-creating the window and so on) through the owning tree.
class TCustomTreeOptions {
    friend class TBaseTree;

public:
    explicit TCustomTreeOptions(TBaseTree& owner)
        : m_owner(owner)
    {
    }
    TCustomTreeOptions(const TCustomTreeOptions&) = delete;
    TCustomTreeOptions& operator=(const TCustomTreeOptions&) = delete;
    virtual ~TCustomTreeOptions() = default;

    TBaseTree& Owner() const noexcept { return m_owner; }

    TTreePaintOptions PaintOptions() const noexcept { return m_paintOptions; }
    TTreeAnimationOptions AnimationOptions() const noexcept { return m_animationOptions; }
    TTreeAutoOptions AutoOptions() const noexcept { return m_autoOptions; }
    TTreeSelectionOptions SelectionOptions() const noexcept { return m_selectionOptions; }
    TTreeMiscOptions MiscOptions() const noexcept { return m_miscOptions; }

    void SetPaintOptions(TTreePaintOptions value);
    void SetAnimationOptions(TTreeAnimationOptions value);
    void SetAutoOptions(TTreeAutoOptions value);
    void SetSelectionOptions(TTreeSelectionOptions value);
    void SetMiscOptions(TTreeMiscOptions value);

    // Copies every set through the setters above.
    virtual void Assign(const TCustomTreeOptions& source);

private:
    TBaseTree& m_owner;
    TTreePaintOptions m_paintOptions = DefaultPaintOptions;
    TTreeAnimationOptions m_animationOptions = DefaultAnimationOptions;
    TTreeAutoOptions m_autoOptions = DefaultAutoOptions;
    TTreeSelectionOptions m_selectionOptions = DefaultSelectionOptions;
    TTreeMiscOptions m_miscOptions = DefaultMiscOptions;
};

class TScrollBarOptions {
public:
    explicit TScrollBarOptions(TBaseTree& owner)
        : m_owner(owner)
    {
    }
    TScrollBarOptions(const TScrollBarOptions&) = delete;
    TScrollBarOptions& operator=(const TScrollBarOptions&) = delete;

    bool AlwaysVisible() const noexcept { return m_alwaysVisible; }
    std::uint32_t HorizontalIncrement() const noexcept { return m_horizontalIncrement; }
    std::uint32_t VerticalIncrement() const noexcept { return m_verticalIncrement; }
    TScrollStyle ScrollBars() const noexcept { return m_scrollBars; }
    TScrollBarStyle ScrollBarStyle() const noexcept { return m_scrollBarStyle; }

    void SetAlwaysVisible(bool value);
    void SetHorizontalIncrement(std::uint32_t value) noexcept { m_horizontalIncrement = value; }
    void SetVerticalIncrement(std::uint32_t value) noexcept { m_verticalIncrement = value; }
    void SetScrollBars(TScrollStyle value);
    // Only sbmRegular is supported; any other style is stored and then fails with an assertion.
    void SetScrollBarStyle(TScrollBarStyle value);

    void Assign(const TScrollBarOptions& source);

private:
    TBaseTree& m_owner;
    bool m_alwaysVisible = false;
    std::uint32_t m_horizontalIncrement = 20;
    std::uint32_t m_verticalIncrement = 20;
    TScrollStyle m_scrollBars = ssBoth;
    TScrollBarStyle m_scrollBarStyle = sbmRegular;
};

// The fifteen colours of a tree, by index and by name.
class TTreeColors {
public:
    // The index of each colour, as GetColor and SetColor take it.
    enum Index : int {
        DisabledIndex,
        DropMarkIndex,
        DropTargetIndex,
        FocusedSelectionIndex,
        GridLineIndex,
        TreeLineIndex,
        UnfocusedSelectionIndex,
        BorderIndex,
        HotIndex,
        FocusedSelectionBorderIndex,
        UnfocusedSelectionBorderIndex,
        DropTargetBorderIndex,
        SelectionRectangleBlendIndex,
        SelectionRectangleBorderIndex,
        HeaderHotIndex,
    };
    static constexpr int Count = HeaderHotIndex + 1;

    explicit TTreeColors(TBaseTree& owner);
    TTreeColors(const TTreeColors&) = delete;
    TTreeColors& operator=(const TTreeColors&) = delete;

    // Raise ERangeError for an index outside 0..14.
    TColor GetColor(int index) const;
    void SetColor(int index, TColor value);
    // Copies all fifteen colours.
    void Assign(const TTreeColors& source);

    TColor DisabledColor() const noexcept { return m_colors[DisabledIndex]; }
    TColor DropMarkColor() const noexcept { return m_colors[DropMarkIndex]; }
    TColor DropTargetColor() const noexcept { return m_colors[DropTargetIndex]; }
    TColor FocusedSelectionColor() const noexcept { return m_colors[FocusedSelectionIndex]; }
    TColor GridLineColor() const noexcept { return m_colors[GridLineIndex]; }
    TColor TreeLineColor() const noexcept { return m_colors[TreeLineIndex]; }
    TColor UnfocusedSelectionColor() const noexcept { return m_colors[UnfocusedSelectionIndex]; }
    TColor BorderColor() const noexcept { return m_colors[BorderIndex]; }
    TColor HotColor() const noexcept { return m_colors[HotIndex]; }
    TColor FocusedSelectionBorderColor() const noexcept
    {
        return m_colors[FocusedSelectionBorderIndex];
    }
    TColor UnfocusedSelectionBorderColor() const noexcept
    {
        return m_colors[UnfocusedSelectionBorderIndex];
    }
    TColor DropTargetBorderColor() const noexcept { return m_colors[DropTargetBorderIndex]; }
    TColor SelectionRectangleBlendColor() const noexcept
    {
        return m_colors[SelectionRectangleBlendIndex];
    }
    TColor SelectionRectangleBorderColor() const noexcept
    {
        return m_colors[SelectionRectangleBorderIndex];
    }
    TColor HeaderHotColor() const noexcept { return m_colors[HeaderHotIndex]; }

    void SetDisabledColor(TColor value) { SetColor(DisabledIndex, value); }
    void SetDropMarkColor(TColor value) { SetColor(DropMarkIndex, value); }
    void SetDropTargetColor(TColor value) { SetColor(DropTargetIndex, value); }
    void SetFocusedSelectionColor(TColor value) { SetColor(FocusedSelectionIndex, value); }
    void SetGridLineColor(TColor value) { SetColor(GridLineIndex, value); }
    void SetTreeLineColor(TColor value) { SetColor(TreeLineIndex, value); }
    void SetUnfocusedSelectionColor(TColor value) { SetColor(UnfocusedSelectionIndex, value); }
    void SetBorderColor(TColor value) { SetColor(BorderIndex, value); }
    void SetHotColor(TColor value) { SetColor(HotIndex, value); }
    void SetFocusedSelectionBorderColor(TColor value)
    {
        SetColor(FocusedSelectionBorderIndex, value);
    }
    void SetUnfocusedSelectionBorderColor(TColor value)
    {
        SetColor(UnfocusedSelectionBorderIndex, value);
    }
    void SetDropTargetBorderColor(TColor value) { SetColor(DropTargetBorderIndex, value); }
    void SetSelectionRectangleBlendColor(TColor value)
    {
        SetColor(SelectionRectangleBlendIndex, value);
    }
    void SetSelectionRectangleBorderColor(TColor value)
    {
        SetColor(SelectionRectangleBorderIndex, value);
    }
    void SetHeaderHotColor(TColor value) { SetColor(HeaderHotIndex, value); }

private:
    TBaseTree& m_owner;
    std::array<TColor, Count> m_colors;
};

// The names of the clipboard formats a tree offers.
class TClipboardFormats : public TStringList {
public:
    // Replaces the names by those of source, added one by one.
    void Assign(const TStringList& source);
};

} // namespace treeview
