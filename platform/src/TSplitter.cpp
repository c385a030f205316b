// The splitter's drag: the resized control follows the mouse within the minimum sizes.
#include "platform/TSplitter.h"

#include <algorithm>

namespace {

// The size across the splitter, which SetAlign and SetBounds both enforce.
constexpr int Thickness = 3;

} // namespace

TSplitter::TSplitter(TComponent* owner)
    : TCustomControl(owner)
{
    SetAlign(alLeft);
    SetBounds(0, 0, Thickness, 100);
    SetParentColor(true);
    SetCursor(crHSplit);
}

// Returns the last visible control with the splitter's own alignment that comes before it in the
// parent's list. With controls A and B both alLeft followed by the splitter, that is B. It returns
// null when unaligned, client-aligned or not found in the list.
TControl* TSplitter::ResizedControl() const
{
    TWinControl* parent = Parent();
    if (!parent || Align() == alNone || Align() == alClient)
        return nullptr;
    TControl* found = nullptr;
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (c == this)
            return found;
        if (c->Visible() && c->Align() == Align())
            found = c;
    }
    return nullptr;
}

void TSplitter::SetAlign(TAlign value)
{
    // Thin across its new edge before the parent places it there.
    if (value == alTop || value == alBottom)
        TCustomControl::SetBounds(Left(), Top(), Width(), Thickness);
    else if (value == alLeft || value == alRight)
        TCustomControl::SetBounds(Left(), Top(), Thickness, Height());
    TCustomControl::SetAlign(value);
}

void TSplitter::SetBounds(int left, int top, int width, int height)
{
    // When vertical() holds, the height is forced. Otherwise only left or right alignment forces
    // the width; other alignments keep the sizes given.
    if (vertical())
        height = Thickness;
    else if (Align() == alLeft || Align() == alRight)
        width = Thickness;
    TCustomControl::SetBounds(left, top, width, height);
}

int TSplitter::positionInParent(int x, int y) const
{
    // Mouse coordinates are relative to the splitter, which moves during the drag. Adding its own
    // offset turns them into parent coordinates, which stay fixed.
    return vertical() ? Top() + y : Left() + x;
}

void TSplitter::Paint()
{
    Canvas().Brush().SetColor(Color());
    Canvas().FillRect(ClientRect());
}

void TSplitter::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft)
        return;
    SetCursor(vertical() ? crVSplit : crHSplit);
    m_dragged = ResizedControl();
    if (!m_dragged)
        return;
    // The start point and start size anchor every later MouseMove, which measures from them.
    m_startPosition = positionInParent(x, y);
    m_startSize = vertical() ? m_dragged->Height() : m_dragged->Width();
    // The room the resized control may take: its size, the splitter's and what the filling
    // control has above its minimum.
    int fillMinimum = m_minSize;
    int fillSize = 0;
    // If several visible controls are client-aligned, the last one decides.
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
        TControl* c = Parent()->Controls(i);
        if (c->Visible() && c->Align() == alClient) {
            fillSize = vertical() ? c->Height() : c->Width();
            fillMinimum = std::max(
                m_minSize, vertical() ? c->Constraints().MinHeight : c->Constraints().MinWidth);
        }
    }
    // Start size 100 with a filling control of 300 whose minimum is 50 gives 350. A filling
    // control already below its minimum adds nothing.
    m_largest = m_startSize + std::max(0, fillSize - fillMinimum);
    // Capture keeps moves coming after the pointer leaves the thin splitter.
    SetMouseCapture(true);
}

void TSplitter::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    if (!m_dragged)
        return;
    int delta = positionInParent(x, y) - m_startPosition;
    // A control on the far edge grows as the splitter moves away from that edge.
    if (Align() == alRight || Align() == alBottom)
        delta = -delta;
    const int own = std::max(m_minSize,
        vertical() ? m_dragged->Constraints().MinHeight : m_dragged->Constraints().MinWidth);
    // The size is clamped between the minimum and m_largest, and m_largest wins when the minimum
    // exceeds it. With minimum 30 and largest 350, start 100 plus delta -90 gives 30 and plus 300
    // gives 350.
    const int size = std::max(std::min(own, m_largest), std::min(m_startSize + delta, m_largest));
    if (vertical()) {
        // Bottom- and right-aligned controls keep their far edge by moving their top or left by
        // the change in size.
        if (Align() == alBottom)
            m_dragged->SetBounds(m_dragged->Left(), m_dragged->Top() + m_dragged->Height() - size,
                m_dragged->Width(), size);
        else
            m_dragged->SetHeight(size);
    } else if (Align() == alRight) {
        m_dragged->SetBounds(m_dragged->Left() + m_dragged->Width() - size, m_dragged->Top(), size,
            m_dragged->Height());
    } else {
        m_dragged->SetWidth(size);
    }
}

void TSplitter::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (!m_dragged)
        return;
    // Cleared before OnMoved runs, so the handler sees the drag as ended.
    m_dragged = nullptr;
    SetMouseCapture(false);
    if (OnMoved)
        OnMoved(*this);
}
