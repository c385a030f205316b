// Offscreen GUI start for tests, waiting while pumping, rendering controls into bitmaps.
#include "platform/testing/GuiTest.h"

#include "BitmapImpl.h"
#include "CachedGlyphs.h"
#include "GuiPrivate.h"
#include "InputState.h"
#include "WindowData.h"
#include "platform/Application.h"
#include "platform/TDragObject.h"
#include "platform/TThread.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTimer>
#include <stdexcept>

// Reaches TApplication's terminated flag and its idle pass for the helpers below.
struct ApplicationAccess {
    static void Reset(TApplication& app)
    {
        app.OnIdle = nullptr;
        app.OnException = nullptr;
        // Pending messages run with the handlers already cleared, and the flag is cleared last so
        // the next Run can start.
        app.ProcessMessages();
        app.m_terminated = false;
    }
    static void Restart(TApplication& app) { app.m_terminated = false; }
    static void Idle(TApplication& app)
    {
        app.ProcessMessages();
        const auto handler = app.OnIdle;
        // The test's handler still runs, but done is forced to false whatever it sets; the
        // original handler is put back afterwards.
        app.OnIdle = [handler](TObject& sender, bool& done) {
            if (handler)
                handler(sender, done);
            done = false;
        };
        app.idle();
        app.OnIdle = handler;
    }
};

namespace {

// Fixed fonts keep text metrics and pixels alike on every machine; only the first file that loads
// names the family.
const char* const FontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
};

// Takes the GUI down after the last test, while the program can still do so safely.
class GuiEnvironment : public ::testing::Environment {
public:
    void TearDown() override { StopGuiForTests(); }
};

QString g_testFamily;

// Registered during static initialisation, so the test framework calls TearDown once after all
// tests.
[[maybe_unused]] ::testing::Environment* const g_environment
    = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

} // namespace

void StartGuiForTests()
{
    // A second call returns at once, so each test may call it.
    if (Application->HasGui())
        return;
    // A platform chosen in the environment (a real X server for screenshots, say) is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application->Initialize();
    QApplication::setStyle(QStringLiteral("Fusion"));
    QString family;
    for (const char* file : FontFiles) {
        const int id = QFontDatabase::addApplicationFont(QString::fromUtf8(file));
        if (id < 0)
            throw std::runtime_error(
                std::string("The test font is missing: ") + file + " (package fonts-dejavu-core).");
        if (family.isEmpty())
            family = QFontDatabase::applicationFontFamilies(id).value(0);
    }
    g_testFamily = family;
    // The family is also kept in g_testFamily so the fallback font and SystemFontsForTests can pin
    // it again.
    PinFontFamily(family);
    QFont font(family);
    font.setPixelSize(12);
    QApplication::setFont(font);
}

bool AddFallbackFontForTests(const std::string& file)
{
    if (QFontDatabase::addApplicationFont(QString::fromStdString(file)) < 0)
        return false;
    // Fonts made before would keep the fallback fonts they found then.
    PinFontFamily(g_testFamily);
    return true;
}

SystemFontsForTests::SystemFontsForTests()
{
    // An empty family unpins for the object's lifetime; the destructor pins the test family again.
    PinFontFamily(QString());
}

SystemFontsForTests::~SystemFontsForTests()
{
    PinFontFamily(g_testFamily);
}

std::string NativeFontFamily(const TFont& font)
{
    return QFontInfo(toQFont(font)).family().toStdString();
}

void StopGuiForTests()
{
    PinFontFamily(QString());
    Application->Finalize();
}

void ResetApplicationForTests()
{
    // The drag and the synthetic pointer go first so that none of the next test's input is taken
    // by them.
    CancelDrag();
    SetSyntheticPointer(nullptr);
    ApplicationAccess::Reset(*Application);
}

void RunIdle()
{
    ApplicationAccess::Idle(*Application);
}

// The condition is checked after every pass, and the time-out only between passes, so a slow pass
// can run past timeoutMs. Without a GUI it waits at most 5 ms per round on the main thread.
bool WaitWhilePumping(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // Wakes the dispatcher now and then, so the time-out is noticed even when nothing happens.
    QTimer tick;
    if (Application->HasGui())
        tick.start(5);
    for (;;) {
        Application->ProcessMessages();
        if (condition())
            return true;
        if (elapsed.elapsed() > timeoutMs)
            return false;
        if (QAbstractEventDispatcher* d
            = Application->HasGui() ? QAbstractEventDispatcher::instance() : nullptr)
            d->processEvents(QEventLoop::WaitForMoreEvents);
        else
            MainThreadWaitFor(condition, 5);
    }
}

bool RunLoopUntil(const std::function<bool()>& condition, int timeoutMs)
{
    // The condition is checked only when the loop goes idle; the watchdog ends Run after timeoutMs
    // and held stays false.
    bool held = false;
    const auto before = Application->OnIdle;
    Application->OnIdle = [&](TObject&, bool&) {
        if (condition()) {
            held = true;
            Application->Terminate();
        }
    };
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { Application->Terminate(); });
    watchdog.start(timeoutMs);
    Application->Run();
    watchdog.stop();
    Application->OnIdle = before;
    // Run leaves the application terminated; clearing the flag lets later loops run.
    ApplicationAccess::Restart(*Application);
    return held;
}

TBitmap RenderControl(TWinControl& control)
{
    control.HandleNeeded();
    HostWidget* host = WindowAccess::Data(control).host;
    // Paints what the widget draws onto white, whether or not it shows on screen.
    QImage image(host->size(), BitmapAccess::Format);
    image.fill(Qt::white);
    host->render(&image);
    TBitmap bitmap;
    BitmapAccess::SetImage(bitmap, image);
    return bitmap;
}

TBitmap ShownControl(TWinControl& control)
{
    control.HandleNeeded();
    HostWidget* host = WindowAccess::Data(control).host;
    QBackingStore* store = host->backingStore();
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    // Only an image-backed store (as the offscreen platform keeps) can be read; the area is the
    // host's place in its top-level window.
    if (!device || device->devType() != QInternal::Image)
        throw std::runtime_error("The window keeps no image of its pixels.");
    const QImage& shown = *static_cast<QImage*>(device);
    const QRect area(host->mapTo(host->window(), QPoint(0, 0)), host->size());
    TBitmap bitmap;
    BitmapAccess::SetImage(bitmap, shown.copy(area).convertToFormat(BitmapAccess::Format));
    return bitmap;
}

void RepaintWholeControl(TWinControl& control)
{
    control.HandleNeeded();
    WindowAccess::Data(control).host->repaint();
}

// -1 when either bitmap cannot be locked or the sizes differ; otherwise the count of pixels whose
// values differ, rows stepped by each bitmap's own stride.
int DifferingPixels(TBitmap& a, TBitmap& b)
{
    TPixelData pa, pb;
    if (!a.Canvas().LockPixels(pa) || !b.Canvas().LockPixels(pb) || pa.Width != pb.Width
        || pa.Height != pb.Height)
        return -1;
    int n = 0;
    for (int y = 0; y < pa.Height; ++y)
        for (int x = 0; x < pa.Width; ++x)
            n += pa.Bits[y * pa.Stride + x] != pb.Bits[y * pb.Stride + x];
    return n;
}

std::uint64_t TextsBlendedStraight()
{
    return CachedGlyphs::BlendedTexts();
}

bool InkPixel(TColor c)
{
    // Dark in all three channels: RGB(100, 100, 100) counts, RGB(100, 120, 100) does not.
    return GetRValue(c) < 110 && GetGValue(c) < 110 && GetBValue(c) < 110;
}

// Counts over the half-open rectangle: Left to Right-1 and Top to Bottom-1.
int InkIn(TBitmap& shot, const TRect& r)
{
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
        for (int x = r.Left; x < r.Right; ++x)
            n += InkPixel(shot.Canvas().Pixels(x, y));
    return n;
}
