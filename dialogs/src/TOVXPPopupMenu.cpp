// The styled popup menu: the bar made per manager, its action client items, and the flat look
// they are drawn in (the layer's owner-drawn popup does the showing and the input).
#include "dialogs/TOVXPPopupMenu.h"

#include "platform/TImageList.h"

#include <algorithm>

namespace {

// The flat style. System colours keep it readable in light and dark palettes alike.
constexpr TColor FaceColor = clWindow;
// Pixel sizes: MinGutter is the least gutter width even without images, TextGap separates gutter
// and caption, and ArrowSpace is the right strip kept for the submenu arrow.
constexpr TColor GutterColor = clBtnFace;
constexpr TColor FrameColor = clHighlight;
constexpr TColor LineColor = clBtnShadow;
constexpr int MinGutter = 24;
constexpr int TextGap = 8;
constexpr int ArrowSpace = 20;

// a mixed into b, by percent of a.
TColor mix(TColor a, TColor b, int percent)
{
    // System colours are turned into RGB first, so each channel holds a real value. For example,
    // channels 200 and 100 at 30 percent give (200*30 + 100*70) / 100 = 130.
    const TColor x = ColorToRGB(a), y = ColorToRGB(b);
    auto part = [&](int (*channel)(TColor)) {
        return (channel(x) * percent + channel(y) * (100 - percent)) / 100;
    };
    return RGB(part([](TColor c) { return int(GetRValue(c)); }),
        part([](TColor c) { return int(GetGValue(c)); }),
        part([](TColor c) { return int(GetBValue(c)); }));
}

TColor highlightFill()
{
    // The hover fill is 30 percent highlight; the check box fill is 50 percent, so it is stronger
    // than the hover.
    return mix(clHighlight, FaceColor, 30);
}

TColor checkFill()
{
    return mix(clHighlight, FaceColor, 50);
}

// An entry of the bar: its size and look come from the flat style and the manager's images.
class ActionClientItem final : public TMenuItem {
public:
    // Made with no owner. AddAction releases it once it is added, so from then on the item it was
    // added to holds it.
    ActionClientItem()
        : TMenuItem(nullptr)
    {
    }

protected:
    void MeasureItem(TCanvas& canvas, int& width, int& height) override;
    void AdvancedDrawItem(TCanvas& canvas, const TRect& rect, TOwnerDrawState state) override;

private:
    TImageList* images() const;
    int gutterWidth() const;
};

TImageList* ActionClientItem::images() const
{
    // Images come only when the parent menu is a TOVXPPopupBar. Otherwise this is null, and the
    // gutter falls back to MinGutter.
    auto* bar = dynamic_cast<TOVXPPopupBar*>(GetParentMenu());
    return bar ? bar->Manager().Images() : nullptr;
}

int ActionClientItem::gutterWidth() const
{
    const TImageList* list = images();
    // With 16-pixel images: max(24, 16 + 8) = 24. With 32-pixel images: max(24, 40) = 40.
    return std::max(MinGutter, list ? list->Width() + 8 : 0);
}

void ActionClientItem::MeasureItem(TCanvas& canvas, int& width, int& height)
{
    if (IsLine()) {
        // Separators are 7 pixels high, with width 0 so they never widen the menu.
        width = 0;
        height = 7;
        return;
    }
    TRect text { 0, 0, 0, 0 };
    canvas.DrawText(Caption(), text, DT_CALCRECT | DT_SINGLELINE);
    width = gutterWidth() + TextGap + text.Width() + ArrowSpace;
    // A shortcut adds a 24-pixel gap plus its text width.
    if (ShortCut() != scNone)
        width += 24 + canvas.TextWidth(ShortCutToText(ShortCut()));
    const TImageList* list = images();
    // Height is the largest of text height + 8, image height + 6 and 22. For example, 15-pixel
    // text and 16-pixel images give max(23, 22, 22) = 23.
    height = std::max(
        { canvas.TextHeight(std::string_view("Wg")) + 8, list ? list->Height() + 6 : 0, 22 });
}

void ActionClientItem::AdvancedDrawItem(TCanvas& canvas, const TRect& rect, TOwnerDrawState state)
{
    const int gutter = gutterWidth();
    canvas.Brush().SetColor(FaceColor);
    canvas.FillRect(rect);
    canvas.Brush().SetColor(GutterColor);
    canvas.FillRect({ rect.Left, rect.Top, rect.Left + gutter, rect.Bottom });
    if (IsLine()) {
        // A one-pixel line at mid-height, from past the gutter and gap to 2 pixels short of the
        // right edge.
        const int y = rect.Top + rect.Height() / 2;
        canvas.Brush().SetColor(LineColor);
        canvas.FillRect({ rect.Left + gutter + TextGap, y, rect.Right - 2, y + 1 });
        return;
    }

    const bool disabled = state.Contains(odDisabled);
    // Disabled items get no highlight even when selected.
    if (state.Contains(odSelected) && !disabled) {
        const TRect box { rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1 };
        canvas.Brush().SetColor(highlightFill());
        canvas.FillRect(box);
        canvas.Brush().SetColor(FrameColor);
        canvas.FrameRect(box);
    }

    TImageList* list = images();
    // An index outside the list counts as no image, so a checked item then falls back to the drawn
    // tick.
    const bool hasImage = list && ImageIndex() >= 0 && ImageIndex() < list->Count();
    if (Checked()) {
        const TRect box { rect.Left + 2, rect.Top + 2, rect.Left + gutter - 2, rect.Bottom - 2 };
        canvas.Brush().SetColor(checkFill());
        canvas.FillRect(box);
        canvas.Brush().SetColor(FrameColor);
        canvas.FrameRect(box);
    }
    const TColor textColor = disabled ? clGrayText : clMenuText;
    if (hasImage) {
        // The image is centred in the gutter; the last argument draws it greyed for a disabled
        // item.
        list->Draw(canvas, rect.Left + (gutter - list->Width()) / 2,
            rect.Top + (rect.Height() - list->Height()) / 2, ImageIndex(), !disabled);
    } else if (Checked()) {
        const int cx = rect.Left + gutter / 2, cy = rect.Top + rect.Height() / 2;
        canvas.Pen().SetColor(textColor);
        canvas.Pen().SetWidth(2);
        const TPoint tick[] = { { cx - 4, cy }, { cx - 1, cy + 3 }, { cx + 4, cy - 3 } };
        canvas.Polyline(tick);
        canvas.Pen().SetWidth(1);
    }

    // A clear brush keeps the caption from painting over the highlight or check fill.
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(textColor);
    TRect text { rect.Left + gutter + TextGap, rect.Top, rect.Right - ArrowSpace, rect.Bottom };
    // DT_HIDEPREFIX hides accelerator underlines when the state asks for no accelerators.
    canvas.DrawText(Caption(), text,
        DT_SINGLELINE | DT_VCENTER | DT_LEFT
            | (state.Contains(odNoAccel) ? UINT(DT_HIDEPREFIX) : 0u));
    if (ShortCut() != scNone)
        canvas.DrawText(
            ShortCutToText(ShortCut()), text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    if (Count() > 0) {
        // The sub-items open to the right.
        const int x = rect.Right - ArrowSpace / 2, y = rect.Top + rect.Height() / 2;
        canvas.Pen().SetColor(textColor);
        canvas.Brush().SetColor(textColor);
        // A filled triangle 4 pixels wide and 8 high, pointing right and centred in ArrowSpace.
        const TPoint arrow[] = { { x - 2, y - 4 }, { x + 2, y }, { x - 2, y + 4 } };
        canvas.Polygon(arrow);
    }
}

} // namespace

// [SECTION] TOVXPPopupBar

TOVXPPopupBar::TOVXPPopupBar(TActionManager& manager)
    : TPopupMenu(nullptr)
    , m_manager(manager)
{
    // Owner drawing makes the items' MeasureItem and AdvancedDrawItem size and paint every entry.
    SetOwnerDraw(true);
}

TOVXPPopupBar::~TOVXPPopupBar()
{
    Destroying();
}

// [SECTION] TOVXPPopupMenu

TOVXPPopupMenu::TOVXPPopupMenu(TComponent* owner)
    : TPopupMenu(owner)
{
}

TOVXPPopupMenu::~TOVXPPopupMenu()
{
    // The bar goes before the manager's notification is dropped, since the bar's items read the
    // manager's images.
    Destroying();
    FreePopupBar();
    if (m_actionManager)
        RemoveFreeNotification(m_actionManager);
}

void TOVXPPopupMenu::SetActionManager(TActionManager* value)
{
    if (value == m_actionManager)
        return;
    if (m_actionManager)
        RemoveFreeNotification(m_actionManager);
    m_actionManager = value;
    if (value)
        FreeNotification(value);
    // A new manager means a new, empty bar. Items added earlier go with the old bar.
    RebuildPopupBar();
}

void TOVXPPopupMenu::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component && component == m_actionManager) {
        // The bar draws with the manager's images: it goes first.
        m_actionManager = nullptr;
        FreePopupBar();
    }
    TPopupMenu::Notification(component, operation);
}

void TOVXPPopupMenu::RebuildPopupBar()
{
    FreePopupBar();
    if (!m_actionManager)
        return;
    m_popupBar = std::make_unique<TOVXPPopupBar>(*m_actionManager);
}

void TOVXPPopupMenu::FreePopupBar()
{
    m_popupBar.reset();
}

TMenuItem* TOVXPPopupMenu::AddAction(TAction* action, TMenuItem* parentItem)
{
    // With no manager there is no bar, so nothing is added and null comes back.
    if (!m_popupBar)
        return nullptr;
    auto item = std::make_unique<ActionClientItem>();
    item->SetAction(action);
    // With no parent item given, the entry goes at the bar's top level.
    TMenuItem& parent = parentItem ? *parentItem : *m_popupBar->Items();
    parent.Add(item.get());
    return item.release();
}

// Without a manager there is no bar, and nothing shows.
void TOVXPPopupMenu::Popup(int x, int y)
{
    // The bar's own Popup closes it first when it shows, and brings the entries' enabling up to
    // date; this menu's OnPopup stays out of it.
    if (m_popupBar)
        m_popupBar->Popup(x, y);
}
