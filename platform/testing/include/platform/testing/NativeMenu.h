// Menus as the GUI toolkit shows them, for tests: what an entry looks like there, and opening
// and choosing entries the way a user's clicks reach the program.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TForm.h"
#include "platform/TMenu.h"

#include <string>
#include <vector>

struct NativeMenuEntry {
    std::string Text; // with "\t" and the shortcut's text when the entry shows one
    bool Enabled = false;
    bool Visible = false;
    bool Checked = false;
    bool Radio = false;
    bool Separator = false;
    bool HasSubmenu = false;
    bool OwnerDrawn = false;
};

// The entries that show parent's sub-items (the bar or popup for a menu's Items()), as they
// stand now; empty while nothing shows them.
std::vector<NativeMenuEntry> NativeMenuEntries(TMenuItem& parent);

// Opens item's drop-down as a click on its entry does: on the form's bar for a top-level item
// of a main menu, otherwise beside its entry in the parent's drop-down (which must show).
void OpenNativeSubmenu(TMenuItem& item);
// Clicks item's entry in its drop-down, which must show (a top-level entry of a bar without
// sub-items is clicked on the bar). A disabled entry does nothing, as on the screen.
void ClickNativeMenuEntry(TMenuItem& item);
// Points at item's entry in its drop-down (which must show), making it the highlighted one.
void HoverNativeMenuEntry(TMenuItem& item);
// Closes every drop-down of the menu, as a click elsewhere does.
void CloseNativeMenus(TMenu& menu);

bool NativeSubmenuShowing(TMenuItem& item);
bool NativePopupShowing(TPopupMenu& menu);
// The screen position of the popup's top-left corner.
TPoint NativePopupPosition(TPopupMenu& menu);

// The showing drop-down of parent's sub-items painted into a bitmap, and where item's entry
// lies in it.
TBitmap RenderNativeDropDown(TMenuItem& parent);
TRect NativeEntryRect(TMenuItem& item);

// Where the form's menu bar lies in its window (empty without one).
TRect NativeMenuBarRect(TForm& form);
// The pixel height of the font the form's menu bar draws with; -1 for the toolkit's own font.
int NativeMenuBarFontPixels(TForm& form);
