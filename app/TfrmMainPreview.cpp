// The preview's picture and its two modes, and the full-screen views. Pictures come from the
// picture source; one still on its way shows when it arrives, in the preview and in any
// full-screen view waiting for it.
#include "TfrmFullScreen.h"
#include "TfrmMain.h"

namespace {

// The preview picture of a file: its own, the placeholder when it gives none, or nullptr while
// it is on its way (or nothing gives pictures).
std::shared_ptr<const TBitmap> previewPicture(IPictureSource* source, const std::string& path)
{
    if (!source)
        return nullptr;
    IPictureSource::Picture picture = source->Fetch(path, PictureSize::Preview);
    if (!picture.Ready)
        return nullptr;
    return picture.Image ? picture.Image : MakePlaceholder(300, 100, path);
}

PictureKind kindOf(PictureSize size)
{
    return size == PictureSize::Thumbnail ? PictureKind::Thumbnail : PictureKind::Preview;
}

} // namespace

IPictureSource::Picture LoaderPictureSource::Fetch(const std::string& path, PictureSize size)
{
    const ImageCache::Entry* entry = m_loader.Fetch(path, kindOf(size));
    if (!entry)
        return {};
    return { true, entry->Image };
}

void LoaderPictureSource::Loaded(const std::string& path, PictureKind kind)
{
    // A copy: the handler may replace itself.
    if (auto arrived = OnArrived)
        arrived(
            path, kind == PictureKind::Thumbnail ? PictureSize::Thumbnail : PictureSize::Preview);
}

void TfrmMain::wirePictures()
{
    m_loader->OnLoaded
        = [this](const std::string& path, PictureKind kind, const ImageCache::Entry&) {
              if (scrThumbs)
                  scrThumbs->PictureArrived(path, kind);
              m_loaderPictures->Loaded(path, kind);
              if (m_thumbsStatusShown && kind == PictureKind::Thumbnail)
                  checkThumbnailsLoading();
          };
    scrThumbs->OnThumbClick = [this](ThumbnailStrip&, int, TFileInfo* file) { ShowPreview(file); };
    SetPictures(m_loaderPictures.get());
}

void TfrmMain::SetPictures(IPictureSource* source)
{
    if (m_pictures)
        m_pictures->OnArrived = nullptr;
    m_pictures = source;
    if (m_pictures)
        m_pictures->OnArrived
            = [this](const std::string& path, PictureSize size) { pictureArrived(path, size); };
    showPreviewPicture();
}

void TfrmMain::showPreviewPicture()
{
    imgPreview->SetPicture(
        CurrentFileInfo ? previewPicture(m_pictures, CurrentFileInfo->FileName) : nullptr);
}

void TfrmMain::pictureArrived(const std::string& path, PictureSize size)
{
    if (size != PictureSize::Preview)
        return;
    if (CurrentFileInfo && CurrentFileInfo->FileName == path)
        showPreviewPicture();
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* view = dynamic_cast<TfrmFullScreen*>(Components(i)))
            if (view->FileName == path && !view->imgFullScreen->Picture())
                view->imgFullScreen->SetPicture(previewPicture(m_pictures, path));
}

void TfrmMain::actPreviewSizeExecute(TObject& Sender)
{
    if (auto* action = dynamic_cast<TAction*>(&Sender))
        action->SetChecked(true);
    // Full Size: the image takes its picture's size, and the box scrolls over one larger than
    // itself. Fit Window: the image fills the box (which then shows no bars) and shrinks a larger
    // picture into it (a smaller one keeps its own size), whatever size the window takes later.
    if (actPreviewFull->Checked()) {
        imgPreview->SetAlign(alNone);
        imgPreview->SetBounds(0, 0, imgPreview->Width(), imgPreview->Height());
        imgPreview->SetAutoSize(true);
    } else {
        imgPreview->SetAutoSize(false);
        imgPreview->SetAlign(alClient);
    }
    scrImagePreview->UpdateScrollBars();
}

void TfrmMain::actPreviewFullScreenExecute(TObject&)
{
    auto* view = new TfrmFullScreen(this);
    view->FileName = CurrentFileInfo ? CurrentFileInfo->FileName : std::string();
    view->imgFullScreen->SetPicture(imgPreview->Picture());
    view->Show();
}
