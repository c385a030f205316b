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
    static constexpr int Count = 15;

    explicit TTreeColors(TBaseTree& owner);
    TTreeColors(const TTreeColors&) = delete;
    TTreeColors& operator=(const TTreeColors&) = delete;

    // Raise ERangeError for an index outside 0..14.
    TColor GetColor(int index) const;
    void SetColor(int index, TColor value);
    // Copies all fifteen colours.
    void Assign(const TTreeColors& source);

    TColor DisabledColor() const noexcept { return m_colors[0]; }
    TColor DropMarkColor() const noexcept { return m_colors[1]; }
    TColor DropTargetColor() const noexcept { return m_colors[2]; }
    TColor FocusedSelectionColor() const noexcept { return m_colors[3]; }
    TColor GridLineColor() const noexcept { return m_colors[4]; }
    TColor TreeLineColor() const noexcept { return m_colors[5]; }
    TColor UnfocusedSelectionColor() const noexcept { return m_colors[6]; }
    TColor BorderColor() const noexcept { return m_colors[7]; }
    TColor HotColor() const noexcept { return m_colors[8]; }
    TColor FocusedSelectionBorderColor() const noexcept { return m_colors[9]; }
    TColor UnfocusedSelectionBorderColor() const noexcept { return m_colors[10]; }
    TColor DropTargetBorderColor() const noexcept { return m_colors[11]; }
    TColor SelectionRectangleBlendColor() const noexcept { return m_colors[12]; }
    TColor SelectionRectangleBorderColor() const noexcept { return m_colors[13]; }
    TColor HeaderHotColor() const noexcept { return m_colors[14]; }

    void SetDisabledColor(TColor value) { SetColor(0, value); }
    void SetDropMarkColor(TColor value) { SetColor(1, value); }
    void SetDropTargetColor(TColor value) { SetColor(2, value); }
    void SetFocusedSelectionColor(TColor value) { SetColor(3, value); }
    void SetGridLineColor(TColor value) { SetColor(4, value); }
    void SetTreeLineColor(TColor value) { SetColor(5, value); }
    void SetUnfocusedSelectionColor(TColor value) { SetColor(6, value); }
    void SetBorderColor(TColor value) { SetColor(7, value); }
    void SetHotColor(TColor value) { SetColor(8, value); }
    void SetFocusedSelectionBorderColor(TColor value) { SetColor(9, value); }
    void SetUnfocusedSelectionBorderColor(TColor value) { SetColor(10, value); }
    void SetDropTargetBorderColor(TColor value) { SetColor(11, value); }
    void SetSelectionRectangleBlendColor(TColor value) { SetColor(12, value); }
    void SetSelectionRectangleBorderColor(TColor value) { SetColor(13, value); }
    void SetHeaderHotColor(TColor value) { SetColor(14, value); }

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
