// The cell markup engine: lays a markup out into lines of placed pieces, draws them, and
// answers what lies under a point. Measuring and hit testing use the layout alone, so they
// cannot drift from the drawing. It keeps no state between calls.
#pragma once

#include "grid/HTMLPictureSource.h"
#include "platform/TCanvas.h"
#include "platform/TImageList.h"
#include "platform/Types.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What one call is asked to do.
struct DrawHTMLTextInput {
    std::string_view HTML;
    TRect Rect;
    const TImageList* Images = nullptr; // for "IDX:" pictures
    TPoint HitPoint { -1, -1 }; // the point to test
    int FocusLink = -1; // anchor drawn with a focus rectangle (anchors count from 0), -1 none
    int HoverLink = -1; // hovered anchor, -1 none
    int ShadowOffset = 1;
    bool MeasureOnly = false; // lay out and hit-test, draw nothing
    bool Selected = false; // anchor, FONT and blink colours are not applied
    bool BlinkOff = false; // the phase in which blinking text keeps its own colour
    bool HoverUnderlineOnly = false; // only the hovered anchor is underlined
    bool WordWrap = false; // break lines at blanks; off: one line per break tag
    bool EndEllipsis = true; // without word wrap, shorten a run that passes the right edge
    TColor AnchorColor = clBlue;
    TColor HoverColor = clNone; // brush of the hovered anchor; clNone keeps the brush
    TColor HoverFontColor = clNone; // font colour of the hovered anchor; clNone keeps it
    TColor ShadowColor = clGray;
    TColor BlinkColor = clRed;
    HTMLPictureSource* Pictures = nullptr; // named and addressed pictures; none when null
};

// What the grid needs back.
struct DrawHTMLTextResult {
    bool OnAnchor = false; // the point lies on an anchor's word or on a control
    std::string AnchorText; // HREF of that anchor
    TRect AnchorRect; // the whole anchor's box
    std::string PlainText; // every run's decoded text, hidden text included; breaks as CR LF
    int AnchorCount = 0;
    TSize Needed; // the laid-out extent from the rectangle's top-left
    TRect FocusRect; // the focused anchor's box
    // The control under the point, when there is one.
    std::string ControlID;
    std::string ControlType;
    std::string ControlValue;
    TRect ControlRect;
};

enum class HTMLPieceKind {
    Text, // a run, a word, or a list bullet
    Image,
    Control,
    Rule, // the line under HR
    Fill, // a paragraph's background behind a line
};

// One placed thing, in canvas coordinates.
struct HTMLPiece {
    HTMLPieceKind Kind = HTMLPieceKind::Text;
    TRect Box;
    std::string Text; // shown text; a control's value
    TFont Font; // with colour, style and orientation
    TColor Background = clNone; // filled behind a text; a fill's or rule's colour
    TPoint Origin; // where turned text starts, relative to Box's top-left
    bool Shadow = false;
    bool ErrorMark = false;
    int Anchor = -1;
    int Line = 0;
    // Pictures: one of an image list's images, or a bitmap drawn stretched into Box.
    int ImageIndex = -1;
    const TBitmap* Picture = nullptr;
    // Controls: TYPE upper-cased and ID.
    std::string ControlType;
    std::string ControlID;
};

struct HTMLLine {
    int Top = 0;
    int Height = 0; // with the extra room of raised and lowered text
    int Width = 0; // from the line's start, indent included
};

struct HTMLLayout {
    std::vector<HTMLLine> Lines;
    std::vector<HTMLPiece> Pieces; // in drawing order, lines one after another
    std::vector<std::string> Anchors; // HREF of each anchor
    std::vector<TRect> AnchorRects; // union of each anchor's pieces (empty when not shown)
    std::string PlainText;
    TSize Needed;
    TRect Rect;
    TColor BodyColor = clNone;
    const TBitmap* BodyPicture = nullptr;
    std::vector<std::unique_ptr<TBitmap>> OwnedPictures; // the desktop's file icons
};

// Lays the markup out with the canvas's font as the base font. The canvas's font and brush are
// as they were afterwards. Never raises for any markup.
HTMLLayout LayoutHTML(TCanvas& canvas, const DrawHTMLTextInput& input);
// Draws a layout, clipped to its rectangle.
void DrawHTMLLayout(TCanvas& canvas, const HTMLLayout& layout, const DrawHTMLTextInput& input);
// Fills the hit-test outputs of result from the layout.
void HitTestHTML(const HTMLLayout& layout, TPoint point, DrawHTMLTextResult& result);

// Lays out, hit-tests and (unless measuring only) draws. Returns the outputs; OnAnchor is the
// entry's answer. Never raises for any markup.
DrawHTMLTextResult DrawHTMLText(TCanvas& canvas, const DrawHTMLTextInput& input);
