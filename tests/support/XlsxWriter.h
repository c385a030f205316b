// Writes small .xlsx archives for tests with libzip: the parts given by name and text, either
// the usual workbook skeleton (XlsxBook) or any parts at all (raw, for damaged archives).
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>
#include <zip.h>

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
