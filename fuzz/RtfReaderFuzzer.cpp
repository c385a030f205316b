// A rich-text cell's RTF from untrusted bytes (cell texts come from library files): read and
// checked for what a read document promises, written and read back to the same document and the
// same bytes, and (one input in eight) drawn into a small bitmap the way a cell draws it.
#include "grid/RichTextPainter.h"
#include "grid/Rtf.h"
#include "platform/TBitmap.h"
#include "platform/testing/GuiTest.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = [] {
        StartGuiForTests();
        return true;
    }();
    (void)started;
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);

    const TRichDocument doc = ReadRtf(rtf);
    check(!doc.Paragraphs.empty(), "a document has a paragraph");
    for (const TRichParagraph& p : doc.Paragraphs) {
        check(p.Alignment <= raRight, "a known alignment");
        for (std::size_t i = 0; i < p.Runs.size(); ++i) {
            const TRichRun& run = p.Runs[i];
            check(!run.Text.empty(), "runs are never empty");
            check(i == 0 || run.Format != p.Runs[i - 1].Format, "neighbouring runs differ");
            check(run.Format.HalfPoints >= 0 && run.Format.HalfPoints <= RtfMaxHalfPoints,
                "sizes within their bounds");
            check(run.Format.FontName.size() <= RtfMaxFontName, "font names within their bound");
        }
    }
    // No byte of the input becomes more than a character of three bytes.
    const std::string plain = doc.PlainText();
    check(plain.size() <= 3 * size, "the plain text grows at most threefold");

    const std::string written = WriteRtf(doc);
    for (unsigned char c : written)
        check(c < 0x80, "written as 7-bit RTF");
    const TRichDocument again = ReadRtf(written);
    check(again == doc, "what is written reads back as the document");
    check(WriteRtf(again) == written, "the same document writes the same bytes");

    // Drawing meets a font for each new name, which costs far more than reading: one input in
    // eight is drawn, so the reader runs through many more.
    if (size % 8 != 0)
        return 0;
    static TBitmap bitmap(160, 48);
    static grid::RichTextPainter painter;
    TCanvas& canvas = bitmap.Canvas();
    const TFont font = canvas.Font();
    const auto vAlign = static_cast<grid::TVAlignment>(size / 8 % 3);
    painter.Draw(
        canvas, rtf, { 2, 2, 158, 46 }, font, int(size / 8 % 5) - 2, vAlign, size / 8 % 2 == 1);
    check(canvas.Font().SameAs(font), "the canvas font is given back");
    const TSize extent = painter.Extent(canvas, rtf, font, 0);
    check(extent.cx >= 0 && extent.cy > 0, "a text takes room, at least a line's height");
    return 0;
}
