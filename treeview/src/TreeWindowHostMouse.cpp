// The tree's own window as host: what mouse input, scrolling and wheel panning ask of it.
#include "TreeWindowHost.h"
#include "platform/TShapedWindow.h"
#include "treeview/TBaseTree.h"

namespace treeview {

void TreeWindowHost::ScrollContent(int dx, int dy, const TRect* clip)
{
    if (m_tree.HandleAllocated())
        m_tree.ScrollWindow(dx, dy, clip);
}

bool TreeWindowHost::Focused() const
{
    return m_tree.HandleAllocated() && m_tree.Focused();
}

bool TreeWindowHost::CanFocus() const
{
    return m_tree.HandleAllocated() && m_tree.CanFocus();
}

void TreeWindowHost::SetFocus()
{
    if (m_tree.CanFocus())
        m_tree.SetFocus();
}

void TreeWindowHost::SetMouseCapture(bool capture)
{
    if (m_tree.HandleAllocated())
        m_tree.SetMouseCapture(capture);
}

TPoint TreeWindowHost::CursorPos() const
{
    return m_tree.HandleAllocated() ? m_tree.ScreenToClient(GetCursorPos()) : TPoint { -1, -1 };
}

bool TreeWindowHost::IsTreeWindowAt(TPoint p) const
{
    // Nothing of the program lies over the tree's client area.
    return m_tree.Showing() && m_tree.TWinControl::ClientRect().Contains(p);
}

void TreeWindowHost::Beep()
{
    ::Beep();
}

void TreeWindowHost::ShowCursor(TCursor shape)
{
    if (m_tree.HandleAllocated())
        m_tree.ShowCursorShape(shape);
}

void TreeWindowHost::ShowPanningWindow(
    const TBitmap& image, const std::vector<TRect>& shape, TPoint topLeft)
{
    m_panningWindow.reset();
    m_panningWindow = std::make_unique<TShapedWindow>(image, shape, m_tree.ClientToScreen(topLeft));
}

void TreeWindowHost::HidePanningWindow()
{
    m_panningWindow.reset();
}

} // namespace treeview
