// The header's columns, positions, sizing, mouse states and stream (TTreeHeader.h). Painting
// and the window's frame are the tree's.
#include "treeview/TTreeHeader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace treeview {

namespace {

// Computes value * m / d, rounded half away from zero. The product is taken in 64 bits so that
// large values do not overflow int before the division. For example, mulDiv(13, 3, 2) gives 39 + 1
// = 40, then 40 / 2 = 20. mulDiv(-13, 3, 2) gives -39 - 1 = -40, then -20. The caller must keep d
// non-zero; ChangeScale checks this before calling.
int mulDiv(int value, int m, int d)
{
    const std::int64_t product = std::int64_t(value) * m;
    return int((product + (product >= 0 ? d / 2 : -d / 2)) / d);
}

// Raises the stream error of a damaged header stream.
[[noreturn]] void damaged(const char* what)
{
    // Every check in Reader and LoadFromStream ends here. The exception leaves LoadFromStream
    // before it changes any part of the header.
    throw EReadError(std::string("Damaged header stream: ") + what + ".");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// A column

TTreeColumn::TTreeColumn(TTreeColumns& owner, TColumnIndex index)
    : m_owner(owner)
    , m_index(index)
    , m_position(index)
{
    // A new column starts with the tree's bidi mode and colour. These are the values that
    // coParentBidiMode and coParentColor keep in step later.
    ITreeHeaderOwner& tree = owner.Header().Owner();
    m_bidiMode = tree.HeaderTreeBiDiMode();
    m_color = tree.HeaderTreeColor();
}

// With layout set, the whole layout is redone: positions, the auto-size column and the owner's
// notices. Without it, only this column's part of the header is repainted.
void TTreeColumn::changed(bool layout)
{
    if (layout)
        m_owner.layoutChanged();
    else
        m_owner.Header().Owner().HeaderInvalidate(m_index);
}

// Like the other simple setters, it returns early when the value is unchanged, so setting the same
// value twice costs no repaint or notice.
void TTreeColumn::SetAlignment(TAlignment value)
{
    if (value == m_alignment)
        return;
    m_alignment = value;
    changed(false);
    m_owner.Header().Owner().HeaderColumnsChanged();
}

void TTreeColumn::SetBiDiMode(TBiDiMode value)
{
    if (value == m_bidiMode)
        return;
    m_bidiMode = value;
    // An explicit mode detaches the column from the tree. Otherwise TreeBiDiModeChanged would
    // later overwrite it.
    m_options.Exclude(coParentBidiMode);
    changed(false);
    m_owner.Header().Owner().HeaderColumnsChanged();
}

void TTreeColumn::SetColor(TColor value)
{
    if (value == m_color)
        return;
    m_color = value;
    // As with bidi mode, an explicit colour clears the parent flag so TreeColorChanged leaves this
    // column alone.
    m_options.Exclude(coParentColor);
    m_owner.Header().Owner().HeaderColumnsChanged();
}

void TTreeColumn::SetImageIndex(int value)
{
    if (value == m_imageIndex)
        return;
    m_imageIndex = value;
    changed(false);
}

void TTreeColumn::SetLayout(TTreeHeaderColumnLayout value)
{
    if (value == m_layout)
        return;
    m_layout = value;
    changed(false);
}

void TTreeColumn::SetMargin(int value)
{
    if (value == m_margin)
        return;
    m_margin = value;
    changed(false);
}

void TTreeColumn::SetSpacing(int value)
{
    if (value == m_spacing)
        return;
    m_spacing = value;
    changed(false);
}

void TTreeColumn::SetStyle(TTreeColumnStyle value)
{
    if (value == m_style)
        return;
    m_style = value;
    changed(false);
}

// The text is taken by value and moved into the column, so a caller that passes a temporary does
// not pay for a copy.
void TTreeColumn::SetText(std::u16string value)
{
    if (value == m_text)
        return;
    m_text = std::move(value);
    changed(false);
}

// Negative values become 0. Raising the minimum also raises the maximum when needed, which keeps
// min <= max for the clamps that follow. For example, with min 10, max 50 and width 20,
// SetMinWidth(60) sets max to 60 and then asks SetWidth for 60. SetWidth can still leave the width
// unchanged for the auto-size column.
void TTreeColumn::SetMinWidth(int value)
{
    value = std::max(0, value);
    if (value == m_minWidth)
        return;
    m_minWidth = value;
    m_maxWidth = std::max(m_maxWidth, value);
    if (m_width < value)
        SetWidth(value);
}

// This mirrors SetMinWidth: lowering the maximum pulls the minimum down with it, and a wider
// column is asked to shrink through SetWidth.
void TTreeColumn::SetMaxWidth(int value)
{
    value = std::max(0, value);
    if (value == m_maxWidth)
        return;
    m_maxWidth = value;
    m_minWidth = std::min(m_minWidth, value);
    if (m_width > value)
        SetWidth(value);
}

// Stores a clamped width with no notice to anyone. The previous width moves to m_lastWidth only on
// a real change, which is what RestoreLastWidth and RestoreColumns go back to. Callers must update
// positions and tell the owner themselves.
void TTreeColumn::storeWidth(int value) noexcept
{
    // std::clamp needs m_minWidth <= m_maxWidth; the width setters and LoadFromStream keep that
    // true.
    value = std::clamp(value, m_minWidth, m_maxWidth);
    if (value != m_width) {
        m_lastWidth = m_width;
        m_width = value;
    }
}

void TTreeColumn::SetWidth(int value)
{
    // The value is clamped before the equality test, so asking for a width beyond the limits while
    // already at that limit does nothing.
    value = std::clamp(value, m_minWidth, m_maxWidth);
    if (value == m_width)
        return;
    TTreeHeader& header = m_owner.Header();
    // The auto-size column takes what the others leave; it cannot be sized directly.
    if (!header.m_loading && header.m_options.Contains(hoAutoResize)
        && m_owner.autoSizeTarget(NoColumn) == m_index)
        return;
    storeWidth(value);
    // The owner-level handling (positions, auto-size, notices) runs only after the width is
    // stored.
    m_owner.widthChanged(*this);
}

// Turning a parent flag on pulls the tree's current value at once. Turning coAutoSpring on drops
// any fraction left over from earlier spring sharing. A change in visibility moves the columns to
// its right, so it needs a full layout; any other option change only repaints this column.
void TTreeColumn::SetOptions(TTreeColumnOptions value)
{
    const TTreeColumnOptions old = m_options;
    if (value == old)
        return;
    m_options = value;
    ITreeHeaderOwner& tree = m_owner.Header().Owner();
    if (value.Contains(coParentBidiMode) && !old.Contains(coParentBidiMode))
        m_bidiMode = tree.HeaderTreeBiDiMode();
    if (value.Contains(coParentColor) && !old.Contains(coParentColor))
        m_color = tree.HeaderTreeColor();
    if (value.Contains(coAutoSpring) && !old.Contains(coAutoSpring))
        m_springRest = 0;
    if (value.Contains(coVisible) != old.Contains(coVisible))
        m_owner.layoutChanged();
    else
        changed(false);
}

// The value is clamped to the existing display positions before the position array is rearranged.
void TTreeColumn::SetPosition(TColumnPosition value)
{
    value = std::clamp(value, 0, m_owner.Count() - 1);
    if (value == m_position)
        return;
    m_owner.moveColumn(*this, value);
}

// Every UTF-16 code unit below 256 is copied as one byte. For example, u"Größe" stays readable.
// Any unit above that gives "Column N" with the column's index instead, for example "Column 2".
std::string TTreeColumn::DisplayName() const
{
    std::string name;
    for (char16_t c : m_text) {
        if (c >= 256)
            return "Column " + std::to_string(m_index);
        name += char(c);
    }
    return name;
}

void TTreeColumn::Assign(const TTreeColumn& source)
{
    // The options go last, cleared meanwhile, so that the parent flags do not overwrite what
    // was copied.
    m_options = {};
    // Alignment goes through its setter, so the owner is notified here. The other fields are
    // copied raw, and one layoutChanged at the end covers them.
    SetAlignment(source.m_alignment);
    m_bidiMode = source.m_bidiMode;
    m_color = source.m_color;
    m_hint = source.m_hint;
    m_imageIndex = source.m_imageIndex;
    m_layout = source.m_layout;
    m_margin = source.m_margin;
    m_minWidth = source.m_minWidth;
    m_maxWidth = source.m_maxWidth;
    m_spacing = source.m_spacing;
    m_style = source.m_style;
    m_tag = source.m_tag;
    m_text = source.m_text;
    // Min and max are copied first, so the width is clamped to the source's limits. The position
    // is not copied here; TTreeColumns::Assign copies the whole position array afterwards.
    storeWidth(source.m_width);
    m_options = source.m_options;
    m_owner.layoutChanged();
}

// This compares the settings a user sees, position included. It leaves out the index, left edge,
// last width and spring remainder.
bool TTreeColumn::Equals(const TTreeColumn& other) const noexcept
{
    return m_alignment == other.m_alignment && m_bidiMode == other.m_bidiMode
        && m_color == other.m_color && m_hint == other.m_hint && m_imageIndex == other.m_imageIndex
        && m_layout == other.m_layout && m_margin == other.m_margin
        && m_maxWidth == other.m_maxWidth && m_minWidth == other.m_minWidth
        && m_options == other.m_options && m_position == other.m_position
        && m_spacing == other.m_spacing && m_style == other.m_style && m_tag == other.m_tag
        && m_text == other.m_text && m_width == other.m_width;
}

// Because storeWidth records the width it replaces, two restores in a row toggle. For example,
// after a change from 80 to 120, restoring gives 80, and the remembered width becomes 120.
void TTreeColumn::RestoreLastWidth()
{
    AnimatedResize(m_lastWidth);
}

void TTreeColumn::AnimatedResize(int value)
{
    // The upper bound is at least the minimum, so clamp gets a valid range. The owner animates
    // only when the width really changes; SetWidth then sets the final width either way.
    const int target = std::clamp(value, m_minWidth, std::max(m_minWidth, m_maxWidth));
    if (target != m_width)
        m_owner.Header().Owner().HeaderAnimateResize(m_index, m_width, target);
    SetWidth(target);
}

// ---------------------------------------------------------------------------------------------
// The columns

TTreeColumns::TTreeColumns(TTreeHeader& header)
    : m_header(header)
{
}

TTreeColumns::~TTreeColumns() = default;

// Throws ERangeError for a bad index instead of indexing past the vector. A const collection still
// hands out a column that can be changed.
TTreeColumn& TTreeColumns::operator[](TColumnIndex index) const
{
    if (!IsValidColumn(index))
        throw ERangeError("Column index out of range.");
    return *m_items[std::size_t(index)];
}

// A new column takes the next index and the last display position. When there was no main column,
// the first one added becomes it, except while loading, where LoadFromStream sets the main column
// itself.
TTreeColumn& TTreeColumns::Add()
{
    const TColumnIndex index = Count();
    m_items.push_back(std::make_unique<TTreeColumn>(*this, index));
    m_positions.push_back(index);
    if (m_header.m_mainColumn == NoColumn && !m_header.m_loading)
        m_header.m_mainColumn = 0;
    layoutChanged();
    return *m_items.back();
}

// Removes the column and renumbers those after it. The position array loses the deleted index, and
// larger indices drop by one, so the array stays a permutation of 0..Count-1. For example,
// positions [2,0,3,1] with column 1 deleted become [2,0,3] and then [1,0,2]. Each column's stored
// position is refreshed only by layoutChanged, so during an update it lags until EndUpdate.
void TTreeColumns::Delete(TColumnIndex index)
{
    if (!IsValidColumn(index))
        throw ERangeError("Column index out of range.");
    m_items.erase(m_items.begin() + index);
    for (TColumnIndex i = index; i < Count(); ++i)
        m_items[std::size_t(i)]->m_index = i;
    m_positions.erase(std::find(m_positions.begin(), m_positions.end(), index));
    for (TColumnIndex& entry : m_positions)
        if (entry > index)
            --entry;
    // Any hover, press, click, track, drag, drop, sort or auto-size reference to the deleted
    // column is cleared. References to later columns shift down with their columns.
    auto follow = [&](TColumnIndex& column) {
        if (column == index)
            column = NoColumn;
        else if (column > index)
            --column;
    };
    for (TColumnIndex* column : { &m_hoverIndex, &m_downIndex, &m_clickIndex, &m_trackIndex,
             &m_dragIndex, &m_dropTarget, &m_header.m_sortColumn, &m_header.m_autoSizeIndex })
        follow(*column);
    // Keeps the main column inside the remaining range. With no columns left, it becomes Count() -
    // 1.
    if (m_header.m_mainColumn >= Count())
        m_header.m_mainColumn = Count() - 1;
    layoutChanged();
}

void TTreeColumns::Clear()
{
    m_items.clear();
    m_positions.clear();
    m_hoverIndex = m_downIndex = m_trackIndex = m_clickIndex = NoColumn;
    m_dragIndex = m_dropTarget = NoColumn;
    // While loading, the auto-size, main and sort columns are kept, because LoadFromStream sets
    // all three after rebuilding.
    if (!m_header.m_loading) {
        m_header.m_autoSizeIndex = NoColumn;
        m_header.m_mainColumn = NoColumn;
        m_header.m_sortColumn = NoColumn;
    }
    layoutChanged();
}

void TTreeColumns::Assign(const TTreeColumns& source)
{
    // The update suppresses the layoutChanged call of each Add and column Assign. The copied
    // position array then replaces the order in which the columns were appended, and EndUpdate
    // recomputes positions and left edges from it once.
    BeginUpdate();
    m_items.clear();
    m_positions.clear();
    for (TColumnIndex i = 0; i < source.Count(); ++i)
        Add().Assign(source[i]);
    m_positions = source.m_positions;
    EndUpdate();
}

void TTreeColumns::EndUpdate()
{
    // An EndUpdate without a matching BeginUpdate is ignored. Only the outermost one lays the
    // columns out.
    if (m_updateCount == 0 || --m_updateCount > 0)
        return;
    layoutChanged();
}

// The steps run in order. Positions and left edges are forced first, then a main column is picked
// if there is none. The auto-size column is fitted to those widths, and only then is the owner
// notified and the whole header repainted.
void TTreeColumns::layoutChanged()
{
    if (Updating() || m_header.m_loading)
        return;
    UpdatePositions(true);
    if (m_header.m_mainColumn == NoColumn && Count() > 0)
        m_header.m_mainColumn = 0;
    if (m_header.m_options.Contains(hoAutoResize))
        AdjustAutoSize(NoColumn);
    m_header.m_owner.HeaderColumnsChanged();
    m_header.m_owner.HeaderInvalidate(NoColumn);
}

void TTreeColumns::widthChanged(TTreeColumn& column)
{
    // While loading or updating, only UpdatePositions runs, and it does nothing during an update.
    // Otherwise the auto-size column first takes up the difference, and then the owner hears of
    // the resize.
    if (m_header.m_loading || Updating()) {
        UpdatePositions();
        return;
    }
    UpdatePositions();
    AdjustAutoSize(column.m_index);
    m_header.m_owner.HeaderColumnResize(column.m_index);
    m_header.m_owner.HeaderColumnsChanged();
    m_header.m_owner.HeaderInvalidate(NoColumn);
}

void TTreeColumns::moveColumn(TTreeColumn& column, TColumnPosition position)
{
    // The position must already be in range, which SetPosition ensures. For example, with
    // positions [0,1,2,3], moving column 3 to position 1 erases it to give [0,1,2], then inserts
    // it to give [0,3,1,2].
    m_positions.erase(m_positions.begin() + column.m_position);
    m_positions.insert(m_positions.begin() + position, column.m_index);
    // Positions of the others follow from the array at once, even while updating.
    for (TColumnPosition p = 0; p < Count(); ++p)
        m_items[std::size_t(m_positions[std::size_t(p)])]->m_position = p;
    layoutChanged();
}

void TTreeColumns::UpdatePositions(bool force)
{
    // m_needPositionsFix holds this back while LoadFromStream rebuilds the columns before their
    // position array is installed. Without force, an update also holds it back.
    if (m_needPositionsFix || (!force && Updating()))
        return;
    // The left edge grows by each visible width in display order. A hidden column shares the left
    // edge of the next one. For example, widths 50 (visible), 30 (hidden) and 40 give left edges
    // 0, 50 and 50.
    int left = 0;
    for (TColumnPosition p = 0; p < TColumnPosition(m_positions.size()); ++p) {
        TTreeColumn& column = *m_items[std::size_t(m_positions[std::size_t(p)])];
        column.m_position = p;
        column.m_left = left;
        if (column.Visible())
            left += column.m_width;
    }
}

TColumnIndex TTreeColumns::ColumnFromPosition(TPoint p, bool relative) const
{
    // A point left of or above the header never hits a column.
    if (p.X < 0 || p.Y < 0)
        return InvalidColumn;
    // In relative mode, the edges start from the owner's horizontal offset. For example, with
    // offset -20 and widths 50 and 40, the right edges fall at 30 and 70, so x = 35 hits the
    // second column.
    int right = relative ? m_header.m_owner.HeaderOffsetX() : 0;
    for (TColumnIndex index : m_positions) {
        const TTreeColumn& column = *m_items[std::size_t(index)];
        if (!column.Visible())
            continue;
        right += column.m_width;
        if (p.X < right)
            return index;
    }
    return InvalidColumn;
}

TColumnIndex TTreeColumns::ColumnFromPosition(TColumnPosition position) const noexcept
{
    // This looks up a display position. Out of range it returns NoColumn, not the InvalidColumn
    // that the neighbouring helpers use.
    if (position < 0 || position >= Count())
        return NoColumn;
    return m_positions[std::size_t(position)];
}

void TTreeColumns::GetColumnBounds(TColumnIndex column, int& left, int& right) const
{
    // An invalid column stands for the whole client width. A hidden column gets zero width at its
    // left edge. The horizontal offset is not added.
    if (!IsValidColumn(column)) {
        left = 0;
        right = m_header.m_owner.HeaderClientWidth();
        return;
    }
    const TTreeColumn& c = *m_items[std::size_t(column)];
    left = c.m_left;
    right = c.m_left + (c.Visible() ? c.m_width : 0);
}

TColumnIndex TTreeColumns::GetFirstVisibleColumn() const noexcept
{
    for (TColumnIndex index : m_positions)
        if (m_items[std::size_t(index)]->Visible())
            return index;
    return InvalidColumn;
}

TColumnIndex TTreeColumns::GetLastVisibleColumn() const noexcept
{
    for (auto it = m_positions.rbegin(); it != m_positions.rend(); ++it)
        if (m_items[std::size_t(*it)]->Visible())
            return *it;
    return InvalidColumn;
}

// This walks display order, hidden columns included. NoColumn past the last position is turned
// into InvalidColumn.
TColumnIndex TTreeColumns::GetNextColumn(TColumnIndex column) const noexcept
{
    if (!IsValidColumn(column))
        return InvalidColumn;
    return ColumnFromPosition(m_items[std::size_t(column)]->m_position + 1) == NoColumn
        ? InvalidColumn
        : ColumnFromPosition(m_items[std::size_t(column)]->m_position + 1);
}

TColumnIndex TTreeColumns::GetPreviousColumn(TColumnIndex column) const noexcept
{
    if (!IsValidColumn(column))
        return InvalidColumn;
    const TColumnPosition p = m_items[std::size_t(column)]->m_position;
    return p > 0 ? m_positions[std::size_t(p - 1)] : InvalidColumn;
}

// Steps through display order with GetNextColumn until a visible column turns up. An invalid start
// gives InvalidColumn straight away.
TColumnIndex TTreeColumns::GetNextVisibleColumn(TColumnIndex column) const noexcept
{
    for (TColumnIndex run = GetNextColumn(column); run != InvalidColumn; run = GetNextColumn(run))
        if (m_items[std::size_t(run)]->Visible())
            return run;
    return InvalidColumn;
}

TColumnIndex TTreeColumns::GetPreviousVisibleColumn(TColumnIndex column) const noexcept
{
    for (TColumnIndex run = GetPreviousColumn(column); run != InvalidColumn;
         run = GetPreviousColumn(run))
        if (m_items[std::size_t(run)]->Visible())
            return run;
    return InvalidColumn;
}

std::vector<TColumnIndex> TTreeColumns::GetVisibleColumns() const
{
    std::vector<TColumnIndex> result;
    for (TColumnIndex index : m_positions)
        if (m_items[std::size_t(index)]->Visible())
            result.push_back(index);
    return result;
}

// Once positions are current, the right edge of the last visible column equals the sum of the
// visible widths.
int TTreeColumns::TotalWidth() const noexcept
{
    const TColumnIndex last = GetLastVisibleColumn();
    if (last == InvalidColumn)
        return 0;
    const TTreeColumn& column = *m_items[std::size_t(last)];
    return column.m_left + column.m_width;
}

// The grip zone runs from 2 pixels left to 4 pixels right of each visible right edge. For example,
// an edge at 100 takes x from 98 to 104. The scan runs from the rightmost display position, so the
// first edge that matches decides. If that column is not resizable, the answer is NoColumn, even
// if a column further left would also match.
TColumnIndex TTreeColumns::SplitterColumnAt(int x) const
{
    const int offset = m_header.m_owner.HeaderOffsetX();
    for (auto it = m_positions.rbegin(); it != m_positions.rend(); ++it) {
        const TTreeColumn& column = *m_items[std::size_t(*it)];
        if (!column.Visible())
            continue;
        const int right = column.m_left + column.m_width + offset;
        if (right - 3 < x && x < right + 5)
            return column.m_options.Contains(coResizable) ? *it : NoColumn;
    }
    return NoColumn;
}

TColumnIndex TTreeColumns::autoSizeTarget(TColumnIndex changed) const noexcept
{
    if (Count() == 0)
        return NoColumn;
    // Sizing a column left of the target leaves the target as it is. For example, with four
    // columns in index order and auto-size index 1, sizing column 2 makes column 3 the target.
    // Sizing the last column leaves no target at all.
    TColumnIndex target
        = IsValidColumn(m_header.m_autoSizeIndex) ? m_header.m_autoSizeIndex : Count() - 1;
    // Sizing a column at or right of the auto-size column would push it away; the next one
    // takes up the difference instead.
    if (IsValidColumn(changed) && changed != target
        && m_items[std::size_t(changed)]->m_position >= m_items[std::size_t(target)]->m_position) {
        target = GetNextVisibleColumn(changed);
        if (target == InvalidColumn)
            return NoColumn;
    }
    return target;
}

void TTreeColumns::AdjustAutoSize(TColumnIndex changed, bool force)
{
    if (!m_header.m_options.Contains(hoAutoResize))
        return;
    // The target gets the client width minus the widths of the other visible columns, clamped by
    // storeWidth. For example, a client width of 500 with others of 120 and 180 gives 200.
    const TColumnIndex target = autoSizeTarget(changed);
    if (target == NoColumn)
        return;
    int others = 0;
    for (const auto& column : m_items)
        if (column->Visible() && column->m_index != target)
            others += column->m_width;
    TTreeColumn& column = *m_items[std::size_t(target)];
    const int old = column.m_width;
    column.storeWidth(m_header.m_owner.HeaderClientWidth() - others);
    // force makes the owner hear of the resize even when the width did not change. The option and
    // index setters need this when they switch the target.
    if (column.m_width != old || force) {
        UpdatePositions();
        m_header.m_owner.HeaderColumnResize(target);
    }
}

void TTreeColumns::AdjustSpring(int clientWidth)
{
    // The change is measured from the width seen last time, and that width is updated at once, so
    // each pixel of resize is shared only once.
    const int difference = clientWidth - m_lastClientWidth;
    m_lastClientWidth = clientWidth;
    if (difference == 0)
        return;
    // Each pass shares what is left among the spring columns that can still move that way; a
    // clamped column leaves the next pass, so the sharing ends.
    double pool = difference;
    bool any = false;
    for (;;) {
        std::vector<TTreeColumn*> open;
        for (const auto& column : m_items) {
            if (!column->Visible() || !column->m_options.Contains(coAutoSpring))
                continue;
            if (pool > 0 ? column->m_width < column->m_maxWidth
                         : column->m_width > column->m_minWidth)
                open.push_back(column.get());
        }
        if (open.empty())
            break;
        const double share = pool / double(open.size());
        pool = 0;
        for (TTreeColumn* column : open) {
            column->m_springRest += share;
            // int() truncates toward zero, so shrinking works like growing, and fractions pile up
            // in m_springRest across calls. For example, 5 pixels over two springs gives shares of
            // 2.5 each: both grow by 2, keep 0.5, and the pool ends at 0. Pixels lost to a clamp
            // go back into the pool for the next pass.
            const int whole = int(column->m_springRest);
            if (whole == 0)
                continue;
            column->m_springRest -= whole;
            const int old = column->m_width;
            column->storeWidth(old + whole);
            any = any || column->m_width != old;
            pool += whole - (column->m_width - old);
        }
        if (std::fabs(pool) < 1)
            break;
    }
    if (any) {
        UpdatePositions();
        m_header.m_owner.HeaderColumnsChanged();
        m_header.m_owner.HeaderInvalidate(NoColumn);
    }
}

// ---------------------------------------------------------------------------------------------
// The header

TTreeHeader::TTreeHeader(ITreeHeaderOwner& owner)
    : m_owner(owner)
{
}

TColumnIndex TTreeHeader::MainColumn() const noexcept
{
    // With no columns there is no main column, whatever value is stored.
    return m_columns.Count() > 0 ? m_mainColumn : NoColumn;
}

void TTreeHeader::SetAutoSizeIndex(TColumnIndex value)
{
    if (value == m_autoSizeIndex)
        return;
    // The index is not checked here; autoSizeTarget falls back to the last column when it is
    // invalid. The forced adjustment tells the owner even when the new target's width happens to
    // stay the same.
    m_autoSizeIndex = value;
    if (m_options.Contains(hoAutoResize))
        m_columns.AdjustAutoSize(NoColumn, true);
}

void TTreeHeader::SetBackground(TColor value)
{
    if (value == m_background)
        return;
    m_background = value;
    m_owner.HeaderInvalidate(NoColumn);
}

void TTreeHeader::SetFont(const TFont& value)
{
    m_font.Assign(value);
    // An explicit font detaches the header from the tree's font, so TreeFontChanged no longer
    // replaces it.
    m_parentFont = false;
    m_owner.HeaderInvalidate(NoColumn);
}

void TTreeHeader::SetHeight(int value)
{
    // A negative height becomes 0. A new height changes the window's frame, which the owner
    // recomputes.
    value = std::max(0, value);
    if (value == m_height)
        return;
    m_height = value;
    m_owner.HeaderFrameChanged();
}

void TTreeHeader::SetImages(TImageList* value)
{
    if (value == m_images)
        return;
    m_images = value;
    m_owner.HeaderInvalidate(NoColumn);
}

void TTreeHeader::SetMainColumn(TColumnIndex value)
{
    // Ignored while there are no columns; otherwise the value is clamped into range. While
    // loading, it is only stored, with no notices.
    if (m_columns.Count() == 0)
        return;
    value = std::clamp(value, 0, m_columns.Count() - 1);
    if (value == m_mainColumn)
        return;
    m_mainColumn = value;
    if (!m_loading) {
        m_owner.HeaderMainColumnChanged();
        m_owner.HeaderColumnsChanged();
    }
}

void TTreeHeader::SetOptions(TTreeHeaderOptions value)
{
    const TTreeHeaderOptions old = m_options;
    if (value == old)
        return;
    m_options = value;
    // While loading, options are only stored, and LoadFromStream notifies the owner at its end.
    // When hoAutoResize is turned off, the forced AdjustAutoSize returns at once, so widths stay
    // as they are.
    if (m_loading)
        return;
    if (value.Contains(hoAutoResize) != old.Contains(hoAutoResize)) {
        m_columns.AdjustAutoSize(NoColumn, true);
        m_owner.HeaderColumnsChanged();
    }
    if (value.Contains(hoVisible) != old.Contains(hoVisible))
        m_owner.HeaderFrameChanged();
    m_owner.HeaderInvalidate(NoColumn);
}

void TTreeHeader::SetParentFont(bool value)
{
    if (value == m_parentFont)
        return;
    m_parentFont = value;
    // Turning the parent font on copies the tree's font at once. Turning it off keeps the current
    // font.
    if (value)
        TreeFontChanged();
}

void TTreeHeader::SetSortColumn(TColumnIndex value)
{
    // The value is clamped between NoColumn and the last index. Both the old and the new sort
    // column are repainted, so the old column loses its sort mark.
    value = std::clamp(value, NoColumn, m_columns.Count() - 1);
    if (value == m_sortColumn)
        return;
    const TColumnIndex old = m_sortColumn;
    m_sortColumn = value;
    if (m_loading)
        return;
    m_owner.HeaderInvalidate(old);
    m_owner.HeaderInvalidate(value);
    m_owner.HeaderSortChanged();
}

void TTreeHeader::SetSortDirection(TSortDirection value)
{
    if (value == m_sortDirection)
        return;
    m_sortDirection = value;
    if (m_loading)
        return;
    m_owner.HeaderInvalidate(m_sortColumn);
    m_owner.HeaderSortChanged();
}

void TTreeHeader::SetStyle(TTreeHeaderStyle value)
{
    if (value == m_style)
        return;
    m_style = value;
    m_owner.HeaderInvalidate(NoColumn);
}

void TTreeHeader::Assign(const TTreeHeader& source)
{
    // Guards against copying onto itself, which would copy the columns onto themselves while
    // reading them.
    if (&source == this)
        return;
    m_autoSizeIndex = source.m_autoSizeIndex;
    m_background = source.m_background;
    m_columns.Assign(source.m_columns);
    m_font.Assign(source.m_font);
    m_height = source.m_height;
    m_images = source.m_images;
    // Reading through MainColumn means a source with no columns gives NoColumn.
    m_mainColumn = source.MainColumn();
    m_options = source.m_options;
    m_parentFont = source.m_parentFont;
    m_popupMenu = source.m_popupMenu;
    m_sortColumn = source.m_sortColumn;
    m_sortDirection = source.m_sortDirection;
    m_style = source.m_style;
    m_owner.HeaderFrameChanged();
    m_owner.HeaderColumnsChanged();
    m_owner.HeaderInvalidate(NoColumn);
}

void TTreeHeader::AutoFitColumns()
{
    // The update holds back layout while widths are stored one by one. EndUpdate lays them out
    // once, and the owner then hears of all columns resizing at the same time.
    m_columns.BeginUpdate();
    for (TColumnIndex index : m_columns.GetVisibleColumns()) {
        TTreeColumn& column = m_columns[index];
        if (column.m_options.Contains(coResizable))
            column.storeWidth(m_owner.HeaderWidestNode(index));
    }
    m_columns.EndUpdate();
    m_owner.HeaderColumnResize(NoColumn);
}

void TTreeHeader::RestoreColumns()
{
    m_columns.BeginUpdate();
    for (TColumnIndex index : m_columns.GetVisibleColumns()) {
        TTreeColumn& column = m_columns[index];
        if (column.m_options.Contains(coResizable))
            column.storeWidth(column.m_lastWidth);
    }
    m_columns.EndUpdate();
    m_owner.HeaderColumnResize(NoColumn);
}

void TTreeHeader::ChangeScale(int m, int d)
{
    // d == 0 would divide by zero, and m == d changes nothing. For example, a 13-pixel font height
    // scaled by 3/2 becomes 20.
    if (d == 0 || m == d)
        return;
    m_font.SetHeight(mulDiv(m_font.Height(), m, d));
}

void TTreeHeader::TreeFontChanged()
{
    // Does nothing while the header has its own font.
    if (!m_parentFont)
        return;
    m_font.Assign(m_owner.HeaderTreeFont());
    m_owner.HeaderInvalidate(NoColumn);
}

void TTreeHeader::TreeBiDiModeChanged()
{
    // Only columns with coParentBidiMode follow the tree's mode; columns with their own mode keep
    // it.
    for (TColumnIndex i = 0; i < m_columns.Count(); ++i) {
        TTreeColumn& column = m_columns[i];
        if (column.m_options.Contains(coParentBidiMode))
            column.m_bidiMode = m_owner.HeaderTreeBiDiMode();
    }
    m_owner.HeaderInvalidate(NoColumn);
}

void TTreeHeader::TreeColorChanged()
{
    // Only columns with coParentColor follow the tree's colour.
    for (TColumnIndex i = 0; i < m_columns.Count(); ++i) {
        TTreeColumn& column = m_columns[i];
        if (column.m_options.Contains(coParentColor))
            column.m_color = m_owner.HeaderTreeColor();
    }
}

void TTreeHeader::ClientResized(int clientWidth)
{
    // Without spring sizing, the width is still recorded. Enabling springs later then measures
    // from the current width, not a stale one.
    if (m_options.Contains(hoAutoSpring))
        m_columns.AdjustSpring(clientWidth);
    else
        m_columns.m_lastClientWidth = clientWidth;
    if (m_options.Contains(hoAutoResize) && !m_columns.Updating())
        m_columns.AdjustAutoSize(NoColumn);
}

// ---------------------------------------------------------------------------------------------
// Mouse

bool TTreeHeader::OverSplitter(TPoint p) const
{
    // Needs column resizing to be allowed and the point to be within the header's height, as well
    // as a grip at x.
    return m_options.Contains(hoColumnResize) && p.Y >= 0 && p.Y < m_height
        && m_columns.SplitterColumnAt(p.X) != NoColumn;
}

bool TTreeHeader::MouseDown(TMouseButton button, TShiftState shift, TPoint p, int dragThreshold)
{
    (void)shift;
    // The press point and threshold are kept for MouseMove, which decides from them when a pending
    // drag starts.
    m_downPoint = p;
    m_dragThreshold = dragThreshold;
    // Other buttons only record the column pressed, so handleClick can match it on release. They
    // never start a resize or drag.
    if (button != mbLeft) {
        m_columns.m_downIndex = m_columns.ColumnFromPosition(p);
        return false;
    }
    if (m_options.Contains(hoColumnResize)) {
        const TColumnIndex splitter = m_columns.SplitterColumnAt(p.X);
        if (splitter != NoColumn) {
            m_columns.m_hoverIndex = NoColumn;
            m_columns.m_trackIndex = splitter;
            // The start is the column's left edge in window coordinates, so MouseMove's width is x
            // minus the start. For example, a left edge of 100 and an offset of -20 give a start
            // of 80, and the pointer at 230 gives a width of 150.
            m_resizeStart = m_columns[splitter].m_left + m_owner.HeaderOffsetX();
            m_states = { hsResizing };
            return true;
        }
    }
    // A grip takes precedence over a click or drag. Returning true tells the caller that the
    // header now tracks the mouse.
    const TColumnIndex column = m_columns.ColumnFromPosition(p);
    m_columns.m_downIndex = column;
    if (m_columns.IsValidColumn(column)) {
        m_owner.HeaderInvalidate(column);
        if (m_options.Contains(hoDrag) && m_columns[column].m_options.Contains(coDraggable)) {
            m_columns.m_dragIndex = column;
            m_states = { hsDragPending };
            return true;
        }
    }
    return false;
}

bool TTreeHeader::MouseMove(TShiftState shift, TPoint p)
{
    (void)shift;
    if (m_states.Contains(hsResizing)) {
        // SetWidth clamps the width to its limits, and for the auto-size column it can refuse.
        m_columns[m_columns.m_trackIndex].SetWidth(p.X - m_resizeStart);
        return true;
    }
    if (m_states.Contains(hsDragPending)) {
        // Within the threshold in both axes the drag stays pending. The owner can also refuse the
        // drag through HeaderDragging, which leaves it pending.
        if (std::abs(p.X - m_downPoint.X) <= m_dragThreshold
            && std::abs(p.Y - m_downPoint.Y) <= m_dragThreshold)
            return true;
        if (!m_options.Contains(hoDrag) || !m_owner.HeaderDragging(m_columns.m_dragIndex))
            return true;
        m_owner.HeaderInvalidate(m_columns.m_downIndex);
        m_columns.m_hoverIndex = NoColumn;
        // Clearing the pressed column means that releasing after a drag is never taken for a click
        // on that column.
        m_columns.m_downIndex = NoColumn;
        m_columns.m_dropTarget = NoColumn;
        m_states = { hsDragging };
    }
    // A drag that has just started falls through to here, so the first move already shows a drop
    // mark.
    if (m_states.Contains(hsDragging)) {
        TColumnIndex target = m_columns.ColumnFromPosition(p);
        if (!m_columns.IsValidColumn(target) || target == m_columns.m_dragIndex)
            target = NoColumn;
        bool before = false;
        if (target != NoColumn) {
            int left = 0;
            int right = 0;
            m_columns.GetColumnBounds(target, left, right);
            const int offset = m_owner.HeaderOffsetX();
            // The pointer's half of the target decides the side. For example, a target from 100 to
            // 200 with offset 0 gives "before" for x below 150. Only a change of target or side
            // repaints.
            before = p.X < (left + right) / 2 + offset;
        }
        if (target != m_columns.m_dropTarget || before != m_columns.m_dropBefore) {
            m_owner.HeaderInvalidate(m_columns.m_dropTarget);
            m_columns.m_dropTarget = target;
            m_columns.m_dropBefore = before;
            m_owner.HeaderInvalidate(target);
        }
        return true;
    }
    return false;
}

void TTreeHeader::dropDraggedColumn(TPoint p)
{
    TTreeColumns& columns = m_columns;
    const TColumnIndex dragged = columns.m_dragIndex;
    const TColumnIndex target = columns.m_dropTarget;
    // Releasing above, below or left of the header counts as a drop outside, which the owner
    // handles.
    const bool outside = p.Y < 0 || p.Y >= m_height || p.X < 0;
    if (!columns.IsValidColumn(target) || target == dragged || outside) {
        m_owner.HeaderDraggedOut(dragged, p);
    } else {
        const TColumnPosition oldPosition = columns[dragged].m_position;
        const TColumnPosition targetPosition = columns[target].m_position;
        // Dragging from the left removes the column ahead of the target, which shifts the target
        // one place left. For example, with A B C D, dropping A before D gives position 2 and B C
        // A D. Dropping D after A gives position 1 and A D B C.
        const bool fromLeft = oldPosition < targetPosition;
        TColumnPosition position;
        if (columns.m_dropBefore)
            position = fromLeft ? targetPosition - 1 : targetPosition;
        else
            position = fromLeft ? targetPosition : targetPosition + 1;
        columns[dragged].SetPosition(position);
        m_owner.HeaderDragged(dragged, oldPosition);
    }
    columns.m_dropTarget = NoColumn;
    m_owner.HeaderInvalidate(NoColumn);
}

bool TTreeHeader::MouseUp(TMouseButton button, TShiftState shift, TPoint p)
{
    // The return value says whether a resize or drag had been tracked, even though the state is
    // cleared below.
    const bool tracking = !m_states.Empty();
    if (button == mbLeft && m_states.Contains(hsDragging))
        dropDraggedColumn(p);
    // The click goes through only when the column under the pointer is the one pressed and allows
    // clicks.
    handleClick(p, button, shift, false, false);
    m_owner.HeaderInvalidate(m_columns.m_trackIndex);
    m_owner.HeaderInvalidate(m_columns.m_downIndex);
    m_columns.m_trackIndex = NoColumn;
    m_columns.m_downIndex = NoColumn;
    m_columns.m_dragIndex = NoColumn;
    m_states = {};
    return tracking;
}

void TTreeHeader::MouseDblClick(TMouseButton button, TShiftState shift, TPoint p)
{
    // A double click on a grip fits the column to its widest node, with animation, and is not
    // reported as a click.
    if (m_options.Contains(hoDblClickResize)) {
        const TColumnIndex splitter = m_columns.SplitterColumnAt(p.X);
        if (splitter != NoColumn) {
            m_columns[splitter].AnimatedResize(m_owner.HeaderWidestNode(splitter));
            return;
        }
    }
    // Forced, so the double click counts whatever column the press was on, with ssDouble added to
    // the shift state.
    handleClick(p, button, shift + TShiftState { ssDouble }, true, true);
}

void TTreeHeader::handleClick(
    TPoint p, TMouseButton button, TShiftState shift, bool force, bool dblClick)
{
    const TColumnIndex column = m_columns.ColumnFromPosition(p);
    // A column without coAllowClick, or a release over a different column, clears the click column
    // and reports nothing.
    if (m_columns.IsValidColumn(column) && m_columns[column].m_options.Contains(coAllowClick)
        && (column == m_columns.m_downIndex || force)) {
        m_columns.m_clickIndex = column;
        m_owner.HeaderClick(column, button, shift, p, dblClick);
        m_owner.HeaderInvalidate(column);
    } else {
        m_columns.m_clickIndex = NoColumn;
    }
}

bool TTreeHeader::CancelTracking()
{
    // A cancelled drag drops its mark and repaints. A cancelled resize keeps the width that the
    // last MouseMove applied. Returns true only if something was being tracked.
    if (m_states.Contains(hsDragging) || m_states.Contains(hsDragPending)) {
        m_columns.m_dropTarget = NoColumn;
        m_columns.m_dragIndex = NoColumn;
        m_columns.m_downIndex = NoColumn;
        m_states = {};
        m_owner.HeaderInvalidate(NoColumn);
        return true;
    }
    if (m_states.Contains(hsResizing)) {
        m_columns.m_trackIndex = NoColumn;
        m_states = {};
        return true;
    }
    return false;
}

void TTreeHeader::HotTrack(TPoint p, bool inHeader)
{
    TColumnIndex column = inHeader ? m_columns.ColumnFromPosition(p) : NoColumn;
    // Only columns that are both clickable and enabled hot-track.
    if (!m_columns.IsValidColumn(column) || !m_columns[column].m_options.Contains(coAllowClick)
        || !m_columns[column].m_options.Contains(coEnabled))
        column = NoColumn;
    if (column == m_columns.m_hoverIndex)
        return;
    m_owner.HeaderInvalidate(m_columns.m_hoverIndex);
    m_columns.m_hoverIndex = column;
    m_owner.HeaderInvalidate(column);
    // Leaving every column drops the press, so a press carried out of the header and released is
    // not a click.
    if (column == NoColumn) {
        m_columns.m_clickIndex = NoColumn;
        m_columns.m_downIndex = NoColumn;
    }
}

// ---------------------------------------------------------------------------------------------
// The stream

namespace {

// Writes the value little-endian, byte by byte, whatever byte order the host uses.
void put32(TStream& stream, std::int32_t value)
{
    std::uint8_t bytes[4];
    for (int i = 0; i < 4; ++i)
        bytes[i] = std::uint8_t(std::uint32_t(value) >> (8 * i));
    stream.WriteBuffer(bytes, 4);
}

// The length counts UTF-16 code units. The units follow as little-endian pairs, with nothing
// written for empty text.
void putText(TStream& stream, const std::u16string& text)
{
    put32(stream, std::int32_t(text.size()));
    std::vector<std::uint8_t> bytes(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[2 * i] = std::uint8_t(text[i]);
        bytes[2 * i + 1] = std::uint8_t(text[i] >> 8);
    }
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
}

// Reads the stream's values, refusing anything that cannot be there.
class Reader {
public:
    // m_left is the number of bytes from the current position to the end. Every read is checked
    // against it, so no length read from the stream can run past the end.
    explicit Reader(TStream& stream)
        : m_stream(stream)
        , m_left(stream.Size() - stream.Position())
    {
    }
    std::int32_t Int()
    {
        std::uint8_t bytes[4];
        read(bytes, 4);
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= std::uint32_t(bytes[i]) << (8 * i);
        return std::int32_t(value);
    }
    std::u16string Text()
    {
        const std::int32_t length = Int();
        // The length is checked against the bytes left before any memory is allocated, so a huge
        // length fails at once.
        if (length < 0 || std::int64_t(length) * 2 > m_left)
            damaged("text longer than the stream");
        std::vector<std::uint8_t> bytes(std::size_t(length) * 2);
        if (length > 0)
            read(bytes.data(), std::int64_t(bytes.size()));
        std::u16string text(std::size_t(length), u'\0');
        for (std::size_t i = 0; i < text.size(); ++i)
            text[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        return text;
    }
    // The font name is raw bytes, with its length checked the same way as text lengths.
    std::string Bytes(std::int32_t length)
    {
        if (length < 0 || length > m_left)
            damaged("name longer than the stream");
        std::string text(std::size_t(length), '\0');
        if (length > 0)
            read(text.data(), length);
        return text;
    }
    std::int64_t Left() const noexcept { return m_left; }

private:
    void need(std::int64_t count)
    {
        if (count > m_left)
            damaged("stream too short");
    }
    void read(void* buffer, std::int64_t count)
    {
        need(count);
        m_stream.ReadBuffer(buffer, count);
        m_left -= count;
    }

    TStream& m_stream;
    std::int64_t m_left;
};

// The defaults fill in fields that older versions lack: Tag 0, left alignment and clWindow.
struct ColumnRecord {
    std::u16string Text;
    std::u16string Hint;
    std::int32_t Width, MinWidth, MaxWidth, Style, ImageIndex, Layout, Margin, Spacing, BiDiMode;
    std::uint32_t Options;
    std::int32_t Tag = 0, Alignment = taLeftJustify;
    TColor Color = clWindow;
};

// (1 << (n + 1)) - 1 sets every bit from 0 up to bit n. Bits above the last known option or style
// are therefore refused.
constexpr std::uint32_t ColumnOptionBits = (1u << (coAutoSpring + 1)) - 1;
constexpr std::uint32_t HeaderOptionBits = (1u << (hoAutoSpring + 1)) - 1;
constexpr std::int32_t FontStyleBits = (1 << (fsStrikeOut + 1)) - 1;

} // namespace

void TTreeHeader::SaveToStream(TStream& stream) const
{
    // The negative marker tells new streams apart from old ones, which begin with the column
    // count, and that count is never negative.
    put32(stream, -1);
    put32(stream, StreamVersion);
    put32(stream, m_columns.Count());
    for (TColumnIndex i = 0; i < m_columns.Count(); ++i) {
        const TTreeColumn& c = m_columns[i];
        putText(stream, c.m_text);
        putText(stream, c.m_hint);
        // Thirteen values per column in a fixed order that LoadFromStream reads back: the ten base
        // fields, then tag and alignment (version 1), then colour (version 2).
        for (std::int32_t value : { c.m_width, c.m_minWidth, c.m_maxWidth, std::int32_t(c.m_style),
                 c.m_imageIndex, std::int32_t(c.m_layout), c.m_margin, c.m_spacing,
                 std::int32_t(c.m_bidiMode), std::int32_t(c.m_options.Bits()), c.m_tag,
                 std::int32_t(c.m_alignment), std::int32_t(c.m_color) })
            put32(stream, value);
    }
    for (TColumnIndex index : m_columns.m_positions)
        put32(stream, index);
    put32(stream, m_autoSizeIndex);
    put32(stream, std::int32_t(m_background));
    put32(stream, m_height);
    put32(stream, std::int32_t(m_options.Bits()));
    put32(stream, m_style);
    put32(stream, std::int32_t(m_font.Color()));
    put32(stream, m_font.Height());
    put32(stream, std::int32_t(m_font.Name().size()));
    if (!m_font.Name().empty())
        stream.WriteBuffer(m_font.Name().data(), std::int64_t(m_font.Name().size()));
    put32(stream, 0); // pitch: the layer's fonts have none of their own
    put32(stream, std::int32_t(m_font.Style().Bits()));
    // Goes through MainColumn, so a header with no columns writes NoColumn.
    put32(stream, MainColumn());
    put32(stream, m_sortColumn);
    put32(stream, m_sortDirection);
}

void TTreeHeader::LoadFromStream(TStream& stream)
{
    // Everything is read and checked first; the header changes only once all of it is sound.
    Reader in(stream);
    auto value = [&] { return in.Int(); };
    auto range = [&](std::int32_t low, std::int32_t high, const char* what) {
        const std::int32_t v = value();
        if (v < low || v > high)
            damaged(what);
        return v;
    };
    std::int32_t version;
    // A count of 0 or more means an old stream with no marker, read as version -1. Otherwise the
    // version follows the marker and must be known.
    std::int32_t count = value();
    if (count >= 0) {
        version = -1;
    } else {
        version = value();
        if (version < 0 || version > StreamVersion)
            damaged("unknown version");
        count = value();
    }
    // The fewest bytes one column can take: two text lengths, the fixed values of the version, and
    // the column's entry in the position array. With version 2 or later that is 64 bytes.
    const std::int64_t recordSize
        = 4 * (2 + 10 + (version >= 1 ? 2 : 0) + (version >= 2 ? 1 : 0) + 1);
    // Checking the count against the bytes left keeps a damaged count from allocating a huge
    // vector. For example, 100 bytes left at 64 per column allow at most one column.
    if (count < 0 || count > in.Left() / recordSize)
        damaged("more columns than the stream holds");

    std::vector<ColumnRecord> records(static_cast<std::size_t>(count));
    for (ColumnRecord& r : records) {
        r.Text = in.Text();
        r.Hint = in.Text();
        r.Width = value();
        // The width itself is not range-checked; it is clamped to these limits when the columns
        // are built.
        r.MinWidth = range(0, INT32_MAX, "negative minimum width");
        r.MaxWidth = range(0, INT32_MAX, "negative maximum width");
        r.Style = range(vsText, vsOwnerDraw, "column style");
        r.ImageIndex = value();
        r.Layout = range(blGlyphLeft, blGlyphBottom, "column layout");
        r.Margin = value();
        r.Spacing = value();
        r.BiDiMode = range(bdLeftToRight, bdRightToLeftReadingOnly, "bidi mode");
        // Version 3 and later keep the low 16 bits, and version 2 the low 8. Older streams keep
        // bits 0 to 3 and move bits 4 to 6 up one place. For example, raw 0x35 becomes 0x05 | 0x60
        // = 0x65.
        const std::uint32_t raw = std::uint32_t(value());
        if (version >= 3)
            r.Options = raw & 0xFFFF;
        else if (version == 2)
            r.Options = raw & 0xFF;
        else
            r.Options = (raw & 0x0F) | ((raw & 0x70) << 1);
        // Any bit left over beyond the known options means the stream is damaged.
        if (r.Options & ~ColumnOptionBits)
            damaged("column options");
        if (version >= 1) {
            r.Tag = value();
            r.Alignment = range(taLeftJustify, taCenter, "alignment");
        }
        if (version >= 2)
            r.Color = TColor(value());
    }
    std::vector<TColumnIndex> positions(static_cast<std::size_t>(count));
    std::vector<bool> seen(static_cast<std::size_t>(count));
    // Each position must be in range and seen only once, so the array is a permutation.
    // UpdatePositions and the lookups by position rely on that.
    for (TColumnIndex& index : positions) {
        index = range(0, count - 1, "position out of range");
        if (seen[std::size_t(index)])
            damaged("position given twice");
        seen[std::size_t(index)] = true;
    }
    const std::int32_t autoSizeIndex = range(NoColumn, count - 1, "auto-size column");
    const TColor background = TColor(value());
    // Heights outside 0..10000 are refused.
    const std::int32_t height = range(0, 10000, "height");
    const std::uint32_t options = std::uint32_t(value());
    if (options & ~HeaderOptionBits)
        damaged("header options");
    const std::int32_t style = range(hsThickButtons, hsXPStyle, "header style");
    const TColor fontColor = TColor(value());
    const std::int32_t fontHeight = value();
    const std::string fontName = in.Bytes(value());
    (void)value(); // pitch
    const std::int32_t fontStyle = range(0, FontStyleBits, "font style");
    // Streams of version 0 or older carry no main or sort column. They get the first column as
    // main (if any), no sort column and ascending order.
    std::int32_t mainColumn = count > 0 ? 0 : NoColumn;
    std::int32_t sortColumn = NoColumn;
    std::int32_t sortDirection = sdAscending;
    if (version > 0) {
        mainColumn = range(NoColumn, count - 1, "main column");
        sortColumn = range(NoColumn, count - 1, "sort column");
        sortDirection = range(sdAscending, sdDescending, "sort direction");
    }

    // Binds the flag to m_loading, which the assignment has just set, and clears it on every exit.
    // This includes an exception thrown while the columns are rebuilt.
    struct Loading {
        bool& flag;
        ~Loading() { flag = false; }
    } loading { m_loading = true };
    // With no options set, nothing that reads them during the rebuild sees auto-resize or spring
    // sizing. The loaded options go in last.
    m_options = {};
    // Holds back UpdatePositions while Clear and each Add run, because the loaded position array
    // is not in place yet.
    m_columns.m_needPositionsFix = true;
    m_columns.Clear();
    for (const ColumnRecord& r : records) {
        TTreeColumn& c = m_columns.Add();
        c.m_text = r.Text;
        c.m_hint = r.Hint;
        // The minimum is capped at the maximum so the clamp below gets a valid range. The last
        // width equals the width, so a restore right after loading changes nothing.
        c.m_minWidth = std::min(r.MinWidth, r.MaxWidth);
        c.m_maxWidth = r.MaxWidth;
        c.m_width = std::clamp(r.Width, c.m_minWidth, c.m_maxWidth);
        c.m_lastWidth = c.m_width;
        c.m_style = TTreeColumnStyle(r.Style);
        c.m_imageIndex = r.ImageIndex;
        c.m_layout = TTreeHeaderColumnLayout(r.Layout);
        c.m_margin = r.Margin;
        c.m_spacing = r.Spacing;
        c.m_bidiMode = TBiDiMode(r.BiDiMode);
        c.m_options = TTreeColumnOptions::FromBits(r.Options);
        c.m_tag = r.Tag;
        c.m_alignment = TAlignment(r.Alignment);
        c.m_color = r.Color;
    }
    m_columns.m_positions = positions;
    m_columns.m_needPositionsFix = false;
    // With the permutation in place, the forced pass gives every column its display position and
    // left edge.
    m_columns.UpdatePositions(true);
    m_autoSizeIndex = autoSizeIndex;
    m_background = background;
    m_height = height;
    m_style = TTreeHeaderStyle(style);
    m_font.SetColor(fontColor);
    m_font.SetHeight(fontHeight);
    m_font.SetName(fontName);
    m_font.SetStyle(TFontStyles::FromBits(std::uint64_t(fontStyle)));
    // A NoColumn read from the stream still becomes the first column when columns exist.
    m_mainColumn = count > 0 ? std::clamp(mainColumn, 0, count - 1) : NoColumn;
    m_sortColumn = sortColumn;
    m_sortDirection = TSortDirection(sortDirection);
    m_options = TTreeHeaderOptions::FromBits(options);
    // The flag is cleared before the notices, so the owner's callbacks see a finished header; the
    // guard clears it again harmlessly.
    m_loading = false;
    m_owner.HeaderFrameChanged();
    m_owner.HeaderColumnsChanged();
    m_owner.HeaderInvalidate(NoColumn);
    m_owner.HeaderColumnResize(NoColumn);
}

} // namespace treeview
