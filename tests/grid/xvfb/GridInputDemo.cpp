// A grid on a form for run-demo.sh to drive with xdotool on an X server: every event the grid
// fires for the script's input is written as one line "EVENT name args..." to the log, and the
// screen positions of the places the script acts on go to the targets file, ended by "READY"
// and written again before every event line, as the layout the events leave may move them.
//
//   grid_input_demo --log FILE --targets FILE
//
// F12 saves a screenshot (with the pointer drawn in) into OV_TEST_RENDER_DIR and logs
// "SHOT path"; F11 logs the scroll hint showing ("EVENT Hint text +dx +dy", its place from the
// pointer) or "EVENT Hint none"; Escape, with no edit running, closes the demo.
#include "DemoEventLog.h"
#include "grid/CellPaint.h"
#include "grid/HTMLHintWindow.h"
#include "grid/TCellGrid.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/Strings.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/ScreenShot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

using namespace grid;

namespace {

// The cells the script works on: a check box, a spin cell right of it, the column whose right
// border it drags, a cell with a link, a button below it, and the column it moves.
constexpr int CheckCol = 1, SpinCol = 2, CheckRow = 1, SizedCol = 3, AnchorCol = 4, MovedCol = 5;
constexpr int ButtonCol = AnchorCol, ButtonRow = 3;
constexpr const char* Anchor = "http://example.invalid/";

std::string join(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += " " + std::to_string(v);
    return out;
}

class Demo {
public:
    Demo(EventLog& log, std::string targetsPath)
        : m_log(log)
        , m_targetsPath(std::move(targetsPath))
    {
        m_form = std::make_unique<TForm>(nullptr);
        m_form->SetCaption("Grid input demo");
        m_form->SetBounds(40, 40, 640, 420);
        m_grid = new TCellGrid(m_form.get());
        m_grid->SetParent(m_form.get());
        m_grid->SetBounds(0, 0, 620, 400);
        m_grid->SetColCount(6);
        m_grid->SetRowCount(60);
        TGridOptions options = m_grid->Options();
        options += TGridOptions { goEditing, goColSizing, goColMoving };
        m_grid->SetOptions(options);
        m_grid->EnhRowColMove = true;
        for (int row = 1; row < m_grid->RowCount(); ++row) {
            m_grid->AddCheckBox(CheckCol, row, false, false);
            m_grid->SetCellText(SpinCol, row, std::to_string(row));
            m_grid->SetCellText(SizedCol, row, "row " + std::to_string(row));
        }
        m_grid->SetCellText(AnchorCol, 1, std::string("<a href=\"") + Anchor + "\">link</a>");
        m_grid->SetCellText(MovedCol, 0, "moved");
        TCellGraphic* button = m_grid->CreateCellGraphic(ButtonCol, ButtonRow);
        button->CellType = ctButton;
        button->CellText = "Press";
        button->SetButtonSize(50, 18);
        button->SetButtonPos(4, 1);
        // The screenshot of the border drag shows the width it would get.
        m_grid->HintShowSizing = true;
        // Dragging the vertical bar's thumb shows the row it brings.
        m_grid->ScrollHints = shVertical;
        m_grid->OnGetEditorType = [](TObject&, int col, int, TEditorType& type) {
            if (col == SpinCol)
                type = edSpinEdit;
        };
        m_grid->FocusCell(CheckCol, CheckRow);
        hookEvents();
    }

    void Show()
    {
        m_form->Show();
        m_grid->SetFocus();
        writeTargets();
    }

private:
    // The places are written again before each line: a sized column moves the columns right of
    // it, and the script reads them afresh for every step once the step's lines have come.
    void event(const std::string& name, const std::string& args = {})
    {
        writeTargets();
        m_log.Line("EVENT " + name + args);
    }

    void hookEvents()
    {
        TCellGrid& g = *m_grid;
        g.OnEnter = [this](TObject&) { event("Enter"); };
        g.OnSelectCell = [this](TObject&, int col, int row, bool&) {
            event("SelectCell", join({ col, row }));
        };
        g.OnTopLeftChanged = [this](TObject&) {
            event("TopLeftChanged", join({ m_grid->TopRow(), m_grid->LeftCol() }));
        };
        g.OnCheckBoxClick = [this](TObject&, int col, int row, bool state) {
            event("CheckBoxClick", join({ col, row, state ? 1 : 0 }));
        };
        g.OnCellValidate = [this](TObject&, int col, int row, std::string& value, bool&) {
            event("CellValidate", join({ col, row }) + " " + value);
        };
        g.OnEditingDone = [this](TObject&) {
            event("EditingDone",
                join({ m_grid->Col(), m_grid->Row() }) + " "
                    + m_grid->GetCellText(m_grid->Col(), m_grid->Row()));
        };
        g.OnColumnSize = [this](TObject&, int col, bool&) { event("ColumnSize", join({ col })); };
        g.OnEndColumnSize = [this](TObject&, int col) {
            event("EndColumnSize", join({ col, m_grid->ColWidths(col) }));
        };
        g.OnAnchorEnter = [this](TObject&, int row, int col, const std::string& anchor) {
            event("AnchorEnter", join({ row, col }) + " " + anchor);
        };
        g.OnButtonClick = [this](TObject&, int col, int row) {
            event("ButtonClick", join({ col, row }));
        };
        g.OnColumnMove = [this](TObject&, int from, int to, bool&) {
            event("ColumnMove", join({ from, to }));
        };
        // Once a row: the toolkit may report the same thumb place more than once.
        g.OnScrollHint = [this](TObject&, int row, std::string&) {
            if (row != m_hintRow)
                event("ScrollHint", join({ row }));
            m_hintRow = row;
        };
        g.OnKeyDown = [this](TObject&, WORD& key, TShiftState) {
            if (key == VK_F12) {
                shot();
                key = 0;
            } else if (key == VK_F11) {
                key = 0;
                hintState();
            } else if (key == VK_ESCAPE && !m_grid->EditActive()) {
                key = 0;
                event("Close");
                m_form->Close();
                Application->Terminate();
            }
        };
    }

    // Screen coordinates, as xdotool moves the pointer in them.
    void writeTargets()
    {
        TCellGrid& g = *m_grid;
        // Renamed into place, so that the script never reads half a file.
        const std::string fresh = m_targetsPath + ".new";
        std::ofstream out(fresh);
        const auto put = [&](const char* name, TPoint client) {
            const TPoint p = g.ClientToScreen(client);
            out << name << ' ' << p.X << ' ' << p.Y << '\n';
        };
        const TRect check = g.CellRect(CheckCol, CheckRow + 2);
        const int size = g.ControlLook().CheckSize;
        put("checkbox",
            { CheckBoxLeft(check, taLeftJustify, size, 0, false) + size / 2,
                (check.Top + check.Bottom) / 2 });
        const TRect middle = g.CellRect(SizedCol, 5);
        put("wheel", { (middle.Left + middle.Right) / 2, (middle.Top + middle.Bottom) / 2 });
        const TRect fixed = g.CellRect(SizedCol, 0);
        const int y = (fixed.Top + fixed.Bottom) / 2;
        put("border", { fixed.Right - 1, y });
        put("border-to", { fixed.Right + 39, y });
        const TRect anchor = g.CellRect(AnchorCol, 1);
        put("anchor", { anchor.Left + 12, (anchor.Top + anchor.Bottom) / 2 });
        const TRect button = g.GetCellControlRect(ButtonCol, ButtonRow);
        put("button", { (button.Left + button.Right) / 2, (button.Top + button.Bottom) / 2 });
        const TRect moved = g.CellRect(MovedCol, 0);
        put("move-from", { (moved.Left + moved.Right) / 2, y });
        put("move-via", { (moved.Left + moved.Right) / 2 - 20, y });
        const TRect before = g.CellRect(AnchorCol, 0);
        put("move-to", { before.Left + 10, y });
        const TRect thumb = NativeThumbRect(g, SB_VERT);
        const TPoint grip { (thumb.Left + thumb.Right) / 2, (thumb.Top + thumb.Bottom) / 2 };
        put("thumb", grip);
        put("thumb-to", { grip.X, grip.Y + 120 });
        out << "READY\n";
        out.close();
        std::rename(fresh.c_str(), m_targetsPath.c_str());
    }

    void hintState()
    {
        const THTMLHintWindow* hint = m_grid->HintWindow();
        if (!hint || !hint->Window().Visible()) {
            event("Hint", " none");
            return;
        }
        const TRect place = hint->Window().BoundsRect();
        const TPoint pointer = GetCursorPos();
        const auto offset = [](int d) { return (d < 0 ? " " : " +") + std::to_string(d); };
        event("Hint",
            " " + Utf16ToUtf8(hint->Text()) + offset(place.Left - pointer.X)
                + offset(place.Top - pointer.Y));
    }

    void shot()
    {
        const char* dir = std::getenv("OV_TEST_RENDER_DIR");
        if (!dir || !*dir)
            return;
        const std::string path
            = std::string(dir) + "/grid-input-" + std::to_string(++m_shots) + ".png";
        m_log.Line(GrabScreenPng(path, true) ? "SHOT " + path : "SHOT failed " + path);
    }

    EventLog& m_log;
    std::string m_targetsPath;
    std::unique_ptr<TForm> m_form;
    TCellGrid* m_grid = nullptr;
    int m_shots = 0;
    int m_hintRow = -1;
};

} // namespace

int main(int argc, char** argv)
{
    std::string logPath, targetsPath;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--log") == 0)
            logPath = argv[i + 1];
        else if (std::strcmp(argv[i], "--targets") == 0)
            targetsPath = argv[i + 1];
    }
    if (logPath.empty() || targetsPath.empty()) {
        std::fprintf(stderr, "usage: grid_input_demo --log FILE --targets FILE\n");
        return 2;
    }
    EventLog log(logPath);
    if (!log.Open()) {
        std::fprintf(stderr, "grid_input_demo: cannot write %s\n", logPath.c_str());
        return 2;
    }
    // The tests' start: the pinned font and style, so that places and pictures do not depend
    // on the machine's fonts.
    StartGuiForTests();
    {
        Demo demo(log, targetsPath);
        demo.Show();
        Application->Run();
    }
    StopGuiForTests();
    return 0;
}
