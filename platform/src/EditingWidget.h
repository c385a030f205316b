// Private to the layer: what every control the user types into shares, whatever Qt widget it
// shows. The control sees a key before Qt does, in WM_KEYDOWN and then one WM_CHAR per typed
// character (a whole code point); a handler that sets the key to 0 keeps it from Qt. Tab reaches
// OnKeyDown before it moves the focus. A WM_CHAR the program sends types into the widget as the
// user's key would. Paste, copy and cut, by key or from the context menu, become WM_PASTE,
// WM_COPY and WM_CUT to the control, whose default (TNativeControl::WndProc) moves the text
// through the layer's clipboard; a handler that does not pass them on vetoes them. A character
// the widget refuses beeps, and the control counts its beeps.
#pragma once

#include "InputState.h"
#include "NativeControl.h"
#include "WindowData.h"
#include "platform/Messages.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

// The control's way into the widget's text, for the messages above.
class EditingLink {
public:
    virtual ~EditingLink() = default;
    // True while the widget hands its own key to the control: the characters of that key are
    // typed by Qt afterwards, not again by the control.
    bool handlingKey() const noexcept { return m_handlingKey; }
    // Types text as the user's key would; false when the widget took none of it.
    virtual bool typeText(const QString& text) = 0;
    // Puts text in place of the selection (a paste); false when the widget refused it.
    virtual bool insertText(const QString& text) = 0;
    // The part of text that fits the widget's limit in place of the selection (all of it by
    // default); the rest is cut off.
    virtual QString fitting(const QString& text) const { return text; }
    // The selected text that copy takes, or "" when there is none or it must not leave.
    virtual QString copyableText() const = 0;
    virtual void removeSelection() = 0;

protected:
    bool m_handlingKey = false;
};

// The text of one code point.
inline QString codePointText(char32_t ch)
{
    return QString::fromUcs4(&ch, 1);
}

inline int codePoints(const QString& s)
{
    int n = 0;
    for (const QChar c : s)
        if (!c.isLowSurrogate())
            ++n;
    return n;
}

// The first count code points of s: a limit never splits a character.
inline QString firstCodePoints(const QString& s, int count)
{
    qsizetype i = 0;
    for (; i < s.size() && count > 0; ++i)
        if (!s[i].isHighSurrogate())
            --count;
    return s.left(i);
}

// What of text fits a limit of maxLength code points (0: none) in place of selected.
inline QString fitToLimit(
    const QString& text, int maxLength, const QString& current, const QString& selected)
{
    if (maxLength <= 0)
        return text;
    const int room = maxLength - codePoints(current) + codePoints(selected);
    return room > 0 ? firstCodePoints(text, room) : QString();
}

// Which clipboard message a context menu action of Qt's stands for, 0 for none. Newer Qt names
// the actions; older Qt is known by the entries' texts.
inline UINT clipboardMessageOf(const QAction& action)
{
    const std::pair<const char*, UINT> names[]
        = { { "edit-cut", WM_CUT }, { "edit-copy", WM_COPY }, { "edit-paste", WM_PASTE } };
    for (const auto& [name, msg] : names)
        if (action.objectName() == QLatin1String(name))
            return msg;
    const QString text = action.text().section(QLatin1Char('\t'), 0, 0);
    const std::pair<const char*, UINT> texts[]
        = { { "Cu&t", WM_CUT }, { "&Copy", WM_COPY }, { "&Paste", WM_PASTE } };
    for (const char* context : { "QLineEdit", "QWidgetTextControl" })
        for (const auto& [source, msg] : texts)
            if (text == QCoreApplication::translate(context, source))
                return msg;
    return 0;
}

// Turns the clipboard actions of a context menu Qt made for the widget into messages to the
// control, and names them as newer Qt does.
inline void routeClipboardActions(QMenu& menu, TWinControl& control)
{
    const HWND handle = control.Handle();
    for (QAction* action : menu.actions()) {
        const UINT msg = clipboardMessageOf(*action);
        if (!msg)
            continue;
        action->setObjectName(msg == WM_CUT ? QStringLiteral("edit-cut")
                : msg == WM_COPY            ? QStringLiteral("edit-copy")
                                            : QStringLiteral("edit-paste"));
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        QObject::connect(action, &QAction::triggered, &menu, [handle, msg] {
            GuardedCall([&] {
                if (TWinControl* target = FindControl(handle))
                    target->Perform(msg);
            });
        });
    }
}

// A widget of class W for control C with the behaviour above, built on Base (a NativeWidget).
// The widget class supplies the EditingLink calls and its context menu through standardMenu().
template <class W, class C, class Base = FocusReportingWidget<W, C>>
class EditingWidget : public Base, public EditingLink {
public:
    explicit EditingWidget(C& control)
        : Base(control)
    {
    }

protected:
    // The menu Qt would show for the widget, or nullptr for none.
    virtual QMenu* standardMenu() = 0;
    // Whether a Tab the handlers let through types into the widget rather than moving on.
    virtual bool typesTab() const { return false; }
    // Whether a character the widget leaves as it was beeps (not for a widget without text).
    virtual bool beepsAtRefusal() const { return true; }
    // Whether a key the handlers let through goes to the form's buttons instead of the widget.
    virtual bool keyForForm(const QKeyEvent&) const { return false; }

    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
                if (!keyDown(*key)) {
                    key->accept();
                    return true;
                }
                if (typesTab() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                    typeKey(*key, true);
                    return true;
                }
                // Not swallowed: Qt moves the focus, or hands the key to keyPressEvent.
                m_keyDownSent = true;
                const bool result = W::event(event);
                m_keyDownSent = false;
                return result;
            }
        }
        return W::event(event);
    }

    void keyPressEvent(QKeyEvent* key) override
    {
        if (!m_keyDownSent && !keyDown(*key)) {
            key->accept();
            return;
        }
        if (clipboardKey(*key)) {
            key->accept();
            return;
        }
        typeKey(*key, false);
    }

    // What follows OnKeyDown: the characters, then Qt. A tab types when typesTab says so.
    void typeKey(QKeyEvent& event, bool tab)
    {
        QKeyEvent* key = &event;
        const QString text = key->text();
        if (keyForForm(*key) || text.isEmpty() || !(text.front().isPrint() || tab)) {
            toQt(*key);
            return;
        }
        QString typed;
        if (!characters(*key, typed))
            return;
        if (typed.isEmpty()) {
            key->accept();
            return;
        }
        if (typed == text) {
            typedToQt(*key);
        } else {
            QKeyEvent changed(
                QEvent::KeyPress, key->key(), key->modifiers(), typed, key->isAutoRepeat());
            typedToQt(changed);
        }
        key->accept();
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        QMenu* menu = standardMenu();
        if (!menu)
            return;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        this->toControl([menu](C& control) { routeClipboardActions(*menu, control); });
        menu->popup(event->globalPos());
    }

    // What the widget shows now, to tell whether a typed character went in.
    virtual QString contents() const = 0;

    bool typeText(const QString& text) override
    {
        const QString fits = fitting(text);
        if (fits.isEmpty())
            return false;
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, fits);
        const QString before = contents();
        W::keyPressEvent(&key);
        return contents() != before;
    }

private:
    // Sends WM_KEYDOWN; false when a handler swallowed the key or the control went.
    bool keyDown(QKeyEvent& key)
    {
        bool pass = true;
        this->toControl([&](C& control) {
            const Qt::KeyboardModifiers mods = key.modifiers();
            UpdateInputState(QGuiApplication::mouseButtons(), mods);
            const WORD vk = VirtualKeyFromQt(key.key(), mods);
            if (!vk)
                return;
            SetKeyDown(vk, true);
            const bool alt = mods & Qt::AltModifier, ctrl = mods & Qt::ControlModifier;
            const bool system = (alt && !ctrl) || vk == VK_MENU;
            const HWND handle = control.Handle();
            const LRESULT left
                = control.Perform(system ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, KeyDataFromQt(key));
            pass = FindControl(handle) == &control && left != 0;
        });
        return pass && this->m_control;
    }

    // Paste, copy and cut keys become the control's messages.
    bool clipboardKey(const QKeyEvent& key)
    {
        UINT msg = 0;
        if (key.matches(QKeySequence::Paste))
            msg = WM_PASTE;
        else if (key.matches(QKeySequence::Copy))
            msg = WM_COPY;
        else if (key.matches(QKeySequence::Cut))
            msg = WM_CUT;
        if (!msg)
            return false;
        this->toControl([msg](C& control) { control.Perform(msg); });
        return true;
    }

    // Sends a WM_CHAR for each code point of the key's text; typed gets what the handlers
    // left. False when the control went.
    bool characters(const QKeyEvent& key, QString& typed)
    {
        bool alive = false;
        this->toControl([&](C& control) {
            const HWND handle = control.Handle();
            const LPARAM keyData = KeyDataFromQt(key);
            m_handlingKey = true;
            for (const char32_t ch : key.text().toUcs4()) {
                const LRESULT left = control.Perform(WM_CHAR, ch, keyData);
                if (FindControl(handle) != &control) {
                    m_handlingKey = false;
                    return;
                }
                if (left)
                    typed += codePointText(char32_t(left));
            }
            m_handlingKey = false;
            alive = true;
        });
        return alive && this->m_control;
    }

    void typedToQt(QKeyEvent& key)
    {
        const QString fits = fitting(key.text());
        bool taken = false;
        if (!fits.isEmpty()) {
            const QString before = contents();
            if (fits == key.text()) {
                W::keyPressEvent(&key);
            } else {
                QKeyEvent cut(QEvent::KeyPress, key.key(), key.modifiers(), fits);
                W::keyPressEvent(&cut);
            }
            taken = contents() != before;
        }
        if (!taken && beepsAtRefusal())
            this->toControl([](C& control) { NativeAccess::Beep(control); });
    }

    // Qt's handling; a key Qt leaves goes to the form's default and cancel buttons, not on to
    // the window below, which would send it to the control again.
    void toQt(QKeyEvent& key)
    {
        key.accept();
        if (!keyForForm(key)) {
            W::keyPressEvent(&key);
            if (key.isAccepted())
                return;
        }
        key.accept();
        this->toControl([&](C& control) {
            OfferDialogKey(control, VirtualKeyFromQt(key.key(), key.modifiers()), key.modifiers(),
                KeyDataFromQt(key));
        });
    }

    bool m_keyDownSent = false;
};
