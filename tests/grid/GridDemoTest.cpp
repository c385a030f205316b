// A demo form for a look by eye: a grid of 100,000 rows with a fixed row and column, check boxes,
// merged cells, HTML with anchors, bands, the sort glyph, a progress bar, a radio group and a
// comment, left to right and right to left. The pictures are written only when
// OV_TEST_RENDER_DIR names a folder for them.
#include "grid/TCellGrid.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace grid;

namespace {

class GridDemo : public GuiTest { };

} // namespace

TEST_F(GridDemo, DrawsTheDemoFormToAPicture)
{
    auto form = std::make_unique<TForm>(nullptr);
    form->SetBounds(0, 0, 760, 460);
    form->SetCaption("Grid demo");
    auto* grid = new TCellGrid(form.get());
    grid->SetParent(form.get());
    grid->SetBounds(10, 10, 740, 440);
    grid->SetColCount(6);
    grid->SetRowCount(100000);
    grid->SetColWidths(0, 60);
    grid->SetColWidths(1, 110);
    grid->SetColWidths(2, 70);
    grid->SetColWidths(3, 200);
    grid->SetColWidths(4, 120);
    grid->SetColWidths(5, 150);
    TBands bands = grid->Bands();
    bands.Active = true;
    bands.PrimaryColor = RGB(255, 250, 225);
    bands.SecondaryColor = clWhite;
    grid->SetBands(bands);
    grid->SortSettings.Show = true;
    grid->SortSettings.Column = 1;
    grid->SortSettings.Direction = sdAscending;
    const char* headers[] = { "#", "Name", "Done", "Notes", "Progress", "Size" };
    grid->BeginUpdate();
    for (int col = 0; col < 6; ++col)
        grid->SetCellText(col, 0, headers[col]);
    for (int row = 1; row < grid->RowCount(); ++row) {
        grid->SetCellText(0, row, std::to_string(row));
        grid->SetCellText(1, row, "Picture " + std::to_string(row));
        grid->AddCheckBox(2, row, row % 3 != 0, false);
        grid->SetCellText(5, row, std::to_string(row * 37 % 5000) + " KiB");
    }
    grid->SetCellText(3, 1, "See <A HREF=\"http://example.org\">the site</A> or <B>bold</B>");
    grid->SetCellText(3, 2, "<I>Italic</I> and <FONT COLOR=\"clred\">red</FONT> text");
    grid->SetCellText(3, 3, "Jump to <A HREF=\"CELL://R20C1\">row 20</A>");
    grid->SetCellText(1, 5, "Merged over two columns and three rows");
    grid->MergeCells(1, 5, 2, 3);
    grid->SetCellText(3, 5, "Plain text merged across");
    grid->MergeCells(3, 5, 2, 1);
    for (int row = 1; row <= 12; ++row) {
        if (row >= 5 && row <= 7)
            continue;
        grid->CreateCellGraphic(4, row)->CellType = ctProgress;
        grid->SetCellText(4, row, std::to_string(row * 9));
    }
    grid->SetRowHeights(9, 50);
    grid->AddRadio(3, 9, { "Small", "Medium", "Large" }, 1);
    grid->CreateCellGraphic(5, 10)->CellType = ctComment;
    grid->GetCellProperties(5, 3)->Alignment = taRightJustify;
    grid->EndUpdate();
    grid->FocusCell(1, 2);
    form->Show();
    TBitmap picture = RenderControl(*form);
    EXPECT_GT(InkIn(picture, { 0, 0, picture.Width(), picture.Height() }), 1000);
    const char* out = std::getenv("OV_TEST_RENDER_DIR");
    if (!out || !*out)
        GTEST_SKIP() << "OV_TEST_RENDER_DIR names no folder for the picture";
    picture.SaveToFile(std::string(out) + "/grid-demo.png");
    // The same grid read right to left.
    grid->SetBiDiMode(bdRightToLeft);
    RenderControl(*form).SaveToFile(std::string(out) + "/grid-demo-rtl.png");
}
