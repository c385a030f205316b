// The widths cache: a text is measured once per font look, the colour does not count, another
// size or style is measured anew, and a full cache starts over.
#include "treeview/TextMeasureCache.h"

#include <gtest/gtest.h>
#include <string>

using namespace treeview;

namespace {

struct CountingMeasure {
    int calls = 0;
    int width = 0;
    int operator()()
    {
        ++calls;
        return width;
    }
};

TEST(TextMeasureCacheTest, MeasuresEachTextOncePerFontLook)
{
    TextMeasureCache cache;
    TFont font;
    CountingMeasure measure { 0, 42 };
    auto width = [&](const TFont& f, std::u16string_view text) {
        return cache.Width(f, text, [&] { return measure(); });
    };
    EXPECT_EQ(width(font, u"Node A"), 42);
    EXPECT_EQ(width(font, u"Node A"), 42);
    EXPECT_EQ(measure.calls, 1);

    struct Case {
        const char* name;
        void (*change)(TFont&);
        bool measuredAgain;
    };
    const Case cases[] = {
        { "colour", [](TFont& f) { f.SetColor(clRed); }, false },
        { "height", [](TFont& f) { f.SetHeight(-20); }, true },
        { "style", [](TFont& f) { f.SetStyle({ fsBold }); }, true },
        { "name", [](TFont& f) { f.SetName("Other"); }, true },
        { "orientation", [](TFont& f) { f.SetOrientation(900); }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFont other;
        c.change(other);
        const int before = measure.calls;
        measure.width = 7;
        const int w = width(other, u"Node A");
        EXPECT_EQ(measure.calls - before, c.measuredAgain ? 1 : 0);
        EXPECT_EQ(w, c.measuredAgain ? 7 : 42);
        measure.width = 42;
    }
    // The first font's widths are still there after the others.
    const int before = measure.calls;
    EXPECT_EQ(width(font, u"Node A"), 42);
    EXPECT_EQ(measure.calls, before);
}

TEST(TextMeasureCacheTest, StartsOverWhenFull)
{
    TextMeasureCache cache;
    TFont font;
    int calls = 0;
    for (std::size_t i = 0; i < TextMeasureCache::Capacity; ++i) {
        const std::string name = "t" + std::to_string(i);
        cache.Width(font, std::u16string(name.begin(), name.end()), [&] { return ++calls; });
    }
    EXPECT_EQ(cache.Size(), TextMeasureCache::Capacity);
    cache.Width(font, u"one more", [&] { return ++calls; });
    EXPECT_EQ(cache.Size(), 1u);
    // Forgotten texts are measured again, with the width of now.
    EXPECT_EQ(cache.Width(font, u"t0", [] { return 99; }), 99);
}

} // namespace
