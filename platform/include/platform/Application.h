// The application object: the message loop, idle handling, the program's title, and the one
// place where exceptions from event handlers end up.
#pragma once

#include "platform/Exceptions.h"
#include "platform/TComponent.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

class TForm;

// One per program (the global Application). Without Initialize it has no GUI: ProcessMessages
// then serves the workers' calls and the timers only, which is enough for code and tests that
// pump messages without windows. Initialize starts the GUI; Finalize frees the forms and the
// GUI and must run before main returns. Owns the forms made by CreateForm. Main thread only.
class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    void Initialize();
    void Initialize(int& argc, char** argv);
    bool HasGui() const noexcept;
    void Finalize();

    // Creates a form owned by the application; the first one becomes the main form.
    template <class T> T* CreateForm()
    {
        T* form = new T(this);
        if (!m_mainForm)
            m_mainForm = form;
        return form;
    }
    TForm* MainForm() const noexcept { return m_mainForm; }

    // Shows the main form and handles messages until Terminate.
    void Run();
    // Handles every message waiting now, then returns.
    void ProcessMessages();
    // Handles what is waiting; when nothing was, runs the idle handling and waits for input.
    void HandleMessage();
    void Terminate();
    bool Terminated() const noexcept { return m_terminated; }

    // The running program's own file, as a full path ("" when the system cannot tell).
    static std::string ExeName();

    const std::string& Title() const noexcept { return m_title; }
    void SetTitle(std::string value) { m_title = std::move(value); }

    // Shows the exception's message in an error box (through Prompts), or hands it to
    // OnException when that is assigned. Never throws.
    void HandleException(std::exception_ptr error) noexcept;
    void ShowException(const Exception& error);

    // Runs when the message queue is empty; leave done true to wait for the next message,
    // set it false to be called again at once.
    std::function<void(TObject& sender, bool& done)> OnIdle;
    std::function<void(TObject& sender, const Exception& error)> OnException;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend struct ApplicationAccess;
    bool processMessages();
    void idle();

    TForm* m_mainForm = nullptr;
    bool m_terminated = false;
    std::string m_title;
};

extern TApplication* Application;

// The boundary between the GUI toolkit (or the layer's own dispatch of timers and posted
// messages) and the program: runs f and hands any exception to Application->HandleException,
// so no exception crosses the event loop.
void GuardedCall(const std::function<void()>& f) noexcept;
