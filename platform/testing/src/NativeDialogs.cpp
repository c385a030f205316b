// The toolkit's modal dialogs found and driven from a timer inside their modal loop.
#include "platform/testing/NativeDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

QWidget* modalDialog()
{
    QWidget* w = QApplication::activeModalWidget();
    return w && w->isVisible() ? w : nullptr;
}

NativeDialogView viewOf(QWidget* dialog)
{
    NativeDialogView view;
    view.Title = dialog->windowTitle().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
        view.Text = box->text().toStdString();
        // The button box lays the buttons out in the platform's order; read them as shown.
        std::vector<QAbstractButton*> buttons;
        for (QAbstractButton* b : box->buttons())
            if (b->isVisible())
                buttons.push_back(b);
        std::sort(buttons.begin(), buttons.end(),
            [](QAbstractButton* a, QAbstractButton* b) { return a->x() < b->x(); });
        for (QAbstractButton* b : buttons)
            view.Buttons.push_back(b->text().remove(u'&').toStdString());
    }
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
    if (QWidget* still = modalDialog(); still && (still == target || still->isAncestorOf(target)))
        QApplication::sendEvent(target, &release);
}

} // namespace

struct NativeDialogAnswer::Impl {
    QTimer timer;
    QElapsedTimer age;
    bool answered = false;
};

NativeDialogAnswer::NativeDialogAnswer(
    std::function<void(const NativeDialogView&)> answer, int timeoutMs)
    : m_impl(std::make_unique<Impl>())
{
    Impl* impl = m_impl.get();
    impl->age.start();
    impl->timer.setInterval(10);
    QObject::connect(&impl->timer, &QTimer::timeout, [impl, answer = std::move(answer), timeoutMs] {
        QWidget* dialog = modalDialog();
        if (!dialog) {
            if (impl->age.elapsed() > timeoutMs) {
                impl->timer.stop();
                ADD_FAILURE() << "no modal dialog showed";
            }
            return;
        }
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
    sendKey(focus ? focus : dialog, Qt::Key_Escape);
}

void AcceptNativeFileDialog(const std::string& fileName)
{
    auto* dialog = qobject_cast<QFileDialog*>(modalDialog());
    if (!dialog) {
        ADD_FAILURE() << "no file dialog shows";
        return;
    }
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit) {
        ADD_FAILURE() << "the file dialog has no name box";
        return;
    }
    edit->setFocus();
    edit->setText(QString::fromStdString(fileName));
    sendKey(edit, Qt::Key_Return);
}
