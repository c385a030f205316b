// The radio group.
#pragma once

#include "platform/TNativeControl.h"

#include <string>
#include <vector>

// A frame titled Caption round a column of options, of which at most one is chosen: Items are
// the options' captions ("&" marks the access key), ItemIndex the chosen one (-1 for none).
// ItemIndex holds with or without a window; every change of it, by the user (a click, an arrow
// key) or by SetItemIndex, runs OnClick once. Disabled, the group shows grey and takes no input.
// Tab stops at the chosen option, as it does on Windows; keys the options leave (all but the
// arrows and Space) go on to OnKeyDown and the form's default and cancel buttons. Main thread
// only.
class TRadioGroup : public TNativeControl {
public:
    explicit TRadioGroup(TComponent* owner);

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);
    const std::vector<std::string>& Items() const noexcept { return m_items; }
    // New options, none chosen: ItemIndex becomes -1 without running OnClick.
    void SetItems(std::vector<std::string> items);
    int ItemIndex() const noexcept { return m_itemIndex; }
    // Raises ERangeError outside -1..Items().size() - 1.
    void SetItemIndex(int value);

protected:
    void CreateWnd() override;

private:
    std::string m_caption;
    std::vector<std::string> m_items;
    int m_itemIndex = -1;
};
