// The tab strip (measured, painted and clicked in the window's top edge) and the two controls on
// it: tabs with the caller's objects, and pages.
#include "platform/TTabControl.h"

#include "platform/Exceptions.h"

#include <algorithm>

namespace {

// The caption as shown: "&" marks the next letter, "&&" is one "&".
std::string shownCaption(const std::string& caption)
{
    // An '&' followed by a character is dropped, and that character is kept, so "a&&b&" is shown
    // as "a&b&". A trailing lone '&' stays.
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        out += caption[i];
    }
    return out;
}

// StripLeft is the x position of the first tab, and TextPadding is the space on each side of a
// caption.
constexpr int StripLeft = 2;
constexpr int TextPadding = 7;

} // namespace

// ---- TCustomTabControl

TCustomTabControl::TCustomTabControl(TComponent* owner)
    : TCustomControl(owner)
{
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

int TCustomTabControl::TabHeight()
{
    // The tab height is the height of a sample text plus 8 pixels.
    return Canvas().TextHeight(std::string_view("Xy")) + 8;
}

TRect TCustomTabControl::TabRect(int index)
{
    // An index out of range gives an empty rectangle, which no point is inside.
    if (index < 0 || index >= TabCount())
        return {};
    int left = StripLeft;
    // Each call measures every earlier caption. For example, with caption widths 30 and 40, tab 0
    // spans 2 to 46 and tab 1 spans 46 to 100. If tab 1 is selected, it becomes {44, 0, 102,
    // height}.
    for (int i = 0; i < index; ++i)
        left += Canvas().TextWidth(shownCaption(TabCaption(i))) + 2 * TextPadding;
    const int width = Canvas().TextWidth(shownCaption(TabCaption(index))) + 2 * TextPadding;
    // The selected tab stands a little higher and wider than the others.
    if (index == m_tabIndex)
        return { left - 2, 0, left + width + 2, TabHeight() };
    return { left, 2, left + width, TabHeight() };
}

int TCustomTabControl::IndexOfTabAt(TPoint windowPoint)
{
    // The selected tab overlaps its neighbours: it is asked first.
    if (m_tabIndex >= 0 && TabRect(m_tabIndex).Contains(windowPoint))
        return m_tabIndex;
    // The remaining tabs are then tried in order.
    for (int i = 0; i < TabCount(); ++i)
        if (TabRect(i).Contains(windowPoint))
            return i;
    return -1;
}

void TCustomTabControl::SelectTab(int index)
{
    // Selecting the tab that is already selected does nothing. This never fires Change; only a
    // click does.
    if (index == m_tabIndex)
        return;
    m_tabIndex = index;
    TabsChanged();
}

void TCustomTabControl::TabsChanged()
{
    // This keeps the selection in range after tabs are removed. With no tabs, it becomes -1.
    if (m_tabIndex >= TabCount())
        m_tabIndex = TabCount() - 1;
    // The strip lies in the non-client frame, so the frame is invalidated, and only if the window
    // exists.
    if (HandleAllocated())
        InvalidateFrame();
}

void TCustomTabControl::paintStrip(TCanvas& canvas)
{
    const int height = TabHeight();
    canvas.Brush().SetColor(Color());
    canvas.FillRect({ 0, 0, Width(), height });
    canvas.Brush().SetColor(clBtnHighlight);
    // A highlight line runs along the bottom row of the strip.
    canvas.FillRect({ 0, height - 1, Width(), height });
    canvas.Font().Assign(Font());
    auto drawTab = [&](int i) {
        const TRect r = TabRect(i);
        const bool selected = i == m_tabIndex;
        canvas.Brush().SetColor(Color());
        // The selected tab fills down over the highlight line so that it joins the page below. The
        // other tabs stop one pixel above it.
        canvas.FillRect({ r.Left, r.Top, r.Right, selected ? height : height - 1 });
        canvas.Brush().SetColor(clBtnHighlight);
        // Each tab gets a highlight on its left and top edges and a shadow on its right edge.
        canvas.FillRect({ r.Left, r.Top + 1, r.Left + 1, height - (selected ? 0 : 1) });
        canvas.FillRect({ r.Left + 1, r.Top, r.Right - 1, r.Top + 1 });
        canvas.Brush().SetColor(clBtnShadow);
        canvas.FillRect({ r.Right - 1, r.Top + 1, r.Right, height - 1 });
        canvas.Brush().SetStyle(bsClear);
        // The selected caption moves right by 2 to match its rectangle, which is widened by 2 on
        // each side.
        canvas.TextOut(r.Left + TextPadding + (selected ? 2 : 0), r.Top + 3,
            std::string_view(shownCaption(TabCaption(i))));
        canvas.Brush().SetStyle(bsSolid);
    };
    // The selected tab is drawn last so that it covers its neighbours.
    for (int i = 0; i < TabCount(); ++i)
        if (i != m_tabIndex)
            drawTab(i);
    if (m_tabIndex >= 0)
        drawTab(m_tabIndex);
}

void TCustomTabControl::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCCALCSIZE:
        TCustomControl::WndProc(message);
        // The base handler sizes the window first; then the client top moves down by the tab
        // height. This is capped by the rectangle's height so the height cannot go negative.
        if (auto* rect = reinterpret_cast<TRect*>(message.LParam))
            rect->Top += std::min(TabHeight(), rect->Height());
        return;
    case WM_NCPAINT:
        TCustomControl::WndProc(message);
        if (auto* canvas = reinterpret_cast<TCanvas*>(message.WParam))
            paintStrip(*canvas);
        return;
    case WM_NCLBUTTONDOWN: {
        TCustomControl::WndProc(message);
        // The screen point is turned into window coordinates, which is how TabRect measures.
        const TPoint client = ScreenToClient(PointFromLParam(message.LParam));
        const TPoint offset = ClientOffset();
        const int index = IndexOfTabAt({ client.X + offset.X, client.Y + offset.Y });
        // Only a click on a different tab selects it and fires Change.
        if (index >= 0 && index != m_tabIndex) {
            SelectTab(index);
            Change();
        }
        return;
    }
    case CM_FONTCHANGED:
        TCustomControl::WndProc(message);
        // With a new font, the tab height changes, so the frame size is calculated again.
        if (HandleAllocated())
            FrameChanged();
        return;
    default:
        TCustomControl::WndProc(message);
        return;
    }
}

// ---- TTabControl

TTabControl::TTabControl(TComponent* owner)
    : TCustomTabControl(owner)
{
}

TTabControl::~TTabControl()
{
    Destroying();
    DestroyHandle();
}

const std::string& TTabControl::Caption(int index) const
{
    if (index < 0 || index >= Count())
        throw ERangeError();
    return m_tabs[static_cast<std::size_t>(index)].caption;
}

TObject* TTabControl::Objects(int index) const
{
    if (index < 0 || index >= Count())
        throw ERangeError();
    return m_tabs[static_cast<std::size_t>(index)].object;
}

void TTabControl::SetObjects(int index, TObject* object)
{
    if (index < 0 || index >= Count())
        throw ERangeError();
    // Changing the object does not repaint, since objects are never drawn.
    m_tabs[static_cast<std::size_t>(index)].object = object;
}

int TTabControl::AddTab(std::string caption, TObject* object)
{
    m_tabs.push_back({ std::move(caption), object });
    // The first tab added is selected automatically.
    if (TabIndex() < 0)
        SelectTab(0);
    TabsChanged();
    return Count() - 1;
}

void TTabControl::DeleteTab(int index)
{
    if (index < 0 || index >= Count())
        throw ERangeError();
    const int selected = TabIndex();
    m_tabs.erase(m_tabs.begin() + index);
    // Deleting the selected tab leaves no tab selected, and later tabs move down by one. For
    // example, with tab 3 selected, deleting tab 1 selects tab 2.
    if (selected == index)
        SelectTab(-1);
    else if (selected > index)
        SelectTab(selected - 1);
    TabsChanged();
}

void TTabControl::Clear()
{
    m_tabs.clear();
    SelectTab(-1);
    TabsChanged();
}

void TTabControl::SetTabIndex(int value)
{
    // A value of -1 means no tab is selected.
    if (value < -1 || value >= Count())
        throw ERangeError();
    SelectTab(value);
}

void TTabControl::Change()
{
    if (OnChange)
        OnChange(*this);
}

// ---- TTabSheet

TTabSheet::TTabSheet(TComponent* owner)
    : TCustomControl(owner)
{
    // A sheet stays hidden until its page control selects it.
    SetVisible(false);
}

TTabSheet::~TTabSheet()
{
    Destroying();
    // The sheet leaves its page control while it still exists, so the control's list never holds a
    // dangling page.
    if (m_pageControl)
        m_pageControl->removePage(this);
    DestroyHandle();
}

void TTabSheet::SetCaption(std::string value)
{
    m_caption = std::move(value);
    // A new caption changes the tab widths, so the strip is redrawn.
    if (m_pageControl)
        m_pageControl->TabsChanged();
}

void TTabSheet::SetPageControl(TPageControl* pageControl)
{
    if (pageControl == m_pageControl)
        return;
    // The sheet leaves its old control before it joins the new one, and it then fills the new
    // control's client area.
    if (m_pageControl)
        m_pageControl->removePage(this);
    m_pageControl = pageControl;
    SetParent(pageControl);
    if (pageControl) {
        SetAlign(alClient);
        pageControl->insertPage(this);
    }
}

// ---- TPageControl

TPageControl::TPageControl(TComponent* owner)
    : TCustomTabControl(owner)
{
}

TPageControl::~TPageControl()
{
    Destroying();
    // The pages are children and go with the window after this body; they must not call back.
    for (TTabSheet* page : m_pages)
        page->m_pageControl = nullptr;
    m_pages.clear();
    DestroyHandle();
}

TTabSheet* TPageControl::Pages(int index) const
{
    if (index < 0 || index >= PageCount())
        throw ERangeError();
    return m_pages[static_cast<std::size_t>(index)];
}

TTabSheet* TPageControl::ActivePage() const
{
    // This depends on TabIndex staying below PageCount, which TabsChanged keeps true.
    return TabIndex() >= 0 ? m_pages[static_cast<std::size_t>(TabIndex())] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    // A page not on this control clears the selection.
    SelectTab(it == m_pages.end() ? -1 : static_cast<int>(it - m_pages.begin()));
}

std::string TPageControl::TabCaption(int index) const
{
    // Pages throws ERangeError for a bad index.
    return Pages(index)->Caption();
}

// Every page except the selected one is hidden.
void TPageControl::SelectTab(int index)
{
    TCustomTabControl::SelectTab(index);
    for (int i = 0; i < PageCount(); ++i)
        m_pages[static_cast<std::size_t>(i)]->SetVisible(i == TabIndex());
}

void TPageControl::Change()
{
    if (OnChange)
        OnChange(*this);
}

void TPageControl::insertPage(TTabSheet* page)
{
    m_pages.push_back(page);
    // The first page becomes selected and shown; pages added later start hidden.
    if (TabIndex() < 0)
        SelectTab(0);
    else
        page->SetVisible(false);
    TabsChanged();
}

void TPageControl::removePage(TTabSheet* page)
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it == m_pages.end())
        return;
    const int index = static_cast<int>(it - m_pages.begin());
    const int selected = TabIndex();
    m_pages.erase(it);
    // Removing the selected page selects the page that takes its index, or the last page. For
    // example, removing page 2 of 3 while it is selected selects page 1.
    if (selected == index)
        SelectTab(m_pages.empty() ? -1 : std::min(index, PageCount() - 1));
    else if (selected > index)
        TCustomTabControl::SelectTab(selected - 1);
    TabsChanged();
}
