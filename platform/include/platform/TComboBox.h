// The drop-down list: a combo box whose text is always one of its items (no free text).
#pragma once

#include "platform/TNativeControl.h"
#include "platform/TStringList.h"

#include <string>

// Shows the item at ItemIndex and drops down the list of Items (strings with objects; the
// objects are the caller's and never freed here). ItemIndex -1 shows nothing, and that is where
// a new combo box starts: filling the items selects none. A change of the items keeps ItemIndex
// while the same text stands at that index, and otherwise clears it. The user chooses with the
// mouse in the dropped-down list or with the arrow keys; each choice runs OnChange, a change by
// code does not. Return and Escape go to the form's default and cancel buttons while the list
// is closed. Main thread only.
class TComboBox : public TNativeControl {
public:
    explicit TComboBox(TComponent* owner);

    TStringList& Items() noexcept { return m_items; }
    const TStringList& Items() const noexcept { return m_items; }
    int ItemIndex() const noexcept { return m_itemIndex; }
    // Raises ERangeError for an index outside -1 .. Items().Count() - 1.
    void SetItemIndex(int value);
    // The shown item's text, or "".
    std::string Text() const;
    bool DroppedDown() const;
    // Opens or closes the list (only while the combo box shows).
    void SetDroppedDown(bool value);

    TNotifyEvent OnChange;

protected:
    void CreateWnd() override;
    virtual void Change();

private:
    friend class ComboAccess;
    void itemsChanged();
    void fillWidget();
    void userChose(int index);

    TStringList m_items;
    // What stood at ItemIndex, so that a change of the items can tell whether it still does.
    std::string m_itemText;
    int m_itemIndex = -1;
};
