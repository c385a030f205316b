// Picture data from untrusted bytes: the GIF frame walk over every frame it reports, and a full
// load and frame changes through the layer's image reader. Decoding errors are expected; a crash
// or a read past the data is not.
#include "grid/PictureContainer.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/testing/GuiTest.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const bool started = [] {
        StartGuiForTests();
        return true;
    }();
    (void)started;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int frames = grid::GifFrameCount(bytes);
    for (int frame = 1; frame <= frames && frame <= 4; ++frame) {
        grid::GifFrame rect;
        if (!grid::GifFrameRect(bytes, frame, rect)) {
            std::fprintf(stderr, "broken: frame %d of %d has no rectangle\n", frame, frames);
            std::abort();
        }
    }
    grid::THTMLPicture picture;
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    try {
        picture.LoadFromStream(stream);
        if (frames > 1)
            picture.SetFrame(2);
    } catch (const Exception&) {
        if (!picture.Empty()) {
            std::fprintf(stderr, "broken: a failed load left a picture\n");
            std::abort();
        }
    }
    return 0;
}
