// Writes small .xlsx archives for tests with libzip: the parts given by name and text, either
// the usual workbook skeleton (XlsxBook) or any parts at all (raw, for damaged archives).
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>
#include <zip.h>
#include <zlib.h>

// An archive of the parts, deflated (or stored), in memory.
inline std::vector<std::uint8_t> ZipParts(
    const std::map<std::string, std::string>& parts, bool store = false)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* zip = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!zip)
        throw std::runtime_error("zip_open_from_source");
    zip_source_keep(buffer);
    for (const auto& [name, text] : parts) {
        zip_source_t* source = zip_source_buffer(zip, text.data(), text.size(), 0);
        const zip_int64_t index = zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE);
        if (index < 0)
            throw std::runtime_error("zip_file_add");
        zip_set_file_compression(
            zip, zip_uint64_t(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 9);
    }
    if (zip_close(zip) != 0)
        throw std::runtime_error("zip_close");
    std::vector<std::uint8_t> bytes;
    zip_stat_t stat;
    zip_source_stat(buffer, &stat);
    bytes.resize(stat.size);
    zip_source_open(buffer);
    zip_source_read(buffer, bytes.data(), bytes.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return bytes;
}

// The text (ASCII) and spaces after it up to `size` bytes, deflated by hand: the text and one
// space as literals, then back references of 258 bytes at distance 1 in the fixed codes, 13 bits
// each: about 160 unpacked bytes per packed byte, under the packed-size ratio, so that only the
// unpacked size stops them.
inline std::string DeflatedWithSpaces(const std::string& text, std::uint64_t size)
{
    if (size <= text.size())
        throw std::invalid_argument("DeflatedWithSpaces: no room for spaces");
    std::string out;
    std::uint32_t bits = 0;
    int count = 0;
    // A Huffman code goes in from its top bit, the block header from the bottom.
    auto put = [&](std::uint32_t value, int length, bool code) {
        for (int i = 0; i < length; ++i) {
            bits |= (code ? value >> (length - 1 - i) & 1 : value >> i & 1) << count;
            if (++count == 8) {
                out += char(bits);
                bits = 0;
                count = 0;
            }
        }
    };
    out.reserve(std::size_t(size / 158 + 64));
    put(1, 1, false); // the last block
    put(1, 2, false); // fixed codes
    for (const char c : text) {
        if (std::uint8_t(c) >= 144)
            throw std::invalid_argument("DeflatedWithSpaces: a byte past ASCII");
        put(0x30 + std::uint8_t(c), 8, true);
    }
    const std::uint32_t space = 0x30 + ' ';
    put(space, 8, true);
    std::uint64_t left = size - text.size() - 1;
    for (; left >= 258; left -= 258) {
        put(0xC5, 8, true); // length 258
        put(0, 5, true); // distance 1
    }
    for (; left > 0; --left)
        put(space, 8, true);
    put(0, 7, true); // end of block
    if (count > 0)
        out += char(bits);
    return out;
}

// An archive of the parts, stored, but the part `name` grown with spaces to `size` bytes and
// deflated by hand (DeflatedWithSpaces), its headers claiming `claimed` bytes unpacked (its
// real size by default).
inline std::vector<std::uint8_t> ZipWithSpaces(const std::map<std::string, std::string>& parts,
    const std::string& name, std::uint64_t size, std::uint64_t claimed = 0)
{
    struct Entry {
        std::string name;
        std::string data;
        std::uint32_t crc;
        std::uint64_t size;
        std::uint16_t method;
        std::uint32_t offset;
    };
    std::vector<Entry> entries;
    for (const auto& [partName, text] : parts) {
        if (partName != name)
            entries.push_back({ partName, text,
                std::uint32_t(
                    crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size()))),
                text.size(), 0, 0 });
    }
    // The crc of the text and then of the spaces, by doubling.
    const std::string& text = parts.at(name);
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size()));
    uLong run = crc32(0, reinterpret_cast<const Bytef*>(" "), 1);
    z_off_t runLength = 1;
    for (std::uint64_t n = size - text.size(); n > 0; n >>= 1) {
        if (n & 1)
            crc = crc32_combine(crc, run, runLength);
        run = crc32_combine(run, run, runLength);
        runLength *= 2;
    }
    entries.push_back({ name, DeflatedWithSpaces(text, size), std::uint32_t(crc),
        claimed ? claimed : size, 8, 0 });

    std::string out;
    auto le = [&out](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char(value >> (8 * i) & 0xFF);
    };
    auto header = [&](const Entry& e, bool central) {
        le(central ? 0x02014b50 : 0x04034b50, 4);
        if (central)
            le(20, 2); // made by
        le(20, 2); // needed
        le(0, 2); // flags
        le(e.method, 2);
        le(0, 2); // time
        le(0x21, 2); // 1980-01-01
        le(e.crc, 4);
        le(e.data.size(), 4);
        le(e.size, 4);
        le(e.name.size(), 2);
        le(0, 2); // extra
        if (central) {
            le(0, 2); // comment
            le(0, 2); // disk
            le(0, 2); // internal attributes
            le(0, 4); // external attributes
            le(e.offset, 4);
        }
        out += e.name;
    };
    for (Entry& e : entries) {
        e.offset = std::uint32_t(out.size());
        header(e, false);
        out += e.data;
    }
    const std::size_t directory = out.size();
    for (const Entry& e : entries)
        header(e, true);
    const std::size_t directorySize = out.size() - directory;
    le(0x06054b50, 4);
    le(0, 4); // disks
    le(entries.size(), 2);
    le(entries.size(), 2);
    le(directorySize, 4);
    le(directory, 4);
    le(0, 2); // comment
    return std::vector<std::uint8_t>(out.begin(), out.end());
}

// A workbook of sheets (name, the sheetData's inner XML), with shared strings, styles and the
// workbook's extra XML (workbookPr, bookViews) as given.
struct XlsxBook {
    std::vector<std::pair<std::string, std::string>> Sheets;
    std::vector<std::string> SharedStrings; // each an <si> element's inner XML
    std::string Styles; // the styles part's inner XML
    std::string WorkbookExtra; // before <sheets>
    std::string SheetExtra; // before <sheetData>, e.g. a <dimension>

    std::map<std::string, std::string> Parts() const
    {
        const std::string ns = "http://schemas.openxmlformats.org/";
        std::map<std::string, std::string> parts;
        parts["[Content_Types].xml"]
            = "<?xml version=\"1.0\"?><Types xmlns=\"" + ns + "package/2006/content-types\"/>";
        parts["_rels/.rels"] = "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns
            + "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"" + ns
            + "officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
              "</Relationships>";
        std::string rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"" + ns
            + "package/2006/relationships\">";
        std::string sheets;
        for (std::size_t i = 0; i < Sheets.size(); ++i) {
            const std::string n = std::to_string(i + 1);
            rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + ns
                + "officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + n
                + ".xml\"/>";
            sheets += "<sheet name=\"" + Sheets[i].first + "\" sheetId=\"" + n + "\" r:id=\"rId" + n
                + "\"/>";
            parts["xl/worksheets/sheet" + n + ".xml"] = "<?xml version=\"1.0\"?><worksheet xmlns=\""
                + ns + "spreadsheetml/2006/main\">" + SheetExtra + "<sheetData>" + Sheets[i].second
                + "</sheetData></worksheet>";
        }
        rels += "<Relationship Id=\"rIdS\" Type=\"" + ns
            + "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>"
              "<Relationship Id=\"rIdY\" Type=\""
            + ns + "officeDocument/2006/relationships/styles\" Target=\"/xl/styles.xml\"/>";
        rels += "</Relationships>";
        parts["xl/_rels/workbook.xml.rels"] = rels;
        parts["xl/workbook.xml"] = "<?xml version=\"1.0\"?><workbook xmlns=\"" + ns
            + "spreadsheetml/2006/main\" xmlns:r=\"" + ns + "officeDocument/2006/relationships\">"
            + WorkbookExtra + "<sheets>" + sheets + "</sheets></workbook>";
        std::string strings
            = "<?xml version=\"1.0\"?><sst xmlns=\"" + ns + "spreadsheetml/2006/main\">";
        for (const std::string& si : SharedStrings)
            strings += "<si>" + si + "</si>";
        parts["xl/sharedStrings.xml"] = strings + "</sst>";
        parts["xl/styles.xml"] = "<?xml version=\"1.0\"?><styleSheet xmlns=\"" + ns
            + "spreadsheetml/2006/main\">" + Styles + "</styleSheet>";
        return parts;
    }
    std::vector<std::uint8_t> Bytes() const { return ZipParts(Parts()); }
};
