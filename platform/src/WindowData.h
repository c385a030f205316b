// Private to the layer: the Qt side of a TWinControl's window. HostWidget is the window: it
// draws the non-client area and holds the scroll bars and the ClientWidget, where the control
// paints and gets its input. Child windows live inside the parent's ClientWidget, so they are
// placed in client coordinates and clipped to the client area as the controls expect.
#pragma once

#include "platform/DataDrag.h"
#include "platform/TControl.h"

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QKeyEvent;

class QDropEvent;
class QScrollBar;
class ClientWidget;
class HostWidget;

struct ScrollBarState {
    int min = 0;
    int max = 0;
    UINT page = 0;
    int pos = 0;
    int trackPos = 0;
    bool shown = false;
    bool enabled = true;
    bool tracking = false;
};

struct TWinControl::WindowData {
    HostWidget* host = nullptr;
    ClientWidget* client = nullptr;
    HWND handle = 0;
    TCreateParams params;
    ScrollBarState bars[2];
    TRect clientRect; // the client area in window coordinates
    TRect barArea; // inside the border: where scroll bars go
    TCursor appliedCursor = crDefault;
    bool cursorApplied = false;
    bool acceptsData = false; // takes data drags (RegisterDragDrop)
};

// What the widgets and the control code share.
struct WindowAccess {
    // Asks the control for its client area (WM_NCCALCSIZE) and lays out the window; true when
    // the client size changed.
    static bool RecalcNonClient(TWinControl& control);
    static void SendSize(TWinControl& control);
    // Called by HostWidget when Qt destroys the window behind the control's back.
    static void WindowLost(TWinControl& control);
    static TWinControl::WindowData& Data(TWinControl& control) { return *control.m_window; }
    static void ApplyCursor(TWinControl& control, TCursor cursor);
    static void BoundsFromWindow(TWinControl& control, const QRect& geometry);
    static TCanvas* PaintCanvas(TWinControl& control) { return control.PaintCanvas(); }
};

class HostWidget final : public QWidget {
public:
    HostWidget(TWinControl* control, QWidget* parent);
    ~HostWidget() override;

    TWinControl* control() const noexcept { return m_control; }
    ClientWidget* client() const noexcept { return m_client; }
    // Cuts the widgets loose from the control, which is going away.
    void detach();
    void layoutChildren();
    QScrollBar* scrollBar(int bar);
    void syncScrollBar(int bar);
    // For a top-level window: the control it gives the focus to when it has it (FocusTracker).
    HWND activeControl() const noexcept { return m_activeControl; }
    void setActiveControl(HWND handle) noexcept { m_activeControl = handle; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Whether the control takes the files of a drag at the event's position; fills the paths
    // and the point in its client area.
    bool takesFiles(QDropEvent* event, std::vector<std::string>& paths, TPoint& point);
    void scrollAction(int bar, int action);
    void scrollReleased(int bar);
    void nonClientMouse(QMouseEvent* event, int kind);

    TWinControl* m_control;
    ClientWidget* m_client;
    QScrollBar* m_bars[2] = { nullptr, nullptr };
    HWND m_activeControl = 0;
};

class ClientWidget final : public QWidget {
public:
    ClientWidget(TWinControl* control, HostWidget* host);

    TWinControl* control() const noexcept { return m_control; }
    void detach() noexcept { m_control = nullptr; }
    // The data of the drag over the window, from its enter to its leave or drop.
    const std::shared_ptr<IDataObject>& dragData() const noexcept { return m_dragData; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void dataDrag(QDropEvent* event, TDataDragMessage what);

    TWinControl* m_control;
    std::shared_ptr<IDataObject> m_dragData;
};

// Translation of Qt input into the layer's terms (QtInput.cpp).
WORD VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
bool IsExtendedKey(int qtKey, Qt::KeyboardModifiers modifiers);
WPARAM MouseKeysFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
void UpdateInputState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The key data (LParam) of the key messages for a Qt key press or release (HostWidget.cpp).
LPARAM KeyDataFromQt(const QKeyEvent& event);
// Return or Escape that the control does not ask for goes to the form's default or cancel
// button; true when the form took it.
bool OfferDialogKey(TWinControl& control, WORD vk, Qt::KeyboardModifiers mods, LPARAM keyData);
