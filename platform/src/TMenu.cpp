// Menu items and menus, and their Qt side: each item gets a QAction in the widget that shows
// its parent's sub-items (a form's QMenuBar, a popup's QMenu, or the parent's own QMenu).
//
//   item property change  -> sync(item): text, enabling, check mark, icon, submenu of its QAction
//   sub-items change      -> fill(container): the container's actions follow the sub-items
//   a QMenu about to show -> [main menu: OnEnterMenuLoop] -> parent item Click -> the sub-items'
//                            actions Update -> fill
//   a QAction triggered   -> GuardedCall(item Click) -> sync what is left of the item
//
// Qt objects are made only once a menu shows on screen, so menus also work without a GUI. An
// item lets its Qt objects go through DisposeObject, since a click handler may free the item
// while Qt is still busy with the click.
#include "CanvasImpl.h"
#include "GuiPrivate.h"
#include "MenuPrivate.h"
#include "WindowData.h"
#include "platform/Application.h"
#include "platform/TForm.h"

#include <QActionGroup>
#include <QPaintEvent>
#include <QPainter>
#include <QWidgetAction>
#include <algorithm>

namespace {

// The item a Qt object stands for, until the item lets it go.
struct ItemTag {
    TMenuItem* item = nullptr;
};

TMenuItem* itemOf(QObject* object)
{
    auto* tag = dynamic_cast<ItemTag*>(object);
    return tag ? tag->item : nullptr;
}

void untag(QObject* object)
{
    if (auto* tag = dynamic_cast<ItemTag*>(object))
        tag->item = nullptr;
}

void sync(TMenuItem& item);

void triggered(QAction* action)
{
    GuardedCall([action] {
        if (TMenuItem* item = itemOf(action)) {
            item->Click();
            // Qt flips the check mark of a checkable entry itself; the item decides.
            if ((item = itemOf(action)))
                sync(*item);
        }
    });
}

class ItemAction final : public QAction, public ItemTag {
public:
    explicit ItemAction(TMenuItem* owner)
    {
        item = owner;
        connect(this, &QAction::triggered, this, [this] { ::triggered(this); });
    }
};

class OwnerDrawAction;

// An owner-drawn entry: sized and painted by its item. Qt's menu keeps the mouse and keyboard
// handling, so hovering, choosing and closing work as with any entry.
class OwnerDrawWidget final : public QWidget {
public:
    OwnerDrawWidget(QWidgetAction* action, QWidget* parent)
        : QWidget(parent)
        , m_action(action)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    QSize sizeHint() const override
    {
        int width = 0, height = 0;
        GuardedCall([&] {
            if (TMenuItem* item = itemOf(m_action)) {
                TCanvas canvas;
                canvas.Font().SetColor(clMenuText);
                MenuAccess::Measure(*item, canvas, width, height);
            }
        });
        // Qt leaves out an entry of no size; a line measured 0 wide still spans the menu.
        return QSize(std::max(width, 1), std::max(height, 1));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        GuardedCall([&] {
            TMenuItem* item = itemOf(m_action);
            if (!item)
                return;
            QPainter painter(this);
            TCanvas canvas;
            canvas.Font().SetColor(clMenuText);
            CanvasAccess::Lend(canvas, &painter, QPoint(0, 0), event->rect());
            struct Detach {
                TCanvas& canvas;
                ~Detach() { CanvasAccess::Detach(canvas); }
            } detach { canvas };
            const auto* menu = qobject_cast<const QMenu*>(parentWidget());
            TOwnerDrawState state;
            state.Set(odSelected, menu && menu->activeAction() == m_action && item->Enabled());
            state.Set(odDisabled, !item->Enabled()).Set(odGrayed, !item->Enabled());
            state.Set(odChecked, item->Checked());
            MenuAccess::Draw(*item, canvas, TRect { 0, 0, width(), height() }, state);
        });
    }

private:
    QWidgetAction* m_action;
};

class OwnerDrawAction final : public QWidgetAction, public ItemTag {
public:
    explicit OwnerDrawAction(TMenuItem* owner)
        : QWidgetAction(nullptr)
    {
        item = owner;
        connect(this, &QAction::triggered, this, [this] { ::triggered(this); });
    }

    void refresh()
    {
        for (QWidget* w : createdWidgets()) {
            w->updateGeometry();
            w->update();
        }
    }

protected:
    QWidget* createWidget(QWidget* parent) override { return new OwnerDrawWidget(this, parent); }
};

void fill(QWidget* container, TMenuItem& parent);
void menuAboutToShow(QMenu* menu);
void menuAboutToHide(QMenu* menu);

// The drop-down of an item's sub-items (or of a popup menu's root).
class ItemMenu final : public QMenu, public ItemTag {
public:
    explicit ItemMenu(TMenuItem* owner)
    {
        item = owner;
        connect(this, &QMenu::aboutToShow, this, [this] { menuAboutToShow(this); });
        connect(this, &QMenu::aboutToHide, this, [this] { menuAboutToHide(this); });
    }
};

class MenuBar final : public QMenuBar {
public:
    MenuBar(TMainMenu* menu, QWidget* parent)
        : QMenuBar(parent)
        , m_menu(menu)
    {
        // The bar is placed by the form, inside its window, not by the window system.
        setNativeMenuBar(false);
    }
    TMainMenu* menu() const noexcept { return m_menu; }
    void detach() noexcept { m_menu = nullptr; }

private:
    TMainMenu* m_menu;
};

void disposeAction(QPointer<QAction>& action)
{
    if (!action)
        return;
    untag(action);
    // Out of every widget at once; the object itself may still be in Qt's hands.
    for (QObject* o : action->associatedObjects())
        if (auto* w = qobject_cast<QWidget*>(o))
            w->removeAction(action);
    DisposeObject(action.data());
    action = nullptr;
}

void disposeMenu(QPointer<QMenu>& menu)
{
    if (!menu)
        return;
    untag(menu);
    DisposeWidget(menu.data());
    menu = nullptr;
}

bool isBarItem(const TMenuItem& item)
{
    const TMenuItem* parent = item.Parent();
    return parent && !parent->Parent() && dynamic_cast<TMainMenu*>(item.GetParentMenu());
}

QIcon iconOf(const TMenuItem& item)
{
    const TMenu* menu = item.GetParentMenu();
    if (!menu || !menu->Images() || item.ImageIndex() < 0)
        return {};
    const QImage image = ImageListAccess::Image(*menu->Images(), item.ImageIndex());
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

void syncRadio(QAction* action, bool radio)
{
    // Qt draws a dot for the checked entry of an exclusive group: each radio entry gets one of
    // its own, since the items keep their groups themselves.
    if (radio && !action->actionGroup()) {
        auto* group = new QActionGroup(action);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
        group->addAction(action);
    } else if (!radio && action->actionGroup()) {
        QActionGroup* group = action->actionGroup();
        group->removeAction(action);
        delete group;
    }
}

// A main menu's bar may change height with its entries; the form then lays out again.
void barChanged(TMenu* menu)
{
    auto* main = dynamic_cast<TMainMenu*>(menu);
    if (!main || !main->Form())
        return;
    auto& impl = MenuAccess::MenuImpl(*main);
    if (QMenuBar* bar = impl.bar; bar && bar->sizeHint().height() != impl.barHeight)
        main->Form()->FrameChanged();
}

void sync(TMenuItem& item)
{
    auto& impl = MenuAccess::ItemImpl(item);
    QAction* action = impl.action;
    if (!action)
        return;
    std::string text = item.Caption();
    if (!isBarItem(item) && item.ShortCut() != scNone) {
        // A tab puts the shortcut in the menu's right-hand column; the form dispatches the keys.
        const std::string keys = ShortCutToText(item.ShortCut());
        if (!keys.empty())
            text += "\t" + keys;
    }
    const bool separator = item.IsLine() && !impl.ownerDrawn;
    // The style draws a separator's text beside its line: "-" would show as a stray dash.
    action->setText(separator ? QString() : toQString(text));
    action->setSeparator(separator);
    // An owner-drawn line is no entry to point at or choose, as a separator is not.
    action->setEnabled(item.Enabled() && !(item.IsLine() && impl.ownerDrawn));
    action->setVisible(item.Visible());
    // Only a checked entry is checkable, so an unchecked one shows no empty box.
    syncRadio(action, item.RadioItem());
    action->setCheckable(item.Checked());
    action->setChecked(item.Checked());
    action->setIcon(iconOf(item));
    if (item.Count() > 0) {
        if (!impl.submenu) {
            impl.submenu = new ItemMenu(&item);
            fill(impl.submenu, item);
        }
        if (action->menu<QMenu*>() != impl.submenu)
            action->setMenu(impl.submenu.data());
    } else if (impl.submenu) {
        action->setMenu(static_cast<QMenu*>(nullptr));
        disposeMenu(impl.submenu);
    }
    if (impl.ownerDrawn)
        static_cast<OwnerDrawAction*>(action)->refresh();
}

QAction* actionFor(TMenuItem& item, bool ownerDraw)
{
    auto& impl = MenuAccess::ItemImpl(item);
    if (impl.action && impl.ownerDrawn != ownerDraw)
        disposeAction(impl.action);
    if (!impl.action) {
        if (ownerDraw)
            impl.action = new OwnerDrawAction(&item);
        else
            impl.action = new ItemAction(&item);
        impl.ownerDrawn = ownerDraw;
    }
    sync(item);
    return impl.action;
}

void fill(QWidget* container, TMenuItem& parent)
{
    const TMenu* menu = parent.GetParentMenu();
    const bool ownerDraw = menu && menu->OwnerDraw() && qobject_cast<QMenu*>(container);
    QList<QAction*> wanted;
    for (int i = 0; i < parent.Count(); ++i)
        wanted.append(actionFor(*parent.Items(i), ownerDraw));
    if (container->actions() == wanted)
        return;
    for (QAction* action : container->actions())
        container->removeAction(action);
    container->addActions(wanted);
}

// Fills the containers of parent and of every item below it that has one.
void refillTree(TMenuItem& parent)
{
    if (QWidget* container = MenuAccess::Container(parent))
        fill(container, parent);
    for (int i = 0; i < parent.Count(); ++i)
        refillTree(*parent.Items(i));
}

void syncTree(TMenuItem& parent)
{
    for (int i = 0; i < parent.Count(); ++i) {
        sync(*parent.Items(i));
        syncTree(*parent.Items(i));
    }
}

bool anyDropDownShowing(QMenuBar& bar)
{
    for (QAction* action : bar.actions())
        if (auto* menu = action->menu<QMenu*>(); menu && menu->isVisible())
            return true;
    return false;
}

void menuAboutToShow(QMenu* qmenu)
{
    GuardedCall([qmenu] {
        TMenuItem* item = itemOf(qmenu);
        if (!item)
            return;
        if (item->Parent()) {
            if (isBarItem(*item)) {
                auto* main = static_cast<TMainMenu*>(item->GetParentMenu());
                auto& impl = MenuAccess::MenuImpl(*main);
                if (!impl.inMenuLoop) {
                    impl.inMenuLoop = true;
                    if (main->OnEnterMenuLoop)
                        main->OnEnterMenuLoop(*main);
                }
            }
            // Handlers may rebuild the menu or free the item: ask the menu again after each.
            if ((item = itemOf(qmenu)))
                item->Click();
        }
        // The entries show the state of their commands as of now, not of the last idle time.
        for (int i = 0; (item = itemOf(qmenu)) && i < item->Count(); ++i)
            if (TAction* action = item->Items(i)->Action())
                action->Update();
        if ((item = itemOf(qmenu)))
            fill(qmenu, *item);
    });
}

void menuAboutToHide(QMenu* qmenu)
{
    TMenuItem* item = itemOf(qmenu);
    if (!item || !isBarItem(*item))
        return;
    auto* bar = dynamic_cast<MenuBar*>(MenuAccess::Container(*item->Parent()));
    if (!bar)
        return;
    // Moving along the bar closes one drop-down before the next opens: the loop ends only when
    // none is open once Qt has finished.
    QMetaObject::invokeMethod(
        bar,
        [bar] {
            if (TMainMenu* main = bar->menu(); main && !anyDropDownShowing(*bar))
                MenuAccess::MenuImpl(*main).inMenuLoop = false;
        },
        Qt::QueuedConnection);
}

// Depth first, as the keys reach the items.
TMenuItem* findShortCut(TMenuItem& parent, TShortCut shortCut)
{
    for (int i = 0; i < parent.Count(); ++i) {
        TMenuItem* item = parent.Items(i);
        if (item->ShortCut() == shortCut)
            return item;
        if (TMenuItem* found = findShortCut(*item, shortCut))
            return found;
    }
    return nullptr;
}

// Width of the column left of the captions, where check marks and images go.
int gutterWidth(const TMenu* menu)
{
    const int images = menu && menu->Images() ? menu->Images()->Width() : 0;
    return std::max(16, images) + 8;
}

} // namespace

// [SECTION] MenuAccess

QWidget* MenuAccess::Container(TMenuItem& parent)
{
    if (parent.m_parent)
        return parent.m_impl->submenu;
    if (!parent.m_menu)
        return nullptr;
    auto& impl = *parent.m_menu->m_impl;
    if (impl.bar)
        return impl.bar;
    return impl.popup;
}

void MenuAccess::SetForm(TMainMenu& menu, TForm* form)
{
    auto& impl = *menu.m_impl;
    if (auto* bar = static_cast<MenuBar*>(impl.bar.data())) {
        bar->detach();
        DisposeWidget(bar);
        impl.bar = nullptr;
        impl.barHeight = 0;
        impl.inMenuLoop = false;
    }
    menu.m_form = form;
}

void MenuAccess::WindowCreated(TMainMenu& menu, QWidget* window)
{
    auto& impl = *menu.m_impl;
    if (impl.bar)
        return;
    auto* bar = new MenuBar(&menu, window);
    impl.bar = bar;
    if (menu.m_fontSet)
        bar->setFont(toQFont(menu.m_font));
    fill(bar, *menu.Items());
    bar->show();
}

int MenuAccess::BarHeight(TMainMenu& menu)
{
    auto& impl = *menu.m_impl;
    QMenuBar* bar = impl.bar;
    impl.barHeight = bar ? bar->sizeHint().height() : 0;
    return impl.barHeight;
}

void MenuAccess::PlaceBar(TMainMenu& menu, const TRect& rect)
{
    if (QMenuBar* bar = menu.m_impl->bar)
        bar->setGeometry(toQRect(rect));
}

// [SECTION] TMenuItem

TMenuItem::TMenuItem(TComponent* owner)
    : TComponent(owner)
    , m_impl(std::make_unique<Impl>())
{
    m_actionLink.OnChange = [this](TAction& action) { followAction(action); };
}

TMenuItem::~TMenuItem()
{
    Destroying();
    m_actionLink.OnChange = nullptr;
    Clear();
    if (m_parent) {
        std::erase(m_parent->m_items, this);
        TMenuItem* parent = m_parent;
        m_parent = nullptr;
        parent->itemsChanged();
    }
    disposeMenu(m_impl->submenu);
    disposeAction(m_impl->action);
}

void TMenuItem::followAction(TAction& action)
{
    // A link takes everything at first, then only what changes in the action: a value set on
    // the item itself (a caption with an accelerator mark, say) stays until the action's own
    // value changes.
    std::optional<ActionValues>& taken = m_impl->taken;
    const ActionValues now { action.Caption(), action.Hint(), action.Enabled(), action.Checked(),
        action.Visible(), action.ImageIndex(), action.ShortCut(), action.GroupIndex() };
    const bool all = !taken;
    auto take = [&](auto member, auto& field) {
        if (all || (*taken).*member != now.*member)
            field = now.*member;
    };
    take(&ActionValues::caption, m_caption);
    take(&ActionValues::hint, m_hint);
    take(&ActionValues::enabled, m_enabled);
    take(&ActionValues::checked, m_checked);
    take(&ActionValues::visible, m_visible);
    take(&ActionValues::imageIndex, m_imageIndex);
    take(&ActionValues::shortCut, m_shortCut);
    if (all || taken->groupIndex != now.groupIndex) {
        m_groupIndex = now.groupIndex;
        // Grouped actions are the menu's radio items.
        m_radioItem = now.groupIndex > 0;
    }
    taken = now;
    changed();
}

void TMenuItem::SetAction(TAction* action)
{
    if (action == m_actionLink.Action())
        return;
    m_impl->taken.reset();
    m_actionLink.SetAction(action);
}

void TMenuItem::changed()
{
    sync(*this);
    if (isBarItem(*this))
        barChanged(GetParentMenu());
}

void TMenuItem::itemsChanged()
{
    sync(*this);
    if (QWidget* container = MenuAccess::Container(*this))
        fill(container, *this);
    if (!m_parent)
        barChanged(m_menu);
}

void TMenuItem::SetCaption(std::string value)
{
    if (value == m_caption)
        return;
    m_caption = std::move(value);
    changed();
}

void TMenuItem::SetChecked(bool value)
{
    if (value == m_checked)
        return;
    m_checked = value;
    if (value && m_radioItem && m_parent)
        for (TMenuItem* sibling : m_parent->m_items)
            if (sibling != this && sibling->m_radioItem && sibling->m_groupIndex == m_groupIndex
                && sibling->m_checked) {
                sibling->m_checked = false;
                sibling->changed();
            }
    changed();
}

void TMenuItem::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    changed();
}

void TMenuItem::SetVisible(bool value)
{
    if (value == m_visible)
        return;
    m_visible = value;
    changed();
}

void TMenuItem::SetRadioItem(bool value)
{
    if (value == m_radioItem)
        return;
    m_radioItem = value;
    changed();
}

void TMenuItem::SetGroupIndex(int value)
{
    if (value == m_groupIndex)
        return;
    m_groupIndex = value;
    changed();
}

void TMenuItem::SetShortCut(TShortCut value)
{
    if (value == m_shortCut)
        return;
    m_shortCut = value;
    changed();
}

void TMenuItem::SetImageIndex(int value)
{
    if (value == m_imageIndex)
        return;
    m_imageIndex = value;
    changed();
}

int TMenuItem::MenuIndex() const
{
    return m_parent ? m_parent->IndexOf(this) : -1;
}

TMenuItem* TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EMenuError("Menu index out of range.");
    return m_items[std::size_t(index)];
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    const auto it = std::find(m_items.begin(), m_items.end(), item);
    return it == m_items.end() ? -1 : static_cast<int>(it - m_items.begin());
}

void TMenuItem::Add(TMenuItem* item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    take(index, item);
}

void TMenuItem::take(int index, TMenuItem* item)
{
    if (!item)
        throw EMenuError("A menu item cannot be empty.");
    if (item->m_parent || item->m_menu)
        throw EMenuError("Menu inserted twice.");
    for (const TMenuItem* p = this; p; p = p->m_parent)
        if (p == item)
            throw EMenuError("A menu item cannot be inserted into itself.");
    if (index < 0 || index > Count())
        throw EMenuError("Menu index out of range.");
    m_items.insert(m_items.begin() + index, item);
    item->m_parent = this;
    itemsChanged();
}

void TMenuItem::Delete(int index)
{
    delete Items(index);
}

void TMenuItem::Clear()
{
    if (m_items.empty())
        return;
    // Out of the menu all at once, then freed: the container is filled once, not per item.
    std::vector<TMenuItem*> items;
    items.swap(m_items);
    for (TMenuItem* item : items)
        item->m_parent = nullptr;
    itemsChanged();
    for (TMenuItem* item : items)
        delete item;
}

TMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* root = this;
    while (root->m_parent)
        root = root->m_parent;
    return root->m_menu;
}

void TMenuItem::Click()
{
    if (!m_enabled)
        return;
    if (OnClick)
        OnClick(*this);
    else if (TAction* action = Action())
        action->Execute();
}

void TMenuItem::MeasureItem(TCanvas& canvas, int& width, int& height)
{
    if (IsLine()) {
        width = 0;
        height = 8;
    } else {
        const TMenu* menu = GetParentMenu();
        TRect text { 0, 0, 0, 0 };
        canvas.DrawText(m_caption, text, DT_CALCRECT | DT_SINGLELINE);
        width = gutterWidth(menu) + text.Width() + 8;
        const std::string keys = m_shortCut != scNone ? ShortCutToText(m_shortCut) : std::string();
        if (!keys.empty())
            width += 24 + canvas.TextWidth(keys);
        const int images = menu && menu->Images() ? menu->Images()->Height() + 6 : 0;
        height = std::max({ canvas.TextHeight(std::string_view("Wg")) + 8, images, 20 });
    }
    if (OnMeasureItem)
        OnMeasureItem(*this, canvas, width, height);
}

void TMenuItem::AdvancedDrawItem(TCanvas& canvas, const TRect& rect, TOwnerDrawState state)
{
    if (OnAdvancedDrawItem)
        OnAdvancedDrawItem(*this, canvas, rect, state);
    else if (OnDrawItem)
        OnDrawItem(*this, canvas, rect, state.Contains(odSelected));
    else
        DrawStandardItem(canvas, rect, state);
}

void TMenuItem::DrawStandardItem(TCanvas& canvas, const TRect& rect, TOwnerDrawState state)
{
    const bool selected = state.Contains(odSelected) && !IsLine();
    canvas.Brush().SetColor(selected ? clHighlight : clMenu);
    canvas.FillRect(rect);
    if (IsLine()) {
        const int y = rect.Top + rect.Height() / 2 - 1;
        canvas.Brush().SetColor(clBtnShadow);
        canvas.FillRect({ rect.Left + 2, y, rect.Right - 2, y + 1 });
        canvas.Brush().SetColor(clBtnHighlight);
        canvas.FillRect({ rect.Left + 2, y + 1, rect.Right - 2, y + 2 });
        return;
    }
    const bool disabled = state.Contains(odDisabled);
    const TMenu* menu = GetParentMenu();
    const int gutter = gutterWidth(menu);
    TImageList* images = menu ? menu->Images() : nullptr;
    if (images && m_imageIndex >= 0 && m_imageIndex < images->Count()) {
        images->Draw(canvas, rect.Left + 4, rect.Top + (rect.Height() - images->Height()) / 2,
            m_imageIndex, !disabled);
    } else if (m_checked) {
        const TColor mark = disabled ? clGrayText : selected ? clHighlightText : clMenuText;
        const int cx = rect.Left + gutter / 2, cy = rect.Top + rect.Height() / 2;
        canvas.Pen().SetColor(mark);
        canvas.Brush().SetColor(mark);
        if (m_radioItem)
            canvas.Ellipse(cx - 3, cy - 3, cx + 3, cy + 3);
        else {
            const TPoint tick[] = { { cx - 4, cy }, { cx - 1, cy + 3 }, { cx + 4, cy - 3 } };
            canvas.Pen().SetWidth(2);
            canvas.Polyline(tick);
            canvas.Pen().SetWidth(1);
        }
    }
    canvas.Brush().SetStyle(bsClear);
    canvas.Font().SetColor(disabled ? clGrayText : selected ? clHighlightText : clMenuText);
    TRect text { rect.Left + gutter, rect.Top, rect.Right - 8, rect.Bottom };
    canvas.DrawText(m_caption, text,
        DT_SINGLELINE | DT_VCENTER | DT_LEFT
            | (state.Contains(odNoAccel) ? UINT(DT_HIDEPREFIX) : 0u));
    if (m_shortCut != scNone)
        canvas.DrawText(
            ShortCutToText(m_shortCut), text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
}

// [SECTION] TMenu

TMenu::TMenu(TComponent* owner)
    : TComponent(owner)
    , m_items(std::make_unique<TMenuItem>(nullptr))
    , m_impl(std::make_unique<Impl>())
{
    m_items->m_menu = this;
    m_impl->imagesLink.OnChange = [this](TObject&) { syncTree(*m_items); };
}

TMenu::~TMenu()
{
    Destroying();
    SetImages(nullptr);
    if (m_impl->popup) {
        untag(m_impl->popup);
        disposeMenu(m_impl->popup);
    }
    m_items.reset();
}

void TMenu::SetImages(TImageList* value)
{
    if (value == m_images)
        return;
    if (m_images) {
        m_images->UnRegisterChanges(&m_impl->imagesLink);
        RemoveFreeNotification(m_images);
    }
    m_images = value;
    if (value) {
        value->RegisterChanges(&m_impl->imagesLink);
        FreeNotification(value);
    }
    if (!ComponentState().Contains(csDestroying))
        syncTree(*m_items);
}

void TMenu::SetOwnerDraw(bool value)
{
    if (value == m_ownerDraw)
        return;
    m_ownerDraw = value;
    refillTree(*m_items);
}

void TMenu::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component && component == m_images) {
        m_images = nullptr;
        syncTree(*m_items);
    }
    TComponent::Notification(component, operation);
}

bool TMenu::IsShortCut(TShortCut shortCut)
{
    if (shortCut == scNone)
        return false;
    TMenuItem* item = findShortCut(*m_items, shortCut);
    if (!item)
        return false;
    if (TAction* action = item->Action())
        action->Update();
    item->Click();
    return true;
}

// [SECTION] TMainMenu

TMainMenu::TMainMenu(TComponent* owner)
    : TMenu(owner)
{
}

void TMainMenu::SetFont(const TFont& value)
{
    m_font.Assign(value);
    m_fontSet = true;
    if (QMenuBar* bar = MenuAccess::Bar(*this)) {
        bar->setFont(toQFont(m_font));
        barChanged(this);
    }
}

TMainMenu::~TMainMenu()
{
    Destroying();
    if (m_form)
        m_form->SetMenu(nullptr);
}

// [SECTION] TPopupMenu

TPopupMenu::TPopupMenu(TComponent* owner)
    : TMenu(owner)
{
}

TPopupMenu::~TPopupMenu()
{
    Destroying();
}

void TPopupMenu::SetPopupComponent(TComponent* value)
{
    if (value == m_popupComponent)
        return;
    if (m_popupComponent)
        RemoveFreeNotification(m_popupComponent);
    m_popupComponent = value;
    if (value)
        FreeNotification(value);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component && component == m_popupComponent)
        m_popupComponent = nullptr;
    TMenu::Notification(component, operation);
}

void TPopupMenu::DoPopup()
{
    if (OnPopup)
        OnPopup(*this);
}

void TPopupMenu::Popup(int x, int y)
{
    if (!HasQtGui())
        throw EInvalidOperation("A menu cannot be shown before the GUI is started.");
    DoPopup();
    auto& impl = MenuAccess::MenuImpl(*this);
    QMenu* popup = impl.popup;
    if (!popup)
        impl.popup = popup = new ItemMenu(Items());
    // Shown again rather than moved, so the entries are brought up to date as on any showing.
    if (popup->isVisible())
        popup->hide();
    popup->popup(QPoint(x, y));
}
