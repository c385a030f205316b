// A formatted text without the toolkit: paragraphs of runs, each run one character format. The
// grid's rich-text cells read it from RTF and draw it; the rich edit shows and edits it.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <string>
#include <vector>

enum TRichAlignment : std::uint8_t { raLeft, raCenter, raRight };

// The look of a run. Empty and zero values leave the choice to the place the text shows in
// (a cell's font and colours).
struct TRichFormat {
    std::string FontName; // "" for the place's font
    int HalfPoints = 0; // size in half points, 0 for the place's size
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    TColor Color = clNone; // an RGB colour, clNone for the place's text colour
    TColor Highlight = clNone; // the run's background, clNone for none

    bool operator==(const TRichFormat&) const = default;
};

// Text in UTF-8: '\t' is a tab and '\n' a line break inside the paragraph.
struct TRichRun {
    TRichFormat Format;
    std::string Text;

    bool operator==(const TRichRun&) const = default;
};

struct TRichParagraph {
    TRichAlignment Alignment = raLeft;
    std::vector<TRichRun> Runs;

    bool operator==(const TRichParagraph&) const = default;
};

// A document read from a text has at least one paragraph, its runs are never empty, and no run
// has the format of the run before it; documents built otherwise compare by their parts.
struct TRichDocument {
    std::vector<TRichParagraph> Paragraphs;

    // The text without its formats: paragraphs end in CR LF (the last one in nothing), and so
    // do line breaks; tabs stay.
    std::string PlainText() const
    {
        std::string out;
        for (std::size_t p = 0; p < Paragraphs.size(); ++p) {
            if (p > 0)
                out += "\r\n";
            for (const TRichRun& run : Paragraphs[p].Runs) {
                for (char c : run.Text) {
                    if (c == '\n')
                        out += "\r\n";
                    else
                        out += c;
                }
            }
        }
        return out;
    }

    bool operator==(const TRichDocument&) const = default;
};
