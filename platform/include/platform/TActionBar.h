// The action bar: a menu bar that sits anywhere in a window (not only along a form's top),
// showing its top-level entries side by side.
#pragma once

#include "platform/TCustomControl.h"
#include "platform/TMenu.h"

#include <memory>
#include <string>

// Entries are the sub-items of Items(), each with an action or sub-items of its own. A click on
// an entry with sub-items drops them down below it; on an entry with an action it executes the
// action (unless the action is disabled). Edges draw a frame around the bar. Main thread only.
class TActionMainMenuBar : public TCustomControl {
public:
    explicit TActionMainMenuBar(TComponent* owner);
    ~TActionMainMenuBar() override;

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value) { m_caption = std::move(value); }
    bool EdgeBorders() const noexcept { return m_edgeBorders; }
    void SetEdgeBorders(bool value);

    // The root; its sub-items are the bar's entries. Changes show at the next paint.
    TMenuItem* Items() const noexcept { return m_items.get(); }
    // An entry's place in client coordinates.
    TRect ItemRect(int index);
    // The entry at a client point, or -1.
    int IndexOfItemAt(TPoint p);
    // What a click on the entry does.
    void ClickItem(int index);
    // The menu the last click dropped down (its items mirror the entry's sub-items), or nullptr.
    TPopupMenu* DropDown() const noexcept { return m_dropDown; }

protected:
    void Paint() override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    std::string m_caption;
    bool m_edgeBorders = false;
    std::unique_ptr<TMenuItem> m_items;
    TPopupMenu* m_dropDown = nullptr;
};
