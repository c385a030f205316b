// Replacing a file in one step: the new content goes to a temporary file in the real target's
// folder and is renamed over the target once it is on disk, so that readers, a crash or a power
// cut see the old file or the new one, whole. Owns the temporary file and the removal of what
// a replacement that died left behind; not the content. No GUI; one thread at a time.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// One replacement of a file. The temporary file is unnamed where the file system can make one
// (nothing is left if the process dies); elsewhere it has the fixed name TemporaryNameOf gives
// beside the target, and the next replacement or RemoveSaveLeftover of that target removes it.
// The unnamed file takes that name too, between its link and its rename.
class AtomicFile {
public:
    // Follows target through symbolic links (dangling ones too) to where the file lives or
    // would live, removes a leftover of an earlier replacement of it, and creates the empty new
    // file there with the mode and group of the old one (a new file gets 0666 less the umask).
    // signature: the bytes the content starts with; it tells leftovers of ours from other files.
    // Raises EFCreateError naming target.
    AtomicFile(const std::string& target, std::string_view signature);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    // Drops the new file unless Commit succeeded.
    ~AtomicFile();

    // The new file, open for reading and writing; stays this object's.
    int Handle() const noexcept { return m_fd; }
    // The target as given, for messages.
    const std::string& FileName() const noexcept { return m_target; }
    // Puts the written content on disk, renames it over the target, and puts the folder's entry
    // on disk. Raises EWriteError naming the target; the old file is then as it was, unless the
    // rename was done and only the last step failed.
    void Commit();

private:
    void open();
    void drop() noexcept;
    void step(std::string_view name) const;
    [[noreturn]] void fail(const std::string& reason) const;

    std::string m_target;
    std::string m_signature;
    std::string m_name; // the real target's name in its folder
    std::string m_temporaryName; // the fixed temporary name in the same folder
    int m_folder = -1;
    int m_fd = -1;
    bool m_unnamed = false;
    bool m_named = false; // m_temporaryName is our file now
};

// The fixed temporary name of a replacement of the file named name (no folder): a short prefix
// and a part worked out from name, of one length whatever name's is.
std::string TemporaryNameOf(std::string_view name);

// Removes what a replacement of target that died left behind, when it is ours (see
// AtomicFile.cpp); anything else stays. Never raises.
void RemoveSaveLeftover(const std::string& target, std::string_view signature);

// Test seams of the replacement: faults of the file system and stops at named steps
// ("created", "synced", "linked", "renamed"), in the order a replacement passes them.
struct AtomicFileSeams {
    // Behave like a file system that cannot make unnamed files.
    bool NamedTemporaryOnly = false;
    // Creating a file in a folder fails with this errno (0 for none), as in a read-only folder
    // even for root.
    int CreateError = 0;
    std::function<void(std::string_view step)> OnStep;
};

// Installs seams (nullptr for none); they must outlive their use.
void SetAtomicFileSeams(const AtomicFileSeams* seams);
