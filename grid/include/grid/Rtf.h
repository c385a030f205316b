// Rich-text cells: the part of RTF that a cell's formatted text uses, read into a TRichDocument
// and written back.
//
// Read: groups, the font table (\fonttbl, \f, \deff) and colour table (\colortbl, \red, \green,
// \blue); character formats \b \i \ul \ulnone \strike \plain \f \fs \cf \highlight; paragraphs
// \pard \ql \qc \qr \par, and \line and \tab as characters; table cells (\cell, \nestcell) as
// tabs between the texts of a row and rows (\row, \nestrow) as paragraph ends; \'hh in the code
// page of the font's \fcharset, else of the document's \ansicpg (1252 where the system does not
// know it), two-byte characters included; \u with \uc, escaped braces and backslashes, and the
// usual named characters (\~, \emdash, \lquote, ...). Raw bytes above 0x7F are UTF-8 where they
// form it, else bytes of that code page.
// Everything else is skipped: unknown control words, ignorable destinations ({\*...}, but for
// the \nestrow in a nested row's properties), the destinations that hold no cell text
// (\stylesheet, \info, \pict, \header, \nonesttables, ...) with all their groups, and \bin
// payloads. Reading ends where the group the text opens with closes.
//
// Groups nest at most RtfMaxDepth deep, counting the outer one: a group that would go deeper is
// skipped whole, text included. The reader keeps its groups in a bounded array and never
// recurses, and it takes each byte once, so any input reads in time linear in its size.
#pragma once

#include "platform/RichDocument.h"

#include <string>
#include <string_view>

constexpr int RtfMaxDepth = 100;
// Sizes are kept within 1..RtfMaxHalfPoints half points; font names to RtfMaxFontName bytes.
constexpr int RtfMaxHalfPoints = 3276;
constexpr std::size_t RtfMaxFontName = 64;

TRichDocument ReadRtf(std::string_view rtf);
// The document as RTF that ReadRtf gives back unchanged: fonts and colours in tables in the
// order they are first used, each run in a group of its own. The same document always gives the
// same bytes.
std::string WriteRtf(const TRichDocument& document);
// ReadRtf(rtf).PlainText().
std::string RtfPlainText(std::string_view rtf);
// Whether a cell shows its text as rich text (CellTextKind 2), cheaply for other texts.
bool IsRichCellText(std::string_view text, bool htmlEnabled);
