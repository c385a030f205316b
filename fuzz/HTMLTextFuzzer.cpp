// Cell markup from untrusted bytes: laid out, hit-tested and drawn into a small bitmap, turned
// into plain text, and its CONTROL tags parsed and rewritten. The first byte chooses the
// switches a grid may pass; the rest is the markup.
#include "grid/DrawHTMLText.h"
#include "grid/HTMLMarkup.h"
#include "grid/HTMLToPlainText.h"
#include "platform/TImageList.h"
#include "platform/testing/GuiTest.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

// Aborts so that the fuzzer records the input as a crash, and what names the property that broke.
void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Answers every name and address with one small picture, and raises for one address.
class Pictures : public HTMLPictureSource {
public:
    Pictures()
        : m_picture(6, 5)
    {
    }
    const TBitmap* PictureByName(std::string_view) override { return &m_picture; }
    // Any address containing "fail" throws, so markup that names such an address makes the drawing
    // code meet a picture load that fails.
    const TBitmap* PictureByURL(std::string_view url) override
    {
        if (url.find("fail") != std::string_view::npos)
            throw std::runtime_error("cannot load");
        return &m_picture;
    }

private:
    TBitmap m_picture;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The static initializer starts the test GUI once per process, on the first input.
    static const bool started = [] {
        StartGuiForTests();
        return true;
    }();
    (void)started;
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    const std::string html(reinterpret_cast<const char*>(data + 1), size - 1);

    // These objects persist across runs; Count() == 0 makes sure the image list is given its
    // picture on the first run only.
    static TBitmap bitmap(160, 48);
    static TImageList images;
    static Pictures pictures;
    if (images.Count() == 0) {
        images.SetSize(8, 8);
        images.Add(TBitmap(16, 8));
    }
    DrawHTMLTextInput in;
    in.HTML = html;
    in.Rect = { 2, 2, 158, 46 };
    in.WordWrap = flags & 1;
    in.Selected = flags & 2;
    // 0 chooses the first link and -1 chooses none.
    in.HoverLink = (flags & 4) ? 0 : -1;
    in.FocusLink = (flags & 8) ? 0 : -1;
    in.MeasureOnly = flags & 16;
    in.EndEllipsis = !(flags & 32);
    in.HoverUnderlineOnly = flags & 64;
    // Reuses bits that also set switches; for example, flags 0x35 gives the hit point (2 + 0x30, 2
    // + 5 * 3) = (50, 17).
    in.HitPoint = { 2 + (flags & 0x70), 2 + (flags & 0x0F) * 3 };
    in.Images = &images;
    in.Pictures = &pictures;
    TCanvas& canvas = bitmap.Canvas();
    // A copy taken before drawing, so the check below can tell whether DrawHTMLText restored the
    // canvas font.
    const TFont font = canvas.Font();
    const DrawHTMLTextResult result = DrawHTMLText(canvas, in);
    check(canvas.Font().SameAs(font), "the canvas font is given back");
    check(result.Needed.cx >= 0 && result.Needed.cy >= 0, "a size is never negative");
    check(result.PlainText.size() <= html.size() * 3 + 2, "plain text grows only by breaks");

    // The hit test answers from the layout: each anchor word's centre finds its anchor.
    const HTMLLayout layout = LayoutHTML(canvas, in);
    check(int(layout.Anchors.size()) == result.AnchorCount, "anchors counted alike");
    check(layout.Needed == result.Needed, "the same layout twice");
    for (const HTMLPiece& p : layout.Pieces) {
        check(p.Box.Left <= p.Box.Right && p.Box.Top <= p.Box.Bottom, "boxes are ordered");
        // Only the upper bound is checked, so a piece with a negative Anchor passes.
        check(p.Anchor < int(layout.Anchors.size()), "pieces name existing anchors");
    }

    const std::string plain = HTMLToPlainText(html);
    check(plain.size() <= html.size(), "tags only shrink the text");

    // Only the first CONTROL tag is tested, and it is found without regard to case, with the space
    // included in the search.
    const std::size_t at = FindNoCase(html, "<CONTROL ");
    if (at != std::string::npos) {
        const std::size_t close = html.find('>', at);
        // When no '>' follows, close is npos and substr takes the rest of the markup as the tag.
        const HTMLControlTag control = ParseControlTag(
            std::string_view(html).substr(at, close == std::string::npos ? close : close - at + 1));
        std::string rewritten = html;
        // The value holds '<', '>' and '"', which the rewrite must carry without breaking the tag.
        const std::string value = "a<b>\"c";
        const bool replaced = ReplaceControlValue(rewritten, control.ID, value);
        check(replaced, "the first control is found by its own id");
        // The search starts again from the beginning, so it finds the same first tag in the
        // rewritten text.
        const std::size_t again = FindNoCase(rewritten, "<CONTROL ");
        check(again != std::string::npos, "the control is still there");
        const std::size_t end = rewritten.find('>', again);
        const HTMLControlTag after
            = ParseControlTag(std::string_view(rewritten).substr(again, end - again + 1));
        // An id that contains a double quote is not compared.
        if (control.ID.find('"') == std::string::npos)
            check(after.ID == control.ID, "the id is kept");
    }
    return 0;
}
