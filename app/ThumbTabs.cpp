/*
 * Keeps each tab's caption with a shared, read-only file list; every index goes through at, which
 * throws ERangeError outside 0 to Count() - 1. Tabs without files all share one static empty list,
 * so a tab's list is never null. Lists are never edited in place: SetFiles and RemoveFiles swap in
 * another list, and whoever holds the old one keeps it unchanged.
 */
#include "ThumbTabs.h"

#include "platform/Exceptions.h"

#include <algorithm>

namespace {

char upper(char c)
{
    // ASCII only: 'q' (113) becomes 'Q' (81); bytes outside a to z are compared unchanged.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool sameText(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return upper(x) == upper(y);
    });
}

const ThumbTabs::Files& emptyList()
{
    static const ThumbTabs::Files empty = std::make_shared<const TThumbFileList>();
    return empty;
}

} // namespace

ThumbTabs::Tab& ThumbTabs::at(int index)
{
    if (index < 0 || index >= Count())
        throw ERangeError();
    return m_tabs[static_cast<std::size_t>(index)];
}

const std::string& ThumbTabs::Caption(int index) const
{
    return at(index).Caption;
}

const ThumbTabs::Files& ThumbTabs::TabFiles(int index) const
{
    return at(index).List;
}

int ThumbTabs::IndexOf(std::string_view caption) const
{
    for (int i = 0; i < Count(); ++i)
        if (sameText(m_tabs[static_cast<std::size_t>(i)].Caption, caption))
            return i;
    return -1;
}

int ThumbTabs::Add(std::string caption)
{
    m_tabs.push_back({ std::move(caption), emptyList() });
    return Count() - 1;
}

void ThumbTabs::SetFiles(int index, Files files)
{
    at(index).List = files ? std::move(files) : emptyList();
}

void ThumbTabs::Delete(int index)
{
    // Called only for its range check, so erase never gets a position outside the vector.
    at(index);
    m_tabs.erase(m_tabs.begin() + index);
}

void ThumbTabs::RemoveFiles(const RecordSet& removed)
{
    auto isRemoved = [&](const TFileInfo* info) { return removed.contains(info); };
    for (Tab& tab : m_tabs) {
        const TThumbFileList& files = *tab.List;
        // A list with no removed record stays the same shared object.
        if (std::none_of(files.begin(), files.end(), isRemoved))
            continue;
        auto kept = std::make_shared<TThumbFileList>();
        kept->reserve(files.size());
        for (TFileInfo* info : files)
            if (!isRemoved(info))
                kept->push_back(info);
        tab.List = std::move(kept);
    }
}
