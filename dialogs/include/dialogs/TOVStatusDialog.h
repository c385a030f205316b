// The progress dialog component: a small window that reports long work done on the main thread.
#pragma once

#include "platform/TComponent.h"

#include <string>

class TfrmStatus;

// Configured through its properties, then Show opens a new status window with them (closing any
// earlier one) and Close frees it. Each setter stores the value, updates the window when one
// shows, and then pumps the message loop once so the change appears at once; the caller of a
// long loop keeps pumping in between. The window belongs to the application object, but this
// component frees it on Close, on the next Show and when it is freed itself. Main thread only.
class TOVStatusDialog : public TComponent {
public:
    explicit TOVStatusDialog(TComponent* owner);
    ~TOVStatusDialog() override;

    // A fixed banner: what is written is kept apart and never read back.
    const std::string& About() const noexcept { return m_about; }
    void SetAbout(std::string value) { m_aboutWritten = std::move(value); }

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);
    // The first line, large and bold.
    const std::string& StatusText() const noexcept { return m_statusText; }
    void SetStatusText(std::string value);
    const std::string& StatusTextExtra() const noexcept { return m_statusTextExtra; }
    void SetStatusTextExtra(std::string value);
    bool ShowTimeStart() const noexcept { return m_showTimeStart; }
    void SetShowTimeStart(bool value);
    // Also runs or stops the one-second update of the elapsed time.
    bool ShowTimeElapsed() const noexcept { return m_showTimeElapsed; }
    void SetShowTimeElapsed(bool value);
    bool ShowProgressBar() const noexcept { return m_showProgressBar; }
    void SetShowProgressBar(bool value);
    int ProgressMin() const noexcept { return m_progressMin; }
    void SetProgressMin(int value);
    int ProgressMax() const noexcept { return m_progressMax; }
    void SetProgressMax(int value);
    int ProgressPos() const noexcept { return m_progressPos; }
    void SetProgressPos(int value);

    // The window while one shows, else nullptr.
    TfrmStatus* Form() const noexcept { return m_form; }

    void Show();
    // Safe to call when no window shows.
    void Close();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    void freeForm();

    std::string m_about;
    std::string m_aboutWritten;
    std::string m_caption = "Progress";
    std::string m_statusText = "Progress...";
    std::string m_statusTextExtra;
    bool m_showTimeStart = true;
    bool m_showTimeElapsed = true;
    bool m_showProgressBar = false;
    int m_progressMin = 0;
    int m_progressMax = 100;
    int m_progressPos = 0;
    TfrmStatus* m_form = nullptr;
};
