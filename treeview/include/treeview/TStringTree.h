// TCustomStringTree: a tree whose cells show Unicode texts asked of the owner, with the width of
// each node's main-column text cached inside the node. Drawing the texts belongs to painting;
// here are the texts, their measuring and the shortening of a text to a width.
#pragma once

#include "treeview/TBaseTree.h"
#include "treeview/TextMeasureCache.h"
#include "treeview/TreeExport.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCanvas;

namespace treeview {

class TCustomStringTree;

enum TVSTTextType : std::uint8_t { ttNormal, ttStatic };

using TVSTGetTextEvent = std::function<void(TCustomStringTree& Sender, PTreeNode Node,
    TColumnIndex Column, TVSTTextType TextType, std::u16string& CellText)>;
using TVSTNewTextEvent = std::function<void(
    TCustomStringTree& Sender, PTreeNode Node, TColumnIndex Column, const std::u16string& NewText)>;
using TTreePaintText = std::function<void(TCustomStringTree& Sender, TCanvas* TargetCanvas,
    PTreeNode Node, TColumnIndex Column, TVSTTextType TextType)>;
using TVSTShortenStringEvent = std::function<void(TCustomStringTree& Sender, TCanvas* TargetCanvas,
    PTreeNode Node, TColumnIndex Column, const std::u16string& S, int TextSpace, bool RightToLeft,
    std::u16string& Result, bool& Done)>;
using TVSTGetHintEvent = std::function<void(TCustomStringTree& Sender, PTreeNode Node,
    TColumnIndex Column, TTreeTooltipLineBreakStyle& LineBreakStyle, std::u16string& HintText)>;
using TTreeIncrementalSearchEvent = std::function<void(
    TCustomStringTree& Sender, PTreeNode Node, const std::u16string& SearchText, int& Result)>;

// Texts come from OnGetText (preset DefaultText); OnNewText receives edited or loaded texts.
// Main thread only, like the base tree.
class TCustomStringTree : public TBaseTree {
public:
    explicit TCustomStringTree(TComponent* owner = nullptr);
    explicit TCustomStringTree(ITreeHost* host);
    // Ends a running edit first, while the tree still takes its text.
    ~TCustomStringTree() override;

    // -- Exports (TreeExport.h): the nodes source selects in tree order, over the visible
    // columns in position order, with the texts (and, for HTML and RTF, the fonts) painting
    // would show. Text and CSV lines indent the main column by level separators.
    std::string ContentToText(TVSTTextSourceType source, char16_t separator);
    std::u16string ContentToUnicode(TVSTTextSourceType source, char16_t separator);
    // The style sheet and table, as the "HTML Format" fragment (WrapCfHtml).
    std::string ContentToHTML(TVSTTextSourceType source, const std::u16string& caption = {});
    std::string ContentToRTF(TVSTTextSourceType source);
    bool InheritsFromClass(std::string_view name) const override;

    // The cell text: DefaultText unless OnGetText answers another. Initialises the node.
    std::u16string Text(PTreeNode node, TColumnIndex column);
    // Hands an edited text to the owner (OnNewText).
    void SetText(PTreeNode node, TColumnIndex column, const std::u16string& value);
    // Each text from the top-level ancestor down to node, each followed by the delimiter; the
    // delimiter alone for nullptr and the root.
    std::u16string Path(
        PTreeNode node, TColumnIndex column, TVSTTextType textType, char16_t delimiter);

    const std::u16string& DefaultText() const noexcept { return m_defaultText; }
    void SetDefaultText(const std::u16string& value);

    TTreeStringOptions StringOptions() const noexcept { return m_stringOptions; }
    void SetStringOptions(TTreeStringOptions value) noexcept { m_stringOptions = value; }

    TRect InvalidateNode(PTreeNode node) override;
    void ReinitNode(PTreeNode node, bool recursive) override;
    // The tree font changed: every cached width is measured again when next needed.
    void FontChanged() override;

    // 0 for an empty text, else both text margins and the measured text, after OnPaintText.
    virtual int CalculateTextWidth(
        TCanvas* canvas, PTreeNode node, TColumnIndex column, const std::u16string& text);
    // 0 when the text matches (begins with text), otherwise not 0.
    using TBaseTree::DoIncrementalSearch;
    int DoIncrementalSearch(PTreeNode node, const std::u16string& text) override;
    // The text fitted to width through OnShortenString or the built-in shortening.
    virtual std::u16string DoShortenString(TCanvas* canvas, PTreeNode node, TColumnIndex column,
        const std::u16string& s, int width, bool rightToLeft, int ellipsisWidth = 0);
    // OnGetCellIsEmpty when there is one, else true when the cell shows no text.
    bool ColumnIsEmpty(PTreeNode node, TColumnIndex column) override;

    // -- Editing (TStringEditLink)
    // The tree font after OnPaintText, the cell text, and its text rectangle narrowed to one
    // line of the font, in the middle of the row.
    void GetTextInfo(
        PTreeNode node, TColumnIndex column, TFont& font, TRect& r, std::u16string& text) override;

    TVSTGetTextEvent OnGetText;
    TVSTNewTextEvent OnNewText;
    TTreePaintText OnPaintText;
    TVSTShortenStringEvent OnShortenString;
    TTreeIncrementalSearchEvent OnIncrementalSearch;
    // The hint of a cell under hmHint and hmHintAndDefault; without it the cell's text is the
    // hint.
    TVSTGetHintEvent OnGetHint;

protected:
    // After the base: text and Unicode text (tab-separated), CSV, HTML (the document of the
    // "HTML Format" block) and both RTF names, from the cut or copy set or the selection.
    std::optional<std::vector<std::uint8_t>> RenderOLEData(
        TClipFormat format, bool forClipboard) override;

    // OnCreateEditor's link, else the tree's own TStringEditLink.
    std::shared_ptr<ITreeEditLink> DoCreateEditor(PTreeNode node, TColumnIndex column) override;
    virtual void DoGetText(
        PTreeNode node, TColumnIndex column, TVSTTextType textType, std::u16string& text);
    virtual void DoNewText(PTreeNode node, TColumnIndex column, const std::u16string& text);
    virtual void DoPaintText(
        PTreeNode node, TCanvas* canvas, TColumnIndex column, TVSTTextType textType);
    // The text's width in pixels on canvas; without a canvas (no window yet) nothing is measured.
    virtual int DoTextMeasuring(
        TCanvas* canvas, PTreeNode node, TColumnIndex column, std::u16string_view text);
    int DoGetNodeWidth(PTreeNode node, TColumnIndex column, TCanvas* canvas = nullptr) override;
    // The tree's canvas with the tree's font, for measuring; nullptr while the program runs
    // without a GUI.
    virtual TCanvas* TreeCanvas();
    // Every cached width goes: a node caches its main column's text.
    void MainColumnChanged() override;

    // -- Painting texts
    // The cell's text (and the static text after it) in the cell's content rectangle.
    void DoPaintNode(TTreePaintInfo& paintInfo) override;

    // -- Hints: OnGetHint or the cell text; the cell text for tooltips.
    std::u16string DoGetNodeHint(
        PTreeNode node, TColumnIndex column, TTreeTooltipLineBreakStyle& lineBreakStyle) override;
    std::u16string DoGetNodeTooltip(
        PTreeNode node, TColumnIndex column, TTreeTooltipLineBreakStyle& lineBreakStyle) override;
    // The tree font as OnPaintText leaves it for the cell, as its width was measured.
    TFont GetTooltipFont(PTreeNode node, TColumnIndex column) override;
    virtual void PaintNormalText(TTreePaintInfo& paintInfo, UINT drawFormat, std::u16string text);
    virtual void PaintStaticText(
        const TTreePaintInfo& paintInfo, UINT drawFormat, const std::u16string& text);
    virtual void DoTextDrawing(
        TTreePaintInfo& paintInfo, const std::u16string& text, TRect cellRect, UINT drawFormat);

    // Adds the caption chunk under toSaveCaptions; reads it back through DoNewText.
    void WriteChunks(TStream& stream, PTreeNode node) override;
    bool ReadChunk(TStream& stream, std::uint32_t version, PTreeNode node, int chunkType,
        int chunkSize) override;

    // The cached main-column width (0: not measured).
    std::uint32_t& cachedWidth(PTreeNode node) const noexcept
    {
        return *reinterpret_cast<std::uint32_t*>(
            reinterpret_cast<std::byte*>(node) + m_textWidthOffset);
    }
    void resetCachedWidths() noexcept;

private:
    TNodeArray exportNodes(TVSTTextSourceType source);
    // What the exports write; withFonts asks OnPaintText for each cell's font.
    ExportTable gatherExport(TVSTTextSourceType source, bool withFonts);

    std::u16string m_defaultText = u"Node";
    std::uint32_t m_textWidthOffset;
    TTreeStringOptions m_stringOptions = DefaultStringOptions;
    // Widths of cell texts and their parts, kept between frames.
    TextMeasureCache m_measureCache;
    // Caption chunks are put together and taken apart here, to spare an allocation per node.
    std::vector<std::uint8_t> m_streamBuffer;
};

class TStringTree : public TCustomStringTree {
public:
    using TCustomStringTree::TCustomStringTree;
};

} // namespace treeview
