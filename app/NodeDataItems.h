// The record every node of the application's trees carries. Trees hand it out as zero-filled
// bytes, so it holds what it owns through pointers and is valid when all bytes are zero.
#pragma once

#include <string>

class TFileInfo;

struct TNodeDataItem {
    // Owned; null means an empty caption.
    std::string* Caption;
    // The catalogued file of a file node. Library file nodes own it; album nodes share it.
    TFileInfo* FileInfo;
    // Owned; the stored path of an album file entry whose file is not in the library, kept so
    // that saving writes the entry back as it was read. Null for every other node.
    std::string* MissingPath;

    const std::string& GetCaption() const
    {
        static const std::string empty;
        return Caption ? *Caption : empty;
    }
    void SetCaption(std::string value)
    {
        if (Caption)
            *Caption = std::move(value);
        else
            Caption = new std::string(std::move(value));
    }
    void SetMissingPath(std::string value)
    {
        delete MissingPath;
        MissingPath = new std::string(std::move(value));
    }
    // Frees the owned strings (not the file record, whose owner depends on the tree).
    void FreeStrings() noexcept
    {
        delete Caption;
        Caption = nullptr;
        delete MissingPath;
        MissingPath = nullptr;
    }
};
