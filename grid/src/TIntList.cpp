// Integer lists and the sort column list.
#include "grid/TIntList.h"

#include "platform/Exceptions.h"
#include "platform/Strings.h"

void TIntList::changed()
{
    // Every change notifies with the same two stored values, m_value1 and m_value2.
    if (OnChange)
        OnChange(*this, m_value1, m_value2);
}

void TIntList::SetItems(int index, std::int32_t value)
{
    // at() throws on a bad index before the notification, so nothing is reported.
    m_items.at(index) = value;
    changed();
}

int TIntList::Add(std::int32_t value)
{
    m_items.push_back(value);
    changed();
    return Count() - 1;
}

void TIntList::Delete(int index)
{
    // Delete checks the index itself so the error names it.
    if (index < 0 || index >= Count())
        throw ERangeError("List index out of bounds (" + IntToStr(index) + ")");
    m_items.erase(m_items.begin() + index);
    changed();
}

void TIntList::Clear()
{
    // Clearing an empty list notifies nothing, unlike SetCommaText, which always notifies.
    if (m_items.empty())
        return;
    m_items.clear();
    changed();
}

std::string TIntList::CommaText() const
{
    std::string text;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (i > 0)
            text += ',';
        text += IntToStr(m_items[i]);
    }
    return text;
}

void TIntList::SetCommaText(std::string_view text)
{
    // Parsing into a local list means a StrToInt that raises leaves the list unchanged; "4,7"
    // yields pieces "4" and then, with end at npos, "7".
    std::vector<std::int32_t> items;
    if (!text.empty()) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = text.find(',', start);
            items.push_back(StrToInt(text.substr(start, end - start)));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }
    m_items = std::move(items);
    changed();
}

void TSortIndexList::AddSortColumn(int column, bool ascending)
{
    // The column is masked so it cannot set the direction bit itself; descending adds the bit.
    std::uint32_t item = std::uint32_t(column) & ~DescendingBit;
    if (!ascending)
        item |= DescendingBit;
    Add(std::int32_t(item));
}

int TSortIndexList::FindSortColumn(int column) const
{
    for (int i = 0; i < Count(); ++i) {
        if (ColumnOf(Items(i)) == column)
            return i;
    }
    return -1;
}

void TSortIndexList::ToggleSortDirection(int column)
{
    const int index = FindSortColumn(column);
    // XOR flips only the direction bit; a column not in the list is ignored.
    if (index >= 0)
        SetItems(index, std::int32_t(std::uint32_t(Items(index)) ^ DescendingBit));
}
