// The registry of the formats tree classes render, and the walks over a tree's cut or copy
// marks.
#include "treeview/TreeClipboard.h"

#include "platform/Strings.h"
#include "treeview/TTreeDataObject.h"
#include "treeview/TreeErrors.h"
#include "treeview/TreeGlobals.h"

#include <algorithm>
#include <array>
#include <utility>

namespace treeview {

namespace {

struct Registration {
    TreeClipboardFormat Format;
    std::uint64_t Sequence = 0;
};

struct Registry {
    // Sorted by priority; registrations of the same priority stay in the order they came.
    std::vector<TreeClipboardFormat> formats;
    // The same entries with the order they were made in, for the newest-first lookup.
    std::vector<Registration> byAge;
    std::uint64_t sequence = 0;
    bool started = false;
};

bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

TClipFormat add(
    Registry& r, std::string description, std::string_view treeClass, int priority, TClipFormat id)
{
    TreeClipboardFormat format { std::move(description), std::string(treeClass), priority, id };
    auto at = std::upper_bound(r.formats.begin(), r.formats.end(), priority,
        [](int p, const TreeClipboardFormat& f) { return p < f.Priority; });
    r.formats.insert(at, format);
    r.byAge.push_back({ std::move(format), ++r.sequence });
    return id;
}

// The formats the trees render themselves. They need no GUI, so the registry makes them on its
// first use, for trees without a window too.
void registerStartUp(Registry& r)
{
    // The tree data keeps the MIME type that drags carry it under.
    add(r, "String Tree Data", "TBaseTree", 50, StringTreeDataFormat());
    for (const auto& [name, priority] :
        { std::pair<const char*, int> { "HTML Format", 80 },
            { "Rich Text Format Without Objects", 84 }, { "Rich Text Format", 85 }, { "CSV", 90 } })
        add(r, name, "TCustomStringTree", priority, RegisterClipboardFormat(name));
    add(r, "Unicode text", "TCustomStringTree", 95, CF_UNICODETEXT);
    add(r, "Plain text", "TCustomStringTree", 100, CF_TEXT);
}

Registry& registry()
{
    // Never destroyed: the tree's teardown at exit (FinalizeGlobals) may run after the statics
    // made later than its registration are gone.
    static Registry& instance = *new Registry;
    if (!instance.started) {
        instance.started = true;
        registerStartUp(instance);
    }
    return instance;
}

// The standard names of the predefined formats 1-16.
constexpr std::array<const char*, 16> StandardNames { "Plain text", "Windows bitmap",
    "Windows metafile", "Symbolic link", "Data interchange format", "Tiff image", "OEM text",
    "DIB image", "Palette data", "Pen data", "Riff audio data", "Wav audio data", "Unicode text",
    "Enhanced metafile image", "File name(s)", "Locale descriptor" };

} // namespace

TClipFormat RegisterTreeClipboardFormat(
    const std::string& name, std::string_view treeClass, int priority)
{
    return add(registry(), name, treeClass, priority, RegisterClipboardFormat(name));
}

TClipFormat RegisterTreeClipboardFormat(
    TClipFormat formatId, std::string_view treeClass, int priority)
{
    std::string name = formatId >= 1 && formatId <= StandardNames.size()
        ? StandardNames[formatId - 1]
        : ClipboardFormatName(formatId);
    if (name.empty())
        throw ETreeError(
            "The clipboard format " + std::to_string(formatId) + " is not registered.");
    return add(registry(), std::move(name), treeClass, priority, formatId);
}

bool FindTreeClipboardFormat(std::string_view description, std::string& treeClass, TClipFormat& id)
{
    const auto& entries = registry().byAge;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (sameName(it->Format.Description, description)) {
            treeClass = it->Format.TreeClass;
            id = it->Format.Id;
            return true;
        }
    return false;
}

std::vector<TClipFormat> EnumerateTreeClipboardFormats(
    const std::function<bool(std::string_view treeClass)>& isClass,
    const std::vector<std::string>& names)
{
    std::vector<TClipFormat> result;
    for (const TreeClipboardFormat& f : registry().formats) {
        if (!isClass(f.TreeClass))
            continue;
        if (!names.empty() && std::none_of(names.begin(), names.end(), [&](const std::string& n) {
                return sameName(n, f.Description);
            }))
            continue;
        // A name registered again for another class of the same line is offered once.
        if (std::find(result.begin(), result.end(), f.Id) == result.end())
            result.push_back(f.Id);
    }
    return result;
}

void ResetTreeClipboardFormats()
{
    Registry& r = registry();
    r.formats.clear();
    r.byAge.clear();
    r.started = false;
}

const std::vector<TreeClipboardFormat>& TreeClipboardFormats() noexcept
{
    return registry().formats;
}

// ---------------------------------------------------------------------------------------------
// TreeClipboard

namespace {

// The node after node's branch in tree order below root, nullptr at the end.
PTreeNode afterBranch(PTreeNode node, PTreeNode root) noexcept
{
    while (node != root) {
        if (node->NextSibling)
            return node->NextSibling;
        node = node->Parent;
    }
    return nullptr;
}

PTreeNode nextMade(PTreeNode node, PTreeNode root) noexcept
{
    return node->FirstChild ? node->FirstChild : afterBranch(node, root);
}

} // namespace

void TreeClipboard::UnmarkBranch(PTreeNode node) noexcept
{
    for (PTreeNode n = node; n; n = nextMade(n, node))
        if (n->States & vsCutOrCopy) {
            n->States &= ~vsCutOrCopy;
            if (m_marked != 0)
                --m_marked;
        }
}

void TreeClipboard::UnmarkAll(PTreeNode root) noexcept
{
    if (m_marked != 0)
        for (PTreeNode n = root->FirstChild; n; n = nextMade(n, root))
            n->States &= ~vsCutOrCopy;
    m_marked = 0;
}

TNodeArray TreeClipboard::SortedSet(PTreeNode root, bool resolve) const
{
    TNodeArray nodes;
    if (m_marked == 0)
        return nodes;
    for (PTreeNode n = root->FirstChild; n;) {
        if (n->States & vsCutOrCopy) {
            nodes.push_back(n);
            if (resolve) {
                n = afterBranch(n, root);
                continue;
            }
        }
        n = nextMade(n, root);
    }
    return nodes;
}

} // namespace treeview
