// The widths cache: one table of texts per font look, the last font tried first.
#include "treeview/TextMeasureCache.h"

namespace treeview {

namespace {

bool sameLook(const TFont& a, const TFont& b) noexcept
{
    return a.Height() == b.Height() && a.Style() == b.Style() && a.Orientation() == b.Orientation()
        && a.Name() == b.Name();
}

} // namespace

void TextMeasureCache::Clear() noexcept
{
    m_fonts.clear();
    m_last = 0;
    m_size = 0;
}

TextMeasureCache::Widths& TextMeasureCache::widthsFor(const TFont& font)
{
    if (m_last < m_fonts.size() && sameLook(m_fonts[m_last].Font, font))
        return m_fonts[m_last].Texts;
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        if (sameLook(m_fonts[i].Font, font)) {
            m_last = i;
            return m_fonts[i].Texts;
        }
    }
    m_fonts.push_back({ font, {} });
    m_last = m_fonts.size() - 1;
    return m_fonts.back().Texts;
}

} // namespace treeview
