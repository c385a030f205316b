// What the window asks of the picture loader: the picture of a file at the size it is shown.
// The loader answers from its caches, or later, once a worker has decoded the file.
#pragma once

#include "model/ImageLoader.h"
#include "platform/TBitmap.h"

#include <functional>
#include <memory>
#include <string>

// The sizes the window shows pictures at: a thumbnail fitting 100 x 100, a preview at its own
// size (the full-screen view stretches the preview).
enum class PictureSize { Thumbnail, Preview };

// The pictures of files, by path. Main thread only.
class IPictureSource {
public:
    virtual ~IPictureSource() = default;

    struct Picture {
        // False while the picture is on its way; OnArrived follows.
        bool Ready = false;
        // Null when the file gives no picture (not a supported image, damaged, missing): the
        // window draws the placeholder.
        std::shared_ptr<const TBitmap> Image;
    };

    virtual Picture Fetch(const std::string& path, PictureSize size) = 0;

    // Runs on the main thread when a picture that Fetch found not ready has come.
    std::function<void(const std::string& path, PictureSize size)> OnArrived;
};

// The pictures of the program's loader and caches. The window forwards the loader's OnLoaded to
// Loaded.
class LoaderPictureSource : public IPictureSource {
public:
    explicit LoaderPictureSource(ImageLoader& loader)
        : m_loader(loader)
    {
    }

    Picture Fetch(const std::string& path, PictureSize size) override;
    void Loaded(const std::string& path, PictureKind kind);

private:
    ImageLoader& m_loader;
};
