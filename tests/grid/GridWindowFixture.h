// A 10 x 100 grid of 64 x 21 cells on a form, with a window.
#pragma once

#include "grid/TCellGrid.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"

#include <memory>

class GridWindowFixture : public GuiTest {
public:
    std::unique_ptr<TForm> form;
    grid::TCellGrid* grid = nullptr;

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
        form.reset();
        GuiTest::TearDown();
    }
};
