// Private to the layer: the message box the prompts show, and how wide its lines may be.
#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QList>
#include <QMessageBox>
#include <QString>

class QAbstractButton;
class QLabel;
class QScreen;
class QTextEdit;

// Icon, text and buttons as the toolkit's own message box lays them out, but never larger than
// the area for windows of the screen it shows on: a text too tall for it scrolls inside the box,
// and the buttons stay in view under it. A line wider than the text's room wraps, between words
// where it can and anywhere where it cannot, so no word makes the box wider than the screen.
class QtMessageBox : public QDialog {
public:
    QtMessageBox(const QString& title, const QString& text, QMessageBox::Icon icon,
        QDialogButtonBox::StandardButtons buttons, QDialogButtonBox::StandardButton escape);

    // Shows the box modally on the screen it belongs to; the button chosen, or the escape
    // button when the box was closed otherwise (Escape, the close box).
    QDialogButtonBox::StandardButton Ask();

    QString Text() const;
    // Whether the text is longer than the box shows of it.
    bool TextScrolls() const;
    // The lines the text is laid out in, wrapped ones counted as they show.
    int TextLines() const;
    QList<QAbstractButton*> Buttons() const;

    // The screen the next box shows on: the active window's, else the one under the pointer.
    static QScreen* NextScreen();
    // The font of the text.
    static QFont TextFont();
    // The widest a line of the text may be on screen before it wraps, in pixels.
    static int TextRoom(const QScreen& screen);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitTo(const QScreen& screen);
    void placeOn(const QScreen& screen);

    QLabel* m_icon;
    QTextEdit* m_text;
    QDialogButtonBox* m_buttons;
    QDialogButtonBox::StandardButton m_escape;
};
