// The legacy option identifiers and where each one lands among the five current option sets.
#include "treeview/TreeLegacyOptions.h"

#include "platform/Exceptions.h"

#include <array>
#include <string>
#include <variant>

namespace treeview {

namespace {

using Target = std::variant<TTreeAnimationOption, TTreeAutoOption, TTreeMiscOption,
    TTreePaintOption, TTreeSelectionOption>;

// Each entry pairs a legacy identifier's text with the one current option it becomes; which of the
// five alternatives the variant holds decides which current set receives it.
struct Entry {
    std::string_view name;
    Target target;
};

// In identifier order.
constexpr std::array<Entry, OldTreeOptionCount> Table { {
    { "voAcceptOLEDrop", toAcceptOLEDrop },
    { "voAnimatedToggle", toAnimatedToggle },
    { "voAutoDropExpand", toAutoDropExpand },
    { "voAutoExpand", toAutoExpand },
    { "voAutoScroll", toAutoScroll },
    { "voAutoSort", toAutoSort },
    { "voAutoSpanColumns", toAutoSpanColumns },
    { "voAutoTristateTracking", toAutoTristateTracking },
    { "voCheckSupport", toCheckSupport },
    { "voDisableDrawSelection", toDisableDrawSelection },
    { "voEditable", toEditable },
    { "voExtendedFocus", toExtendedFocus },
    { "voFullRowSelect", toFullRowSelect },
    { "voGridExtensions", toGridExtensions },
    { "voHideFocusRect", toHideFocusRect },
    { "voHideSelection", toHideSelection },
    { "voHotTrack", toHotTrack },
    { "voInitOnSave", toInitOnSave },
    { "voLevelSelectConstraint", toLevelSelectConstraint },
    { "voMiddleClickSelect", toMiddleClickSelect },
    { "voMultiSelect", toMultiSelect },
    { "voRightClickSelect", toRightClickSelect },
    { "voPopupMode", toPopupMode },
    { "voShowBackground", toShowBackground },
    { "voShowButtons", toShowButtons },
    { "voShowDropmark", toShowDropmark },
    { "voShowHorzGridLines", toShowHorzGridLines },
    { "voShowRoot", toShowRoot },
    { "voShowTreeLines", toShowTreeLines },
    { "voShowVertGridLines", toShowVertGridLines },
    { "voSiblingSelectConstraint", toSiblingSelectConstraint },
    { "voToggleOnDblClick", toToggleOnDblClick },
} };

// Compares without regard to case, but folds only ASCII 'A' to 'Z'; every other byte must match
// exactly. Strings of different lengths never match, so "voShowRoot" and "VOSHOWROOT" match but
// "voShowRoot " does not.
bool sameText(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? char(ch - 'A' + 'a') : ch; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// Collects the translated options into five sets first, so that each of the option object's five
// setters is called exactly once, in applyTo.
struct Sets {
    TTreeAnimationOptions animation;
    TTreeAutoOptions autoOptions;
    TTreeMiscOptions misc;
    TTreePaintOptions paint;
    TTreeSelectionOptions selection;

    void add(const Target& target)
    {
        // std::visit picks the branch from the alternative the variant holds; the final else can
        // only be TTreeSelectionOption, since it is the one type left of the five.
        std::visit(
            [this](auto option) {
                using T = decltype(option);
                if constexpr (std::is_same_v<T, TTreeAnimationOption>)
                    animation.Include(option);
                else if constexpr (std::is_same_v<T, TTreeAutoOption>)
                    autoOptions.Include(option);
                else if constexpr (std::is_same_v<T, TTreeMiscOption>)
                    misc.Include(option);
                else if constexpr (std::is_same_v<T, TTreePaintOption>)
                    paint.Include(option);
                else
                    selection.Include(option);
            },
            target);
    }

    // All five setters are called, even when a set is empty.
    void applyTo(TCustomTreeOptions& options) const
    {
        options.SetAnimationOptions(animation);
        options.SetAutoOptions(autoOptions);
        options.SetMiscOptions(misc);
        options.SetPaintOptions(paint);
        options.SetSelectionOptions(selection);
    }
};

} // namespace

std::string_view OldTreeOptionName(TOldTreeOption option) noexcept
{
    // Table is in identifier order, so the enumerator's value is its row; a value past the table's
    // end yields an empty view.
    const auto index = std::size_t(option);
    return index < Table.size() ? Table[index].name : std::string_view {};
}

std::optional<TOldTreeOption> FindOldTreeOption(std::string_view identifier) noexcept
{
    // This is a linear search over the table that ignores case, returning the row index as the
    // option. For example, "voshowroot" matches row 27, which is voShowRoot. No match gives
    // nullopt.
    for (std::size_t i = 0; i < Table.size(); ++i)
        if (sameText(Table[i].name, identifier))
            return static_cast<TOldTreeOption>(i);
    return std::nullopt;
}

void ApplyOldTreeOptions(TCustomTreeOptions& options, TOldTreeOptions legacy)
{
    Sets sets;
    // Every table row is tested, and each legacy option present adds its target. For example,
    // voShowRoot adds toShowRoot to the paint set and voMultiSelect adds toMultiSelect to the
    // selection set.
    for (std::size_t i = 0; i < Table.size(); ++i)
        if (legacy.Contains(static_cast<TOldTreeOption>(i)))
            sets.add(Table[i].target);
    sets.applyTo(options);
}

void ReadOldTreeOptions(
    TCustomTreeOptions& options, const std::vector<std::string_view>& identifiers)
{
    TOldTreeOptions legacy;
    for (std::string_view identifier : identifiers) {
        std::optional<TOldTreeOption> option = FindOldTreeOption(identifier);
        // A single unknown identifier throws before anything reaches options, so a failed read
        // changes nothing. Repeating an identifier only includes the same option again, and an
        // empty list applies five empty sets.
        if (!option)
            throw EReadError("Invalid property value");
        legacy.Include(*option);
    }
    ApplyOldTreeOptions(options, legacy);
}

} // namespace treeview
