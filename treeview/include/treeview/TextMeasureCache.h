// Widths of texts measured in a font, kept from frame to frame: each frame measures every cell's
// text, and shortening a text measures parts of it, the same texts again and again. Holds only
// widths; what the measuring does stays the caller's.
#pragma once

#include "platform/TCanvas.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace treeview {

// Keyed by the font's look (name, height, style, orientation; not its colour) and the text.
// Bounded: emptied when it reaches Capacity entries. Main thread only.
class TextMeasureCache {
public:
    static constexpr std::size_t Capacity = 8192;

    // The width of text in font: measured by measure the first time, remembered after.
    template <class Measure>
    int Width(const TFont& font, std::u16string_view text, const Measure& measure)
    {
        Widths& widths = widthsFor(font);
        if (auto found = widths.find(text); found != widths.end())
            return found->second;
        const int width = measure();
        if (m_size >= Capacity)
            Clear();
        // Clear may have emptied the font list: look it up again.
        widthsFor(font).emplace(std::u16string(text), width);
        ++m_size;
        return width;
    }
    void Clear() noexcept;
    std::size_t Size() const noexcept { return m_size; }

private:
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view s) const noexcept
        {
            return std::hash<std::u16string_view> {}(s);
        }
    };
    using Widths = std::unordered_map<std::u16string, int, TextHash, std::equal_to<>>;
    struct FontWidths {
        TFont Font;
        Widths Texts;
    };
    Widths& widthsFor(const TFont& font);

    std::vector<FontWidths> m_fonts;
    std::size_t m_last = 0;
    std::size_t m_size = 0;
};

} // namespace treeview
