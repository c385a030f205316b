// The string tree's in-place editor: the link's calls, the editor's keys and focus, and its size.
#include "treeview/TStringEditLink.h"

#include "platform/Messages.h"
#include "platform/Strings.h"
#include "treeview/TStringTree.h"

#include <algorithm>

namespace treeview {

namespace {

// The narrowest editor, so that a very narrow cell can still be typed in.
constexpr int MinEditWidth = 30;

} // namespace

// ---------------------------------------------------------------------------------------------
// TTreeEdit

TTreeEdit::TTreeEdit(TCustomStringTree& tree, TStringEditLink& link)
    : TInplaceEdit(&tree)
    , m_owner(&link)
    , m_tree(tree)
{
    SetVisible(false);
}

TTreeEdit::~TTreeEdit()
{
    if (m_owner)
        m_owner->m_edit = nullptr;
    m_owner = nullptr;
}

void TTreeEdit::Release()
{
    if (HandleAllocated() && PostMessage(Handle(), CM_RELEASE))
        return;
    delete this;
}

bool TTreeEdit::multiLineNode() const
{
    return m_owner && m_owner->m_node && (m_owner->m_node->States & vsMultiline);
}

void TTreeEdit::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_RELEASE:
        delete this;
        return;
    case WM_GETDLGCODE:
        TInplaceEdit::WndProc(message);
        message.Result |= DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
        return;
    case WM_CHAR:
        // Tab and Escape type nothing here.
        if (message.WParam == 9 || message.WParam == 27)
            return;
        break;
    case CM_EXIT: {
        TInplaceEdit::WndProc(message);
        // Another control of the form took the focus. A focus that went to another program or
        // to a popup comes back, and leaves the edit as it is.
        std::shared_ptr<TStringEditLink> link = m_link;
        if (link && !link->Stopped()) {
            if (m_tree.StringOptions().Contains(toAutoAcceptEditChange))
                m_tree.EndEditNode();
            else
                m_tree.CancelEditNode();
        }
        return;
    }
    case WM_DESTROY:
        // An editor going away while its edit runs keeps what was typed when changes are
        // accepted.
        if (std::shared_ptr<TStringEditLink> link = std::move(m_link); link && !link->Stopped()) {
            if (m_tree.StringOptions().Contains(toAutoAcceptEditChange) && m_modified)
                m_tree.SetText(link->m_node, link->m_column, Utf8ToUtf16(Text()));
        }
        break;
    default:
        break;
    }
    TInplaceEdit::WndProc(message);
}

void TTreeEdit::KeyDown(WORD& key, TShiftState shift)
{
    const bool multiLine = multiLineNode();
    switch (key) {
    case VK_RETURN:
        if (multiLine && !shift.Contains(ssCtrl))
            break;
        key = 0;
        if (m_owner && m_owner->m_node)
            m_tree.InvalidateNode(m_owner->m_node);
        m_tree.EndEditNode();
        m_tree.SetFocus();
        return;
    case VK_ESCAPE:
        key = 0;
        m_tree.CancelEditNode();
        m_tree.SetFocus();
        return;
    case VK_UP:
        if (!multiLine)
            key = VK_LEFT;
        break;
    case VK_DOWN:
        if (!multiLine)
            key = VK_RIGHT;
        break;
    default:
        break;
    }
    TInplaceEdit::KeyDown(key, shift);
}

void TTreeEdit::Change()
{
    m_modified = true;
    TInplaceEdit::Change();
    if (!m_tree.TreeOptions().MiscOptions().Contains(toGridExtensions) && !multiLineNode())
        sizeToText();
}

void TTreeEdit::sizeToText()
{
    if (!m_owner || !HandleAllocated())
        return;
    Canvas().Font().Assign(Font());
    const int width = Canvas().TextWidth(Utf8ToUtf16(Text())) + 2 * m_tree.TextMargin();
    TRect r = m_owner->m_textBounds;
    // A narrower editor leaves part of the cell to be painted again.
    if (r.Width() > width && m_owner->m_node)
        m_tree.InvalidateNode(m_owner->m_node);
    if (m_owner->RightAligned())
        r.Left = r.Right - width;
    else
        r.Right = r.Left + width;
    m_owner->SetBounds(r);
}

// ---------------------------------------------------------------------------------------------
// TStringEditLink

TStringEditLink::~TStringEditLink()
{
    if (TTreeEdit* edit = std::exchange(m_edit, nullptr)) {
        edit->m_owner = nullptr;
        edit->m_link.reset();
        edit->Release();
    }
}

void TStringEditLink::dropEditLink()
{
    // The edit's reference may be the last: the caller keeps the link alive meanwhile.
    std::shared_ptr<TStringEditLink> keep = shared_from_this();
    if (m_edit)
        m_edit->m_link.reset();
}

bool TStringEditLink::BeginEdit()
{
    if (m_stopped || !m_edit)
        return false;
    m_edit->Show();
    m_edit->SelectAll();
    m_edit->SetFocus();
    return true;
}

bool TStringEditLink::CancelEdit()
{
    if (m_stopped)
        return true;
    m_stopped = true;
    if (m_edit)
        m_edit->Hide();
    if (m_tree && m_tree->TreeStates().ContainsAny({ tsEditing, tsEditPending }))
        m_tree->CancelEditNode();
    dropEditLink();
    return true;
}

bool TStringEditLink::EndEdit()
{
    if (m_stopped)
        return true;
    m_stopped = true;
    if (m_edit && m_edit->Modified() && m_tree)
        m_tree->SetText(m_node, m_column, Utf8ToUtf16(m_edit->Text()));
    if (m_edit)
        m_edit->Hide();
    dropEditLink();
    return true;
}

bool TStringEditLink::PrepareEdit(TBaseTree& tree, PTreeNode node, TColumnIndex column)
{
    auto* stringTree = dynamic_cast<TCustomStringTree*>(&tree);
    if (m_stopped || !stringTree || !tree.HandleAllocated())
        return false;
    m_tree = stringTree;
    m_node = node;
    m_column = column;
    TFont font;
    TRect r;
    std::u16string text;
    stringTree->GetTextInfo(node, column, font, r, text);
    font.SetColor(clWindowText);

    if (!m_edit)
        m_edit = new TTreeEdit(*stringTree, *this);
    m_edit->m_link = shared_from_this();
    m_edit->SetParent(stringTree);
    m_edit->HandleNeeded();
    m_edit->SetFont(font);
    const bool multiLine = node->States & vsMultiline;
    m_edit->SetMultiLine(multiLine);
    m_edit->SetWordWrap(multiLine);
    m_edit->SetText(Utf16ToUtf8(text));
    m_edit->SetModified(false);

    const TTreeColumns& columns = stringTree->Header().Columns();
    const bool ownColumn = stringTree->UseColumns() && columns.IsValidColumn(column);
    m_alignment = ownColumn ? columns[column].Alignment() : stringTree->Alignment();
    const TBiDiMode bidi = ownColumn ? columns[column].BiDiMode() : stringTree->BiDiMode();
    // Right to left a cell is drawn mirrored: its left-justified text lies at the right.
    if (bidi != bdLeftToRight && m_alignment != taCenter)
        m_alignment = m_alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    m_edit->SetRightAligned(m_alignment == taRightJustify);
    return true;
}

TRect TStringEditLink::GetBounds() const
{
    return m_edit ? m_edit->BoundsRect() : TRect {};
}

void TStringEditLink::ProcessMessage(TMessage& message)
{
    if (m_edit)
        m_edit->WndProc(message);
}

void TStringEditLink::SetBounds(TRect r)
{
    if (m_stopped || !m_edit || !m_tree)
        return;
    m_textBounds = r;
    if (r.Width() < MinEditWidth) {
        if (m_alignment == taRightJustify)
            r.Left = r.Right - MinEditWidth;
        else
            r.Right = r.Left + MinEditWidth;
    }
    // The editor's text stands (2 - TextMargin) inside its edges, where the tree drew it; the
    // editor's margins cannot go below 0, so a wider text margin widens the editor instead.
    const int inset = 2 - m_tree->TextMargin();
    const int margin = std::max(0, inset);
    const int grow = std::max(0, -inset);
    r.Left -= grow;
    r.Right += grow;
    r.Right = std::min(r.Right, m_tree->ClientWidth());
    const bool multiLine = m_node && (m_node->States & vsMultiline);
    m_edit->MarginLeft = margin;
    m_edit->MarginRight = margin;
    // One line stands in the middle of the row, where the tree drew it; several start at the
    // top, inside the frame.
    m_edit->MarginTop = multiLine ? (m_tree->TreeStates().Contains(tsUseThemes) ? 3 : 2) : 0;
    m_edit->SetLayout(multiLine ? tlTop : tlCenter);
    m_edit->SetBoundsRect(r);
}

} // namespace treeview
