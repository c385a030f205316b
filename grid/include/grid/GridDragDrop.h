// The grid's drag and drop state: the drag this grid started (its data object, the rectangle it
// carries and the rectangle its own drop pasted), the drop target and source that hand the
// notifications of CellDragDrop to the grid, whether the window is registered for drops, the
// marked drop cell, and a dropped file waiting for its import or a refused drop's message. State
// only; the grid decides the order of things (TCellGridDrag.cpp).
#pragma once

#include "grid/CellDragDrop.h"
#include "platform/TStringGrid.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace grid {

// What the drop target and source need of the grid. Points are screen coordinates.
class IGridDragOwner {
public:
    virtual ~IGridDragOwner() = default;
    virtual void DropText(TPoint pt, const std::string& text) = 0;
    virtual void DropCol(TPoint pt, int column) = 0;
    virtual void DropRTF(TPoint pt, const std::string& rtf) = 0;
    virtual void DropFiles(TPoint pt, const std::vector<std::string>& files) = 0;
    virtual void DropOverLimit(TPoint pt, DataLimits::TLimit limit) = 0;
    virtual void DragOver(TPoint pt, bool& allow, TDropFormats formats) = 0;
    virtual void DragLeft() = 0;
};

class TGridDropTarget final : public TCellDropTarget {
public:
    explicit TGridDropTarget(IGridDragOwner& owner) noexcept
        : m_owner(owner)
    {
    }

protected:
    void DropText(TPoint pt, const std::string& text) override { m_owner.DropText(pt, text); }
    void DropCol(TPoint pt, int column) override { m_owner.DropCol(pt, column); }
    void DropRTF(TPoint pt, const std::string& rtf) override { m_owner.DropRTF(pt, rtf); }
    void DropFiles(TPoint pt, const std::vector<std::string>& files) override
    {
        m_owner.DropFiles(pt, files);
    }
    void DropOverLimit(TPoint pt, DataLimits::TLimit limit) override
    {
        m_owner.DropOverLimit(pt, limit);
    }
    void DragMouseMove(TPoint pt, bool& allow, TDropFormats formats) override
    {
        m_owner.DragOver(pt, allow, formats);
    }
    void DragMouseLeave() override { m_owner.DragLeft(); }

private:
    IGridDragOwner& m_owner;
};

// Keeps the last copy or move a target's feedback reported.
class TGridDropSource final : public TCellDropSource {
public:
    std::uint32_t LastEffect() const noexcept { return m_lastEffect; }
    void Forget() noexcept { m_lastEffect = DROPEFFECT_NONE; }

protected:
    void GiveFeedbackNotify(std::uint32_t effect, HRESULT&) override
    {
        if (effect == DROPEFFECT_COPY || effect == DROPEFFECT_MOVE)
            m_lastEffect = effect;
    }

private:
    std::uint32_t m_lastEffect = DROPEFFECT_NONE;
};

// The cells of a that b does not cover, as at most four rectangles (bands above and below b,
// then the parts left and right of it).
std::vector<TGridRect> GridRectMinus(const TGridRect& a, const TGridRect& b);

class GridDragDrop {
public:
    explicit GridDragDrop(std::unique_ptr<IGridDragOwner> owner);
    GridDragDrop(const GridDragDrop&) = delete;
    GridDragDrop& operator=(const GridDragDrop&) = delete;

    TGridDropTarget& Target() noexcept { return m_target; }
    TGridDropSource& Source() noexcept { return m_source; }

    // -- Registration of the window for drops.
    bool Registered() const noexcept { return m_registered; }
    void SetRegistered(bool value) noexcept { m_registered = value; }

    // -- The drag this grid runs: its data and the cells it carries (a column drag carries
    // none). Outside a drag there is neither.
    bool Dragging() const noexcept { return m_data != nullptr; }
    const std::optional<TGridRect>& Dragged() const noexcept { return m_dragged; }
    void BeginDrag(std::shared_ptr<TSourceDataObject> data, std::optional<TGridRect> dragged);
    void EndDrag() noexcept;
    // Whether data is this grid's running drag coming back to it.
    bool IsOwnDrag(const IDataObject* data) const noexcept { return data && data == m_data.get(); }
    // Rows inserted at row move the dragged cells at or below it down.
    void RowsInserted(int row, int count) noexcept;
    // What the grid's own drop pasted during the drag (none: nothing, or another target took it).
    const std::optional<TGridRect>& Pasted() const noexcept { return m_pasted; }
    void SetPasted(const TGridRect& rect) noexcept { m_pasted = rect; }

    // -- The data of the drag over the grid now, while it lasts.
    const IDataObject* Incoming() const noexcept { return m_incoming; }
    void SetIncoming(const IDataObject* data) noexcept { m_incoming = data; }
    // Whether the drop being handled placed anything (cells, a column's report, an import).
    bool DropTaken() const noexcept { return m_dropTaken; }
    void SetDropTaken(bool value) noexcept { m_dropTaken = value; }

    // -- The cells marked as where a drop would go.
    const std::optional<TGridRect>& Marker() const noexcept { return m_marker; }
    void SetMarker(std::optional<TGridRect> rect) noexcept { m_marker = rect; }

    // -- A dropped file waiting for its import, which runs once the drop has returned.
    void SetPendingImport(std::string path) { m_pendingImport = std::move(path); }
    std::string TakePendingImport() { return std::exchange(m_pendingImport, {}); }
    // -- Why a drop was refused, waiting to be shown once the drop has returned.
    void SetPendingError(std::string message) { m_pendingError = std::move(message); }
    std::string TakePendingError() { return std::exchange(m_pendingError, {}); }

private:
    std::unique_ptr<IGridDragOwner> m_owner;
    TGridDropTarget m_target;
    TGridDropSource m_source;
    bool m_registered = false;
    std::shared_ptr<TSourceDataObject> m_data;
    std::optional<TGridRect> m_dragged;
    std::optional<TGridRect> m_pasted;
    const IDataObject* m_incoming = nullptr;
    bool m_dropTaken = false;
    std::optional<TGridRect> m_marker;
    std::string m_pendingImport;
    std::string m_pendingError;
};

} // namespace grid
