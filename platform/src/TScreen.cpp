// Cursors: the built-in shapes mapped to Qt's, custom ones made from bitmaps.
#include "platform/TScreen.h"

#include "BitmapImpl.h"
#include "GuiPrivate.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <map>

// ScreenAccess reads the screen's private custom-cursor map. Find returns a pointer to the stored
// entry, or null when the id has no custom bitmap.
struct ScreenAccess {
    static const TScreen::CustomCursor* Find(TCursor id)
    {
        auto it = Screen->m_custom.find(id);
        return it == Screen->m_custom.end() ? nullptr : &it->second;
    }
};

namespace {

TScreen g_screen;
// QCursors built from custom bitmaps, one per id. toQCursor creates each on first use, SetCursors
// drops the entry for its id, and ClearCursorCache drops them all, so a replaced bitmap is never
// shown with its old image.
std::map<TCursor, QCursor> g_customCache;

// Several ids share a Qt shape: crHourGlass and crSQLWait both wait, and crNoDrop and crNo both
// forbid. Any id not listed, crDefault among them, falls back to the arrow.
Qt::CursorShape builtInShape(TCursor cursor)
{
    switch (cursor) {
    case crNone:
        return Qt::BlankCursor;
    case crCross:
        return Qt::CrossCursor;
    case crIBeam:
        return Qt::IBeamCursor;
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crUpArrow:
        return Qt::UpArrowCursor;
    case crHourGlass:
    case crSQLWait:
        return Qt::WaitCursor;
    case crDrag:
        return Qt::DragMoveCursor;
    case crMultiDrag:
        return Qt::DragCopyCursor;
    case crNoDrop:
    case crNo:
        return Qt::ForbiddenCursor;
    case crHSplit:
        return Qt::SplitHCursor;
    case crVSplit:
        return Qt::SplitVCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHelp:
        return Qt::WhatsThisCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    case crSizeAll:
        return Qt::SizeAllCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

TScreen* Screen = &g_screen;

void ClearCursorCache()
{
    g_customCache.clear();
}

QCursor toQCursor(TCursor cursor)
{
    // Custom bitmaps are looked up first, so an id registered through SetCursors takes precedence
    // over its built-in shape.
    if (const TScreen::CustomCursor* custom = ScreenAccess::Find(cursor)) {
        auto it = g_customCache.find(cursor);
        if (it == g_customCache.end()) {
            const QPixmap pixmap = QPixmap::fromImage(BitmapAccess::DrawImage(custom->image));
            it = g_customCache
                     .emplace(cursor, QCursor(pixmap, custom->hotSpot.X, custom->hotSpot.Y))
                     .first;
        }
        return it->second;
    }
    return QCursor(builtInShape(cursor));
}

void TScreen::SetCursor(TCursor value)
{
    if (value == m_cursor)
        return;
    // Qt keeps override cursors on a stack. Leaving crDefault pushes one, returning to crDefault
    // pops it, and any other change replaces the top, so each push is matched by one pop.
    const TCursor old = m_cursor;
    m_cursor = value;
    // The value is stored even without a Qt GUI, so it reads back as set.
    if (!HasQtGui())
        return;
    if (old == crDefault)
        QGuiApplication::setOverrideCursor(toQCursor(value));
    else if (value == crDefault)
        QGuiApplication::restoreOverrideCursor();
    else
        QGuiApplication::changeOverrideCursor(toQCursor(value));
}

void TScreen::SetCursors(TCursor id, const TBitmap& image, TPoint hotSpot)
{
    // The caller's bitmap stays unchanged; only the copy is made transparent.
    TBitmap copy(image);
    copy.SetTransparent(true);
    m_custom.insert_or_assign(id, CustomCursor { std::move(copy), hotSpot });
    // Dropping the cached QCursor makes the next toQCursor build it from the new image.
    g_customCache.erase(id);
}

bool TScreen::HasCursor(TCursor id) const
{
    // Ids at or below zero are built-in and count as present unless they are below crSizeAll.
    // Positive ids exist only once registered through SetCursors.
    return id <= 0 ? id >= crSizeAll : m_custom.count(id) > 0;
}

TRect TScreen::WorkAreaRect() const
{
    // Without a GUI or a primary screen the result is an empty rect.
    const QScreen* screen = HasQtGui() ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? fromQRect(screen->availableGeometry()) : TRect {};
}

std::vector<TRect> TScreen::MonitorRects() const
{
    std::vector<TRect> rects;
    if (!HasQtGui())
        return rects;
    // The primary screen comes first, then the others in Qt's order. Without a GUI the list is
    // empty.
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        rects.push_back(fromQRect(primary->geometry()));
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            rects.push_back(fromQRect(screen->geometry()));
    return rects;
}
