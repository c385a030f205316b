// The grid's drag and drop without Qt: the data object a drag carries (a text with its rich
// text, or a column), its format enumerator, the drop source's answers, starting a drag through
// the layer's drag loop, and the drop target's decisions (what it takes, which effect, which
// notification). The codes, sizes and orders are those of the system drag and drop this stands
// for, so a grid's source and target (GridDragDrop) override the same notifications.
#pragma once

#include "platform/DataDrag.h"
#include "platform/DataLimits.h"
#include "platform/TBitmap.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TWinControl;

namespace grid {

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT DV_E_FORMATETC = HRESULT(0x80040064u);
inline constexpr HRESULT E_NOTIMPL = HRESULT(0x80004001u);
inline constexpr HRESULT OLE_E_ADVISENOTSUPPORTED = HRESULT(0x80040003u);
inline constexpr HRESULT DRAGDROP_S_DROP = 0x40100;
inline constexpr HRESULT DRAGDROP_S_CANCEL = 0x40101;
inline constexpr HRESULT DRAGDROP_S_USEDEFAULTCURSORS = 0x40102;
inline constexpr std::uint32_t DVASPECT_CONTENT = 1;
inline constexpr std::uint32_t TYMED_HGLOBAL = 1;
inline constexpr std::uint32_t DATADIR_GET = 1;

// What a drag offers, as a set: the OR of these.
enum TDropFormat : std::uint8_t { dfText = 1, dfFiles = 2, dfCol = 4, dfRTF = 8 };
using TDropFormats = std::uint8_t;

// Rich text in drags, for every grid of the process (a grid's SetOleDropRTF).
bool RichTextDrops() noexcept;
void SetRichTextDrops(bool value) noexcept;

// One entry of a format enumeration.
struct TFormatEtc {
    TClipFormat Format = 0;
    const void* Device = nullptr; // the target device; always none here
    std::uint32_t Aspect = DVASPECT_CONTENT;
    std::int32_t Index = -1;
    std::uint32_t Tymed = TYMED_HGLOBAL;
};

// Rendered data as global memory: its bytes, zero-filled to the size allocated.
struct TStgMedium {
    std::uint32_t Tymed = 0;
    std::vector<std::uint8_t> HGlobal;
};

// The formats a TSourceDataObject lists: CF_TEXT, CF_UNICODETEXT, "Rich Text Format", then
// "Grid Column" when it has a column.
class TSourceEnumFormatEtc {
public:
    explicit TSourceEnumFormatEtc(bool hasColumn);
    // Up to count entries from the position into out (replaced); S_FALSE when fewer were left.
    HRESULT Next(std::uint32_t count, std::vector<TFormatEtc>& out);
    // S_FALSE when it passed the end, where the position stops.
    HRESULT Skip(std::uint32_t count);
    HRESULT Reset();
    // A new enumerator at the start, without the column entry.
    std::unique_ptr<TSourceEnumFormatEtc> Clone() const;

private:
    std::vector<TFormatEtc> m_entries;
    std::size_t m_pos = 0;
};

// The data a grid's drag carries: a text with its rich text, or a column (-1: none).
class TSourceDataObject : public IDataObject {
public:
    TSourceDataObject(std::string text, std::string rtf, int column = -1);

    const std::string& Text() const noexcept { return m_text; }
    const std::string& RTF() const noexcept { return m_rtf; }
    int Column() const noexcept { return m_column; }

    // The layer's view: the enumerator's formats QueryGetData lets through, in its order; both
    // texts as UTF-8 without a terminating zero (the layer's two text formats), the column as 4
    // bytes little-endian.
    std::vector<TClipFormat> Formats() const override;
    std::optional<std::vector<std::uint8_t>> GetData(TClipFormat format) override;

    // The system's view, with its sizes and codes.
    HRESULT QueryGetData(const TFormatEtc& format) const;
    // CF_TEXT: the text and a zero; CF_UNICODETEXT: UTF-16 and a zero; "Rich Text Format": the
    // rich text and a zero; "Grid Column": 4 bytes.
    HRESULT GetData(const TFormatEtc& format, TStgMedium& medium) const;
    HRESULT GetDataHere(const TFormatEtc& format, TStgMedium& medium) const;
    HRESULT SetData(const TFormatEtc& format, const TStgMedium& medium, bool release);
    // Clears out's device.
    HRESULT GetCanonicalFormatEtc(const TFormatEtc& in, TFormatEtc& out) const;
    // The enumerator for DATADIR_GET; E_NOTIMPL (and no enumerator) otherwise.
    HRESULT EnumFormatEtc(
        std::uint32_t direction, std::unique_ptr<TSourceEnumFormatEtc>& out) const;
    HRESULT DAdvise() const;
    HRESULT DUnadvise() const;
    HRESULT EnumDAdvise() const;

private:
    std::string m_text;
    std::string m_rtf;
    int m_column;
};

// The source's answers while a drag runs. Qt's loop decides these itself; a scripted loop may
// call them.
class TCellDropSource {
public:
    virtual ~TCellDropSource() = default;
    // DRAGDROP_S_CANCEL with Escape, DRAGDROP_S_DROP once the left button is up, else S_OK.
    HRESULT QueryContinueDrag(bool escapePressed, std::uint32_t keyState);
    // Notes a feedback of no effect; DRAGDROP_S_USEDEFAULTCURSORS.
    HRESULT GiveFeedback(std::uint32_t effect);
    // Whether the last feedback had no effect.
    bool NoEffect() const noexcept { return m_noEffect; }
    // A new drag starts with no feedback.
    void ResetFeedback() noexcept { m_noEffect = false; }

protected:
    virtual void GiveFeedbackNotify(std::uint32_t /*effect*/, HRESULT& /*result*/) { }
    virtual void QueryContinueDragNotify(std::uint32_t /*keyState*/, HRESULT& /*result*/) { }

private:
    bool m_noEffect = false;
};

// Runs the layer's drag loop with data from the control: DRAGDROP_S_CANCEL when the drag was
// cancelled (no effect, or a last feedback of none), else DRAGDROP_S_DROP; effect is what the
// drop took.
HRESULT DragData(TCellDropSource& source, TWinControl& from,
    const std::shared_ptr<TSourceDataObject>& data, std::uint32_t allowedEffects,
    std::uint32_t& effect, const TBitmap& image, TPoint hotSpot);
HRESULT DragText(TCellDropSource& source, TWinControl& from, std::string text, std::string rtf,
    std::uint32_t allowedEffects, std::uint32_t& effect);
HRESULT DragColumn(TCellDropSource& source, TWinControl& from, int column,
    std::uint32_t allowedEffects, std::uint32_t& effect, const TBitmap& image, TPoint hotSpot);

// The formats a dropped data object offers, and their contents within the layer's limits.
class TEnumFormats {
public:
    explicit TEnumFormats(std::shared_ptr<IDataObject> data);
    bool HasFormat(TClipFormat format) const;
    // The first 4 bytes, little-endian; -1 when fewer are offered.
    int GetInteger(TClipFormat format) const;
    // The bytes up to the first zero; nothing when not offered or over the text limit, which
    // StringOverLimit() then tells until the next GetString.
    std::optional<std::string> GetString(TClipFormat format);
    bool StringOverLimit() const noexcept { return m_stringOverLimit; }
    // The files of CF_HDROP into Files(); true when there is at least one.
    bool GetFiles();
    const std::vector<std::string>& Files() const noexcept { return m_files; }

private:
    std::shared_ptr<IDataObject> m_data;
    std::vector<TClipFormat> m_formats;
    std::vector<std::string> m_files;
    bool m_stringOverLimit = false;
};

// Decides a drag over a control: what it takes, the effect, and which notification a drop
// gives. Points are those the drag reports (screen coordinates for CM_DATADRAG).
class TCellDropTarget {
public:
    virtual ~TCellDropTarget() = default;

    bool AcceptText = true;
    bool AcceptFiles = true;
    bool AcceptCols = false;

    // effect comes in as the effects the source allows and goes out as the one chosen.
    HRESULT DragEnter(const std::shared_ptr<IDataObject>& data, std::uint32_t keyState, TPoint pt,
        std::uint32_t& effect);
    HRESULT DragOver(std::uint32_t keyState, TPoint pt, std::uint32_t& effect);
    HRESULT DragLeave();
    HRESULT Drop(const std::shared_ptr<IDataObject>& data, std::uint32_t keyState, TPoint pt,
        std::uint32_t& effect);
    // One CM_DATADRAG step onto the calls above; rec.Effect gets the effect chosen.
    void HandleDataDrag(TDataDragMessage what, TDataDragRec& rec);

    // The current drag: whether it is taken, and what it offers.
    bool Accepted() const noexcept { return m_accepted; }
    TDropFormats Formats() const noexcept { return m_formats; }

    // Copy with Ctrl, else move, cut to what the source allows: a move it does not allow becomes
    // a copy, and with neither it is none.
    static std::uint32_t KeyEffect(std::uint32_t keyState, std::uint32_t allowedEffects) noexcept;

protected:
    virtual void DropText(TPoint /*pt*/, const std::string& /*text*/) { }
    virtual void DropCol(TPoint /*pt*/, int /*column*/) { }
    virtual void DropRTF(TPoint /*pt*/, const std::string& /*rtf*/) { }
    virtual void DropFiles(TPoint /*pt*/, const std::vector<std::string>& /*files*/) { }
    // A dropped text or rich text over a limit, which no other notification gets.
    virtual void DropOverLimit(TPoint /*pt*/, DataLimits::TLimit /*limit*/) { }
    virtual void DragMouseMove(TPoint /*pt*/, bool& /*allow*/, TDropFormats /*formats*/) { }
    virtual void DragMouseEnter() { }
    virtual void DragMouseLeave() { }

private:
    // KeyEffect for the current drag, except that files are only ever read: a drag that offers
    // files the grid takes is answered with a copy where the source allows one, so that no file
    // manager deletes the files it dragged in.
    std::uint32_t effectFor(std::uint32_t keyState) const noexcept;

    bool m_accepted = false;
    TDropFormats m_formats = 0;
    std::uint32_t m_allowed = 0;
};

// The import a dropped file gets, by its name's final extension (ignoring case).
enum class TDroppedImport : std::uint8_t { None, CSV, Worksheet };
TDroppedImport DroppedFileImport(std::string_view path);

} // namespace grid
