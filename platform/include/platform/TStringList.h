// A list of 8-bit strings, each with an attached object. With OwnsObjects set, the list frees
// the attached objects when items are deleted, replaced or the list is destroyed. OnChange runs
// after every change of the items (once per change, or once for a BeginUpdate/EndUpdate
// bracket that changed something), so that a control showing the list can follow it.
#pragma once

#include "platform/TObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class TStringList : public TObject {
public:
    explicit TStringList(bool ownsObjects = false)
        : m_ownsObjects(ownsObjects)
    {
    }
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;
    ~TStringList() override;

    int Count() const noexcept { return static_cast<int>(m_items.size()); }
    const std::string& Strings(int index) const;
    const std::string& operator[](int index) const { return Strings(index); }
    void SetString(int index, std::string text);
    TObject* Objects(int index) const;
    // Replaces the attached object; an owned previous object is freed.
    void SetObject(int index, TObject* object);

    int Add(std::string text) { return AddObject(std::move(text), nullptr); }
    int AddObject(std::string text, TObject* object);
    void Insert(int index, std::string text) { InsertObject(index, std::move(text), nullptr); }
    void InsertObject(int index, std::string text, TObject* object);
    // Removes the item; an owned object is freed.
    void Delete(int index);
    // Removes the item and hands its object to the caller, even when the list owns objects.
    TObject* Extract(int index);
    void Clear();
    // Makes the items copies of source's strings with the same objects attached. The objects
    // stay source's: assign only into a list that does not own its objects.
    void Assign(const TStringList& source);
    void Move(int fromIndex, int toIndex);
    void Exchange(int index1, int index2);

    // First index whose text equals text (by CaseSensitive), or -1.
    int IndexOf(std::string_view text) const;
    int IndexOfObject(const TObject* object) const;

    // Lines joined by "\n"; SetText splits at "\n", "\r\n" or "\r".
    std::string Text() const;
    void SetText(std::string_view text);
    // Replaces the items with those of comma-separated text: an item ends at a comma or a blank
    // (any byte up to " "), blanks before an item are skipped, an item in double quotes may hold
    // blanks and commas (a doubled quote inside stands for one), two commas in a row give an
    // empty item, and so does a comma at the very end. An empty text gives no items.
    void SetCommaText(std::string_view text);

    // Stable sort by the comparison (< 0, 0, > 0), or by text when none is given.
    void Sort();
    void CustomSort(const std::function<int(const TStringList&, int, int)>& compare);

    bool CaseSensitive() const noexcept { return m_caseSensitive; }
    void SetCaseSensitive(bool value) noexcept { m_caseSensitive = value; }
    bool OwnsObjects() const noexcept { return m_ownsObjects; }
    void SetOwnsObjects(bool value) noexcept { m_ownsObjects = value; }

    // Counted: OnChange waits for the outermost EndUpdate.
    void BeginUpdate() noexcept { ++m_updateCount; }
    void EndUpdate();

    std::function<void(TObject& sender)> OnChange;

private:
    struct Item {
        std::string text;
        TObject* object = nullptr;
    };
    int compareTexts(std::string_view a, std::string_view b) const noexcept;
    void changed();
    // Runs change inside an update bracket.
    template <class F> void updating(F&& change);
    void setText(std::string_view text);

    std::vector<Item> m_items;
    bool m_ownsObjects;
    bool m_caseSensitive = false;
    int m_updateCount = 0;
    bool m_changedInUpdate = false;
};
