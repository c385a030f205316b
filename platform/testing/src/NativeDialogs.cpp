// The toolkit's modal dialogs found and driven from a timer inside their modal loop.
#include "platform/testing/NativeDialogs.h"

#include "QtMessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The toolkit's dialog on top of the modal ones; the layer's own modal forms (a dialog of the
// program that pumps messages while it works, say) are not for these answers.
QWidget* modalDialog()
{
    // Only a visible QDialog that is the active modal widget counts; anything else gives null.
    auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return w && w->isVisible() ? w : nullptr;
}

// The buttons of a message box (the prompts' own, or the toolkit's that its file dialogs show).
QList<QAbstractButton*> buttonsOf(QWidget* dialog)
{
    // The prompts' own box is tried before the toolkit's; any other dialog has no buttons here.
    if (auto* box = dynamic_cast<QtMessageBox*>(dialog))
        return box->Buttons();
    if (auto* box = qobject_cast<QMessageBox*>(dialog))
        return box->buttons();
    return {};
}

TRect screenRect(const QRect& r)
{
    // Right and bottom are exclusive: QRect(10, 20, 100, 50) becomes {10, 20, 110, 70}.
    return { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}

NativeDialogView viewOf(QWidget* dialog)
{
    NativeDialogView view;
    view.Title = dialog->windowTitle().toStdString();
    view.Bounds = screenRect(dialog->frameGeometry());
    if (const QScreen* screen = dialog->screen())
        view.ScreenArea = screenRect(screen->availableGeometry());
    // Only the prompts' own box reports scrolling and line counts; the toolkit's box gives its
    // text alone.
    if (auto* ours = dynamic_cast<QtMessageBox*>(dialog)) {
        view.Text = ours->Text().toStdString();
        view.TextScrolls = ours->TextScrolls();
        view.TextLines = ours->TextLines();
    } else if (auto* toolkits = qobject_cast<QMessageBox*>(dialog)) {
        view.Text = toolkits->text().toStdString();
    }
    // The button box lays the buttons out in the platform's order; read them as shown.
    std::vector<QAbstractButton*> buttons;
    for (QAbstractButton* b : buttonsOf(dialog))
        if (b->isVisible())
            buttons.push_back(b);
    // Sorting by x assumes the buttons share a row; buttons at the same x come in no fixed order.
    std::sort(buttons.begin(), buttons.end(),
        [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
    for (QAbstractButton* b : buttons)
        view.Buttons.push_back(b->text().remove(u'&').toStdString());
    if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
        view.FileDialog = true;
        for (const QString& f : files->nameFilters())
            view.NameFilters.push_back(f.toStdString());
        view.SelectedNameFilter = files->selectedNameFilter().toStdString();
        view.Directory = files->directory().absolutePath().toStdString();
    }
    return view;
}

void sendKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    // A press of Escape or Return can close the dialog; the release goes out only while the target
    // is still inside the top modal dialog.
    if (QWidget* still = modalDialog(); still && (still == target || still->isAncestorOf(target)))
        QApplication::sendEvent(target, &release);
}

} // namespace

// The timer lives here, so destroying the NativeDialogAnswer stops any polling still going on.
struct NativeDialogAnswer::Impl {
    QTimer timer;
    QElapsedTimer age;
    bool answered = false;
};

NativeDialogAnswer::NativeDialogAnswer(
    std::function<void(const NativeDialogView&)> answer, int timeoutMs)
    : m_impl(std::make_unique<Impl>())
{
    // The raw pointer stays valid inside the lambda, because the connection goes with the timer,
    // which dies with impl.
    Impl* impl = m_impl.get();
    impl->age.start();
    impl->timer.setInterval(10);
    QObject::connect(&impl->timer, &QTimer::timeout, [impl, answer = std::move(answer), timeoutMs] {
        // Polls every 10 ms; with no dialog after timeoutMs the polling stops and a failure is
        // recorded.
        QWidget* dialog = modalDialog();
        if (!dialog) {
            if (impl->age.elapsed() > timeoutMs) {
                impl->timer.stop();
                ADD_FAILURE() << "no modal dialog showed";
            }
            return;
        }
        // Stopping before answering means one dialog gets one answer, even when the answer opens
        // another dialog.
        impl->timer.stop();
        impl->answered = true;
        answer(viewOf(dialog));
        // Whatever the answer did, the dialog must not outlive the test (the timer goes with it).
        QTimer::singleShot(timeoutMs, dialog, [dialog] {
            if (modalDialog() != dialog)
                return;
            ADD_FAILURE() << "the answer left the dialog open";
            if (auto* d = qobject_cast<QDialog*>(dialog))
                d->reject();
        });
    });
    impl->timer.start();
}

NativeDialogAnswer::~NativeDialogAnswer() = default;

bool NativeDialogAnswer::Answered() const noexcept
{
    return m_impl->answered;
}

void EscapeNativeDialog()
{
    QWidget* dialog = modalDialog();
    if (!dialog) {
        ADD_FAILURE() << "no modal dialog shows";
        return;
    }
    QWidget* focus = dialog->focusWidget();
    // The focused widget gets the key as from a keyboard; without one the dialog itself does.
    sendKey(focus ? focus : dialog, Qt::Key_Escape);
}

void ClickNativeDialogButton(const std::string& caption)
{
    QWidget* dialog = modalDialog();
    if (!dialog) {
        ADD_FAILURE() << "no modal dialog shows";
        return;
    }
    QAbstractButton* button = nullptr;
    // When several visible buttons share the caption, the last one wins.
    for (QAbstractButton* b : buttonsOf(dialog))
        if (b->isVisible() && b->text().remove(u'&').toStdString() == caption)
            button = b;
    if (!button) {
        ADD_FAILURE() << "the dialog shows no button \"" << caption << "\"";
        return;
    }
    const QPoint centre = button->mapTo(dialog, button->rect().center());
    const QPoint global = dialog->mapToGlobal(centre);
    const QScreen* screen = dialog->screen();
    // The centre must lie inside the dialog and on the screen's available area, as a user's
    // pointer would need.
    if (!dialog->rect().contains(centre) || !screen
        || !screen->availableGeometry().contains(global)) {
        ADD_FAILURE() << "the button \"" << caption << "\" is out of reach at " << global.x()
                      << ", " << global.y();
        return;
    }
    // childAt finds the topmost widget at the centre, so a covering widget fails the click.
    QWidget* target = dialog->childAt(centre);
    if (target != button) {
        ADD_FAILURE() << "something else of the dialog covers the button \"" << caption << "\"";
        return;
    }
    // Press then release at the button's own centre, carrying the global point; the button acts on
    // the release.
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease }) {
        const Qt::MouseButtons held
            = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, QPointF(button->rect().center()), QPointF(global), Qt::LeftButton,
            held, Qt::NoModifier);
        QApplication::sendEvent(button, &event);
    }
}

void AcceptNativeFileDialog(const std::string& fileName)
{
    auto* dialog = qobject_cast<QFileDialog*>(modalDialog());
    if (!dialog) {
        ADD_FAILURE() << "no file dialog shows";
        return;
    }
    // The name box exists only in the toolkit's own (non-native) file dialog, under this object
    // name.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) {
        ADD_FAILURE() << "the file dialog has no name box";
        return;
    }
    edit->setFocus();
    edit->setText(QString::fromStdString(fileName));
    // Return lets the dialog check the name as for a user; a box it shows then (to confirm an
    // overwrite, say) needs its own answer.
    sendKey(edit, Qt::Key_Return);
}
