// The single option set older trees stored ("Options"), before the options were split into five
// sets. Each legacy identifier is "vo" plus the name of the option it stands for.
#pragma once

#include "platform/EnumSet.h"
#include "treeview/TreeOptions.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace treeview {

enum TOldTreeOption : std::uint8_t {
    voAcceptOLEDrop,
    voAnimatedToggle,
    voAutoDropExpand,
    voAutoExpand,
    voAutoScroll,
    voAutoSort,
    voAutoSpanColumns,
    voAutoTristateTracking,
    voCheckSupport,
    voDisableDrawSelection,
    voEditable,
    voExtendedFocus,
    voFullRowSelect,
    voGridExtensions,
    voHideFocusRect,
    voHideSelection,
    voHotTrack,
    voInitOnSave,
    voLevelSelectConstraint,
    voMiddleClickSelect,
    voMultiSelect,
    voRightClickSelect,
    voPopupMode,
    voShowBackground,
    voShowButtons,
    voShowDropmark,
    voShowHorzGridLines,
    voShowRoot,
    voShowTreeLines,
    voShowVertGridLines,
    voSiblingSelectConstraint,
    voToggleOnDblClick,
};
using TOldTreeOptions = EnumSet<TOldTreeOption>;
inline constexpr int OldTreeOptionCount = voToggleOnDblClick + 1;

// The identifier as stored ("voShowRoot").
std::string_view OldTreeOptionName(TOldTreeOption option) noexcept;
// The option of an identifier (ASCII case ignored, as the stored sets were read).
std::optional<TOldTreeOption> FindOldTreeOption(std::string_view identifier) noexcept;

// Clears all five option sets, then sets the option each legacy one stands for.
void ApplyOldTreeOptions(TCustomTreeOptions& options, TOldTreeOptions legacy);
// The same from stored identifiers; an unknown one raises EReadError and changes nothing.
void ReadOldTreeOptions(
    TCustomTreeOptions& options, const std::vector<std::string_view>& identifiers);

} // namespace treeview
