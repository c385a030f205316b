// The edRichEdit editor: the layer's rich edit with RTF for its text, over one cell at a time.
#include "grid/TCellRichEdit.h"

#include "grid/Rtf.h"
#include "grid/TCellGrid.h"
#include "platform/Messages.h"

namespace grid {

TCellRichEdit::TCellRichEdit(TCellGrid& grid)
    : TRichEdit(&grid)
    , m_grid(grid)
{
    SetVisible(false);
    SetEnabled(false);
    // It stands in the cell: no frame, no scroll bars, the text about where the cell shows it.
    SetBorderStyle(bsNone);
    SetScrollBars(false);
    SetTextMargin(2);
    SetParent(&grid);
    OnResizeRequest = [this](TObject&, int height) { resizeRequested(height); };
    OnSelectionChange = [this](TObject&) { selectionChanged(); };
}

std::string TCellRichEdit::RichText() const
{
    return WriteRtf(Document());
}

void TCellRichEdit::SetRichText(std::string_view text)
{
    if (IsRichCellText(text, false)) {
        SetDocument(ReadRtf(text));
        return;
    }
    TRichParagraph paragraph;
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        plain += text[i] == '\r' ? '\n' : text[i];
    }
    if (!plain.empty())
        paragraph.Runs.push_back({ {}, std::move(plain) });
    SetDocument(TRichDocument { { std::move(paragraph) } });
}

void TCellRichEdit::WndProc(TMessage& message)
{
    TRichEdit::WndProc(message);
    // Focus gone to another control of the program ends the edit; Close, which hides the edit,
    // has already marked it closed when its own move of the focus arrives here.
    if (message.Msg == WM_KILLFOCUS && live() && message.WParam != 0)
        m_grid.EndControlEdit();
}

void TCellRichEdit::KeyDown(WORD& key, TShiftState shift)
{
    TRichEdit::KeyDown(key, shift);
    if (!live() || key == 0)
        return;
    const WORD pressed = key;
    switch (pressed) {
    case VK_RETURN:
        if (shift.Contains(ssCtrl)) {
            key = 0;
            SetSelText("\n");
            return;
        }
        if (m_grid.Navigation.LineFeedOnEnter)
            return;
        break;
    case VK_ESCAPE:
        m_cancelled = true;
        break;
    case VK_TAB:
        break;
    case VK_UP:
        if (shift.Contains(ssShift) || !CaretOnFirstLine())
            return;
        break;
    case VK_DOWN:
        if (shift.Contains(ssShift) || !CaretOnLastLine())
            return;
        break;
    default:
        return;
    }
    key = 0;
    m_grid.HandleEditorKey(pressed, shift);
}

bool TCellRichEdit::live() const noexcept
{
    // The grid's children go after the grid's own state: an edit still open then ends nothing.
    return m_open && !m_grid.ComponentState().Contains(csDestroying);
}

void TCellRichEdit::resizeRequested(int height)
{
    if (!live() || !m_grid.SizeWhileTyping.Height || !m_grid.Multilinecells)
        return;
    // The edit stands one pixel inside the cell's bottom edge.
    const int rowHeight = height + 1;
    if (rowHeight <= m_grid.RowHeights(m_row) || Top() + height > m_grid.ClientHeight())
        return;
    m_grid.SetRowHeights(m_row, rowHeight);
    SetHeight(height);
}

void TCellRichEdit::selectionChanged()
{
    if (live() && m_grid.OnRichEditSelectionChange)
        m_grid.OnRichEditSelectionChange(*this);
}

void TCellRichEdit::Road::Open(const CellEditorPlace& place, const std::string& cellText)
{
    TCellRichEdit& edit = m_edit;
    edit.m_open = false;
    edit.m_cancelled = false;
    edit.m_row = place.row;
    edit.SetWordWrap(edit.m_grid.WordWrap() || edit.m_grid.Multilinecells);
    edit.SetBounds(place.rect.Left, place.rect.Top, place.rect.Width(), place.rect.Height());
    edit.SetColor(place.color);
    edit.Font().Assign(place.font);
    edit.SetEnabled(true);
    edit.SetVisible(true);
    edit.SetRichText(cellText);
    edit.m_openedText = cellText;
    edit.m_openedDocument = edit.Document();
    edit.m_open = true;
    // A cell whose text already needs more room than its row grows it now.
    edit.resizeRequested(edit.ContentHeight());
}

std::optional<std::string> TCellRichEdit::Road::Text() const
{
    if (m_edit.m_cancelled)
        return std::nullopt;
    if (m_edit.Document() == m_edit.m_openedDocument)
        return m_edit.m_openedText;
    return m_edit.RichText();
}

void TCellRichEdit::Road::Close()
{
    m_edit.m_open = false;
    m_edit.SetVisible(false);
    m_edit.SetEnabled(false);
}

} // namespace grid
