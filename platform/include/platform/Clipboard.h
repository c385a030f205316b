// The system clipboard: one for the whole program, for data objects (a tree's cut or copy) and for
// the edits' text alike. Qt's clipboard lies behind it; no Qt type shows here.
#pragma once

#include "platform/DataDrag.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Main thread only. Without a GUI every call does nothing and answers empty.
class TClipboard {
public:
    TClipboard();
    ~TClipboard();
    TClipboard(const TClipboard&) = delete;
    TClipboard& operator=(const TClipboard&) = delete;

    // Puts data on the clipboard in place of what it held; each format is rendered only when a
    // reader (this program or another) asks for it. The clipboard keeps the object until another
    // owner, here or in another program, takes over; then it lets go of it. A null object
    // empties the clipboard. False without a GUI.
    bool SetDataObject(std::shared_ptr<IDataObject> data);
    // What the clipboard holds: our own object while we own it, else a reader of the bytes
    // another owner offers, each format read when asked and nothing once the clipboard changed
    // again; nullptr when it offers no registered format.
    std::shared_ptr<IDataObject> DataObject();
    // The registered formats offered now, once each (every name of a shared MIME type).
    std::vector<TClipFormat> Formats();
    // The bytes of one format as offered now; nothing when it is not.
    std::optional<std::vector<std::uint8_t>> GetBytes(TClipFormat format);
    // The object this program set, while the clipboard still holds it; else nullptr.
    std::shared_ptr<IDataObject> OwnData() const;
    bool Owns(const IDataObject& data) const;
    void Clear();

    // The clipboard's text as UTF-8 ("" when it offers none), and putting text there.
    std::string AsText();
    void SetAsText(const std::string& utf8);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

TClipboard& Clipboard();

// The text shortcut the edits use: Clipboard().AsText() and SetAsText().
std::string ClipboardText();
void SetClipboardText(const std::string& text);
