// A 10 x 100 grid of 64 x 21 cells on a form, with a window.
#pragma once

#include "grid/TCellGrid.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"

#include <memory>
#include <string>
#include <vector>

// The centre of a cell, where a click, a drag or a drop aimed at it lands.
inline TPoint CellCentre(grid::TCellGrid& g, int col, int row)
{
    const TRect r = g.CellRect(col, row);
    return { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
}

class GridWindowFixture : public GuiTest {
public:
    std::unique_ptr<TForm> form;
    grid::TCellGrid* grid = nullptr;
    // The messages of the exceptions the application would have shown, once CollectErrors ran.
    std::vector<std::string> errors;

    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 400);
        grid = new grid::TCellGrid(form.get());
        grid->SetParent(form.get());
        grid->SetColCount(10);
        grid->SetRowCount(100);
        grid->SetBounds(0, 0, 400, 300);
        grid->HandleNeeded();
    }
    void TearDown() override
    {
        Application->OnException = nullptr;
        form.reset();
        GuiTest::TearDown();
    }

    TPoint centre(int col, int row) const { return CellCentre(*grid, col, row); }
    void CollectErrors()
    {
        Application->OnException
            = [this](TObject&, const Exception& error) { errors.push_back(error.Message()); };
    }
};
