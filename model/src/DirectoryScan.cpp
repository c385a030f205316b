// The scan's rules and its walk.
#include "model/DirectoryScan.h"

#include "platform/Strings.h"
#include "platform/TStringList.h"

#include <algorithm>

namespace {

// Whether upper-cased needle occurs in upper-cased haystack.
bool contains(std::string_view haystack, std::string_view needle)
{
    return haystack.find(needle) != std::string_view::npos;
}

} // namespace

// Adds a slash only when directory lacks one: "a" and "a/" both join with "b" to "a/b", and an
// empty directory gives "/b".
std::string JoinPath(std::string_view directory, std::string_view name)
{
    std::string path;
    path.reserve(directory.size() + name.size() + 1);
    path += directory;
    if (path.empty() || path.back() != '/')
        path += '/';
    path += name;
    return path;
}

// Types are stored upper-cased with a leading dot, so "jpg" and ".jpg" both become ".JPG". Empty
// terms are dropped, since an empty term would match every name.
ScanRules::ScanRules(const TStringList& fileTypes, const TStringList& inclusionTerms,
    const TStringList& exclusionTerms)
{
    for (int i = 0; i < fileTypes.Count(); ++i) {
        const std::string& type = fileTypes[i];
        m_types.push_back(UpperCase(type.starts_with('.') ? type : "." + type));
    }
    auto terms = [](const TStringList& list, std::vector<std::string>& out) {
        for (int i = 0; i < list.Count(); ++i)
            if (!list[i].empty())
                out.push_back(UpperCase(list[i]));
    };
    terms(inclusionTerms, m_include);
    terms(exclusionTerms, m_exclude);
}

bool ScanRules::Matches(std::string_view fileName) const
{
    // The extension runs from the last dot, so "x.tar.jpg" gives ".jpg". A name with no dot never
    // matches.
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view extension = fileName.substr(dot);
    if (std::none_of(m_types.begin(), m_types.end(),
            [&](const std::string& type) { return SameText(type, extension); }))
        return false;
    if (m_include.empty() && m_exclude.empty())
        return true;
    const std::string upper = UpperCase(fileName);
    // When include terms exist, at least one must occur in the whole upper-cased name, extension
    // included. No exclude term may occur in it.
    if (!m_include.empty()
        && std::none_of(m_include.begin(), m_include.end(),
            [&](const std::string& term) { return contains(upper, term); }))
        return false;
    return std::none_of(m_exclude.begin(), m_exclude.end(),
        [&](const std::string& term) { return contains(upper, term); });
}

DirectoryScan::DirectoryScan(ScanRules rules, bool subdirectories)
    : m_rules(std::move(rules))
    , m_subdirectories(subdirectories)
{
}

// Unreadable directories, visited identities and kernel devices are reset for each run, while the
// per-depth readers are kept. A parent device of all ones makes the start directory count as a new
// file system, so it gets the kernel check too.
bool DirectoryScan::Run(const std::string& directory, TStringList& found)
{
    m_unreadable.clear();
    m_visited.clear();
    m_kernelDevices = KernelFileSystemDevices();
    return walk(directory, ~std::uint64_t(0), 0, found);
}

bool DirectoryScan::kernelDevice(std::uint64_t device) const
{
    return std::find(m_kernelDevices.begin(), m_kernelDevices.end(), device)
        != m_kernelDevices.end();
}

// Each depth reuses its own reader, and a child uses depth+1, so the parent's reader stays open
// while the child is walked. An unreadable directory is recorded and skipped. Only OnEntry
// returning false ends the walk with false, and that false passes up through every level.
bool DirectoryScan::walk(
    const std::string& directory, std::uint64_t parentDevice, std::size_t depth, TStringList& found)
{
    if (m_readers.size() <= depth)
        m_readers.push_back(std::make_unique<DirectoryReader>());
    DirectoryReader& reader = *m_readers[depth];
    if (reader.Open(directory) != 0) {
        m_unreadable.push_back(directory);
        return true;
    }
    const TFileIdentity identity = reader.Identity();
    // Another file system starts here: the kernel's own are never walked.
    if (identity.Device != parentDevice
        && (kernelDevice(identity.Device) || reader.OnKernelFileSystem())) {
        reader.Close();
        return true;
    }
    // Identities already seen are skipped, which stops loops through links and directories reached
    // twice.
    if (!m_visited.insert(identity).second) {
        reader.Close();
        return true;
    }
    if (OnDirectory)
        OnDirectory(directory);
    if (reader.ReadEntries() != 0) {
        m_unreadable.push_back(directory);
        return true;
    }

    for (const TDirectoryEntry& entry : reader.Entries()) {
        TEntryType type = entry.Type;
        std::string path;
        // An entry whose type the listing did not give is looked up by path.
        if (type == TEntryType::Unknown) {
            path = JoinPath(directory, entry.Name);
            type = StatEntry(path, nullptr, false);
        }
        // A link takes the type of its target, and the target's identity lets an already walked
        // directory be recognised.
        if (type == TEntryType::Link) {
            if (path.empty())
                path = JoinPath(directory, entry.Name);
            TFileIdentity target;
            type = StatEntry(path, &target);
            // A linked directory already walked (an ancestor, or one met before) is passed by.
            if (type == TEntryType::Directory && m_visited.count(target))
                type = TEntryType::Other;
        }
        if (type == TEntryType::Directory) {
            if (m_subdirectories) {
                if (path.empty())
                    path = JoinPath(directory, entry.Name);
                if (!walk(path, identity.Device, depth + 1, found))
                    return false;
            }
        } else if (type == TEntryType::File && m_rules.Matches(entry.Name)) {
            found.Add(path.empty() ? JoinPath(directory, entry.Name) : std::move(path));
        }
        // OnEntry runs after every entry, including a directory after its whole subtree, so
        // returning false stops the whole scan.
        if (OnEntry && !OnEntry())
            return false;
    }
    return true;
}
