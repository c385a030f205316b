// The grid's message switch: every message the grid takes part in goes to one handler, kept in
// the file of its concern; the rest goes to the layer.
//
//   WM_KEYDOWN, WM_CHAR, WM_SETFOCUS, WM_KILLFOCUS -> TCellGridKeys.cpp
//   WM_TIMER 111 -> TCellGridTimer.cpp; 999 (panning) -> TCellGridWheel.cpp
//   WM_LBUTTONDOWN/UP/DBLCLK, WM_RBUTTONDOWN/UP -> TCellGridMouse.cpp
//   CM_HINTSHOW, WM_VSCROLL, WM_HSCROLL (the scroll hint) -> TCellGridHints.cpp
//   WM_SETCURSOR, CM_CURSORCHANGED, WM_SIZE -> TCellGridSizing.cpp
//   WM_MBUTTONDOWN -> TCellGridWheel.cpp; while a pan runs any press or key ends it, nothing more
//   (the key's characters and release included)
//   CM_DATADRAG, the posted import of a dropped file -> TCellGridDrag.cpp
//   WM_NCPAINT: the layer's frame, then the flat border of the glSoft and glVorn looks
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::WndProc(TMessage& message)
{
    // A pan holds the mouse and the keyboard until the next press or key, which only ends it.
    if (m_pointer.Panning()) {
        switch (message.Msg) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            m_pointer.SetPanEndKey(static_cast<WORD>(message.WParam));
            endPan();
            return;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            endPan();
            return;
        default:
            break;
        }
    }
    // The key that ended a pan types nothing, and its release is not the grid's either.
    if (const WORD key = m_pointer.PanEndKey(); key != 0) {
        switch (message.Msg) {
        case WM_CHAR:
        case WM_SYSCHAR:
            return;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            if (message.WParam != key)
                break;
            m_pointer.SetPanEndKey(0);
            return;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_KILLFOCUS:
            m_pointer.SetPanEndKey(0);
            break;
        default:
            break;
        }
    }
    switch (message.Msg) {
    case WM_KEYDOWN:
        onKeyDownMessage(message);
        return;
    case WM_CHAR:
        onChar(message);
        return;
    case WM_SETFOCUS:
        onSetFocus(message);
        return;
    case WM_KILLFOCUS:
        onKillFocus(message);
        return;
    case WM_TIMER:
        if (message.WParam == PanTimer)
            onPanTimer(message);
        else
            onTimer(message);
        return;
    case WM_LBUTTONDOWN:
        onLeftDown(message);
        return;
    case WM_LBUTTONUP:
        onLeftUp(message);
        return;
    case WM_LBUTTONDBLCLK:
        onDoubleClick(message);
        return;
    case WM_RBUTTONDOWN:
        onRightDown(message);
        return;
    case WM_RBUTTONUP:
        onRightUp(message);
        return;
    case WM_MBUTTONDOWN:
        onMiddleDown(message);
        return;
    case CM_HINTSHOW:
        onHintShow(message);
        return;
    case WM_VSCROLL:
    case WM_HSCROLL:
        onScroll(message);
        return;
    case CM_DATADRAG:
        onDataDrag(message);
        return;
    case DropImportMessage:
        onDropImport(message);
        return;
    case DropErrorMessage:
        onDropError(message);
        return;
    case WM_SETCURSOR:
        onSetCursor(message);
        return;
    case CM_CURSORCHANGED:
        onCursorChanged(message);
        return;
    case WM_SIZE:
        onSize(message);
        return;
    case WM_NCPAINT:
        TBaseGrid::WndProc(message);
        if (UpdateCount() < 1) {
            if (auto* canvas = reinterpret_cast<TCanvas*>(message.WParam))
                DrawFlatBorder(*canvas);
        }
        return;
    default:
        TBaseGrid::WndProc(message);
        return;
    }
}

} // namespace grid
