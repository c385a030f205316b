// The application object and the message loop on top of Qt's event loop.
//
// One turn of the loop (processMessages): the workers' waiting calls (CheckSynchronize), Qt's
// pending events (input, painting, posted messages), then the due timers. HandleMessage goes
// idle when a turn found nothing and then sleeps in Qt's dispatcher until something arrives: a
// Qt event, a worker's call (the wake hook posts an event), or the next due timer (a QTimer
// armed for it).
#include "platform/Application.h"

#include "ActionIdle.h"
#include "FocusTracker.h"
#include "GuiPrivate.h"
#include "MainThreadQueue.h"
#include "TimerQueue.h"
#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/TControl.h"
#include "platform/TForm.h"
#include "platform/TScreen.h"
#include "platform/TThread.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

const QEvent::Type WakeEventType = QEvent::Type(QEvent::User + 101);
const QEvent::Type PostedMessageType = QEvent::Type(QEvent::User + 102);

class PostedMessageEvent : public QEvent {
public:
    PostedMessageEvent(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
        : QEvent(PostedMessageType)
        , m_handle(handle)
        , m_msg(msg)
        , m_wParam(wParam)
        , m_lParam(lParam)
    {
    }
    HWND m_handle;
    UINT m_msg;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// Receives posted messages and wake-ups on the main thread.
class MessageDispatcher : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == PostedMessageType) {
            auto* m = static_cast<PostedMessageEvent*>(event);
            GuardedCall([m] {
                if (TWinControl* c = FindControl(m->m_handle))
                    c->Perform(m->m_msg, m->m_wParam, m->m_lParam);
            });
            return true;
        }
        if (event->type() == WakeEventType) {
            CheckSynchronize();
            return true;
        }
        return QObject::event(event);
    }
};

// Qt's application. Every event passes notify before any filter or receiver of ours reads it,
// so that is where the main thread takes over an event posted from another thread.
class GuiApplication final : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        TakeOverEvent(event);
        return QApplication::notify(receiver, event);
    }
};

struct Gui {
    std::unique_ptr<QApplication> app; // null when someone else made the QApplication
    MessageDispatcher* dispatcher = nullptr;
    QTimer* timerWake = nullptr;
};

Gui* g_gui = nullptr;
std::atomic<MessageDispatcher*> g_dispatcher { nullptr };
thread_local int t_dispatchDepth = 0;
std::vector<QPointer<QObject>> g_disposed;

// Posts from any thread, handing the event over (MainThreadQueue.h).
void postToDispatcher(MessageDispatcher* dispatcher, QEvent* event)
{
    HandOffEvent(event);
    QCoreApplication::postEvent(dispatcher, event);
}

void wakeMessageLoop()
{
    if (MessageDispatcher* d = g_dispatcher.load(std::memory_order_acquire))
        postToDispatcher(d, new QEvent(WakeEventType));
}

void armTimerWake()
{
    if (!g_gui || !g_gui->timerWake)
        return;
    const std::optional<std::uint64_t> next = TimerQueue::NextDue();
    if (!next) {
        g_gui->timerWake->stop();
        return;
    }
    const std::uint64_t now = GetTickCount64();
    const std::uint64_t wait = *next > now ? *next - now : 0;
    g_gui->timerWake->start(int(std::min<std::uint64_t>(wait, INT_MAX)));
}

TApplication g_application;

} // namespace

TApplication* Application = &g_application;

// ---- shared with the other GUI sources

bool HasQtGui()
{
    return QApplication::instance() != nullptr;
}

int EventDispatchDepth()
{
    return t_dispatchDepth;
}

void DisposeObject(QObject* object)
{
    if (!object)
        return;
    if (t_dispatchDepth == 0) {
        delete object;
        return;
    }
    g_disposed.emplace_back(object);
}

void DisposeWidget(QWidget* widget)
{
    if (widget && t_dispatchDepth != 0)
        widget->hide();
    DisposeObject(widget);
}

void FlushDisposedWidgets()
{
    if (t_dispatchDepth != 0)
        return;
    std::vector<QPointer<QObject>> disposed;
    disposed.swap(g_disposed);
    for (QPointer<QObject>& o : disposed)
        delete o.data();
}

bool PostToMessageLoop(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MessageDispatcher* d = g_dispatcher.load(std::memory_order_acquire);
    if (!d)
        return false;
    postToDispatcher(d, new PostedMessageEvent(handle, msg, wParam, lParam));
    return true;
}

void GuardedCall(const std::function<void()>& f) noexcept
{
    ++t_dispatchDepth;
    try {
        f();
    } catch (...) {
        Application->HandleException(std::current_exception());
    }
    --t_dispatchDepth;
}

// ---- TApplication

TApplication::TApplication()
    : TComponent(nullptr)
{
}

TApplication::~TApplication()
{
    if (g_gui) {
        // Finalize was not called: the GUI cannot be taken down safely this late in the
        // program's exit, so its forms and widgets are left to the end of the process.
        while (ComponentCount() > 0)
            RemoveComponent(Components(ComponentCount() - 1));
    }
}

void TApplication::Initialize()
{
    static int argc = 1;
    static char name[] = "ovduderozuzozu";
    static char* argv[] = { name, nullptr };
    Initialize(argc, argv);
}

void TApplication::Initialize(int& argc, char** argv)
{
    if (g_gui)
        return;
    auto gui = std::make_unique<Gui>();
    if (!QApplication::instance())
        gui->app = std::make_unique<GuiApplication>(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    gui->dispatcher = new MessageDispatcher;
    QCoreApplication::instance()->installEventFilter(CreateShortCutFilter(gui->dispatcher));
    WatchFocusChanges(gui->dispatcher);
    gui->timerWake = new QTimer(gui->dispatcher);
    gui->timerWake->setSingleShot(true);
    QObject::connect(gui->timerWake, &QTimer::timeout, gui->timerWake, [] {
        TimerQueue::FireDueTimers();
        armTimerWake();
    });
    g_gui = gui.release();
    g_dispatcher.store(g_gui->dispatcher, std::memory_order_release);
    SetMainThreadWakeUp(&wakeMessageLoop);
    TimerQueue::SetScheduleHook(&armTimerWake);
    armTimerWake();
    m_terminated = false;
}

bool TApplication::HasGui() const noexcept
{
    return g_gui != nullptr;
}

void TApplication::Finalize()
{
    if (!g_gui)
        return;
    DestroyComponents();
    m_mainForm = nullptr;
    ForgetFocus();
    FlushDisposedWidgets();
    if (Screen->Cursor() != crDefault)
        Screen->SetCursor(crDefault);
    ClearCursorCache();
    SetMainThreadWakeUp(nullptr);
    TimerQueue::SetScheduleHook(nullptr);
    g_dispatcher.store(nullptr, std::memory_order_release);
    Gui* gui = g_gui;
    g_gui = nullptr;
    delete gui->dispatcher;
    gui->app.reset();
    delete gui;
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component == m_mainForm)
        m_mainForm = nullptr;
    TComponent::Notification(component, operation);
}

bool TApplication::processMessages()
{
    bool any = CheckSynchronize();
    if (g_gui)
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            any |= d->processEvents(QEventLoop::AllEvents);
    any |= CheckSynchronize();
    any |= TimerQueue::FireDueTimers();
    FlushDisposedWidgets();
    return any;
}

void TApplication::ProcessMessages()
{
    while (processMessages()) { }
}

std::string TApplication::ExeName()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

void TApplication::HandleMessage()
{
    if (!processMessages())
        idle();
}

void TApplication::idle()
{
    // The commands' enabling follows the program's state whenever the program waits for input.
    UpdateActionListsAtIdle();
    bool done = true;
    if (OnIdle)
        GuardedCall([&] {
            if (OnIdle)
                OnIdle(*this, done);
        });
    if (!done || m_terminated)
        return;
    if (g_gui) {
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            d->processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    // Without a GUI only the workers and the timers can bring news.
    const std::optional<std::uint64_t> next = TimerQueue::NextDue();
    const std::uint64_t now = GetTickCount64();
    const std::uint32_t wait = !next ? INFINITE
        : *next > now ? std::uint32_t(std::min<std::uint64_t>(*next - now, INFINITE - 1))
                      : 0;
    bool first = true;
    MainThreadWaitFor(
        [&] {
            const bool stop = !first || m_terminated;
            first = false;
            return stop;
        },
        wait);
}

void TApplication::Run()
{
    if (m_mainForm && !m_mainForm->Visible())
        m_mainForm->Show();
    while (!m_terminated)
        HandleMessage();
}

void TApplication::Terminate()
{
    m_terminated = true;
    wakeMessageLoop();
    WakeMainThread();
}

void TApplication::HandleException(std::exception_ptr error) noexcept
{
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            if (OnException)
                OnException(*this, e);
            else
                ShowException(e);
        } catch (const std::exception& e) {
            const Exception wrapped(e.what());
            if (OnException)
                OnException(*this, wrapped);
            else
                ShowException(wrapped);
        } catch (...) {
            const Exception unknown("An unexpected error occurred.");
            if (OnException)
                OnException(*this, unknown);
            else
                ShowException(unknown);
        }
    } catch (const std::exception& e) {
        // Showing the error failed too; the console is the last place left to tell.
        std::fprintf(stderr, "Error while reporting an error: %s\n", e.what());
    } catch (...) {
        std::fputs("Unknown error while reporting an error.\n", stderr);
    }
}

void TApplication::ShowException(const Exception& error)
{
    Prompts().MessageDlg(error.Message(), mtError, { mbOK }, m_title);
}
