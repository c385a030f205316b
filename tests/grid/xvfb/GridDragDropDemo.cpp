// Grids that drag and take drops, for run-dragdrop-demo.sh to drive with xdotool on an X server.
// The main process shows two grids: "from" drags its cells, "to" takes text dropped on it. A
// second process (--source) shows one grid with a text cell to drag into "to" from another
// program. Both write to one event log: the events the script waits for, and the screen places
// it acts on as "PLACE name x y" (written again before every event, last one wins).
//
//   grid_dragdrop_demo --log FILE [--source]
//
// F12 saves a screenshot (with the pointer drawn in) into OV_TEST_RENDER_DIR and logs
// "SHOT path"; so does the first drag resting on "to"'s cell C3, a moment later, as
// grid-dragdrop-marker.png, since keys belong to the drag while it runs. Escape closes the
// window that has the focus.
#include "DemoEventLog.h"
#include "grid/TCellGrid.h"
#include "platform/Application.h"
#include "platform/Messages.h"
#include "platform/TForm.h"
#include "platform/TTimer.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/ScreenShot.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace grid;

namespace {

// A text as one log line: fields joined by "|", lines by "/".
std::string oneLine(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\t')
            out += '|';
        else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        else if (text[i] == '\n' || text[i] == '\r')
            out += '/';
        else
            out += text[i];
    }
    return out;
}

std::string numbers(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values)
        out += " " + std::to_string(v);
    return out;
}

TCellGrid* makeGrid(TForm& form, int left, int width)
{
    auto* g = new TCellGrid(&form);
    g->SetParent(&form);
    g->SetBounds(left, 0, width, 230);
    g->SetColCount(4);
    g->SetRowCount(10);
    g->SetFixedCols(1);
    g->SetFixedRows(1);
    for (int c = 1; c < g->ColCount(); ++c)
        g->SetCells(c, 0, std::string(1, char('A' + c - 1)));
    for (int r = 1; r < g->RowCount(); ++r)
        g->SetCells(0, r, std::to_string(r));
    return g;
}

class Demo {
public:
    Demo(EventLog& log, bool source)
        : m_log(log)
        , m_source(source)
    {
        m_form = std::make_unique<TForm>(nullptr);
        if (source) {
            m_form->SetCaption("Grid drag source");
            m_form->SetBounds(40, 340, 300, 240);
            m_from = makeGrid(*m_form, 0, 290);
            m_from->SetCells(1, 1, "from another program");
            m_from->SetColWidths(1, 160);
            m_from->SetSelection({ 1, 1, 1, 1 });
            m_from->DragDropSettings.OleDropSource = true;
            m_name = "source";
        } else {
            m_form->SetCaption("Grid drag and drop demo");
            m_form->SetBounds(40, 40, 620, 240);
            m_from = makeGrid(*m_form, 0, 300);
            m_to = makeGrid(*m_form, 310, 300);
            for (int c = 1; c < 3; ++c)
                for (int r = 1; r < 3; ++r)
                    m_from->SetCells(c, r, std::to_string(c) + "." + std::to_string(r));
            m_from->SetSelection({ 1, 1, 2, 2 });
            m_from->DragDropSettings.OleDropSource = true;
            m_to->Navigation.AllowClipboardAlways = true;
            m_to->SetOleDropTarget(true);
            m_to->OnOleDrop = [this](TObject&, int row, int col, const std::string& data, bool&) {
                event("OleDrop to" + numbers({ col, row }) + " " + oneLine(data));
            };
            m_to->OnOleDropped = [this](TObject&, const TGridRect& r) {
                event("OleDropped to" + numbers({ r.Left, r.Top, r.Right, r.Bottom }) + " "
                    + oneLine(m_to->RangeToText(r)));
            };
            m_to->OnOleDragOver = [this](TObject&, int row, int col, bool&) {
                if (!m_markerShot && col == 2 && row == 3 && renderDir()) {
                    m_markerShot = true;
                    m_markerTimer->SetEnabled(true);
                }
            };
            // The marker shows once the drag's move has been painted.
            m_markerTimer = new TTimer(m_form.get());
            m_markerTimer->SetEnabled(false);
            m_markerTimer->SetInterval(150);
            m_markerTimer->OnTimer = [this](TObject&) {
                m_markerTimer->SetEnabled(false);
                const std::string path = std::string(renderDir()) + "/grid-dragdrop-marker.png";
                m_log.Line(GrabScreenPng(path, true) ? "MARKER " + path : "MARKER failed");
            };
            m_name = "from";
        }
        m_from->OnOleDragStart = [this](TObject&, int row, int col) {
            event("OleDragStart " + m_name + numbers({ col, row }));
        };
        m_from->OnOleDragStop = [this](TObject&, int effect) {
            event("OleDragStop " + m_name + numbers({ effect }) + " left"
                + numbers({ filledCells() }));
        };
        for (TCellGrid* g : { m_from, m_to }) {
            if (!g)
                continue;
            g->OnKeyDown = [this](TObject&, WORD& key, TShiftState) {
                if (key == VK_F12) {
                    shot();
                    key = 0;
                } else if (key == VK_ESCAPE) {
                    key = 0;
                    event("Close " + m_name);
                    m_form->Close();
                    Application->Terminate();
                }
            };
        }
    }

    void Show()
    {
        m_form->Show();
        m_from->SetFocus();
        writePlaces();
        m_log.Line(m_source ? "SOURCE READY" : "READY");
    }

private:
    void event(const std::string& text)
    {
        writePlaces();
        m_log.Line("EVENT " + text);
    }

    void place(const char* name, TCellGrid& g, int col, int row)
    {
        const TRect r = g.CellRect(col, row);
        const TPoint p = g.ClientToScreen({ (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 });
        m_log.Line(
            std::string("PLACE ") + name + " " + std::to_string(p.X) + " " + std::to_string(p.Y));
    }

    // Screen coordinates, as xdotool moves the pointer in them.
    void writePlaces()
    {
        if (m_source) {
            place("source-cell", *m_from, 1, 1);
            return;
        }
        place("from-cell", *m_from, 1, 1);
        place("to-cell", *m_to, 2, 3);
        place("to-other", *m_to, 1, 6);
    }

    // The cells of the dragged range that still hold text.
    int filledCells() const
    {
        const int right = m_source ? 1 : 2, bottom = m_source ? 1 : 2;
        int filled = 0;
        for (int c = 1; c <= right; ++c)
            for (int r = 1; r <= bottom; ++r)
                filled += m_from->Cells(c, r).empty() ? 0 : 1;
        return filled;
    }

    static const char* renderDir()
    {
        const char* dir = std::getenv("OV_TEST_RENDER_DIR");
        return dir && *dir ? dir : nullptr;
    }

    void shot()
    {
        const char* dir = renderDir();
        if (!dir)
            return;
        const std::string path = std::string(dir) + "/grid-dragdrop-" + m_name + "-"
            + std::to_string(++m_shots) + ".png";
        m_log.Line(GrabScreenPng(path, true) ? "SHOT " + path : "SHOT failed " + path);
    }

    EventLog& m_log;
    bool m_source;
    std::string m_name;
    std::unique_ptr<TForm> m_form;
    TCellGrid* m_from = nullptr;
    TCellGrid* m_to = nullptr;
    int m_shots = 0;
    TTimer* m_markerTimer = nullptr;
    bool m_markerShot = false;
};

} // namespace

int main(int argc, char** argv)
{
    std::string logPath;
    bool source = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--log") == 0 && i + 1 < argc)
            logPath = argv[++i];
        else if (std::strcmp(argv[i], "--source") == 0)
            source = true;
    }
    if (logPath.empty()) {
        std::fprintf(stderr, "usage: grid_dragdrop_demo --log FILE [--source]\n");
        return 2;
    }
    // Both processes append, so that neither writes over the other's lines; the script empties
    // the log before the first starts.
    EventLog log(logPath, true);
    if (!log.Open()) {
        std::fprintf(stderr, "grid_dragdrop_demo: cannot write %s\n", logPath.c_str());
        return 2;
    }
    // The tests' start: the pinned font and style, so that places and pictures do not depend
    // on the machine's fonts.
    StartGuiForTests();
    {
        Demo demo(log, source);
        demo.Show();
        Application->Run();
    }
    StopGuiForTests();
    return 0;
}
