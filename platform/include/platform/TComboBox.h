// The combo box: a drop-down list, with or without an edit box of its own for free text.
#pragma once

#include "platform/TNativeControl.h"
#include "platform/TStringList.h"

#include <string>

enum TComboBoxStyle {
    csDropDown, // an edit box over the list: the text may be any
    csDropDownList // the text is always one of the items
};

// The closed box drawn by the control itself instead of the toolkit's way (TComboBox::SetLook).
// The dropped-down list stays the toolkit's.
struct TComboLook {
    // The drop button's width in pixels; the text area ends before it.
    int ButtonWidth = 17;
    // A one-pixel frame and a flat button, which show raised while hot. Disabled, the box shows
    // its parent's colour and keeps its own Color for when it is enabled again.
    bool Flat = false;
    // An etched frame (a grey line inside a white one) instead of the flat or sunken one.
    bool Etched = false;
    // The frame shows only while hot.
    bool FocusBorder = false;
    // The mouse is over the box, as the owner tracks it; the focus makes the box hot as well.
    bool Hot = false;
    // While the theme service is on, the frame and the button are its combo-box parts instead
    // (Flat, Etched and FocusBorder then show nothing); asked each time the box is drawn.
    bool Themed = false;

    bool operator==(const TComboLook&) const = default;
};

// Drops down the list of Items (strings with objects; the objects are the caller's and never
// freed here). ItemIndex -1 chooses nothing, and that is where a new combo box starts: filling
// the items selects none. A change of the items keeps ItemIndex while the same text stands at
// that index, and otherwise clears it. The user chooses with the mouse in the dropped-down list
// or with the arrow keys, and with csDropDown also types into the edit box; each choice and each
// edit runs OnChange, a change by code never does. Return and Escape go to the form's default
// and cancel buttons while the list is closed. Keys, characters and the clipboard of the edit
// box reach the control first (see TNativeControl). Main thread only.
class TComboBox : public TNativeControl {
public:
    explicit TComboBox(TComponent* owner);

    TComboBoxStyle Style() const noexcept { return m_style; }
    void SetStyle(TComboBoxStyle value);
    TStringList& Items() noexcept { return m_items; }
    const TStringList& Items() const noexcept { return m_items; }
    int ItemIndex() const noexcept { return m_itemIndex; }
    // Raises ERangeError for an index outside -1 .. Items().Count() - 1. With csDropDown the
    // edit box shows the item ("" for -1).
    void SetItemIndex(int value);
    // The shown text: the edit box's with csDropDown, else the chosen item's or "".
    std::string Text() const;
    // With csDropDown the edit box shows value, and ItemIndex becomes the first item of that
    // text or -1; otherwise the first item of that text is chosen, or none.
    void SetText(std::string value);
    // How many items the list shows before it scrolls.
    int DropDownCount() const noexcept { return m_dropDownCount; }
    void SetDropDownCount(int value);
    // The least width of the dropped-down list in pixels, 0 for the combo box's own.
    int DropWidth() const noexcept { return m_dropWidth; }
    void SetDropWidth(int value);
    // The most characters (code points) the user may type or paste into the edit box, 0 for
    // no limit; a paste is cut at the limit.
    int MaxLength() const noexcept { return m_maxLength; }
    void SetMaxLength(int value) noexcept { m_maxLength = value < 0 ? 0 : value; }
    // How the control draws its closed box once SetLook was called; till then the toolkit draws it.
    const TComboLook& Look() const noexcept { return m_look; }
    // Draws the closed box in look from now on, and repaints it when that changed.
    void SetLook(const TComboLook& look);
    bool DroppedDown() const;
    // Opens or closes the list (only while the combo box shows).
    void SetDroppedDown(bool value);

    TNotifyEvent OnChange;
    // The list is about to drop down / has closed.
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

    void WndProc(TMessage& message) override;

protected:
    void CreateWnd() override;
    virtual void Change();

private:
    friend class ComboAccess;
    void itemsChanged();
    void fillWidget();
    void userChose(int index);
    void userTyped(std::string text);
    void lookChanged();

    TStringList m_items;
    // What stood at ItemIndex, so that a change of the items can tell whether it still does.
    std::string m_itemText;
    // The edit box's text (csDropDown).
    std::string m_text;
    int m_itemIndex = -1;
    int m_dropDownCount = 8;
    int m_dropWidth = 0;
    int m_maxLength = 0;
    TComboBoxStyle m_style = csDropDownList;
    TComboLook m_look;
    bool m_ownLook = false;
};
