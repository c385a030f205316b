// The prompts' message box: how big it may be on its screen, where it goes there, and the measure
// that lets messages shorten their lines to its room.
#include "QtMessageBox.h"

#include "GuiPrivate.h"
#include "platform/Prompts.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QApplication>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// A line of text no wider than this reads in one glance; longer ones wrap.
constexpr int MaxTextWidth = 600;
// What the window system adds around the box (title bar, edges) is not known before it shows:
// this much is kept free for it inside the screen's area.
constexpr int TitleAllowance = 32;
constexpr int EdgeAllowance = 4;

// The box's parts around its text, from the style, so that the box and the room it promises
// its lines agree.
struct Chrome {
    QMargins margins;
    int hSpacing;
    int vSpacing;
    int icon;
    int scrollBar;

    explicit Chrome(const QStyle& style)
    {
        auto metric = [&style](QStyle::PixelMetric m, int otherwise) {
            const int v = style.pixelMetric(m);
            return v < 0 ? otherwise : v;
        };
        margins = QMargins(metric(QStyle::PM_LayoutLeftMargin, 9),
            metric(QStyle::PM_LayoutTopMargin, 9), metric(QStyle::PM_LayoutRightMargin, 9),
            metric(QStyle::PM_LayoutBottomMargin, 9));
        hSpacing = metric(QStyle::PM_LayoutHorizontalSpacing, 6);
        vSpacing = metric(QStyle::PM_LayoutVerticalSpacing, 6);
        icon = metric(QStyle::PM_MessageBoxIconSize, 32);
        scrollBar = metric(QStyle::PM_ScrollBarExtent, 16);
    }
    // Left and right of the text, a scroll bar included.
    int width() const { return margins.left() + icon + hSpacing + scrollBar + margins.right(); }
};

// The text laid out alone, as the box lays it out.
class TextProbe {
public:
    explicit TextProbe(const QString& text)
    {
        m_document.setDefaultFont(QtMessageBox::TextFont());
        m_document.setDocumentMargin(0);
        QTextOption option = m_document.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_document.setDefaultTextOption(option);
        m_document.setPlainText(text);
    }
    int naturalWidth()
    {
        m_document.setTextWidth(-1);
        return int(std::ceil(m_document.idealWidth()));
    }
    int heightAt(int width)
    {
        m_document.setTextWidth(width);
        return int(std::ceil(m_document.size().height()));
    }

private:
    QTextDocument m_document;
};

std::optional<QStyle::StandardPixmap> iconPicture(QMessageBox::Icon icon)
{
    switch (icon) {
    case QMessageBox::Information:
        return QStyle::SP_MessageBoxInformation;
    case QMessageBox::Warning:
        return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Critical:
        return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Question:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return std::nullopt;
    }
}

} // namespace

QtMessageBox::QtMessageBox(const QString& title, const QString& text, QMessageBox::Icon icon,
    QDialogButtonBox::StandardButtons buttons, QDialogButtonBox::StandardButton escape)
    : m_icon(new QLabel(this))
    , m_text(new QTextEdit(this))
    , m_buttons(new QDialogButtonBox(buttons, Qt::Horizontal, this))
    , m_escape(escape)
{
    setWindowTitle(title);
    const Chrome chrome(*style());
    auto* grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(chrome.margins);
    grid->setHorizontalSpacing(chrome.hSpacing);
    grid->setVerticalSpacing(chrome.vSpacing);

    // The icon's column stays when there is none, so every box's text starts at one place.
    if (const auto picture = iconPicture(icon))
        m_icon->setPixmap(style()
                              ->standardIcon(*picture, nullptr, this)
                              .pixmap(QSize(chrome.icon, chrome.icon), devicePixelRatio()));
    m_icon->setFixedWidth(chrome.icon);
    m_icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // Read-only and in the window's colours it reads as a label; it can still be selected and
    // copied (a path, say), and it scrolls.
    m_text->setObjectName(QStringLiteral("messageText"));
    m_text->setReadOnly(true);
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setFocusPolicy(Qt::ClickFocus);
    m_text->setFont(TextFont());
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    palette.setColor(QPalette::Text, palette.color(QPalette::WindowText));
    m_text->setPalette(palette);
    m_text->document()->setDocumentMargin(0);
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setPlainText(text);

    grid->addWidget(m_icon, 0, 0, Qt::AlignTop);
    grid->addWidget(m_text, 0, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(m_buttons, 1, 0, 1, 2);

    QObject::connect(m_buttons, &QDialogButtonBox::clicked, this,
        [this](QAbstractButton* b) { done(int(m_buttons->standardButton(b))); });
    // Enter chooses Yes or OK, as the first of the buttons.
    QPushButton* byDefault = m_buttons->button(QDialogButtonBox::Yes);
    if (!byDefault)
        byDefault = m_buttons->button(QDialogButtonBox::Ok);
    if (byDefault) {
        byDefault->setDefault(true);
        byDefault->setFocus();
    }
}

QDialogButtonBox::StandardButton QtMessageBox::Ask()
{
    QScreen* screen = NextScreen();
    if (screen) {
        setScreen(screen);
        fitTo(*screen);
        placeOn(*screen);
    }
    const int chosen = exec();
    // A closed box (Escape, the close box) answers as its escape button.
    return chosen == QDialog::Rejected ? m_escape : QDialogButtonBox::StandardButton(chosen);
}

void QtMessageBox::fitTo(const QScreen& screen)
{
    const Chrome chrome(*style());
    const QRect area = screen.availableGeometry();
    TextProbe probe(m_text->toPlainText());
    const int width = std::min(probe.naturalWidth(), TextRoom(screen));
    const int height = probe.heightAt(width);
    const int chromeHeight = chrome.margins.top() + chrome.margins.bottom() + chrome.vSpacing
        + m_buttons->sizeHint().height();
    const int lineHeight = int(std::ceil(QFontMetricsF(TextFont()).lineSpacing()));
    const int shown = std::max(lineHeight,
        std::min(height, area.height() - TitleAllowance - EdgeAllowance - chromeHeight));
    const bool scrolls = height > shown;
    m_text->setLineWrapMode(QTextEdit::FixedPixelWidth);
    m_text->setLineWrapColumnOrWidth(width);
    m_text->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    // A text that scrolls can be reached with Tab too, to scroll it from the keyboard.
    m_text->setFocusPolicy(scrolls ? Qt::StrongFocus : Qt::ClickFocus);
    m_text->setFixedSize(width + (scrolls ? chrome.scrollBar : 0), shown);
    layout()->activate();
}

void QtMessageBox::placeOn(const QScreen& screen)
{
    // Centred over the active window, or the screen, and wholly inside the screen's area.
    const QRect area = screen.availableGeometry();
    QRect over = area;
    if (const QWidget* active = QApplication::activeWindow(); active && active->screen() == &screen)
        over = active->frameGeometry();
    const QSize outer(width() + 2 * EdgeAllowance, height() + TitleAllowance + EdgeAllowance);
    const int x = std::max(area.left(),
        std::min(over.center().x() - outer.width() / 2, area.right() + 1 - outer.width()));
    const int y = std::max(area.top(),
        std::min(over.center().y() - outer.height() / 2, area.bottom() + 1 - outer.height()));
    move(x, y);
}

void QtMessageBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

QString QtMessageBox::Text() const
{
    return m_text->toPlainText();
}

bool QtMessageBox::TextScrolls() const
{
    const QScrollBar* bar = m_text->verticalScrollBar();
    return bar->isVisible() && bar->maximum() > 0;
}

int QtMessageBox::TextLines() const
{
    QTextDocument* document = m_text->document();
    // Laid out to the end: the box lays out long texts lazily, as they scroll into view.
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        lines += block.layout() ? block.layout()->lineCount() : 0;
    return lines;
}

QList<QAbstractButton*> QtMessageBox::Buttons() const
{
    return m_buttons->buttons();
}

QScreen* QtMessageBox::NextScreen()
{
    if (const QWidget* active = QApplication::activeWindow())
        if (QScreen* screen = active->screen())
            return screen;
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

QFont QtMessageBox::TextFont()
{
    return QApplication::font("QMessageBox");
}

int QtMessageBox::TextRoom(const QScreen& screen)
{
    const Chrome chrome(*QApplication::style());
    const int free = screen.availableGeometry().width() - 2 * EdgeAllowance - chrome.width();
    return std::max(1, std::min(MaxTextWidth, free));
}

TMessageMeasure MessageMeasure()
{
    const QScreen* screen = HasQtGui() ? QtMessageBox::NextScreen() : nullptr;
    if (!screen)
        return {};
    TMessageMeasure measure;
    measure.Room = QtMessageBox::TextRoom(*screen);
    measure.Width = [metrics = QFontMetricsF(QtMessageBox::TextFont())](std::string_view text) {
        return int(std::ceil(metrics.horizontalAdvance(toQString(text))));
    };
    return measure;
}
