// Untrusted bytes through a reader of tree streams: the reader may refuse them with its stream
// errors, but whatever it leaves behind must be a consistent tree that saves and loads again.
// Every fuzz target that hands stream bytes to a tree (loading, dropping, pasting) shares this.
#pragma once

#include "TreeInvariants.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "treeview/TBaseTree.h"
#include "treeview/TStringTree.h"
#include "treeview/TreeErrors.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace fuzzing {

using namespace treeview;

// Stops the run: libFuzzer and the replay both take an abort for a found fault.
[[noreturn]] inline void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

inline void requireConsistent(const TBaseTree& tree, const char* after)
{
    std::string broken = treetest::CheckTreeInvariants(tree);
    if (!broken.empty())
        fail(std::string("tree broken after ") + after + ": " + broken);
}

inline std::vector<std::uint8_t> contentsOf(TMemoryStream& stream)
{
    return std::vector<std::uint8_t>(stream.Bytes().begin(), stream.Bytes().end());
}

// A string tree as an owner uses it: captions kept outside the nodes, an owner number in the
// node data travelling through OnSaveNode and OnLoadNode, multiple selection allowed.
class CaptionTree : public TStringTree {
public:
    std::map<PTreeNode, std::u16string> Captions;

    CaptionTree() { setUp(); }
    // On a host of its own, as a paste needs one that serves the clipboard.
    explicit CaptionTree(ITreeHost* host)
        : TStringTree(host)
    {
        setUp();
    }
    ~CaptionTree() override { Clear(); }
    CaptionTree(const CaptionTree&) = delete;
    CaptionTree& operator=(const CaptionTree&) = delete;

private:
    void setUp()
    {
        SetNodeDataSize(sizeof(std::int32_t));
        TreeOptions().SetSelectionOptions({ toMultiSelect });
        OnGetText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex, TVSTTextType,
                        std::u16string& text) {
            // No caption is an empty one, as the writer leaves empty captions out.
            auto it = Captions.find(node);
            text = it != Captions.end() ? it->second : std::u16string();
        };
        OnNewText = [this](TCustomStringTree&, PTreeNode node, TColumnIndex,
                        const std::u16string& text) { Captions[node] = text; };
        OnSaveNode = [](TBaseTree& tree, PTreeNode node, TStream& stream) {
            if (std::int32_t id = *tree.GetNodeData<std::int32_t>(node))
                stream.WriteBuffer(&id, sizeof id);
        };
        // Reads a whole number or fails on a shorter chunk, as an owner's record reader does.
        OnLoadNode = [](TBaseTree& tree, PTreeNode node, TStream& stream) {
            stream.ReadBuffer(tree.GetNodeData<std::int32_t>(node), sizeof(std::int32_t));
        };
        OnFreeNode = [this](TBaseTree&, PTreeNode node) { Captions.erase(node); };
    }
};

// Hands the bytes to read(tree, stream), then checks what the tree holds; aborts on a broken
// tree or on a failure other than a refusal of the data. The tree is then saved, loaded into a
// fresh makeTree() and saved again: whatever a reader kept must load back and give the same
// bytes. Returns whether read accepted the bytes.
template <class Read, class MakeTree>
bool feedTreeStream(
    TBaseTree& tree, const std::uint8_t* data, std::size_t size, Read read, MakeTree makeTree)
{
    TMemoryStream input;
    if (size > 0)
        input.WriteBuffer(data, static_cast<std::int64_t>(size));
    input.SetPosition(0);
    bool accepted = true;
    try {
        read(tree, input);
    } catch (const ETreeError&) {
        accepted = false;
    } catch (const EReadError&) {
        accepted = false;
    } catch (const ERangeError&) {
        accepted = false;
    } catch (const Exception& e) {
        fail("unexpected failure of the reader: " + e.Message());
    }
    requireConsistent(tree, accepted ? "an accepted input" : "a refused input");

    TMemoryStream first;
    tree.SaveToStream(first);
    auto copy = makeTree();
    first.SetPosition(0);
    try {
        copy->LoadFromStream(first);
    } catch (const Exception& e) {
        fail("what the reader left does not load again: " + e.Message());
    }
    requireConsistent(*copy, "loading the saved tree");
    TMemoryStream second;
    copy->SaveToStream(second);
    if (contentsOf(second) != contentsOf(first))
        fail("saving the loaded tree again gives other bytes");
    return accepted;
}

} // namespace fuzzing
