// Menus: the tree of menu items, the menu bar of a form (TMainMenu) and popup menus
// (TPopupMenu), with accelerator marks, action links, shortcuts, check marks and owner drawing.
// The windows that show them are the GUI toolkit's and stay out of this header.
#pragma once

#include "platform/EnumSet.h"
#include "platform/Exceptions.h"
#include "platform/TAction.h"
#include "platform/TCanvas.h"
#include "platform/TComponent.h"
#include "platform/TShortCut.h"
#include "platform/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TForm;
class TImageList;
class TMenu;
class TMenuItem;

enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odDefault, odNoAccel };
using TOwnerDrawState = EnumSet<TOwnerDrawStateItem>;

using TMenuMeasureItemEvent
    = std::function<void(TMenuItem& sender, TCanvas& canvas, int& width, int& height)>;
using TMenuDrawItemEvent
    = std::function<void(TMenuItem& sender, TCanvas& canvas, const TRect& rect, bool selected)>;
using TAdvancedMenuDrawItemEvent = std::function<void(
    TMenuItem& sender, TCanvas& canvas, const TRect& rect, TOwnerDrawState state)>;

// One entry of a menu and the entries under it. A parent frees its sub-items (Delete, Clear and
// its own destruction); an item that also has an owner component leaves its parent when the
// owner frees it. The caption "-" makes a separator, and "&" marks the accelerator letter ("&&"
// is a plain "&"). With an Action the item shows the action's caption, enabling, check mark,
// visibility, image and shortcut, and clicking it executes the action. Main thread only.
class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);
    bool Checked() const noexcept { return m_checked; }
    // Checking a RadioItem unchecks the radio items of the same GroupIndex under its parent.
    void SetChecked(bool value);
    bool Enabled() const noexcept { return m_enabled; }
    void SetEnabled(bool value);
    bool Visible() const noexcept { return m_visible; }
    void SetVisible(bool value);
    // A radio item shows a dot instead of a tick when checked.
    bool RadioItem() const noexcept { return m_radioItem; }
    void SetRadioItem(bool value);
    int GroupIndex() const noexcept { return m_groupIndex; }
    void SetGroupIndex(int value);
    TShortCut ShortCut() const noexcept { return m_shortCut; }
    void SetShortCut(TShortCut value);
    // Index into the menu's Images; -1 for none.
    int ImageIndex() const noexcept { return m_imageIndex; }
    void SetImageIndex(int value);
    const std::string& Hint() const noexcept { return m_hint; }
    void SetHint(std::string value) { m_hint = std::move(value); }
    bool IsLine() const noexcept { return m_caption == "-"; }

    TAction* Action() const noexcept { return m_actionLink.Action(); }
    // The item takes all the action's values now, and afterwards each value that changes in
    // the action; a value set on the item in between stays until then.
    void SetAction(TAction* action);

    TMenuItem* Parent() const noexcept { return m_parent; }
    // Position under the parent, or -1.
    int MenuIndex() const;
    int Count() const noexcept { return static_cast<int>(m_items.size()); }
    TMenuItem* Items(int index) const;
    int IndexOf(const TMenuItem* item) const;
    // Take item as the last (or the index-th) sub-item. Raise EMenuError when item sits in a
    // menu already or would contain itself, or for an index out of range.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    // Free the index-th sub-item, or all of them.
    void Delete(int index);
    void Clear();
    // The menu whose tree holds the item, or nullptr.
    TMenu* GetParentMenu() const;

    // What a click on the item does: nothing while disabled; otherwise OnClick, or when that is
    // not assigned, the action's Execute. The menu runs it for an item with sub-items just
    // before they show. Handlers may free the item.
    virtual void Click();

    TNotifyEvent OnClick;
    // Owner drawing (the menu's OwnerDraw): the item's size, and its painting, where
    // OnAdvancedDrawItem comes before OnDrawItem and either replaces the standard look.
    TMenuMeasureItemEvent OnMeasureItem;
    TMenuDrawItemEvent OnDrawItem;
    TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;

protected:
    // The standard size, then OnMeasureItem.
    virtual void MeasureItem(TCanvas& canvas, int& width, int& height);
    virtual void AdvancedDrawItem(TCanvas& canvas, const TRect& rect, TOwnerDrawState state);
    // The standard look: highlight, check mark or image, caption, shortcut text.
    void DrawStandardItem(TCanvas& canvas, const TRect& rect, TOwnerDrawState state);

private:
    friend class TMenu;
    friend struct MenuAccess;
    struct Impl;

    void followAction(TAction& action);
    void changed();
    void itemsChanged();
    void take(int index, TMenuItem* item);

    std::string m_caption;
    std::string m_hint;
    bool m_checked = false;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_radioItem = false;
    int m_groupIndex = 0;
    TShortCut m_shortCut = scNone;
    int m_imageIndex = -1;
    TActionLink m_actionLink;
    TMenuItem* m_parent = nullptr;
    std::vector<TMenuItem*> m_items;
    TMenu* m_menu = nullptr; // on the root item of a menu only
    std::unique_ptr<Impl> m_impl;
};

// The root of a menu's item tree, the images its items show, and owner drawing. Main thread
// only.
class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;

    // The top-level items are the sub-items of this root.
    TMenuItem* Items() const noexcept { return m_items.get(); }
    TImageList* Images() const noexcept { return m_images; }
    void SetImages(TImageList* value);
    // The items of the menus that drop down (not those of a menu bar) are drawn by their
    // MeasureItem and AdvancedDrawItem.
    bool OwnerDraw() const noexcept { return m_ownerDraw; }
    void SetOwnerDraw(bool value);

    // Clicks the first item with this shortcut (depth first), updating its action first; true
    // when an item has it, whether or not it was enabled (the key is then spent).
    bool IsShortCut(TShortCut shortCut);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend struct MenuAccess;
    struct Impl;

    std::unique_ptr<TMenuItem> m_items;
    TImageList* m_images = nullptr;
    bool m_ownerDraw = false;
    std::unique_ptr<Impl> m_impl;
};

// The menu bar of a form (TForm::SetMenu). It sits above the form's client area, which shrinks
// by its height. OnEnterMenuLoop runs when the user opens the bar's first drop-down menu, once
// until every menu of the bar has closed again, before that menu's items show.
class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;

    // The form showing the menu, or nullptr.
    TForm* Form() const noexcept { return m_form; }

    // The font of the bar's entries; the default font until one is set.
    const TFont& Font() const noexcept { return m_font; }
    void SetFont(const TFont& value);

    TNotifyEvent OnEnterMenuLoop;

private:
    friend struct MenuAccess;
    TForm* m_form = nullptr;
    TFont m_font;
    bool m_fontSet = false;
};

// A menu that drops down where it is told, or where a control with it as PopupMenu is
// right-clicked. Popup returns at once; the chosen item's Click runs later from the message
// loop.
class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;

    // Runs OnPopup, updates the items' actions and shows the menu with its top-left corner at
    // the screen position; a menu already showing moves there. Raises EInvalidOperation before
    // the GUI is started.
    virtual void Popup(int x, int y);
    // The control that showed the menu last (set by the control before Popup).
    TComponent* PopupComponent() const noexcept { return m_popupComponent; }
    void SetPopupComponent(TComponent* value);
    // Whether a right click on a control with this menu shows it.
    bool AutoPopup() const noexcept { return m_autoPopup; }
    void SetAutoPopup(bool value) noexcept { m_autoPopup = value; }

    TNotifyEvent OnPopup;

protected:
    virtual void DoPopup();
    void Notification(TComponent* component, TOperation operation) override;

private:
    TComponent* m_popupComponent = nullptr;
    bool m_autoPopup = true;
};
