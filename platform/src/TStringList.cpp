// The string list with attached objects.
#include "platform/TStringList.h"

#include "platform/Checked.h"
#include "platform/Strings.h"

#include <algorithm>

// The Clear call deletes owned objects, and because OnChange is already null, nothing is told
// about that last change.
TStringList::~TStringList()
{
    // Whoever follows the list may be going away with it.
    OnChange = nullptr;
    Clear();
}

// Inside an update, a change is only recorded. EndUpdate reports it once, when the outermost
// update ends.
void TStringList::changed()
{
    if (m_updateCount > 0) {
        m_changedInUpdate = true;
        return;
    }
    if (OnChange)
        OnChange(*this);
}

// Runs a group of changes between BeginUpdate and EndUpdate, so Clear plus many Adds give at most
// one OnChange.
template <class F> void TStringList::updating(F&& change)
{
    BeginUpdate();
    try {
        change();
    } catch (...) {
        // What changed so far is told with the next change.
        --m_updateCount;
        throw;
    }
    EndUpdate();
}

void TStringList::EndUpdate()
{
    // An EndUpdate with no matching BeginUpdate is ignored. With two nested updates and one
    // change, the first EndUpdate takes the count from 2 to 1 and returns; the second takes it to
    // 0 and notifies once.
    if (m_updateCount == 0 || --m_updateCount > 0 || !m_changedInUpdate)
        return;
    // The flag is cleared before notifying, so the handler starts with no change pending.
    m_changedInUpdate = false;
    changed();
}

const std::string& TStringList::Strings(int index) const
{
    CheckIndex(index, m_items.size());
    return m_items[static_cast<std::size_t>(index)].text;
}

void TStringList::SetString(int index, std::string text)
{
    CheckIndex(index, m_items.size());
    // Only the text is replaced; the attached object stays in place.
    m_items[static_cast<std::size_t>(index)].text = std::move(text);
    changed();
}

TObject* TStringList::Objects(int index) const
{
    CheckIndex(index, m_items.size());
    return m_items[static_cast<std::size_t>(index)].object;
}

void TStringList::SetObject(int index, TObject* object)
{
    CheckIndex(index, m_items.size());
    TObject*& slot = m_items[static_cast<std::size_t>(index)].object;
    // When the list owns its objects, the old one is deleted. Storing the same pointer again skips
    // this, because deleting it would free the object just stored.
    if (m_ownsObjects && slot != object)
        delete slot;
    slot = object;
    changed();
}

int TStringList::AddObject(std::string text, TObject* object)
{
    // The new item's index is the count before the insert.
    int index = Count();
    InsertObject(index, std::move(text), object);
    return index;
}

void TStringList::InsertObject(int index, std::string text, TObject* object)
{
    // An index equal to Count is allowed and appends. Anything outside 0..Count throws
    // ERangeError.
    if (index < 0 || index > Count())
        throw ERangeError();
    m_items.insert(m_items.begin() + index, Item { std::move(text), object });
    changed();
}

void TStringList::Delete(int index)
{
    // Extract has already removed the item and told OnChange, so the handler runs while the owned
    // object still exists. The object is deleted only afterwards.
    TObject* object = Extract(index);
    if (m_ownsObjects)
        delete object;
}

TObject* TStringList::Extract(int index)
{
    CheckIndex(index, m_items.size());
    TObject* object = m_items[static_cast<std::size_t>(index)].object;
    m_items.erase(m_items.begin() + index);
    changed();
    return object;
}

void TStringList::Clear()
{
    // Detach first so that an object's destructor never sees a half-cleared list.
    if (m_items.empty())
        return;
    std::vector<Item> items;
    items.swap(m_items);
    if (m_ownsObjects) {
        for (Item& item : items)
            delete item.object;
    }
    // One notification for the whole clear, and it is sent only if the list had items.
    changed();
}

void TStringList::Assign(const TStringList& source)
{
    // Without this guard, the Clear below would empty the source and delete its owned objects
    // before the copy.
    if (&source == this)
        return;
    updating([&] {
        Clear();
        // Only the object pointers are copied; both lists then point at the same objects.
        m_items = source.m_items;
        // Assigning an empty source to an empty list reports nothing.
        if (!m_items.empty())
            changed();
    });
}

void TStringList::Move(int fromIndex, int toIndex)
{
    if (fromIndex == toIndex)
        return;
    CheckIndex(fromIndex, m_items.size());
    CheckIndex(toIndex, m_items.size());
    // The item is taken out and then inserted into the shortened vector, so it ends at toIndex.
    // For example, A,B,C,D with Move(0,2) becomes B,C,D and then B,C,A,D.
    Item item = std::move(m_items[static_cast<std::size_t>(fromIndex)]);
    m_items.erase(m_items.begin() + fromIndex);
    m_items.insert(m_items.begin() + toIndex, std::move(item));
    changed();
}

void TStringList::Exchange(int index1, int index2)
{
    CheckIndex(index1, m_items.size());
    CheckIndex(index2, m_items.size());
    // The text and the object are swapped together.
    std::swap(m_items[static_cast<std::size_t>(index1)], m_items[static_cast<std::size_t>(index2)]);
    changed();
}

int TStringList::compareTexts(std::string_view a, std::string_view b) const noexcept
{
    return m_caseSensitive ? CompareStr(a, b) : CompareText(a, b);
}

int TStringList::IndexOf(std::string_view text) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // Comparing lengths first makes strings of different length never match, whatever the
        // comparison would say.
        if (m_items[i].text.size() == text.size() && compareTexts(m_items[i].text, text) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

int TStringList::IndexOfObject(const TObject* object) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].object == object)
            return static_cast<int>(i);
    }
    return -1;
}

std::string TStringList::Text() const
{
    // Every line is followed by '\n', including the last. For example, a and b give "a\nb\n", and
    // an empty list gives "".
    std::string result;
    for (const Item& item : m_items) {
        result += item.text;
        result += '\n';
    }
    return result;
}

void TStringList::SetText(std::string_view text)
{
    updating([&] { setText(text); });
}

void TStringList::setText(std::string_view text)
{
    Clear();
    std::size_t start = 0;
    while (start < text.size()) {
        // CR, LF and CRLF each end a line. "a\r\nb\n" gives a and b; "a\n\nb" gives a, an empty
        // line, and b. A final line break adds no empty item.
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            Add(std::string(text.substr(start)));
            break;
        }
        Add(std::string(text.substr(start, end - start)));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
}

void TStringList::SetCommaText(std::string_view text)
{
    // Any byte up to the space character counts as blank, control characters included. The
    // unsigned cast keeps bytes of 0x80 and above from being treated as blank.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    updating([&] {
        Clear();
        std::size_t p = 0;
        const auto skipBlanks = [&] {
            while (p < text.size() && blank(text[p]))
                ++p;
        };
        skipBlanks();
        while (p < text.size()) {
            std::string item;
            // Inside quotes, a doubled quote gives one quote. For example, "a""b", c gives a"b and
            // c.
            if (text[p] == '"') {
                // An unclosed quote takes the rest of the text.
                for (++p; p < text.size(); ++p) {
                    if (text[p] != '"') {
                        item += text[p];
                    } else if (p + 1 < text.size() && text[p + 1] == '"') {
                        item += '"';
                        ++p;
                    } else {
                        ++p;
                        break;
                    }
                }
            } else {
                // An unquoted item ends at a blank or a comma, so a b gives two items.
                while (p < text.size() && !blank(text[p]) && text[p] != ',')
                    item += text[p++];
            }
            Add(std::move(item));
            skipBlanks();
            // A comma at the very end adds one empty item: "a," gives a and an empty string, and
            // ",," gives three empty items.
            if (p < text.size() && text[p] == ',') {
                ++p;
                if (p == text.size())
                    Add(std::string());
                skipBlanks();
            }
        }
    });
}

void TStringList::Sort()
{
    // A stable sort keeps items that compare equal in their earlier order, and each object moves
    // with its text.
    std::stable_sort(m_items.begin(), m_items.end(),
        [this](const Item& a, const Item& b) { return compareTexts(a.text, b.text) < 0; });
    changed();
}

void TStringList::CustomSort(const std::function<int(const TStringList&, int, int)>& compare)
{
    // Sort a permutation so that the comparison sees the list as it stands, by index.
    std::vector<int> order(m_items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(
        order.begin(), order.end(), [&](int a, int b) { return compare(*this, a, b) < 0; });
    std::vector<Item> sorted;
    sorted.reserve(m_items.size());
    // The items are moved in sorted order. The moved-from shells left in m_items are dropped by
    // the swap.
    for (int i : order)
        sorted.push_back(std::move(m_items[static_cast<std::size_t>(i)]));
    m_items.swap(sorted);
    changed();
}
