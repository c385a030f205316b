// Fonts written by the tests themselves: a TrueType font of a few glyphs, byte by byte, for
// tests that need a font to map characters no installed font maps.
#pragma once

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace fonts {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, unsigned v)
{
    b.push_back(std::uint8_t(v >> 8));
    b.push_back(std::uint8_t(v));
}
inline void put32(Bytes& b, std::uint32_t v)
{
    put16(b, v >> 16);
    put16(b, v & 0xFFFF);
}

inline std::uint32_t checksum(const Bytes& b)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < b.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < b.size() ? b[i + k] : 0);
        sum += word;
    }
    return sum;
}

// A simple glyph: one rectangle, units of 1/1000 em.
inline Bytes box(int left, int bottom, int right, int top)
{
    Bytes g;
    put16(g, 1); // contours
    put16(g, unsigned(left));
    put16(g, unsigned(bottom));
    put16(g, unsigned(right));
    put16(g, unsigned(top));
    put16(g, 3); // last point of the contour
    put16(g, 0); // no instructions
    for (int i = 0; i < 4; ++i)
        g.push_back(0x01); // on the curve, 16-bit coordinates
    for (int dx : { left, 0, right - left, 0 })
        put16(g, unsigned(dx));
    for (int dy : { bottom, top - bottom, 0, bottom - top })
        put16(g, unsigned(dy));
    return g;
}

// A regular font named family whose glyphs are: 0, the missing-glyph box; 1, an empty glyph of
// no width, which the C0 control characters U+0000..U+001F map to (as fonts map U+0000 to
// their ".null" glyph); 2, a box 600 units wide, which `mark` maps to.
inline Bytes controlsAndMarkFont(const std::string& family, char16_t mark)
{
    const unsigned glyphCount = 3;
    std::map<std::string, Bytes> tables;

    Bytes& glyf = tables["glyf"];
    Bytes& loca = tables["loca"];
    for (const Bytes& g : { box(50, 0, 550, 700), Bytes {}, box(50, 0, 550, 700) }) {
        put16(loca, unsigned(glyf.size() / 2));
        glyf.insert(glyf.end(), g.begin(), g.end());
    }
    put16(loca, unsigned(glyf.size() / 2));

    Bytes& hmtx = tables["hmtx"];
    for (unsigned advance : { 600u, 0u, 600u }) {
        put16(hmtx, advance);
        put16(hmtx, advance ? 50 : 0);
    }

    // Format 4, three segments: the controls through the glyph id array, the mark by delta,
    // and the closing U+FFFF.
    Bytes sub;
    const unsigned segments = 3;
    put16(sub, 4);
    put16(sub, 16 + segments * 8 + 32 * 2); // length
    put16(sub, 0);
    put16(sub, segments * 2);
    put16(sub, 4); // search range
    put16(sub, 1); // entry selector
    put16(sub, 2); // range shift
    for (unsigned end : { 0x1Fu, unsigned(mark), 0xFFFFu })
        put16(sub, end);
    put16(sub, 0);
    for (unsigned start : { 0x00u, unsigned(mark), 0xFFFFu })
        put16(sub, start);
    for (unsigned delta : { 0u, (2u - mark) & 0xFFFFu, 1u })
        put16(sub, delta);
    for (unsigned offset : { segments * 2, 0u, 0u })
        put16(sub, offset);
    for (int c = 0; c < 32; ++c)
        put16(sub, 1);
    Bytes& cmap = tables["cmap"];
    put16(cmap, 0);
    put16(cmap, 2);
    for (unsigned platform : { 0u, 3u }) {
        put16(cmap, platform);
        put16(cmap, platform == 0 ? 3 : 1);
        put32(cmap, 4 + 2 * 8);
    }
    cmap.insert(cmap.end(), sub.begin(), sub.end());

    Bytes& head = tables["head"];
    put32(head, 0x00010000);
    put32(head, 0x00010000);
    put32(head, 0); // checksum adjustment, set below
    put32(head, 0x5F0F3CF5);
    put16(head, 0x000B);
    put16(head, 1000); // units per em
    for (int i = 0; i < 4; ++i)
        put32(head, 0); // created, modified
    for (unsigned v : { 0u, 0u, 600u, 700u })
        put16(head, v);
    put16(head, 0); // mac style
    put16(head, 8); // smallest readable size
    put16(head, 2);
    put16(head, 0); // short offsets in loca
    put16(head, 0);

    Bytes& hhea = tables["hhea"];
    put32(hhea, 0x00010000);
    put16(hhea, 800);
    put16(hhea, unsigned(-200));
    put16(hhea, 0);
    put16(hhea, 600);
    for (unsigned v : { 0u, 0u, 600u, 1u, 0u, 0u, 0u, 0u, 0u, 0u, 0u })
        put16(hhea, v);
    put16(hhea, glyphCount); // horizontal metrics

    Bytes& maxp = tables["maxp"];
    put32(maxp, 0x00010000);
    put16(maxp, glyphCount);
    for (unsigned v : { 4u, 1u, 0u, 0u, 2u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u })
        put16(maxp, v);

    Bytes& os2 = tables["OS/2"];
    put16(os2, 4); // version
    put16(os2, 500); // average width
    put16(os2, 400); // weight
    put16(os2, 5); // width
    put16(os2, 0); // embedding
    for (int i = 0; i < 10; ++i)
        put16(os2, 0); // sub- and superscripts, strikeout
    put16(os2, 0); // family class
    for (int i = 0; i < 10; ++i)
        os2.push_back(0); // panose
    for (int i = 0; i < 4; ++i)
        put32(os2, 0); // unicode ranges
    for (char c : { 'N', 'O', 'N', 'E' })
        os2.push_back(std::uint8_t(c));
    put16(os2, 0x40); // regular
    put16(os2, 0);
    put16(os2, 0xFFFF);
    for (unsigned v : { 800u, unsigned(-200) & 0xFFFFu, 0u, 800u, 200u })
        put16(os2, v);
    put32(os2, 1); // Latin 1 code page
    put32(os2, 0);
    for (unsigned v : { 500u, 700u, 0u, 32u, 1u })
        put16(os2, v);

    Bytes& post = tables["post"];
    put32(post, 0x00030000);
    put32(post, 0);
    put16(post, unsigned(-100) & 0xFFFF);
    put16(post, 50);
    for (int i = 0; i < 5; ++i)
        put32(post, 0);

    const std::pair<unsigned, std::string> names[]
        = { { 1, family }, { 2, "Regular" }, { 3, family }, { 4, family }, { 6, "OVTestFont" } };
    Bytes strings;
    Bytes& name = tables["name"];
    put16(name, 0);
    put16(name, unsigned(std::size(names)));
    put16(name, unsigned(6 + 12 * std::size(names)));
    for (const auto& [id, text] : names) {
        put16(name, 3);
        put16(name, 1);
        put16(name, 0x409);
        put16(name, id);
        put16(name, unsigned(text.size() * 2));
        put16(name, unsigned(strings.size()));
        for (char c : text)
            put16(strings, static_cast<unsigned char>(c));
    }
    name.insert(name.end(), strings.begin(), strings.end());

    Bytes font;
    put32(font, 0x00010000);
    put16(font, unsigned(tables.size()));
    put16(font, 128); // search range for 9..15 tables
    put16(font, 3);
    put16(font, unsigned(tables.size() * 16 - 128));
    std::size_t at = 12 + tables.size() * 16;
    std::size_t headAt = 0;
    for (const auto& [tag, data] : tables) { // std::map keeps the tags sorted
        for (char c : tag)
            font.push_back(std::uint8_t(c));
        put32(font, checksum(data));
        put32(font, std::uint32_t(at));
        put32(font, std::uint32_t(data.size()));
        if (tag == "head")
            headAt = at;
        at += (data.size() + 3) & ~std::size_t(3);
    }
    for (const auto& entry : tables) {
        font.insert(font.end(), entry.second.begin(), entry.second.end());
        font.resize((font.size() + 3) & ~std::size_t(3));
    }
    const std::uint32_t adjust = 0xB1B0AFBA - checksum(font);
    for (int i = 0; i < 4; ++i)
        font[headAt + 8 + std::size_t(i)] = std::uint8_t(adjust >> (24 - 8 * i));
    return font;
}

} // namespace fonts
