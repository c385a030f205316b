// .xlsx and .xlsm workbooks: a zip archive (libzip, read from memory) of XML parts (Qt's stream
// reader). The parts are read by relationship: _rels/.rels names the workbook, the workbook's
// relationships name its sheets, shared strings and styles. Every part is read with a counted
// inflate, whatever sizes the archive claims, and every XML part is checked for depth, DOCTYPE
// and the length of its strings.
#include "WorkbookSheets.h"
#include "platform/DataLimits.h"
#include "platform/Worksheet.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <zip.h>

namespace {

using DataLimits::LimitText;
using DataLimits::TLimit;

// The namespace of the id attribute that links a workbook's sheet element to its part.
const QString RelationshipsNs
    = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

[[noreturn]] void damaged(const std::string& what)
{
    throw EWorksheetDamaged(what);
}

// A part's bytes unpacked, grown in place (glibc's realloc remaps large blocks, copying nothing).
struct TPart {
    // The block comes from realloc, so std::free releases it.
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    std::unique_ptr<char, Free> Data;
    std::size_t Size = 0;
    std::size_t Capacity = 0;

    // Never shrinks. On failure the old block stays owned and std::bad_alloc is thrown.
    void Reserve(std::size_t capacity)
    {
        if (capacity <= Capacity)
            return;
        char* grown = static_cast<char*>(std::realloc(Data.get(), capacity));
        if (!grown)
            throw std::bad_alloc();
        // realloc has already taken over the old block, so the pointer is released rather than
        // freed before the new one is owned.
        static_cast<void>(Data.release());
        Data.reset(grown);
        Capacity = capacity;
    }
};

// The archive, closed on every path.
class Archive {
public:
    // The zip source reads m_bytes without owning it, since its last flag is 0. The vector must
    // therefore live as long as m_zip, and the destructor discards the archive before the members
    // are destroyed.
    explicit Archive(std::vector<std::uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(m_bytes.data(), m_bytes.size(), 0, &error);
        if (!source) {
            zip_error_fini(&error);
            damaged("not a zip archive");
        }
        m_zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        zip_error_fini(&error);
        // After a failed open the source is still this code's to free. After a successful one the
        // archive owns it.
        if (!m_zip) {
            zip_source_free(source);
            damaged("not a zip archive");
        }
    }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;
    ~Archive() { zip_discard(m_zip); }

    // Only a lookup. Read fails as damage when the part is absent.
    bool Has(const std::string& name) const { return zip_name_locate(m_zip, name.c_str(), 0) >= 0; }

    // The part unpacked: at most PartUnpacked bytes, and at most PartRatio times its packed size.
    // It is refused as soon as it passes either, having held no more than that.
    TPart Read(const std::string& name) const
    {
        const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
        if (index < 0)
            damaged("the part " + name + " is missing");
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0
            || !(stat.valid & ZIP_STAT_COMP_SIZE))
            damaged("the part " + name + " cannot be read");
        // A packed size of 0 counts as 1, so an empty entry may still unpack to PartRatio bytes. A
        // 1000-byte entry may unpack to 1000 × PartRatio bytes, unless PartUnpacked is lower.
        const std::uint64_t byRatio
            = std::max<std::uint64_t>(stat.comp_size, 1) * DataLimits::PartRatio;
        const std::size_t most = std::size_t(std::min(DataLimits::PartUnpacked, byRatio));
        // zip_fclose runs on every path, the throws below included.
        const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
            zip_fopen_index(m_zip, zip_uint64_t(index), 0), zip_fclose);
        if (!file)
            damaged("the part " + name + " cannot be read");
        TPart part;
        // The claimed size is only a first guess, taken when it is within the limits.
        if ((stat.valid & ZIP_STAT_SIZE) && stat.size <= most)
            part.Reserve(std::size_t(stat.size));
        char chunk[65536];
        for (;;) {
            // Into the room left; when full, into a chunk aside, which shows the end without
            // growing, or what to grow by.
            const bool full = part.Size == part.Capacity;
            const zip_int64_t n = full
                ? zip_fread(file.get(), chunk, sizeof chunk)
                : zip_fread(file.get(), part.Data.get() + part.Size, part.Capacity - part.Size);
            if (n < 0)
                damaged("the part " + name + " cannot be unpacked");
            if (n == 0)
                break;
            if (full) {
                // When the chunk would pass most, the limit named is the part size if PartUnpacked
                // itself is passed, and the pack ratio otherwise.
                if (std::size_t(n) > most - part.Size)
                    throw EWorksheetLimit(LimitText(
                        part.Size + std::size_t(n) > DataLimits::PartUnpacked ? TLimit::PartSize
                                                                              : TLimit::PackRatio));
                // Grows to twice the capacity, at least enough for this chunk, and at least 64
                // KiB, but never past most. From empty with 100 bytes read, it reserves min(65536,
                // most), which the check above keeps at or over 100.
                part.Reserve(std::min(
                    std::max({ part.Capacity * 2, part.Size + std::size_t(n), sizeof chunk }),
                    most));
                std::memcpy(part.Data.get() + part.Size, chunk, std::size_t(n));
            }
            // Size counts the bytes placed, whether read straight in or copied from the chunk.
            part.Size += std::size_t(n);
        }
        return part;
    }

private:
    std::vector<std::uint8_t> m_bytes;
    zip_t* m_zip = nullptr;
};

// A reader over one part that refuses a DOCTYPE, nesting past the limit and over-long texts.
// It reads the bytes through a device, which it decodes a few KiB at a time: given the bytes
// whole, the reader decodes them whole, twice their size.
class Xml {
public:
    // fromRawData copies nothing, so the TPart must outlive the Xml.
    explicit Xml(const TPart& bytes)
        : m_data(QByteArray::fromRawData(bytes.Data.get(), qsizetype(bytes.Size)))
    {
        m_device.setBuffer(&m_data);
        m_device.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_device);
    }

    // The next start element (true), or false at the end of the part or of the element open at
    // depth within.
    bool NextStart(int within = 0)
    {
        // m_depth counts the open elements. The default within of 0 reads on to the end of the
        // part.
        for (;;) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                if (std::uint64_t(++m_depth) > DataLimits::XmlDepth)
                    throw EWorksheetLimit(LimitText(TLimit::Depth));
                return true;
            case QXmlStreamReader::EndElement:
                // With within set to the depth of an element just started, that element's end tag
                // drops m_depth below within and stops. A cell at depth 3 stops on its closing
                // tag, leaving 2.
                if (--m_depth < within)
                    return false;
                break;
            case QXmlStreamReader::DTD:
                damaged("a part declares a DOCTYPE");
            case QXmlStreamReader::Invalid:
                damaged("a part is no well-formed XML");
            // Here the end of the document is a normal stop. In Text it counts as damage.
            case QXmlStreamReader::EndDocument:
                return false;
            default:
                break;
            }
        }
    }
    // The element's text and children's texts up to its end (the reader leaves it).
    std::string Text()
    {
        std::string out;
        // depth is that of the element just started, so the loop ends on its closing tag, and the
        // texts of nested elements are joined in document order.
        const int depth = m_depth;
        for (;;) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                if (std::uint64_t(++m_depth) > DataLimits::XmlDepth)
                    throw EWorksheetLimit(LimitText(TLimit::Depth));
                break;
            case QXmlStreamReader::EndElement:
                if (--m_depth < depth)
                    return out;
                break;
            case QXmlStreamReader::Characters:
                out += m_reader.text().toString().toStdString();
                // The limit is checked after each append, on all the text gathered so far.
                if (out.size() > DataLimits::Text)
                    throw EWorksheetLimit(LimitText(TLimit::TextSize));
                break;
            case QXmlStreamReader::DTD:
                damaged("a part declares a DOCTYPE");
            case QXmlStreamReader::Invalid:
            case QXmlStreamReader::EndDocument:
                damaged("a part is no well-formed XML");
            default:
                break;
            }
        }
    }
    // Skips the element just started.
    void Skip() { Text(); }

    QStringView Name() const { return m_reader.name(); }
    int Depth() const { return m_depth; }
    // A missing attribute gives an empty string.
    std::string Attr(const char* name) const
    {
        return m_reader.attributes().value(QLatin1String(name)).toString().toStdString();
    }
    std::string Attr(const QString& ns, const char* name) const
    {
        return m_reader.attributes().value(ns, QLatin1String(name)).toString().toStdString();
    }

private:
    QByteArray m_data;
    QBuffer m_device;
    QXmlStreamReader m_reader;
    int m_depth = 0;
};

// xl/workbook.xml gives xl/. A name without a slash, including the empty root name, gives an empty
// string.
std::string directoryOf(const std::string& part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship's target as a part name: absolute ones from the root, others from dir;
// "." and ".." resolved.
std::string resolve(const std::string& dir, const std::string& target)
{
    // A target starting with a slash loses the slash and ignores dir. Any other target is appended
    // to dir, which ends in a slash or is empty.
    const std::string joined
        = !target.empty() && target[0] == '/' ? target.substr(1) : dir + target;
    std::vector<std::string> parts;
    std::size_t start = 0;
    // start runs to one past the end so that the last piece is taken. Empty pieces, such as those
    // from doubled slashes, are dropped.
    while (start <= joined.size()) {
        const std::size_t slash = std::min(joined.find('/', start), joined.size());
        const std::string piece = joined.substr(start, slash - start);
        // A .. piece removes the piece before it and is ignored at the root, so xl/worksheets/
        // with ../media/a.png gives xl/media/a.png.
        if (piece == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : "/") + p;
    return out;
}

// Id -> part name, and type suffix -> part name, of a part's relationships.
struct Relationships {
    std::map<std::string, std::string> ById;
    std::map<std::string, std::string> ByType;
};

Relationships readRelationships(const Archive& archive, const std::string& part)
{
    Relationships rels;
    // The relationships of a/b.xml are in a/_rels/b.xml.rels. The root, named by an empty string,
    // gives _rels/.rels.
    const std::string relsName
        = directoryOf(part) + "_rels/" + part.substr(directoryOf(part).size()) + ".rels";
    // A part without a relationships file yields empty maps rather than an error.
    if (!archive.Has(relsName))
        return rels;
    const TPart bytes = archive.Read(relsName);
    Xml xml(bytes);
    while (xml.NextStart()) {
        if (xml.Name() != u"Relationship")
            continue;
        const std::string target = resolve(directoryOf(part), xml.Attr("Target"));
        std::string type = xml.Attr("Type");
        // Keeps the text after the last slash. With no slash, rfind gives npos, npos + 1 wraps to
        // 0, and the whole type is kept.
        type = type.substr(type.rfind('/') + 1);
        // A repeated Id takes the later target, while emplace keeps the first target seen for each
        // type.
        rels.ById[xml.Attr("Id")] = target;
        rels.ByType.emplace(type, target);
    }
    return rels;
}

// "AB12" -> column 28, row 12 (both from 1); false when it is no cell name or over the limits.
bool parseCellName(std::string_view name, int& col, int& row)
{
    std::size_t i = 0;
    std::uint64_t c = 0;
    // Only capital letters are read, in base 26 with A as 1, so AB gives 1 × 26 + 2 = 28.
    while (i < name.size() && name[i] >= 'A' && name[i] <= 'Z') {
        c = c * 26 + std::uint64_t(name[i] - 'A' + 1);
        // The limits throw during the scan, so a very long name is refused as over the limit
        // before it can overflow.
        if (c > DataLimits::Cols)
            throw EWorksheetLimit(LimitText(TLimit::ColCount));
        ++i;
    }
    std::uint64_t r = 0;
    const std::size_t digits = i;
    while (i < name.size() && name[i] >= '0' && name[i] <= '9') {
        r = r * 10 + std::uint64_t(name[i] - '0');
        if (r > DataLimits::Rows)
            throw EWorksheetLimit(LimitText(TLimit::RowCount));
        ++i;
    }
    // No letters, no digits, a zero row as in A0, or anything left over such as a lower-case
    // letter, makes it no cell name.
    if (c == 0 || r == 0 || i != name.size() || i == digits)
        return false;
    col = int(c);
    row = int(r);
    return true;
}

// The whole text must be one number. Leading spaces, trailing characters and an empty text are
// refused.
bool parseDouble(const std::string& text, double& value)
{
    const char* first = text.data();
    const auto [end, ec] = std::from_chars(first, first + text.size(), value);
    return ec == std::errc() && end == first + text.size() && !text.empty();
}

// A sheet of the workbook: its name and its part in the archive.
struct XlsxSheet {
    std::string Name;
    std::string Part;
};

// Built once from the archive by following relationships to the workbook, its sheets, its shared
// strings and its styles. ReadSheet then unpacks and reads one sheet part per call.
class XlsxWorkbook final : public WorkbookSheets<XlsxSheet> {
public:
    explicit XlsxWorkbook(std::vector<std::uint8_t> bytes)
        : m_archive(std::move(bytes))
    {
        // Without an officeDocument relationship in _rels/.rels the archive is no workbook.
        const Relationships root = readRelationships(m_archive, "");
        const auto document = root.ByType.find("officeDocument");
        if (document == root.ByType.end())
            throw EWorksheetNotWorkbook();
        m_workbook = document->second;
        const Relationships rels = readRelationships(m_archive, m_workbook);
        // The sheet list comes first. Shared strings and styles are optional, and when absent
        // their tables stay empty: every s cell is then damage and no style is a date.
        readWorkbook(rels);
        if (const auto strings = rels.ByType.find("sharedStrings"); strings != rels.ByType.end())
            readSharedStrings(strings->second);
        if (const auto styles = rels.ByType.find("styles"); styles != rels.ByType.end())
            readStyles(styles->second);
    }

    TWorksheet ReadSheet(int index) override
    {
        // The part's bytes stay alive through the whole parse, as the Xml reader needs.
        const TPart bytes = m_archive.Read(sheetAt(index).Part);
        Xml xml(bytes);
        TWorksheet sheet;
        int row = 0;
        int col = 0;
        while (xml.NextStart()) {
            if (xml.Name() == u"row") {
                const std::string r = xml.Attr("r");
                std::uint64_t number = 0;
                // A row number that parses is clamped to one past the limit, so a huge r throws
                // below instead of wrapping the int. A missing or unreadable r follows the
                // previous row, giving 1, 2, 3 for three bare rows.
                if (!r.empty()
                    && std::from_chars(r.data(), r.data() + r.size(), number).ec == std::errc())
                    row = int(std::min<std::uint64_t>(number, DataLimits::Rows + 1));
                else
                    ++row;
                if (std::uint64_t(row) > DataLimits::Rows)
                    throw EWorksheetLimit(LimitText(TLimit::RowCount));
                // Cells without r count from column 1 again in each row.
                col = 0;
            } else if (xml.Name() == u"c") {
                // A cell with r sets both column and row from its name, and that row may differ
                // from the enclosing row's.
                const std::string ref = xml.Attr("r");
                if (ref.empty()) {
                    ++col;
                    if (std::uint64_t(col) > DataLimits::Cols)
                        throw EWorksheetLimit(LimitText(TLimit::ColCount));
                } else if (!parseCellName(ref, col, row)) {
                    damaged("a cell is named \"" + ref + "\"");
                }
                // A cell that comes before any row element lands in row 1.
                if (row == 0)
                    row = 1;
                readCell(xml, row, col, sheet);
            }
        }
        return sheet;
    }

private:
    void readWorkbook(const Relationships& rels)
    {
        const TPart bytes = m_archive.Read(m_workbook);
        Xml xml(bytes);
        int activeTab = 0;
        while (xml.NextStart()) {
            if (xml.Name() == u"sheet") {
                // The sheet's part is found by its r:id in the workbook's relationships. A sheet
                // whose id has no target is damage.
                const auto part = rels.ById.find(xml.Attr(RelationshipsNs, "id"));
                if (part == rels.ById.end())
                    damaged("the sheet " + xml.Attr("name") + " has no part");
                m_sheets.push_back({ xml.Attr("name"), part->second });
            } else if (xml.Name() == u"workbookView") {
                // Each workbookView overwrites the tab, so the last one counts. An unreadable
                // value means tab 0.
                const std::string tab = xml.Attr("activeTab");
                if (std::from_chars(tab.data(), tab.data() + tab.size(), activeTab).ec
                    != std::errc())
                    activeTab = 0;
            } else if (xml.Name() == u"workbookPr") {
                const std::string date1904 = xml.Attr("date1904");
                m_date1904 = date1904 == "1" || date1904 == "true";
            }
        }
        setActiveTab(activeTab);
    }

    void readSharedStrings(const std::string& part)
    {
        const TPart bytes = m_archive.Read(part);
        Xml xml(bytes);
        while (xml.NextStart()) {
            // Shared string indexes are positions, so every si is kept, an empty one included.
            if (xml.Name() == u"si")
                m_strings.push_back(stringItem(xml));
        }
    }

    // An si or is element: its t, or its runs' t, without the phonetic runs.
    static std::string stringItem(Xml& xml)
    {
        std::string out;
        const int depth = xml.Depth();
        // Stops at the end of the element open when called. The t elements inside runs are found
        // too, because NextStart descends into them.
        while (xml.NextStart(depth)) {
            if (xml.Name() == u"t") {
                out += xml.Text();
                if (out.size() > DataLimits::Text)
                    throw EWorksheetLimit(LimitText(TLimit::TextSize));
            } else if (xml.Name() == u"rPh") {
                // Phonetic runs hold their own t elements, and skipping them keeps those out of
                // the text.
                xml.Skip();
            }
        }
        return out;
    }

    void readStyles(const std::string& part)
    {
        const TPart bytes = m_archive.Read(part);
        Xml xml(bytes);
        std::set<int> customDates;
        int cellXfsDepth = -1;
        while (xml.NextStart()) {
            // A start element at or above the depth of cellXfs means cellXfs has closed, so xf
            // elements of later lists, such as cellStyleXfs, are not taken as cell styles.
            if (cellXfsDepth >= 0 && xml.Depth() <= cellXfsDepth)
                cellXfsDepth = -1;
            // customDates is consulted as each xf is read, so a numFmt only counts for the xf
            // elements that come after it.
            if (xml.Name() == u"numFmt") {
                const std::string id = xml.Attr("numFmtId");
                int value = 0;
                if (std::from_chars(id.data(), id.data() + id.size(), value).ec == std::errc()
                    && WorksheetIsDateFormat(xml.Attr("formatCode")))
                    customDates.insert(value);
            } else if (xml.Name() == u"cellXfs") {
                cellXfsDepth = xml.Depth();
            } else if (xml.Name() == u"xf" && cellXfsDepth >= 0) {
                const std::string id = xml.Attr("numFmtId");
                int value = 0;
                // A missing or unreadable numFmtId leaves 0, which is no date format. The position
                // in m_dateStyles is the style index that cells name.
                std::from_chars(id.data(), id.data() + id.size(), value);
                m_dateStyles.push_back(
                    WorksheetIsBuiltInDateFormat(value) || customDates.count(value) > 0);
            }
        }
    }

    // The cell's value (a formula's cached one) from its children, up to its end.
    void readCell(Xml& xml, int row, int col, TWorksheet& sheet)
    {
        const std::string type = xml.Attr("t");
        const std::string styleText = xml.Attr("s");
        std::size_t style = 0;
        // A missing or unreadable s attribute leaves style 0.
        std::from_chars(styleText.data(), styleText.data() + styleText.size(), style);
        const int depth = xml.Depth();
        std::string value;
        bool hasValue = false;
        // The last v or is read wins. Any other child, such as a formula, is skipped whole.
        while (xml.NextStart(depth)) {
            if (xml.Name() == u"v") {
                value = xml.Text();
                hasValue = true;
            } else if (xml.Name() == u"is") {
                value = stringItem(xml);
                hasValue = true;
            } else {
                xml.Skip();
            }
        }
        // A cell with no cached value, or with an error, makes no cell.
        if (!hasValue || type == "e")
            return;
        TWorksheetCell cell;
        cell.Row = row;
        cell.Col = col;
        if (type == "s") {
            std::size_t index = 0;
            const auto [end, ec]
                = std::from_chars(value.data(), value.data() + value.size(), index);
            // The index must be the whole text and must name a loaded string.
            if (ec != std::errc() || end != value.data() + value.size()
                || index >= m_strings.size())
                damaged("a cell names shared string " + value);
            cell.Text = m_strings[index];
        } else if (type == "inlineStr" || type == "str") {
            cell.Text = std::move(value);
        } else if (type == "b") {
            cell.Kind = TWorksheetValue::Boolean;
            // Only 1 or true counts as true. Any other text is false.
            cell.Number = value == "1" || value == "true" ? 1 : 0;
        } else if (type == "d") {
            const std::optional<double> date = WorksheetDateFromText(value);
            if (!date)
                damaged("a cell's date is " + value);
            cell.Kind = TWorksheetValue::Date;
            cell.Number = *date;
            // The text is converted by WorksheetDateFromText and, unlike a serial, is not shifted
            // by the date system.
            cell.HasTime = *date != std::floor(*date);
        } else {
            // Any other type, or none, is read as a number, and a date style turns it into a date
            // in the same way as the xls reader.
            double number = 0;
            if (!parseDouble(value, number))
                damaged("a cell's number is " + value);
            const bool date = style < m_dateStyles.size() && m_dateStyles[style]
                && WorksheetSerialIsDate(number, m_date1904);
            cell.Kind = date ? TWorksheetValue::Date : TWorksheetValue::Number;
            cell.Number = date ? WorksheetSerialToDateTime(number, m_date1904) : number;
            cell.HasTime = date && number != std::floor(number);
        }
        // An empty text makes no cell, as in the xls reader.
        if (cell.Kind == TWorksheetValue::Text && cell.Text.empty())
            return;
        // Rows and Cols grow to the largest row and column placed.
        sheet.Rows = std::max(sheet.Rows, row);
        sheet.Cols = std::max(sheet.Cols, col);
        sheet.Cells.push_back(std::move(cell));
    }

    // Holds the bytes that every part is read from, for the workbook's whole life.
    Archive m_archive;
    std::string m_workbook;
    bool m_date1904 = false;
    std::vector<std::string> m_strings;
    std::vector<bool> m_dateStyles;
};

} // namespace

std::unique_ptr<IWorkbook> OpenXlsxFromMemory(std::vector<std::uint8_t> bytes)
{
    // Checked again for callers that pass bytes in directly. The bytes are then moved into the
    // archive.
    if (bytes.size() > DataLimits::File)
        throw EWorksheetLimit(LimitText(TLimit::FileSize));
    return std::make_unique<XlsxWorkbook>(std::move(bytes));
}
