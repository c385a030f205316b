// The filter (rows that fail it go to the hidden-row store; GridFilter keeps its switch), the
// floating footer's row and its calculations, and the footer panel's preview text.
#include "grid/CellUtil.h"
#include "grid/TCellGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace grid {

int TCellGrid::storageCol(int realCol) const noexcept
{
    if (!IsHiddenColumn(realCol))
        return DisplColIndex(realCol);
    int hiddenBelow = 0;
    for (int c = 0; c < realCol; ++c)
        hiddenBelow += IsHiddenColumn(c) ? 1 : 0;
    return ColCount() + hiddenBelow;
}

bool TCellGrid::MatchesFilter(int row)
{
    for (const TFilterData& f : Filter) {
        if (!MatchConditionList(
                f.Condition, GetCellText(storageCol(f.Column), row), f.CaseSensitive))
            return false;
    }
    return true;
}

void TCellGrid::ApplyFilter()
{
    std::vector<std::pair<int, TCompiledCondition>> conditions;
    for (const TFilterData& f : Filter)
        conditions.emplace_back(
            storageCol(f.Column), TCompiledCondition(f.Condition, f.CaseSensitive));

    const int first = FixedRows();
    const int last = RowCount() - 1 - m_fixedFooters;
    const int dataRows = std::max(last - first + 1, 1);
    std::vector<int> failing;
    // The stored text serves unless the owner changes what cells show; a merged cell that is no
    // base reads its base's.
    const auto storedText = [&](const GridRow& row, int col, int r) {
        const auto* p = static_cast<const TCellProperties*>(row.Object(col));
        return !p || p->IsBaseCell ? row.Text(col) : StoredText(col, r);
    };
    // The rows are walked in runs (events may read the grid meanwhile, not add or remove rows).
    // The text read first lies a few cache lines into its row's array.
    const std::size_t firstCol = conditions.empty() ? 0 : std::size_t(conditions.front().first);
    ForEachRowRun(first, last, [&](int start, std::span<const RowHandle> rows) {
        const std::size_t n = rows.size();
        for (std::size_t i = 0; i < n; ++i) {
            // Rows lie apart in memory: ask for the next ones early, or a big grid waits on each.
            if (i + 16 < n)
                __builtin_prefetch(rows[i + 16].get());
            if (i + 8 < n) {
                const std::vector<CellText>& texts = rows[i + 8]->texts;
                if (!texts.empty())
                    __builtin_prefetch(texts.data() + std::min(firstCol, texts.size() - 1));
            }
            const int r = start + int(i);
            const GridRow& row = *rows[i];
            const bool matches
                = std::all_of(conditions.begin(), conditions.end(), [&](const auto& c) {
                      if (OnGetDisplText)
                          return c.second.Matches(GetCellText(c.first, r));
                      return c.second.Matches(storedText(row, c.first, r));
                  });
            if (!matches)
                failing.push_back(RealRowIndex(r));
            if (OnFilterProgress)
                OnFilterProgress(*this, int(std::lround((r - first + 1) * 100.0 / dataRows)));
        }
    });
    if (!failing.empty())
        m_hidden.Add(takeRealRows(failing));
}

void TCellGrid::SetFilterActive(bool value)
{
    if (value == m_filter.Active())
        return;
    if (value) {
        const int fixedRows = FixedRows();
        m_filter.SwitchOn(fixedRows);
        BeginUpdate();
        ApplyFilter();
        EndUpdate();
        if (m_filter.NeedsEmptyRow(RowCount(), m_fixedFooters, FixedRowAlways)) {
            // Keep one row under the header, above any footer row.
            InsertRows(RowCount() - m_fixedFooters, 1);
            SetFixedRows(fixedRows);
            m_fixedRowsBeforeHide.reset();
        }
        return;
    }
    const GridFilter::Restore restore = m_filter.SwitchOff(RowCount(), m_fixedFooters);
    if (restore.AddedRow) {
        const int row = *restore.AddedRow;
        bool empty = true;
        for (int c = 0; c < StoredCols(row) && empty; ++c)
            empty = Cells(c, row).empty() && !HasCellProperties(c, row);
        // A row the user has written to is theirs now.
        if (empty)
            removeDisplayRows(row, 1);
    }
    UnHideAllRows();
    if (restore.FixedRows && RowCount() > *restore.FixedRows)
        SetFixedRows(*restore.FixedRows);
}

void TCellGrid::SetFooterVisible(bool value)
{
    m_footerVisible = value;
    m_fixedFooters = value ? 1 : 0;
    SetLastRowMode(value && m_footerStyle == fsFixedLastRow);
    showFooterPanel(value);
    InvalidateFooter();
    InvalidateGrid();
}

void TCellGrid::SetFooterStyle(TFooterStyle value)
{
    m_footerStyle = value;
    SetLastRowMode(m_footerVisible && value == fsFixedLastRow);
    InvalidateGrid();
    InvalidateFooter();
}

void TCellGrid::CalcFooter(int col)
{
    if (!LastRowMode())
        return;
    const int footer = RowCount() - 1;
    const int first = col < 0 ? 0 : col;
    const int last = col < 0 ? ColCount() - 1 : col;
    for (int c = first; c <= last; ++c) {
        const TCellProperties* p = FindCellProperties(c, footer);
        if (!p || p->CalcType < 1 || p->CalcType > 5)
            continue;
        const int kind = p->CalcType;
        const int rows = footer - FixedRows();
        if (kind == 3) {
            SetCellText(c, footer, FormatFloat(rows));
            continue;
        }
        // No data rows: nothing to average and no extreme, so the cell stays empty.
        if (rows <= 0 && kind != 1) {
            SetCellText(c, footer, std::string());
            continue;
        }
        double sum = 0;
        double low = std::numeric_limits<double>::infinity();
        double high = -std::numeric_limits<double>::infinity();
        for (int r = FixedRows(); r < footer; ++r) {
            const double v = numberOrZero(c, r);
            sum += v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        const double result = kind == 1 ? sum : kind == 2 ? sum / rows : kind == 4 ? low : high;
        SetCellText(c, footer, FormatFloat(result));
    }
}

std::string TCellGrid::FooterPreviewText() const
{
    switch (m_footerStyle) {
    case fsColumnPreview:
        return GetCellText(FloatingFooter.Column, Row());
    case fsCustomPreview: {
        const std::string& t = FloatingFooter.CustomTemplate;
        std::string out;
        std::size_t p = 0;
        for (;;) {
            const std::size_t open = t.find("<#", p);
            const std::size_t close = open == std::string::npos ? open : t.find('>', open);
            if (close == std::string::npos) {
                out.append(t, p);
                return out;
            }
            out.append(t, p, open - p);
            const std::string tag = t.substr(open + 2, close - open - 2);
            const bool number = !tag.empty()
                && std::all_of(tag.begin(), tag.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (number && tag.size() < 9)
                out += GetCellText(std::stoi(tag), Row());
            p = close + 1;
        }
    }
    default:
        return std::string();
    }
}

} // namespace grid
