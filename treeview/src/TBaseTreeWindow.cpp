// The tree as a window: creation parameters, what it does once its window exists, the routing of
// messages to the tree's handlers, the timers, scroll bar and wheel messages, the context menu,
// copying another tree's settings and the process-wide start-up. The keyboard commands are in
// TBaseTreeKeys.cpp.
#include "platform/Application.h"
#include "platform/TForm.h"
#include "platform/TMenu.h"
#include "platform/TStdActions.h"
#include "treeview/TBaseTree.h"
#include "treeview/TreeGlobals.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace treeview {

namespace {

// Multiplies in 64 bits and divides with rounding half away from zero, so large products do not
// overflow int. For example, 17*3/2 gives (51+1)/2 = 26, and -17*3/2 gives (-51-1)/2 = -26. d must
// not be zero; ChangeScale checks for that before calling.
int mulDiv(int value, int m, int d)
{
    const std::int64_t product = std::int64_t(value) * m;
    return int((product + (product >= 0 ? d / 2 : -d / 2)) / d);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Creating the window

void TBaseTree::startGlobals()
{
    // The process-wide images need the GUI; a tree made before it starts sets them up when its
    // window is made. They are freed when the process ends.
    if (GlobalsInitialized() || !Application || !Application->HasGui())
        return;
    // GlobalsInitialized() guards against a second initialisation. call_once adds FinalizeGlobals
    // to atexit at most once per process, even if this path runs again later.
    InitializeGlobals();
    static std::once_flag finalizer;
    std::call_once(finalizer, [] { std::atexit(FinalizeGlobals); });
}

// Builds the window styles from the tree's current options. SetCtl3D, SetBiDiMode and
// CM_CTL3DCHANGED recreate the window so that a changed option passes through here again.
void TBaseTree::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
    // Both scroll bar styles are cleared first, so a recreated window keeps only the bars the
    // options now ask for. The default case, meaning no bars, leaves both off.
    params.Style &= ~(WS_HSCROLL | WS_VSCROLL);
    switch (m_scrollBarOptions.ScrollBars()) {
    case ssHorizontal:
        params.Style |= WS_HSCROLL;
        break;
    case ssVertical:
        params.Style |= WS_VSCROLL;
        break;
    case ssBoth:
        params.Style |= WS_HSCROLL | WS_VSCROLL;
        break;
    default:
        break;
    }
    // With CS_HREDRAW and CS_VREDRAW, any resize invalidates the whole window. Without them, only
    // the newly uncovered part is repainted.
    if (m_options->MiscOptions().Contains(toFullRepaintOnResize))
        params.WindowClassStyle |= CS_HREDRAW | CS_VREDRAW;
    else
        params.WindowClassStyle &= ~(CS_HREDRAW | CS_VREDRAW);
    // A single border becomes a sunken client edge in 3D mode and a flat WS_BORDER otherwise. Any
    // other border style removes the border entirely. borderSize() must agree with this choice.
    if (m_borderStyle == bsSingle) {
        if (m_ctl3D) {
            params.ExStyle |= WS_EX_CLIENTEDGE;
            params.Style &= ~WS_BORDER;
        } else {
            params.Style |= WS_BORDER;
        }
    } else {
        params.Style &= ~WS_BORDER;
    }
    // In any right-to-left mode, the vertical scroll bar is placed on the left.
    if (BiDiMode() != bdLeftToRight)
        params.ExStyle |= WS_EX_LEFTSCROLLBAR;
}

void TBaseTree::CreateWnd()
{
    startGlobals();
    // tsWindowCreating is set only while the base creates the handle. It is cleared on both
    // success and failure, and the catch rethrows so callers still see the error.
    DoStateChange({ tsWindowCreating });
    try {
        TCustomControl::CreateWnd();
    } catch (...) {
        DoStateChange({}, { tsWindowCreating });
        throw;
    }
    DoStateChange({}, { tsWindowCreating });
    // Themes are used only when the paint options ask for them and the host reports themes
    // enabled. WM_THEMECHANGED recomputes the same condition.
    m_states.Set(
        tsUseThemes, m_options->PaintOptions().Contains(toThemeAware) && m_host->ThemesEnabled());
    PrepareBitmaps(true, true);
    if (m_options->MiscOptions().Contains(toAcceptOLEDrop))
        m_host->SetDropTarget(true);
    // A window made again (new border, scroll bars) must not swallow a waiting change report:
    // the old window took its timers with it.
    if (!Updating()) {
        // The timers are restarted only for reports still pending and only when the delay is
        // positive. m_structureTimerStarted records whether the structure timer actually started.
        if (m_states.Contains(tsChangePending) && m_changeDelay > 0)
            m_host->StartTimer(ChangeTimer, m_changeDelay);
        if (m_states.Contains(tsStructureChangePending) && m_changeDelay > 0)
            m_structureTimerStarted = m_host->StartTimer(StructureChangeTimer, m_changeDelay);
    }
    // The scroll bars are set up before the header rectangle is recomputed for the new window.
    UpdateScrollBars(true);
    UpdateHeaderRect();
}

// Returns the frame width that CreateParams chose: 0 without a single border, 2 for the 3D client
// edge and 1 for the flat border.
int TBaseTree::borderSize() const
{
    if (m_borderStyle != bsSingle)
        return 0;
    return m_ctl3D ? 2 : 1;
}

// The result is in window coordinates. For example, with a 200x100 window, a 3D border of 2, a
// frame of 3 on each side and a 20-pixel header: {2,2,198,98} becomes Left 5, Top 5, Right 195,
// Bottom 25. The bottom is set from the top, so frame.Bottom is never used.
void TBaseTree::UpdateHeaderRect()
{
    // The header sits inside the border and the bevel; without columns it takes no height.
    TRect r { 0, 0, Width(), Height() };
    const int border = borderSize();
    r.Inflate(-border, -border);
    const TRect frame = bevelFrame();
    r.Left += frame.Left;
    r.Top += frame.Top;
    r.Right -= frame.Right;
    r.Bottom = r.Top + (m_header.Shown() ? m_header.Height() : 0);
    m_headerRect = r;
}

// Each side is m_borderWidth plus, if that edge is in m_bevelEdges, the inner and outer bevel
// widths. For example, borderWidth 1, bevelWidth 2, both bevels set and edges left and top only
// gives {5,5,1,1}. With bkNone, every side is just m_borderWidth.
TRect TBaseTree::bevelFrame() const noexcept
{
    int bevel = 0;
    if (m_bevelKind != bkNone)
        bevel = (m_bevelInner != bvNone ? m_bevelWidth : 0)
            + (m_bevelOuter != bvNone ? m_bevelWidth : 0);
    auto side = [&](TBevelEdge edge) {
        return m_borderWidth + (m_bevelEdges.Contains(edge) ? bevel : 0);
    };
    return { side(beLeft), side(beTop), side(beRight), side(beBottom) };
}

void TBaseTree::SetCtl3D(bool value)
{
    // An unchanged value returns early so the window is not recreated needlessly. The recreate is
    // needed because CreateParams reads m_ctl3D.
    if (value == m_ctl3D)
        return;
    m_ctl3D = value;
    m_host->RecreateWindow();
}

void TBaseTree::SetBiDiMode(TBiDiMode value)
{
    // The recreate lets CreateParams apply or drop WS_EX_LEFTSCROLLBAR for the new mode.
    if (value == BiDiMode())
        return;
    TCustomControl::SetBiDiMode(value);
    m_host->RecreateWindow();
}

// Adds to the base check that the parent form, if there is one, must be enabled and visible. The
// const_cast is there only because GetParentForm takes a non-const control.
bool TBaseTree::CanFocus() const
{
    if (!TCustomControl::CanFocus())
        return false;
    auto* self = const_cast<TBaseTree*>(this);
    const TForm* form = GetParentForm(*self);
    return !form || (form->Enabled() && form->Visible());
}

void TBaseTree::ChangeScale(int m, int d)
{
    // Does nothing for a 1:1 ratio, a zero divisor or when toAutoChangeScale is off. In that case
    // tsNeedScale stays set as well.
    if (m == d || d == 0 || !m_options->AutoOptions().Contains(toAutoChangeScale))
        return;
    m_header.ChangeScale(m, d);
    // The scaled height never drops below 1. For example, a height of 18 scaled by 144/96 is
    // (2592+48)/96, which is 27.
    SetDefaultNodeHeight(static_cast<std::uint32_t>(
        std::max(1, mulDiv(static_cast<int>(m_defaultNodeHeight), m, d))));
    DoStateChange({}, { tsNeedScale });
}

// ---------------------------------------------------------------------------------------------
// Copying settings

void TBaseTree::Assign(const TBaseTree& source)
{
    // A read-only target throws instead of being changed, and assigning a tree to itself does
    // nothing.
    if (ReadOnly())
        throw EConvertError("Cannot assign to a read-only tree.");
    if (&source == this)
        return;
    // SetBiDiMode and SetCtl3D recreate the window when the value differs, so copying between
    // unlike trees may recreate it more than once.
    SetAlign(source.Align());
    SetAutoScrollDelay(source.AutoScrollDelay());
    SetAutoScrollInterval(source.AutoScrollInterval());
    SetBiDiMode(source.BiDiMode());
    SetBorderStyle(source.BorderStyle());
    SetChangeDelay(source.ChangeDelay());
    SetCheckImageKind(source.CheckImageKind());
    SetColor(source.Color());
    m_colors.Assign(source.m_colors);
    SetCtl3D(source.Ctl3D());
    SetDefaultNodeHeight(source.DefaultNodeHeight());
    SetDefaultPasteMode(source.DefaultPasteMode());
    SetDragImageKind(source.DragImageKind());
    SetEnabled(source.Enabled());
    SetFont(source.Font());
    m_header.Assign(source.m_header);
    SetHintAnimation(source.HintAnimation());
    SetHintMode(source.HintMode());
    SetIndent(source.Indent());
    SetMargin(source.Margin());
    SetNodeAlignment(source.NodeAlignment());
    SetNodeDataSize(source.NodeDataSize());
    m_options->Assign(*source.m_options);
    SetParentColor(source.ParentColor());
    SetParentFont(source.ParentFont());
    SetPopupMenu(source.PopupMenu());
    // Only the number of root nodes is taken from the source; no node content is copied here.
    SetRootNodeCount(source.RootNodeCount());
    m_scrollBarOptions.Assign(source.m_scrollBarOptions);
    SetShowHint(source.ShowHint());
    SetTabStop(source.TabStop());
    SetVisible(source.Visible());
    SetSelectionCurveRadius(source.SelectionCurveRadius());
    SetSelectionBlendFactor(source.SelectionBlendFactor());
}

// ---------------------------------------------------------------------------------------------
// Message routing

void TBaseTree::WndProc(TMessage& message)
{
    // Most messages go straight to the tree's own handlers and return without reaching the base.
    // Others call the base first and then update the tree.
    switch (message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Straight to the tree: the library's automatic drag start is never reached, the tree
        // starts drags itself.
        DoStateChange({}, { tsPopupMenuShown });
        // csLButtonDown is added by hand because the base handler, which would normally set it, is
        // never called for these messages.
        SetControlState(ControlState() + TControlState { csLButtonDown });
        if (message.Msg == WM_LBUTTONDOWN)
            WMLButtonDown(message);
        else
            WMLButtonDblClk(message);
        return;
    case WM_LBUTTONUP:
        // headerMouse returns true when the header has taken the message; the tree's handler then
        // never sees it.
        if (headerMouse(message))
            return;
        WMLButtonUp(message);
        return;
    case WM_RBUTTONDOWN:
        // Each button press clears tsPopupMenuShown, which DoPopupMenu sets when a menu opens.
        DoStateChange({}, { tsPopupMenuShown });
        WMRButtonDown(message);
        return;
    case WM_RBUTTONUP:
        WMRButtonUp(message);
        return;
    case WM_RBUTTONDBLCLK:
        WMRButtonDblClk(message);
        return;
    case WM_MBUTTONDOWN:
        DoStateChange({}, { tsPopupMenuShown });
        WMMButtonDown(message);
        return;
    case WM_MBUTTONUP:
        WMMButtonUp(message);
        return;
    case WM_MBUTTONDBLCLK:
        WMMButtonDblClk(message);
        return;
    case WM_MOUSEMOVE:
        if (headerMouse(message))
            return;
        WMMouseMove(message);
        return;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        // Pressing in the non-client area, where WM_NCCALCSIZE places the header, still gives the
        // tree focus when it can take it.
        if (HandleAllocated() && !Focused() && CanFocus())
            SetFocus();
        if (headerMouse(message))
            return;
        TCustomControl::WndProc(message);
        return;
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONUP:
    case WM_NCRBUTTONUP:
    case WM_NCMBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDBLCLK:
    case WM_NCMBUTTONDBLCLK:
        if (headerMouse(message))
            return;
        TCustomControl::WndProc(message);
        return;
    case WM_KEYDOWN:
        WMKeyDown(message);
        return;
    case WM_KEYUP:
        WMKeyUp(message);
        return;
    case WM_CHAR:
        WMChar(message);
        return;
    case WM_GETDLGCODE:
        // The dialog lets the tree keep the arrow keys and characters. Tab is kept only when
        // m_wantTabs is set; otherwise it moves focus as usual.
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS;
        if (m_wantTabs)
            message.Result |= DLGC_WANTTAB;
        return;
    case WM_SIZE:
        TCustomControl::WndProc(message);
        if (m_host->HandleAllocated())
            m_header.ClientResized(clientWidth());
        if (m_host->HandleAllocated() && clientHeight() > 0) {
            UpdateScrollBars(true);
            // With columns the editor follows the resize of its column instead.
            if (!m_header.UseColumns())
                UpdateEditBounds();
        }
        UpdateHeaderRect();
        return;
    case WM_SETFOCUS:
        TCustomControl::WndProc(message);
        // Gaining focus repaints the tree unless nothing is selected and toGhostedIfUnfocused is
        // on.
        if (SelectedCount() > 0 || !m_options->PaintOptions().Contains(toGhostedIfUnfocused))
            repaint();
        return;
    case WM_KILLFOCUS:
        TCustomControl::WndProc(message);
        killFocus();
        return;
    case WM_ENABLE:
        TCustomControl::WndProc(message);
        m_host->RedrawFrame();
        repaint();
        return;
    case WM_ERASEBKGND:
        // The background is painted with the content.
        message.Result = 1;
        return;
    case WM_NCCALCSIZE:
        // The bevel and the border strip lie between the window's border and scroll bars and
        // the client area.
        TCustomControl::WndProc(message);
        // LParam points to the proposed client rectangle, which the base has already shrunk for
        // the border and scroll bars. For example, with top 5, bottom 15 and a 20-pixel header,
        // top becomes min(15, 25) = 15, so the height never goes negative.
        if (auto* r = reinterpret_cast<TRect*>(message.LParam)) {
            const TRect frame = bevelFrame();
            *r = { r->Left + frame.Left, r->Top + frame.Top, r->Right - frame.Right,
                r->Bottom - frame.Bottom };
            // The header lies above the client area, inside the bevel.
            if (m_header.Shown())
                r->Top = std::min(r->Bottom, r->Top + m_header.Height());
        }
        return;
    case WM_NCPAINT:
        TCustomControl::WndProc(message);
        // The border rectangle is rebuilt in window coordinates by extending the client rectangle
        // outward by the frame on each side and by the header height above.
        if (auto* canvas = reinterpret_cast<TCanvas*>(message.WParam)) {
            const TRect frame = bevelFrame();
            const TPoint origin = ClientOffset();
            const int headerHeight = m_header.Shown() ? m_headerRect.Height() : 0;
            PaintBorder(*canvas,
                { origin.X - frame.Left, origin.Y - headerHeight - frame.Top,
                    origin.X + ClientWidth() + frame.Right,
                    origin.Y + ClientHeight() + frame.Bottom });
            paintHeader(*canvas);
        }
        return;
    case WM_CANCELMODE:
        TCustomControl::WndProc(message);
        cancelMode();
        return;
    case WM_SETCURSOR:
        // While the header has any state, the cursor is left unchanged; a result of 1 stops
        // further cursor processing.
        if (!m_header.States().Empty()) {
            message.Result = 1;
            return;
        }
        // Outside the client area but over the header, a splitter gives crHSplit, and
        // OnGetHeaderCursor may change the choice. A cursor of crDefault falls through to the
        // normal handling.
        if (LOWORD(std::uintptr_t(message.LParam)) != HTCLIENT && m_header.Shown()) {
            const TPoint p = headerPoint(m_host->CursorPos());
            if (p.Y >= 0 && p.Y < m_headerRect.Height() && p.X >= 0 && p.X < m_headerRect.Width()) {
                TCursor cursor = m_header.OverSplitter(p) ? crHSplit : crDefault;
                if (OnGetHeaderCursor)
                    OnGetHeaderCursor(m_header, cursor);
                if (cursor != crDefault) {
                    m_host->ShowCursor(cursor);
                    message.Result = 1;
                    return;
                }
            }
        }
        // During wheel panning or wheel scrolling, the base sets the cursor instead of
        // WMSetCursor.
        if (m_states.ContainsAny({ tsWheelPanning, tsWheelScrolling }))
            TCustomControl::WndProc(message);
        else
            WMSetCursor(message);
        return;
    case WM_NCDESTROY:
        // The change timers die with the window. tsChangePending and tsStructureChangePending are
        // kept, so CreateWnd can restart the timers on a new window. The drop target registered in
        // CreateWnd is revoked here.
        InterruptValidation();
        m_host->StopTimer(ChangeTimer);
        m_host->StopTimer(StructureChangeTimer);
        m_structureTimerStarted = false;
        if (m_options->MiscOptions().Contains(toAcceptOLEDrop))
            m_host->SetDropTarget(false);
        TCustomControl::WndProc(message);
        return;
    case WM_CONTEXTMENU:
        WMContextMenu(message);
        return;
    case WM_TIMER:
        // WParam holds the id of the timer that fired.
        HandleTimer(static_cast<int>(message.WParam));
        return;
    case WM_HSCROLL:
        WMHScroll(message);
        return;
    case WM_VSCROLL:
        WMVScroll(message);
        return;
    case WM_CUT:
        CutToClipBoard();
        return;
    case WM_COPY:
        CopyToClipBoard();
        return;
    case WM_PASTE:
        PasteFromClipboard();
        return;
    case WM_THEMECHANGED:
        // Recomputes the theme flag the same way CreateWnd does, then redraws both the non-client
        // parts (border and header) and the content.
        m_states.Set(tsUseThemes,
            m_options->PaintOptions().Contains(toThemeAware) && m_host->ThemesEnabled());
        m_host->RedrawFrame();
        repaint();
        return;
    case CM_COLORCHANGED:
        TCustomControl::WndProc(message);
        m_header.TreeColorChanged();
        PrepareBitmaps(true, true);
        repaint();
        return;
    case CM_CTL3DCHANGED:
        // The window is recreated so that CreateParams picks the new 3D edge or flat border.
        m_host->RecreateWindow();
        return;
    case CM_ENABLEDCHANGED:
        TCustomControl::WndProc(message);
        repaint();
        return;
    case CM_FONTCHANGED:
        TCustomControl::WndProc(message);
        PrepareBitmaps(true, false);
        FontChanged();
        m_header.TreeFontChanged();
        return;
    case CM_BIDIMODECHANGED:
        TCustomControl::WndProc(message);
        m_header.TreeBiDiModeChanged();
        return;
    case CM_HINTSHOWPAUSE:
        CMHintShowPause(message);
        return;
    case CM_HINTSHOW:
        CMHintShow(message);
        return;
    case CM_MOUSELEAVE:
        TCustomControl::WndProc(message);
        // std::exchange clears m_hotNode before InvalidateNode, so the node is redrawn as no
        // longer hot.
        if (PTreeNode hot = std::exchange(m_hotNode, nullptr))
            InvalidateNode(hot);
        return;
    case CM_SYSCOLORCHANGE:
        TCustomControl::WndProc(message);
        ReloadCheckImages();
        PrepareBitmaps(true, true);
        repaint();
        return;
    case CM_DENYSUBCLASSING:
        // A result of 1 answers the message as denied.
        message.Result = 1;
        return;
    case CM_DRAG:
        CMDrag(message);
        return;
    case CM_DATADRAG:
        CMDataDrag(message);
        return;
    default:
        TCustomControl::WndProc(message);
        return;
    }
}

void TBaseTree::FontChanged()
{
    repaint();
}

// Ends everything that depends on focus: wheel panning, the expand, header and scroll timers, the
// pending edit, incremental search and the button and drag states. With ghosting on and a focused
// node, only that node is redrawn; otherwise the whole tree is.
void TBaseTree::killFocus()
{
    StopWheelPanning();
    for (int id : { ExpandTimer, HeaderTimer, ScrollTimer })
        m_host->StopTimer(id);
    m_editor.stopWaiting(*m_host);
    m_search.end(*m_host);
    m_search.setKeyPending(false);
    cancelKeyCheck();
    DoStateChange({},
        { tsIncrementalSearching, tsEditPending, tsScrollPending, tsScrolling, tsLeftButtonDown,
            tsMiddleButtonDown, tsRightButtonDown, tsOLEDragPending, tsVCLDragPending,
            tsDrawSelPending, tsClearPending, tsToggleFocusedSelection });
    if (m_options->PaintOptions().Contains(toGhostedIfUnfocused) && m_selection.FocusedNode())
        InvalidateNode(m_selection.FocusedNode());
    else
        repaint();
}

// Releases the mouse capture and clears the same button and timer states as killFocus. It also
// cancels header tracking, column-drag following and tsDrawSelecting, but leaves incremental
// search running.
void TBaseTree::cancelMode()
{
    if (HandleAllocated())
        SetMouseCapture(false);
    for (int id : { ExpandTimer, HeaderTimer, ScrollTimer })
        m_host->StopTimer(id);
    m_editor.stopWaiting(*m_host);
    m_header.CancelTracking();
    followColumnDrag({});
    DoStateChange({},
        { tsLeftButtonDown, tsMiddleButtonDown, tsRightButtonDown, tsDrawSelPending,
            tsDrawSelecting, tsScrollPending, tsScrolling, tsEditPending });
}

// ---------------------------------------------------------------------------------------------
// Timers

void TBaseTree::windowTimer(int id)
{
    // Only the expand, header and edit timers are handled here; any other id is ignored.
    switch (id) {
    case ExpandTimer:
        DoDragExpand();
        break;
    case HeaderTimer: {
        // The hover ends once the pointer has left the header.
        const TPoint p = m_host->CursorPos();
        const TPoint origin = ClientOffset();
        // CursorPos is shifted by ClientOffset into window coordinates, the coordinates
        // m_headerRect uses. inHeader is the same point relative to the header. The timer stops
        // only once the pointer is outside the header.
        const TPoint inHeader { p.X + origin.X - m_headerRect.Left,
            p.Y + origin.Y - m_headerRect.Top };
        if (!m_headerRect.Contains({ p.X + origin.X, p.Y + origin.Y })) {
            m_host->StopTimer(HeaderTimer);
            m_header.HotTrack(inHeader, false);
        }
        break;
    }
    case EditTimer:
        DoEdit();
        break;
    default:
        break;
    }
}

void TBaseTree::DoDragExpand()
{
    // The timer is stopped first, so each hover expands at most once. Only a drop target that has
    // children and is collapsed is toggled, and Update repaints at once so the children show
    // during the drag.
    m_host->StopTimer(ExpandTimer);
    PTreeNode node = m_dropTargetNode;
    if (node && (node->States & vsHasChildren) && !(node->States & vsExpanded)) {
        ToggleNode(node);
        m_host->Update();
    }
}

// ---------------------------------------------------------------------------------------------
// Scroll bars and the wheel

namespace {

// The new offset for a scroll bar message, or the old one when the message moves nothing.
int scrollBarOffset(int code, int offset, int line, int page, int range, int thumb)
{
    switch (code) {
    case SB_LINEUP:
        return offset + line;
    case SB_LINEDOWN:
        return offset - line;
    case SB_PAGEUP:
        return offset + page;
    case SB_PAGEDOWN:
        return offset - page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        return -thumb;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        return -range;
    default:
        return offset;
    }
}

} // namespace

int TBaseTree::scrollBarTarget(TMessage& message, int bar)
{
    // HIWORD holds only 16 bits of the thumb position, so for the tree's own window the full track
    // position is read with GetScrollInfo.
    const int code = LOWORD(message.WParam);
    int thumb = HIWORD(message.WParam);
    if ((code == SB_THUMBTRACK || code == SB_THUMBPOSITION) && m_host == m_windowHost.get()
        && HandleAllocated()) {
        // The bar's own position has all 32 bits.
        TScrollInfo info;
        info.fMask = SIF_TRACKPOS;
        if (GetScrollInfo(bar, info))
            thumb = info.nTrackPos;
    }
    // tsThumbTracking is set while the thumb is dragged and cleared on SB_THUMBPOSITION or
    // SB_ENDSCROLL.
    if (code == SB_THUMBTRACK)
        DoStateChange({ tsThumbTracking });
    else if (code == SB_THUMBPOSITION || code == SB_ENDSCROLL)
        DoStateChange({}, { tsThumbTracking });
    if (bar == SB_VERT) {
        const int line = static_cast<int>(m_scrollBarOptions.VerticalIncrement());
        return scrollBarOffset(code, m_layout.OffsetY(), line, clientHeight(), RangeY(), thumb);
    }
    const int line = static_cast<int>(m_scrollBarOptions.HorizontalIncrement());
    return scrollBarOffset(code, m_layout.OffsetX(), line, clientWidth(), m_layout.RangeX(), thumb);
}

void TBaseTree::WMVScroll(TMessage& message)
{
    scrollBy(0, scrollBarTarget(message, SB_VERT) - m_layout.OffsetY());
    // While the thumb is dragged the bar is left alone (smoother); it takes the final position
    // when the drag ends.
    if (LOWORD(message.WParam) == SB_ENDSCROLL)
        UpdateScrollBars(false);
}

void TBaseTree::WMHScroll(TMessage& message)
{
    scrollBy(scrollBarTarget(message, SB_HORZ) - m_layout.OffsetX(), 0);
    if (LOWORD(message.WParam) == SB_ENDSCROLL)
        UpdateScrollBars(false);
}

bool TBaseTree::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // The base handler gets the wheel first; if it handles it, the tree does not scroll.
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos))
        return true;
    if (wheelDelta == 0)
        return false;
    // A notch moves WheelScrollLines lines (a page with Ctrl, or when the system scrolls by
    // pages); Shift turns the wheel sideways.
    const int lines = WheelScrollLines();
    const bool horizontal = shift.Contains(ssShift);
    const int page = horizontal ? clientWidth() : clientHeight();
    int distance;
    // Products are taken in 64 bits. For example, 3 lines, node height 18 and delta 120 scroll by
    // 54; a delta of -240 scrolls by -108. With Ctrl or a negative line count, a whole page times
    // delta/120 is used.
    if (shift.Contains(ssCtrl) || lines < 0)
        distance = static_cast<int>(std::int64_t(page) * wheelDelta / WHEEL_DELTA);
    else
        distance = static_cast<int>(
            std::int64_t(lines) * static_cast<int>(m_defaultNodeHeight) * wheelDelta / WHEEL_DELTA);
    if (horizontal)
        scrollBy(distance, 0);
    else
        scrollBy(0, distance);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The context menu

void TBaseTree::WMContextMenu(TMessage& message)
{
    DoStateChange({}, { tsPopupMenuShown });
    // The owner's OnContextPopup comes before any menu, OnGetPopupMenu's included.
    if (ContextPopupHandled(message))
        return;
    PTreeNode node = nullptr;
    TPoint position;
    // An LParam of -1 means the menu was asked for from the keyboard, so the focused node is used;
    // a mouse request hit-tests the click point in client coordinates.
    if (message.LParam == -1) {
        // From the keyboard: the focused node's menu, shown at its left top corner.
        node = m_selection.FocusedNode();
        if (node) {
            TRect r = GetDisplayRect(node, m_selection.FocusedColumn(), true);
            position = { r.Left, r.Bottom };
        }
    } else {
        position = ScreenToClient(PointFromLParam(message.LParam));
        node = GetNodeAt(position.X, position.Y);
    }
    // The focused column is passed only together with a node. If no popup menu is supplied, the
    // message goes on to the default context menu handling.
    if (DoPopupMenu(node, node ? m_selection.FocusedColumn() : NoColumn, position)) {
        message.Result = 1;
        return;
    }
    DefaultContextMenu(message);
}

// ---------------------------------------------------------------------------------------------
// The standard edit actions

bool TBaseTree::ExecuteAction(TAction& action)
{
    // Cut, paste and delete do nothing on a read-only tree but still return true, so the action
    // counts as handled. Unknown actions return false.
    if (TCustomControl::ExecuteAction(action))
        return true;
    if (dynamic_cast<TEditSelectAll*>(&action))
        SelectAll(false);
    else if (dynamic_cast<TEditCopy*>(&action))
        CopyToClipBoard();
    else if (dynamic_cast<TEditCut*>(&action)) {
        if (!ReadOnly())
            CutToClipBoard();
    } else if (dynamic_cast<TEditPaste*>(&action)) {
        if (!ReadOnly())
            PasteFromClipboard();
    } else if (dynamic_cast<TEditDelete*>(&action)) {
        if (!ReadOnly())
            DeleteSelectedNodes();
    } else
        return false;
    return true;
}

bool TBaseTree::UpdateAction(TAction& action)
{
    if (TCustomControl::UpdateAction(action))
        return true;
    const bool selection = SelectedCount() > 0;
    // Cut and copy need a selection and at least one native clipboard format. Paste is always
    // enabled, and select-all needs multi-select and at least one visible node.
    if (dynamic_cast<TEditCut*>(&action) || dynamic_cast<TEditCopy*>(&action))
        action.SetEnabled(selection && !GetNativeClipboardFormats().empty());
    else if (dynamic_cast<TEditDelete*>(&action))
        action.SetEnabled(selection);
    else if (dynamic_cast<TEditPaste*>(&action))
        action.SetEnabled(true);
    else if (dynamic_cast<TEditSelectAll*>(&action))
        action.SetEnabled(
            m_options->SelectionOptions().Contains(toMultiSelect) && VisibleCount() > 0);
    else
        return false;
    return true;
}

bool TBaseTree::DoPopupMenu(PTreeNode node, TColumnIndex column, TPoint position)
{
    // A null menu returns false, so WMContextMenu falls back to its default handling.
    TPopupMenu* menu = DoGetPopupMenu(node, column, position);
    if (!menu)
        return false;
    // tsPopupMenuShown is set and any pending edit wait is stopped before the menu opens. The
    // position is converted to screen coordinates only when the window exists.
    DoStateChange({ tsPopupMenuShown });
    m_editor.stopWaiting(*m_host);
    menu->SetPopupComponent(this);
    const TPoint at = HandleAllocated() ? ClientToScreen(position) : position;
    menu->Popup(at.X, at.Y);
    return true;
}

} // namespace treeview
