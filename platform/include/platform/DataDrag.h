// Drags with data (between programs, and a tree's own drags): the registry of data formats, the
// data object a drag carries, the drag loop behind a seam, and the messages a drop target gets.
// No Qt type shows here; Qt's drag and drop lies behind it (docs/drags-and-hints.md).
#pragma once

#include "platform/TBitmap.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TControl;
class TWinControl;

// ---- formats: one registry of ids, names and MIME types for the whole process

using TClipFormat = std::uint16_t;
// The predefined formats 1-16 keep their fixed ids and standard names ("Plain text", ...). The
// two texts are UTF-8 without a terminating zero: "Plain text" is text/plain, "Unicode text"
// text/plain;charset=utf-8.
inline constexpr TClipFormat CF_TEXT = 1;
inline constexpr TClipFormat CF_UNICODETEXT = 13;
// Files dropped from a file manager (text/uri-list), read as a list of paths (FileNamesFromDrop).
inline constexpr TClipFormat CF_HDROP = 15;

// The id of the format called name, registered with mimeType on first use; the same id for the
// same name afterwards, whatever its ASCII case. The predefined names answer their fixed ids.
// "HTML Format" (text/html), both RTF names (text/rtf) and "CSV" (text/csv) are known from the
// start; other names get mimeType, or one derived from the name when it is empty. Ids of
// registered formats start at 0xC000; one past 0xFFFF raises ERangeError. Any thread.
TClipFormat RegisterClipboardFormat(const std::string& name, const std::string& mimeType = {});
// The name and MIME type of a known format; empty for an unknown id.
std::string ClipboardFormatName(TClipFormat format);
std::string ClipboardFormatMimeType(TClipFormat format);
// The first format registered for a MIME type, 0 when none is.
TClipFormat ClipboardFormatFromMimeType(std::string_view mimeType);
// Every format registered for a MIME type (several names may share one), lowest id first.
std::vector<TClipFormat> ClipboardFormatsFromMimeType(std::string_view mimeType);

// ---- the data a drag carries

// Formats offered for reading, each rendered only when a reader asks for it. Main thread only.
class IDataObject {
public:
    virtual ~IDataObject() = default;
    // The formats offered, in order of preference, each once.
    virtual std::vector<TClipFormat> Formats() const = 0;
    bool HasFormat(TClipFormat format) const;
    // The bytes of format, rendered now; nothing when it is not offered or cannot be rendered.
    virtual std::optional<std::vector<std::uint8_t>> GetData(TClipFormat format) = 0;
};

// A data object of fixed bytes per format, as a drop from another program arrives.
class TBytesDataObject : public IDataObject {
public:
    void SetData(TClipFormat format, std::vector<std::uint8_t> bytes);
    std::vector<TClipFormat> Formats() const override;
    std::optional<std::vector<std::uint8_t>> GetData(TClipFormat format) override;

private:
    std::vector<std::pair<TClipFormat, std::vector<std::uint8_t>>> m_data;
};

// The paths a CF_HDROP block names: NUL-terminated paths followed by one more NUL.
std::vector<std::string> FileNamesFromDrop(const std::vector<std::uint8_t>& block);
// A text/uri-list read into a CF_HDROP block: the paths FilePathsFromUriList (DroppedFiles.h)
// reads from it, in order.
std::vector<std::uint8_t> DropBlockFromUriList(const std::uint8_t* data, std::size_t size);

// ---- effects and the drag loop

enum : std::uint32_t {
    DROPEFFECT_NONE = 0,
    DROPEFFECT_COPY = 1,
    DROPEFFECT_MOVE = 2,
    DROPEFFECT_LINK = 4,
    DROPEFFECT_SCROLL = 0x80000000u,
};

// The modal loop of a data drag. The program's runs Qt's drag (which follows the pointer across
// programs and keeps the button release for itself); tests install a scripted one that delivers
// the steps with DeliverDataDrag.
class IDataDragLoop {
public:
    virtual ~IDataDragLoop() = default;
    // Runs the drag of data from source with the effects allowed, image (may be empty) held at
    // hotSpot; returns the effect the drop took, DROPEFFECT_NONE for a cancel.
    virtual std::uint32_t Run(TWinControl& source, const std::shared_ptr<IDataObject>& data,
        std::uint32_t allowedEffects, const TBitmap& image, TPoint hotSpot)
        = 0;
};

// The loop in use; SetDataDragLoop installs another (nullptr: Qt's again) and returns the old.
IDataDragLoop& DataDragLoop();
IDataDragLoop* SetDataDragLoop(IDataDragLoop* loop);

// ---- targets

// Whether the control's window takes data drags (CM_DATADRAG). Main thread only.
void RegisterDragDrop(TWinControl& control, bool accept);

// CM_DATADRAG's WParam.
enum TDataDragMessage : std::uint8_t { ddEnter, ddOver, ddLeave, ddDrop };
// CM_DATADRAG's LParam: the data, the pointer in screen coordinates, the modifiers and buttons as
// the mouse keys count them (MK_...), the effects the source allows; the target sets Effect (for
// enter, over and drop) to what it would do, DROPEFFECT_NONE to refuse.
struct TDataDragRec {
    std::shared_ptr<IDataObject> Data;
    TPoint Pos;
    std::uint32_t KeyState = 0;
    std::uint32_t AllowedEffects = 0;
    std::uint32_t Effect = DROPEFFECT_NONE;
};
// Hands one step of a data drag to target as CM_DATADRAG, the way the layer hands Qt's drag
// events; returns the effect the target chose.
std::uint32_t DeliverDataDrag(TControl& target, TDataDragMessage what,
    const std::shared_ptr<IDataObject>& data, TPoint screenPos, std::uint32_t keyState,
    std::uint32_t allowedEffects);
