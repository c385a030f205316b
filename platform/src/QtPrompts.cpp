// The prompts as Qt dialogs. Without a GUI a message goes to the console and every question
// gets its safe answer (Cancel, No, or nothing chosen), so nothing is decided silently for the
// user while nobody can see the question.
#include "GuiPrivate.h"
#include "QtMessageBox.h"
#include "platform/Application.h"
#include "platform/Prompts.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QStringList>
#include <cstdio>

namespace {

// This is the answer when no choice is made: Cancel if offered, else No, else OK. Yes|No gives
// mrNo, and OK|Cancel gives mrCancel. The message box also uses it as its escape button and as the
// answer for any button not mapped.
int safeAnswer(TMsgDlgButtons buttons)
{
    if (buttons.Contains(mbCancel))
        return mrCancel;
    if (buttons.Contains(mbNo))
        return mrNo;
    return mrOk;
}

// Turns the filter string into Qt name filters of the form "desc (p1 p2)": "Text|*.txt;*.log"
// gives "Text (*.txt *.log)". A description with no patterns stays bare.
QStringList nameFilters(const std::string& filter)
{
    QStringList out;
    for (const TDialogFilter& f : ParseDialogFilter(filter)) {
        QStringList patterns;
        // "*.*" means every file to the people who write these filters, not only names with a dot.
        for (const std::string& p : f.Patterns)
            patterns << (p == "*.*" ? QStringLiteral("*") : QString::fromStdString(p));
        QString entry = QString::fromStdString(f.Description);
        if (!patterns.isEmpty())
            entry += QStringLiteral(" (") + patterns.join(u' ') + u')';
        out << entry;
    }
    return out;
}

void prepare(QFileDialog& dialog, const TFileDialogOptions& options)
{
    const QStringList filters = nameFilters(options.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // FilterIndex counts from 1; zero or an index past the end leaves the dialog's own choice.
        const int index = options.FilterIndex - 1;
        if (index >= 0 && index < filters.size())
            dialog.selectNameFilter(filters[index]);
    }
    // Normalises the extension by applying it to the one-letter name "x": "*.txt" gives "x.txt",
    // and the suffix after "x." is "txt". An empty extension leaves "x" alone, so no suffix is
    // set.
    std::string ext = ApplyDefaultExt("x", options.DefaultExt);
    if (ext.size() > 2)
        dialog.setDefaultSuffix(QString::fromStdString(ext.substr(2)));
    if (!options.FileName.empty())
        dialog.selectFile(QString::fromStdString(options.FileName));
}

class QtPromptsImpl : public IPrompts {
public:
    int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
        const std::string& caption) override
    {
        // Without a GUI, the caption and text go to stderr.
        if (!HasQtGui()) {
            std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
            return safeAnswer(buttons);
        }
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        switch (type) {
        case mtWarning:
            icon = QMessageBox::Warning;
            break;
        case mtError:
            icon = QMessageBox::Critical;
            break;
        case mtInformation:
            icon = QMessageBox::Information;
            break;
        case mtConfirmation:
            icon = QMessageBox::Question;
            break;
        default:
            break;
        }
        // An empty button set still gets OK, so the box always has a button to close it.
        QDialogButtonBox::StandardButtons standard;
        if (buttons.Contains(mbYes))
            standard |= QDialogButtonBox::Yes;
        if (buttons.Contains(mbNo))
            standard |= QDialogButtonBox::No;
        if (buttons.Contains(mbOK) || buttons.Empty())
            standard |= QDialogButtonBox::Ok;
        if (buttons.Contains(mbCancel))
            standard |= QDialogButtonBox::Cancel;
        const int safe = safeAnswer(buttons);
        // An empty caption falls back to the application's title.
        QtMessageBox box(QString::fromStdString(caption.empty() ? Application->Title() : caption),
            QString::fromStdString(text), icon, standard,
            safe == mrCancel   ? QDialogButtonBox::Cancel
                : safe == mrNo ? QDialogButtonBox::No
                               : QDialogButtonBox::Ok);
        switch (box.Ask()) {
        case QDialogButtonBox::Yes:
            return mrYes;
        case QDialogButtonBox::No:
            return mrNo;
        case QDialogButtonBox::Ok:
            return mrOk;
        case QDialogButtonBox::Cancel:
            return mrCancel;
        default:
            // Any other button maps to the safe answer.
            return safe;
        }
    }

    std::string InputBox(
        const std::string& caption, const std::string& prompt, const std::string& preset) override
    {
        // Without a GUI, or when the dialog is cancelled, the preset comes back unchanged.
        if (!HasQtGui())
            return preset;
        bool ok = false;
        const QString text = QInputDialog::getText(nullptr, QString::fromStdString(caption),
            QString::fromStdString(prompt), QLineEdit::Normal, QString::fromStdString(preset), &ok);
        return ok ? text.toStdString() : preset;
    }

    std::vector<std::string> OpenDialog(const TFileDialogOptions& options) override
    {
        if (!HasQtGui())
            return {};
        QFileDialog dialog(nullptr, QString::fromStdString(options.Title),
            QString::fromStdString(options.InitialDir));
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(
            options.AllowMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        prepare(dialog, options);
        std::vector<std::string> chosen;
        // A cancelled dialog gives an empty list, the same as running without a GUI.
        if (dialog.exec() == QDialog::Accepted)
            for (const QString& f : dialog.selectedFiles())
                chosen.push_back(f.toStdString());
        return chosen;
    }

    std::optional<std::string> SaveDialog(const TFileDialogOptions& options) override
    {
        if (!HasQtGui())
            return std::nullopt;
        QFileDialog dialog(nullptr, QString::fromStdString(options.Title),
            QString::fromStdString(options.InitialDir));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        prepare(dialog, options);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        // ApplyDefaultExt leaves a name that already has an extension as it is, so a suffix the
        // dialog added is not doubled.
        return ApplyDefaultExt(dialog.selectedFiles().front().toStdString(), options.DefaultExt);
    }

    std::optional<std::string> SelectDirectory(
        const std::string& caption, const std::string& initialDir) override
    {
        if (!HasQtGui())
            return std::nullopt;
        const QString dir = QFileDialog::getExistingDirectory(
            nullptr, QString::fromStdString(caption), QString::fromStdString(initialDir));
        // An empty path means no directory was chosen.
        if (dir.isEmpty())
            return std::nullopt;
        return dir.toStdString();
    }

    void ShowAbout(const TAboutPrompt&, const std::function<void()>& show) override
    {
        // Nobody could see it, and nothing waits for an answer.
        if (HasQtGui())
            show();
    }
};

} // namespace

IPrompts& QtPrompts()
{
    // One instance lives for the rest of the program, made on first use; Prompts returns it while
    // no other prompts are installed.
    static QtPromptsImpl prompts;
    return prompts;
}
