// The action bar's entries: measured and painted side by side, clicked to drop down or run.
#include "platform/TActionBar.h"

#include "platform/TAction.h"

namespace {

// Drops each "&" that has a following character and keeps that character, so "&File" shows as
// "File" and "A&&B" as "A&B"; a trailing "&" stays.
std::string shownCaption(const std::string& caption)
{
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

// An entry with an action and no caption of its own shows the action's caption; any caption set on
// the entry itself wins.
std::string entryCaption(const TMenuItem& item)
{
    return item.Action() && item.Caption().empty() ? item.Action()->Caption() : item.Caption();
}

// Pixels of space on each side of a caption, so an entry is its text width plus 14.
constexpr int Padding = 7;

} // namespace

TActionMainMenuBar::TActionMainMenuBar(TComponent* owner)
    : TCustomControl(owner)
    , m_items(std::make_unique<TMenuItem>(nullptr))
{
    SetBounds(0, 0, 150, 24);
    SetAlign(alTop);
}

TActionMainMenuBar::~TActionMainMenuBar()
{
    Destroying();
    DestroyHandle();
}

void TActionMainMenuBar::SetEdgeBorders(bool value)
{
    m_edgeBorders = value;
    Invalidate();
}

// Entries are laid left to right from x = 2, each as wide as its shown caption plus both paddings,
// and inset 2 pixels from top and bottom; every call measures all entries up to index again. With
// caption widths 30 and 40, entry 0 spans 2 to 46 and entry 1 spans 46 to 100.
TRect TActionMainMenuBar::ItemRect(int index)
{
    // An index out of range gets an empty rectangle.
    if (index < 0 || index >= m_items->Count())
        return {};
    int left = 2;
    for (int i = 0;; ++i) {
        const int width
            = Canvas().TextWidth(shownCaption(entryCaption(*m_items->Items(i)))) + 2 * Padding;
        if (i == index)
            return { left, 2, left + width, ClientHeight() - 2 };
        left += width;
    }
}

// Returns -1 when the point is over no visible entry; ClickItem ignores that index.
int TActionMainMenuBar::IndexOfItemAt(TPoint p)
{
    for (int i = 0; i < m_items->Count(); ++i)
        if (m_items->Items(i)->Visible() && ItemRect(i).Contains(p))
            return i;
    return -1;
}

void TActionMainMenuBar::ClickItem(int index)
{
    if (index < 0 || index >= m_items->Count())
        return;
    TMenuItem* entry = m_items->Items(index);
    // An entry without children runs its action, or its own Click when it has none, and opens no
    // menu.
    if (entry->Count() == 0) {
        if (TAction* action = entry->Action())
            action->Execute();
        else
            entry->Click();
        return;
    }
    // The drop-down is rebuilt on every click from the entry's direct children, copying only their
    // action and caption; the previous one is freed first.
    delete m_dropDown;
    m_dropDown = new TPopupMenu(this);
    for (int i = 0; i < entry->Count(); ++i) {
        TMenuItem* source = entry->Items(i);
        auto* item = new TMenuItem(m_dropDown);
        if (source->Action())
            item->SetAction(source->Action());
        item->SetCaption(source->Caption());
        m_dropDown->Items()->Add(item);
    }
    const TRect r = ItemRect(index);
    // The menu opens at the entry's bottom-left corner, turned into screen coordinates.
    const TPoint at = ClientToScreen({ r.Left, r.Bottom });
    m_dropDown->Popup(at.X, at.Y);
}

void TActionMainMenuBar::Paint()
{
    TCanvas& canvas = Canvas();
    canvas.Brush().SetColor(Color());
    canvas.FillRect(ClientRect());
    // A one-pixel frame over the filled background: highlight along top and left, shadow along
    // bottom and right.
    if (m_edgeBorders) {
        const int w = ClientWidth();
        const int h = ClientHeight();
        canvas.Brush().SetColor(clBtnHighlight);
        canvas.FillRect({ 0, 0, w, 1 });
        canvas.FillRect({ 0, 0, 1, h });
        canvas.Brush().SetColor(clBtnShadow);
        canvas.FillRect({ 0, h - 1, w, h });
        canvas.FillRect({ w - 1, 0, w, h });
    }
    // A clear brush keeps TextOut from filling behind each caption; solid is restored at the end
    // for later painting.
    canvas.Brush().SetStyle(bsClear);
    for (int i = 0; i < m_items->Count(); ++i) {
        const TMenuItem* entry = m_items->Items(i);
        if (!entry->Visible())
            continue;
        const TRect r = ItemRect(i);
        // An action's enabled state overrides the entry's own.
        const bool enabled = entry->Action() ? entry->Action()->Enabled() : entry->Enabled();
        canvas.Font().SetColor(enabled ? clBtnText : clGrayText);
        const std::string text = shownCaption(entryCaption(*entry));
        // Vertically centred in the entry's rectangle, one padding in from its left edge.
        canvas.TextOut(r.Left + Padding, r.Top + (r.Height() - canvas.TextHeight(text)) / 2, text);
    }
    canvas.Brush().SetStyle(bsSolid);
}

void TActionMainMenuBar::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // The base handler runs first; only a left-button release clicks an entry.
    TCustomControl::MouseUp(button, shift, x, y);
    if (button == mbLeft)
        ClickItem(IndexOfItemAt({ x, y }));
}
