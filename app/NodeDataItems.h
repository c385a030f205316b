// The record every node of the application's trees carries. Trees hand it out as zero-filled
// bytes, so it holds what it owns through pointers and is valid when all bytes are zero.
#pragma once

#include "model/FileInfo.h"
#include "platform/Paths.h"

#include <cstring>
#include <string>
#include <string_view>

struct TNodeDataItem {
    // Owned; null means an empty caption. FromFile() instead means the caption is the name
    // part of FileInfo's path, read from the record rather than kept a second time; the
    // record's FileName then stays as it is while the node shows it.
    std::string* Caption;
    // The catalogued file of a file node. Library file nodes own it; album nodes share it.
    TFileInfo* FileInfo;

    // The mark in Caption of a caption read from the file; never freed or written.
    static std::string* FromFile() noexcept { return &s_fromFile; }

    std::string_view GetCaption() const
    {
        if (Caption == FromFile()) {
            // ExtractFileName, with a search that takes many bytes a step: a sort reads every
            // caption many times.
            const std::string& path = FileInfo->FileName;
            const void* slash = memrchr(path.data(), '/', path.size());
            return slash ? std::string_view(path).substr(
                       static_cast<std::size_t>(static_cast<const char*>(slash) - path.data()) + 1)
                         : std::string_view(path);
        }
        return Caption ? std::string_view(*Caption) : std::string_view();
    }
    void SetCaption(std::string value)
    {
        if (Caption && Caption != FromFile())
            *Caption = std::move(value);
        else
            Caption = new std::string(std::move(value));
    }
    // Shows the name part of FileInfo's path, which must be set, as the caption.
    void SetCaptionFromFile() noexcept
    {
        if (Caption != FromFile())
            delete Caption;
        Caption = FromFile();
    }
    // Frees the owned caption (not the file record, whose owner depends on the tree).
    void FreeStrings() noexcept
    {
        if (Caption != FromFile())
            delete Caption;
        Caption = nullptr;
    }

private:
    static inline std::string s_fromFile;
};
