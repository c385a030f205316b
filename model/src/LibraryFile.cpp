// Reading and writing library files.
//
// Write: header -> file records and album entries, gathered in blocks (WriteBlock) -> attributes.
// Read: header -> file records (a path met before is dropped) -> album entries -> attributes
//       (types and slots checked) -> nothing may follow -> every record's values checked against
//       the attributes. Every count is checked against the bytes left before anything is
//       reserved for it.
#include "model/LibraryFile.h"

#include "model/LibraryPaths.h"
#include "platform/Checked.h"
#include "platform/Exceptions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <utility>

namespace LibraryFile {

namespace {

// Smallest byte counts of the records, to reject counts that cannot fit in what is left.
constexpr std::int64_t MinFileRecord = 8;
constexpr std::int64_t MinAlbumEntry = 7;
constexpr std::int64_t MinAttributeRecord = 11;

// The paths of the records kept while a file is read, to keep each path once. Open addressing
// over views of the keys, which live in the records themselves; sized once for the count the
// file gives. The table is far larger than the caches, so a caller that knows its next keys
// hashes them early and fetches their slots ahead (prefetch) while it reads on.
class PathSet {
public:
    explicit PathSet(std::size_t count)
        : m_mask(std::bit_ceil(std::max<std::size_t>(16, count + count / 2 + 1)) - 1)
        , m_slots(m_mask + 1)
    {
    }

    static std::size_t hashOf(std::string_view path) noexcept
    {
        return std::hash<std::string_view>()(path);
    }
    void prefetch(std::size_t hash) const noexcept { __builtin_prefetch(&m_slots[hash & m_mask]); }

    // False when the path is there already; hash is hashOf(path). The characters must outlive
    // the set.
    bool insert(std::string_view path, std::size_t hash)
    {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (!slot.data) {
                slot = { path.data(), static_cast<std::uint32_t>(path.size()), tag };
                return true;
            }
            if (slot.tag == tag && std::string_view(slot.data, slot.size) == path)
                return false;
        }
    }

private:
    struct Slot {
        const char* data;
        std::uint32_t size;
        std::uint32_t tag;
    };
    std::size_t m_mask;
    PageArray<Slot> m_slots;
};

// The file records and album entries, a million each in a large library, are read from a
// window over the file instead of field by field through the stream's calls. An item the window
// cannot complete because the file ends first is read again from its start through the stream's
// own calls, which raise the fault they always raised; so the window never decides what is
// damaged.
class ReadWindow {
public:
    // Starts at the stream's position; the stream is left elsewhere until handBack.
    explicit ReadWindow(TLibraryFileStream& stream)
        : m_stream(stream)
        , m_start(stream.Position())
        , m_buffer(Capacity)
    {
    }

    std::int64_t position() const noexcept { return m_start + static_cast<std::int64_t>(m_pos); }
    // Puts the stream at the window's position, for reads of its own.
    void handBack() { m_stream.SetPosition(position()); }
    // Goes on from the stream's position, after the stream has read on by itself.
    void takeBack()
    {
        m_start = m_stream.Position();
        m_pos = m_end = 0;
    }

    // False, when the file holds fewer than count bytes from here.
    bool read(void* out, std::size_t count)
    {
        if (count == 0)
            return true;
        if (m_end - m_pos < count && !fill(count))
            return false;
        std::memcpy(out, m_buffer.data() + m_pos, count);
        m_pos += count;
        return true;
    }
    template <class T> bool read(T& value) { return read(&value, sizeof value); }
    // A string as TLibraryFileStream::ReadString reads it.
    bool read(std::string& s)
    {
        std::uint16_t length;
        if (!read(length) || (m_end - m_pos < length && !fill(length)))
            return false;
        s.assign(m_buffer.data() + m_pos, length);
        m_pos += length;
        return true;
    }

private:
    // The longest read is a string's bytes (up to 65535); a window several times that reads
    // the file in few calls.
    static constexpr std::size_t Capacity = 256 * 1024;

    // Makes count bytes available from m_pos; false when the file ends first.
    bool fill(std::size_t count)
    {
        std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_end - m_pos);
        m_start += static_cast<std::int64_t>(m_pos);
        m_end -= m_pos;
        m_pos = 0;
        while (m_end < count) {
            std::int64_t got = m_stream.Read(
                m_buffer.data() + m_end, static_cast<std::int64_t>(Capacity - m_end));
            if (got <= 0)
                return false;
            m_end += static_cast<std::size_t>(got);
        }
        return true;
    }

    TLibraryFileStream& m_stream;
    // The file offset of m_buffer[0].
    std::int64_t m_start;
    std::vector<char> m_buffer;
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
};

// Reads a file record in the form TFileInfo::LoadFromStream reads; false when the file ends
// within it (info then holds part of it).
bool readRecord(ReadWindow& in, TFileInfo& info)
{
    std::uint16_t count;
    if (!in.read(info.FileName) || !in.read(count))
        return false;
    info.TextValues.resize(count);
    for (std::string& value : info.TextValues)
        if (!in.read(value))
            return false;
    if (!in.read(count))
        return false;
    info.BoolValues.resize(count);
    if (!in.read(info.BoolValues.data(), count))
        return false;
    if (!in.read(count))
        return false;
    info.NumberValues.resize(count);
    return in.read(info.NumberValues.data(), count * sizeof(std::int16_t));
}

// What writeTo writes of the file records and album entries is gathered in blocks and handed
// to the stream a block at a time, instead of field by field through the stream's calls. A text
// or count the form cannot hold raises ERangeError as the stream's calls do; what was gathered
// and not yet handed over is then dropped (the stream holds part of the file either way).
class WriteBlock {
public:
    explicit WriteBlock(TLibraryFileStream& stream)
        : m_stream(stream)
        , m_buffer(Capacity)
    {
    }

    void putBytes(const void* bytes, std::size_t count)
    {
        if (count == 0)
            return;
        if (Capacity - m_used < count) {
            flush();
            if (count > Capacity) {
                m_stream.WriteBuffer(bytes, static_cast<std::int64_t>(count));
                return;
            }
        }
        std::memcpy(m_buffer.data() + m_used, bytes, count);
        m_used += count;
    }
    template <class T> void put(T value) { putBytes(&value, sizeof value); }
    // As TLibraryFileStream::WriteString writes it.
    void putString(std::string_view s)
    {
        if (s.size() > 0xFFFF)
            throw ERangeError();
        put(static_cast<std::uint16_t>(s.size()));
        putBytes(s.data(), s.size());
    }
    // A file record as TFileInfo::SaveToStream writes it.
    void putRecord(const TFileInfo& info)
    {
        putString(info.FileName);
        put(RangeChecked<std::uint16_t>(info.TextValues.size()));
        for (const std::string& value : info.TextValues)
            putString(value);
        put(RangeChecked<std::uint16_t>(info.BoolValues.size()));
        putBytes(info.BoolValues.data(), info.BoolValues.size());
        put(RangeChecked<std::uint16_t>(info.NumberValues.size()));
        putBytes(info.NumberValues.data(), info.NumberValues.size() * sizeof(std::int16_t));
    }
    void flush()
    {
        if (m_used)
            m_stream.WriteBuffer(m_buffer.data(), static_cast<std::int64_t>(m_used));
        m_used = 0;
    }

private:
    // Small beside the stream's own buffer, so that the file grows as the records are written
    // much as it did field by field; a longer piece goes to the stream whole.
    static constexpr std::size_t Capacity = 16 * 1024;

    TLibraryFileStream& m_stream;
    std::vector<char> m_buffer;
    std::size_t m_used = 0;
};

// The reason may end with a message of its own, full stop included.
[[noreturn]] void reject(const std::string& fileName, const std::string& what)
{
    throw EReadError("The library file \"" + fileName + "\" is damaged: " + what
        + (what.ends_with('.') ? "" : "."));
}

// "1 byte follows", "2 bytes follow".
std::string bytesFollow(std::int64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte follows" : " bytes follow");
}

void checkRoom(TLibraryFileStream& stream, std::uint64_t count, std::int64_t minSize,
    const char* one, const char* many)
{
    std::int64_t left = stream.Size() - stream.Position();
    if (count > static_cast<std::uint64_t>(left / minSize))
        reject(stream.FileName(),
            "it counts " + std::to_string(count) + " " + (count == 1 ? one : many) + " but only "
                + bytesFollow(left));
}

} // namespace

std::string Signature()
{
    const std::string magic = Magic;
    std::string signature { static_cast<char>(magic.size()), '\0' };
    signature += magic;
    signature += { '\x01', '\0' };
    return signature;
}

Contents readContents(TLibraryFileStream& stream, const std::function<void()>& pump)
{
    const std::string& name = stream.FileName();
    // A file too short, or with a length that runs past its end, is no library either.
    std::string magic;
    try {
        magic = stream.ReadString();
    } catch (const EReadError&) {
    }
    if (magic != Magic)
        throw EReadError("This is not a Orvik Technologies Dovir Ozuze file.");
    std::uint16_t version = stream.ReadWord();
    if (version != 1)
        throw EReadError("Invalid file version when reading file main Procedure.");

    Contents c;
    c.scan.ScanFileTypes = stream.ReadString();
    c.scan.ScanInclusionTerms = stream.ReadString();
    c.scan.ScanExclusionTerms = stream.ReadString();
    c.scan.ScanSubdirectories = stream.ReadByte() != 0;

    auto fileCount = static_cast<std::uint32_t>(stream.ReadInteger());
    checkRoom(stream, fileCount, MinFileRecord, "file record", "file records");
    c.files.reserve(fileCount);
    // Keys are the records' own paths; only a path written in another form ("/a//b") needs a
    // copy of its normal form. A record waits Ahead records for its turn in the set, while the
    // slot its path hashes to is fetched.
    PathSet paths(fileCount);
    std::deque<std::string> respelled;
    struct Waiting {
        std::unique_ptr<TFileInfo> info;
        std::string_view key;
        std::size_t hash;
    };
    constexpr std::uint32_t Ahead = 16;
    std::array<Waiting, Ahead> waiting;
    const auto settle = [&](Waiting& w) {
        // The same path twice is placed once, as adding it again would do.
        if (paths.insert(w.key, w.hash))
            c.files.push_back(std::move(w.info));
        w.info.reset();
    };
    ReadWindow window(stream);
    for (std::uint32_t i = 0; i < fileCount; ++i) {
        auto info = std::make_unique<TFileInfo>();
        const std::int64_t start = window.position();
        if (!readRecord(window, *info)) {
            stream.SetPosition(start);
            info->LoadFromStream(stream, version);
            window.takeBack();
        }
        // Every path other than a repeated one has a place, whatever system wrote it.
        std::string_view key = info->FileName;
        if (isLinuxFilePath(key) && key.find("//") != std::string_view::npos) {
            std::string normal = pathKey(key);
            if (normal != key)
                key = respelled.emplace_back(std::move(normal));
        }
        Waiting& w = waiting[i % Ahead];
        if (i >= Ahead)
            settle(w);
        w = { std::move(info), key, PathSet::hashOf(key) };
        paths.prefetch(w.hash);
        if (pump)
            pump();
    }
    for (std::uint32_t i = fileCount < Ahead ? 0 : fileCount - Ahead; i < fileCount; ++i)
        settle(waiting[i % Ahead]);
    window.handBack();

    std::int32_t albumCount = stream.ReadInteger();
    if (albumCount < 0)
        reject(name, "the album count " + std::to_string(albumCount) + " is negative");
    checkRoom(stream, static_cast<std::uint32_t>(albumCount), MinAlbumEntry, "album entry",
        "album entries");
    c.albums.reserve(static_cast<std::size_t>(albumCount));
    window.takeBack();
    for (std::int32_t i = 0; i < albumCount; ++i) {
        AlbumEntry entry;
        const std::int64_t start = window.position();
        std::uint8_t hasFile = 0;
        if (!window.read(entry.level) || !window.read(entry.caption) || !window.read(hasFile)
            || (hasFile && !window.read(entry.path))) {
            stream.SetPosition(start);
            entry.level = static_cast<std::uint32_t>(stream.ReadInteger());
            entry.caption = stream.ReadString();
            hasFile = stream.ReadByte();
            if (hasFile)
                entry.path = stream.ReadString();
            window.takeBack();
        }
        entry.hasFile = hasFile != 0;
        c.albums.push_back(std::move(entry));
        if (pump)
            pump();
    }
    window.handBack();

    auto attributeCount = static_cast<std::uint32_t>(stream.ReadInteger());
    checkRoom(stream, attributeCount, MinAttributeRecord, "attribute", "attributes");
    std::array<std::vector<bool>, 3> slots;
    for (std::uint32_t i = 0; i < attributeCount; ++i) {
        std::int64_t start = stream.Position();
        auto attribute = std::make_unique<TAttribute>();
        attribute->LoadFromStream(stream, version);
        // The record keeps the low byte of the type only; check the whole stored word.
        std::int64_t end = stream.Position();
        stream.SetPosition(start + 2 + static_cast<std::int64_t>(attribute->Name.size()) + 2);
        std::uint16_t type = stream.ReadWord();
        stream.SetPosition(end);
        if (type > 2)
            reject(name,
                "attribute \"" + attribute->Name + "\" has the unknown type "
                    + std::to_string(type));
        auto& used = slots[type];
        auto index = static_cast<std::size_t>(attribute->Index);
        if (index >= used.size())
            used.resize(index + 1, false);
        if (used[index])
            reject(name,
                "attribute \"" + attribute->Name + "\" uses slot " + std::to_string(index)
                    + " of its type twice");
        used[index] = true;
        c.attributes.push_back(std::move(attribute));
        if (pump)
            pump();
    }
    std::array<std::size_t, 3> counts {};
    for (std::size_t t = 0; t < 3; ++t) {
        counts[t] = 0;
        for (bool used : slots[t])
            counts[t] += used ? 1 : 0;
        if (counts[t] != slots[t].size())
            reject(name,
                "the attributes of type " + AttrTypeCaption(static_cast<int>(t))
                    + " leave slot gaps");
    }
    if (stream.Position() != stream.Size())
        reject(name, bytesFollow(stream.Size() - stream.Position()) + " the last attribute");
    for (const auto& info : c.files) {
        if (info->TextValues.size() != counts[atText] || info->BoolValues.size() != counts[atYesNo]
            || info->NumberValues.size() != counts[atNumber])
            reject(name, "the values of \"" + info->FileName + "\" do not match the attributes");
    }
    return c;
}

ContentsView View(const Contents& contents)
{
    ContentsView view;
    view.scan = contents.scan;
    view.files.reserve(contents.files.size());
    for (const auto& info : contents.files)
        view.files.push_back(info.get());
    view.albums.reserve(contents.albums.size());
    for (const AlbumEntry& entry : contents.albums)
        view.albums.push_back(
            { static_cast<std::int32_t>(entry.level), entry.caption, entry.hasFile, entry.path });
    view.attributes.reserve(contents.attributes.size());
    for (const auto& attribute : contents.attributes)
        view.attributes.push_back(attribute.get());
    return view;
}

void writeTo(
    TLibraryFileStream& stream, const ContentsView& contents, const std::function<void()>& pump)
{
    stream.WriteString(Magic);
    stream.WriteWord(1);
    stream.WriteString(contents.scan.ScanFileTypes);
    stream.WriteString(contents.scan.ScanInclusionTerms);
    stream.WriteString(contents.scan.ScanExclusionTerms);
    stream.WriteByte(contents.scan.ScanSubdirectories ? 1 : 0);

    WriteBlock block(stream);
    block.put(RangeChecked<std::int32_t>(contents.files.size()));
    for (const TFileInfo* info : contents.files) {
        block.putRecord(*info);
        if (pump)
            pump();
    }

    block.put(RangeChecked<std::int32_t>(contents.albums.size()));
    for (const ContentsView::Album& album : contents.albums) {
        block.put(album.level);
        block.putString(album.caption);
        block.put(static_cast<std::uint8_t>(album.hasFile ? 1 : 0));
        if (album.hasFile)
            block.putString(album.path);
        if (pump)
            pump();
    }
    block.flush();

    stream.WriteInteger(RangeChecked<std::int32_t>(contents.attributes.size()));
    for (const TAttribute* attribute : contents.attributes) {
        attribute->SaveToStream(stream);
        if (pump)
            pump();
    }
}

} // namespace LibraryFile
