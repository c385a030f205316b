// Shared by the markup engine's tests: a bitmap to lay out and draw on, and a picture source
// holding bitmaps by name and address.
#pragma once

#include "grid/DrawHTMLText.h"
#include "platform/Exceptions.h"
#include "platform/TBitmap.h"
#include "platform/testing/GuiTest.h"

#include <map>
#include <string>

namespace htmltest {

// Pictures by container name (compared as given) and by address; an address in Failing raises
// as the real loader does on a broken picture.
class FakePictures : public HTMLPictureSource {
public:
    std::map<std::string, TBitmap> ByName;
    std::map<std::string, TBitmap> ByURL;
    std::string Failing;
    int Requests = 0;

    const TBitmap* PictureByName(std::string_view name) override
    {
        ++Requests;
        auto it = ByName.find(std::string(name));
        return it == ByName.end() ? nullptr : &it->second;
    }
    const TBitmap* PictureByURL(std::string_view url) override
    {
        ++Requests;
        if (url == Failing)
            throw Exception("Could not load image. Invalid format");
        auto it = ByURL.find(std::string(url));
        return it == ByURL.end() ? nullptr : &it->second;
    }
};

inline TBitmap solid(int width, int height, TColor color)
{
    TBitmap b(width, height);
    b.Canvas().Brush().SetColor(color);
    b.Canvas().FillRect({ 0, 0, width, height });
    return b;
}

// A white bitmap whose canvas has the cell font: DejaVu Sans at 12 pixels, black.
class HTMLEngineTest : public GuiTest {
protected:
    TBitmap bitmap { 320, 160 };

    TCanvas& canvas()
    {
        if (!m_fontSet) {
            bitmap.Canvas().Font().SetHeight(-12);
            bitmap.Canvas().Font().SetColor(clBlack);
            bitmap.Canvas().Brush().SetStyle(bsClear);
            m_fontSet = true;
        }
        return bitmap.Canvas();
    }
    DrawHTMLTextInput input(std::string_view html, TRect rect = { 10, 10, 310, 150 })
    {
        DrawHTMLTextInput in;
        in.HTML = html;
        in.Rect = rect;
        return in;
    }
    HTMLLayout layout(std::string_view html, TRect rect = { 10, 10, 310, 150 })
    {
        return LayoutHTML(canvas(), input(html, rect));
    }
    // The first text piece showing text, or nullptr.
    static const HTMLPiece* find(const HTMLLayout& l, std::string_view text)
    {
        for (const HTMLPiece& p : l.Pieces)
            if (p.Kind == HTMLPieceKind::Text && p.Text == text)
                return &p;
        return nullptr;
    }
    // The first text piece showing text; a missing one fails the test and gives an empty one.
    static const HTMLPiece& piece(const HTMLLayout& l, std::string_view text)
    {
        if (const HTMLPiece* p = find(l, text))
            return *p;
        ADD_FAILURE() << "no piece shows \"" << text << "\"";
        static const HTMLPiece none;
        return none;
    }
    // Width and height of text in the cell font, bold when asked.
    int width(std::string_view text, TFontStyles style = {})
    {
        TBitmap probe(4, 4);
        probe.Canvas().Font().SetHeight(-12);
        probe.Canvas().Font().SetStyle(style);
        return probe.Canvas().TextWidth(text);
    }
    int height(int fontHeight = -12)
    {
        TBitmap probe(4, 4);
        probe.Canvas().Font().SetHeight(fontHeight);
        const TTextMetric m = probe.Canvas().TextMetrics();
        return m.Height + m.ExternalLeading;
    }

private:
    bool m_fontSet = false;
};

inline TPoint centre(const TRect& r)
{
    return { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
}

} // namespace htmltest
