// The tree's own window as host: what mouse input, scrolling and wheel panning ask of it.
#include "TreeWindowHost.h"
#include "platform/TControl.h"
#include "platform/TShapedWindow.h"

namespace treeview {

// Scrolls the window content on both axes; does nothing without a handle.
void TreeWindowHost::ScrollContent(int dx, int dy, const TRect* clip)
{
    if (m_window.HandleAllocated())
        m_window.ScrollWindow(dx, dy, clip);
}

// Shifts each child control by dx and dy and keeps its size.
void TreeWindowHost::MoveChildWindows(int dx, int dy)
{
    for (int i = 0; i < m_window.ControlCount(); ++i) {
        TControl* child = m_window.Controls(i);
        child->SetBounds(child->Left() + dx, child->Top() + dy, child->Width(), child->Height());
    }
}

bool TreeWindowHost::Focused() const
{
    return m_window.HandleAllocated() && m_window.Focused();
}

bool TreeWindowHost::CanFocus() const
{
    return m_window.HandleAllocated() && m_window.CanFocus();
}

// Relies on CanFocus alone, without the handle check that Focused and CanFocus make here.
void TreeWindowHost::SetFocus()
{
    if (m_window.CanFocus())
        m_window.SetFocus();
}

void TreeWindowHost::SetMouseCapture(bool capture)
{
    if (m_window.HandleAllocated())
        m_window.SetMouseCapture(capture);
}

TPoint TreeWindowHost::CursorPos() const
{
    // Returns (-1, -1) when there is no handle.
    return m_window.HandleAllocated() ? m_window.ScreenToClient(GetCursorPos()) : TPoint { -1, -1 };
}

bool TreeWindowHost::IsTreeWindowAt(TPoint p) const
{
    // Nothing of the program lies over the tree's client area.
    return m_window.Showing() && m_window.TWinControl::ClientRect().Contains(p);
}

void TreeWindowHost::Beep()
{
    ::Beep();
}

void TreeWindowHost::ShowCursor(TCursor shape)
{
    if (m_window.HandleAllocated())
        m_window.ShowCursorShape(shape);
}

void TreeWindowHost::ShowPanningWindow(
    const TBitmap& image, const std::vector<TRect>& shape, TPoint topLeft)
{
    // The old panning window is destroyed before the new one is made, so at most one exists;
    // topLeft is given in client coordinates and converted to screen coordinates.
    m_panningWindow.reset();
    m_panningWindow
        = std::make_unique<TShapedWindow>(image, shape, m_window.ClientToScreen(topLeft));
}

void TreeWindowHost::HidePanningWindow()
{
    m_panningWindow.reset();
}

} // namespace treeview
