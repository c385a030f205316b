// Lists of integers: TIntList with an optional change event, and TSortIndexList, whose items are
// sort columns (bits 0-30) with bit 31 set for descending order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TIntList {
public:
    // The two values are handed to the change event with the list.
    TIntList(int value1 = 0, int value2 = 0)
        : m_value1(value1)
        , m_value2(value2)
    {
    }
    virtual ~TIntList() = default;

    int Count() const noexcept { return static_cast<int>(m_items.size()); }
    std::int32_t Items(int index) const { return m_items.at(index); }
    void SetItems(int index, std::int32_t value);
    int Add(std::int32_t value);
    void Delete(int index);
    // Fires the change event once, when there was anything to clear.
    void Clear();

    // Items as decimal numbers joined by ","; writing raises EConvertError on a non-number (the
    // list unchanged) and fires the change event once.
    std::string CommaText() const;
    void SetCommaText(std::string_view text);

    std::function<void(TIntList& sender, int value1, int value2)> OnChange;

private:
    void changed();

    std::vector<std::int32_t> m_items;
    int m_value1;
    int m_value2;
};

class TSortIndexList : public TIntList {
public:
    static constexpr std::uint32_t DescendingBit = 0x80000000u;

    void AddSortColumn(int column, bool ascending);
    // Index of the item for column, or -1.
    int FindSortColumn(int column) const;
    void ToggleSortDirection(int column);

    static int ColumnOf(std::int32_t item) { return int(std::uint32_t(item) & ~DescendingBit); }
    static bool Descending(std::int32_t item) { return (std::uint32_t(item) & DescendingBit) != 0; }
};
