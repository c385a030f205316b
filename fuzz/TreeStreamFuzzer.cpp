// Tree streams from untrusted bytes, loaded into a string tree with captions and owner data and
// into a plain base tree, the way a tree loads a saved file without a window.
#include "TreeStreamHarness.h"

#include <memory>

using namespace fuzzing;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto load = [](TBaseTree& tree, TStream& stream) { tree.LoadFromStream(stream); };
    {
        CaptionTree tree;
        feedTreeStream(tree, data, size, load, [] { return std::make_unique<CaptionTree>(); });
    }
    {
        TBaseTree tree;
        feedTreeStream(tree, data, size, load, [] { return std::make_unique<TBaseTree>(); });
    }
    return 0;
}
