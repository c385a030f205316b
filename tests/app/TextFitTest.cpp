// Texts the program writes in Arial fit their controls and boxes with the font the system gives
// for that name, not with the tests' pinned font. The set-up installs Liberation Sans, which has
// Arial's widths: a stand-in of other widths would measure other texts than the user sees.
#include "PictureView.h"
#include "TfrmSystemOptions.h"
#include "ThumbnailStrip.h"
#include "platform/TBevel.h"
#include "platform/TCheckBox.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"

#include <gtest/gtest.h>

namespace {

class TextFit : public GuiTest {
protected:
    SystemFontsForTests systemFonts;

    static TFont arial()
    {
        TFont font;
        font.SetName("Arial");
        font.SetSize(8);
        return font;
    }

    // The rightmost column left of right with ink in rows top to bottom - 1, -1 when none.
    static int lastInkColumn(TBitmap& shot, int right, int top, int bottom)
    {
        for (int x = right - 1; x >= 0; --x)
            if (InkIn(shot, { x, top, x + 1, bottom }) > 0)
                return x;
        return -1;
    }
};

} // namespace

TEST_F(TextFit, ArialIsAFontOfArialsWidths)
{
    // Without it every other check here measures a stand-in.
    ASSERT_EQ(NativeFontFamily(arial()), "Liberation Sans")
        << "no font of Arial's widths answers to the name: scripts/setup.sh installs "
           "fonts-liberation2, which fontconfig's metric aliases give for Arial";
}

TEST_F(TextFit, TheOptionsDialogShowsItsTextsWhole)
{
    TfrmSystemOptions dialog(nullptr);
    EXPECT_EQ(NativeFontFamily(dialog.cbxAutoCheckForUpdate->Font()), "Liberation Sans");
    dialog.Show();
    const TRect frame = dialog.Bevel1->BoundsRect();
    EXPECT_LE(dialog.cbxAutoCheckForUpdate->BoundsRect().Right, frame.Right);
    // The toolkit's measure: the box, the gap and the caption.
    EXPECT_LE(
        NativeContentSize(*dialog.cbxAutoCheckForUpdate).cx, dialog.cbxAutoCheckForUpdate->Width());
    dialog.Hide();
}

TEST_F(TextFit, NotSupportedStaysInsideItsThumbnailBox)
{
    // A box as small as a thumbnail's; the black line round it is the box's last column.
    const int width = ThumbnailStrip::BoxWidth, height = ThumbnailStrip::BoxHeight;
    TBitmap strip(width, height);
    DrawNotSupported(strip.Canvas(), { 0, 0, width, height }, "/photos/raw.cr2");
    TBitmap placeholder = *MakePlaceholder(width, height, "/photos/raw.cr2");
    for (auto& [name, shot] : { std::pair<const char*, TBitmap&> { "strip", strip },
             std::pair<const char*, TBitmap&> { "placeholder", placeholder } }) {
        SCOPED_TRACE(name);
        const int rows = shot.Canvas().TextHeight("NOT SUPPORTED");
        const int last = lastInkColumn(shot, width - 1, 4, 4 + rows);
        EXPECT_GT(last, 4);
        EXPECT_LE(last, width - 3) << "a clear pixel before the line";
    }
}
