// The rich edit on a QTextEdit. The control keeps its document as a TRichDocument, read back
// from Qt's document after every change, so the program never meets Qt's formats; only the
// formats a TRichDocument has go in and come out.
#include "platform/TRichEdit.h"

#include "EditingWidget.h"
#include "GuiPrivate.h"
#include "TextEditWidget.h"
#include "WindowData.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

// Gives the widget code below a way into the control's change handlers and its length limit.
class RichEditAccess {
public:
    static void Edited(TRichEdit& edit) { edit.edited(); }
    static void SelectionMoved(TRichEdit& edit) { edit.selectionMoved(); }
    static int MaxLength(const TRichEdit& edit) { return edit.m_maxLength; }
};

namespace {

// Qt's line separator; a newline inside a run goes in as this, so it stays within its paragraph
// rather than starting a block.
constexpr QChar lineBreak(0x2028);

// Qt's plain text and selections end paragraphs with U+2029 and line breaks with U+2028.
QString plain(QString text)
{
    // Both become '\n', so a paragraph end and a line break read back alike.
    return text.replace(QChar(0x2029), QLatin1Char('\n')).replace(lineBreak, QLatin1Char('\n'));
}

QTextCharFormat charFormatOf(const TRichFormat& f)
{
    // Only what the TRichFormat sets goes in: an empty font name, HalfPoints of 0 or less, false
    // flags and clNone colours leave the property unset, so the place's own format shows through.
    QTextCharFormat cf;
    if (!f.FontName.empty())
        cf.setFontFamilies(QStringList { toQString(f.FontName) });
    if (f.HalfPoints > 0)
        cf.setFontPointSize(f.HalfPoints / 2.0);
    if (f.Bold)
        cf.setFontWeight(QFont::Bold);
    if (f.Italic)
        cf.setFontItalic(true);
    if (f.Underline)
        cf.setFontUnderline(true);
    if (f.StrikeOut)
        cf.setFontStrikeOut(true);
    if (f.Color != clNone)
        cf.setForeground(toQColor(f.Color));
    if (f.Highlight != clNone)
        cf.setBackground(toQColor(f.Highlight));
    return cf;
}

// What Qt's format says of the properties a TRichFormat has; the ones it leaves unset stay the
// place's.
TRichFormat formatOf(const QTextCharFormat& cf)
{
    TRichFormat f;
    if (cf.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList names = cf.fontFamilies().toStringList();
        if (!names.isEmpty())
            f.FontName = names.front().toStdString();
    }
    if (cf.hasProperty(QTextFormat::FontPointSize))
        f.HalfPoints = int(std::lround(cf.fontPointSize() * 2));
    // Bold only when a weight is set and is at least QFont::Bold; semibold or lighter reads as not
    // bold.
    f.Bold = cf.hasProperty(QTextFormat::FontWeight) && cf.fontWeight() >= QFont::Bold;
    f.Italic = cf.fontItalic();
    f.Underline = cf.fontUnderline();
    f.StrikeOut = cf.fontStrikeOut();
    // A brush with NoBrush style counts as no colour, leaving Color at its default.
    if (cf.hasProperty(QTextFormat::ForegroundBrush) && cf.foreground().style() != Qt::NoBrush)
        f.Color = fromQColor(cf.foreground().color());
    if (cf.hasProperty(QTextFormat::BackgroundBrush) && cf.background().style() != Qt::NoBrush)
        f.Highlight = fromQColor(cf.background().color());
    return f;
}

Qt::Alignment alignmentOf(TRichAlignment a)
{
    return a == raCenter ? Qt::AlignHCenter : a == raRight ? Qt::AlignRight : Qt::AlignLeft;
}

TRichAlignment alignmentOf(Qt::Alignment a)
{
    // Centre is tested first; Right and Trailing both read as right, anything else, Justify
    // included, as left.
    if (a & Qt::AlignHCenter)
        return raCenter;
    if (a & (Qt::AlignRight | Qt::AlignTrailing))
        return raRight;
    return raLeft;
}

TRichDocument readDocument(const QTextDocument& doc)
{
    TRichDocument out;
    // One paragraph per block, empty blocks too; a Qt document always has a block, so the result
    // is never without paragraphs.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        TRichParagraph& paragraph = out.Paragraphs.emplace_back();
        paragraph.Alignment = alignmentOf(block.blockFormat().alignment());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            const TRichFormat format = formatOf(fragment.charFormat());
            const std::string text = plain(fragment.text()).toStdString();
            // Neighbouring fragments whose TRichFormat is equal merge into one run, since Qt may
            // split text on properties a TRichFormat drops.
            if (!paragraph.Runs.empty() && paragraph.Runs.back().Format == format)
                paragraph.Runs.back().Text += text;
            else
                paragraph.Runs.push_back({ format, text });
        }
    }
    return out;
}

// Replaces the widget's text with the document, caret at the end; nothing to undo.
void loadDocument(QTextEdit& edit, const TRichDocument& document)
{
    // Signals are blocked, so loading sends no textChanged or cursor moves to the control; callers
    // read the document back themselves.
    const QSignalBlocker quiet(&edit);
    QTextDocument& doc = *edit.document();
    // Turning undo off also clears the history of the text being replaced.
    doc.setUndoRedoEnabled(false);
    edit.clear();
    // Drops the typing format left from the old text so it does not carry into the first run.
    edit.setCurrentCharFormat(QTextCharFormat());
    QTextCursor cursor(&doc);
    bool first = true;
    for (const TRichParagraph& paragraph : document.Paragraphs) {
        QTextBlockFormat block;
        block.setAlignment(alignmentOf(paragraph.Alignment));
        // The first paragraph reuses the block clear() leaves and each later one opens a new
        // block, so N paragraphs make N blocks; no paragraphs leave one empty block.
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block, QTextCharFormat());
        first = false;
        for (const TRichRun& run : paragraph.Runs) {
            QString text = toQString(run.Text);
            text.replace(QLatin1Char('\n'), lineBreak);
            cursor.insertText(text, charFormatOf(run.Format));
        }
    }
    doc.setUndoRedoEnabled(true);
    edit.moveCursor(QTextCursor::End);
}

class RichEditWidget final : public TextEditWidget<QTextEdit, TRichEdit> {
public:
    explicit RichEditWidget(TRichEdit& control)
        : TextEditWidget(control)
    {
        // Tab is the control's to decide (typesTab), never Qt's; drops bring plain text.
        setTabChangesFocus(true);
        setAcceptRichText(false);
        connect(this, &QTextEdit::textChanged, this,
            [this] { toControl([](TRichEdit& edit) { RichEditAccess::Edited(edit); }); });
        const auto moved
            = [this] { toControl([](TRichEdit& edit) { RichEditAccess::SelectionMoved(edit); }); };
        connect(this, &QTextEdit::cursorPositionChanged, this, moved);
        connect(this, &QTextEdit::selectionChanged, this, moved);
    }

    QString fitting(const QString& text) const override
    {
        // With no control the text passes unchanged.
        const auto* edit = static_cast<const TRichEdit*>(m_control);
        if (!edit)
            return text;
        return fitToLimit(
            text, RichEditAccess::MaxLength(*edit), toPlainText(), textCursor().selectedText());
    }

    bool insertText(const QString& text) override
    {
        if (isReadOnly())
            return false;
        QString clean = text;
        // A CRLF paste keeps only its '\n'.
        clean.remove(QLatin1Char('\r'));
        const QString fits = fitting(clean);
        // Nothing fitting counts as failure, which the native control answers with a beep.
        if (fits.isEmpty())
            return false;
        QTextCursor cursor = textCursor();
        cursor.insertText(fits);
        setTextCursor(cursor);
        return true;
    }

    // Selections come with U+2029 and U+2028; the clipboard gets '\n'.
    QString copyableText() const override { return plain(textCursor().selectedText()); }
};

// The line of the block's layout the cursor stands on, the block laid out first.
int lineInBlock(const QTextCursor& cursor, int& lines)
{
    const QTextBlock block = cursor.block();
    // Called for its side effect: asking for the rect makes the layout lay out the block, so the
    // line count below is current.
    cursor.document()->documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    lines = layout ? layout->lineCount() : 0;
    if (!layout || lines == 0)
        return 0;
    // Line positions are relative to the block, hence the block's start is taken off.
    const QTextLine line = layout->lineForTextPosition(cursor.position() - block.position());
    return line.isValid() ? line.lineNumber() : 0;
}

} // namespace

TRichEdit::TRichEdit(TComponent* owner)
    : TNativeControl(owner)
    , m_document { { TRichParagraph {} } }
{
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetColor(clWindow);
}

void TRichEdit::SetDocument(TRichDocument value)
{
    // The old document is kept only to decide on OnChange once the new one has settled.
    const TRichDocument before = std::move(m_document);
    if (auto* edit = native().widget<QTextEdit>()) {
        loadDocument(*edit, value);
        // With a widget the stored document is what Qt made of value, so merged or dropped formats
        // are what compare with the old one; the selection is recorded so selectionMoved reports
        // no move for the load.
        m_document = readDocument(*edit->document());
        const QTextCursor cursor = edit->textCursor();
        m_selStart = cursor.selectionStart();
        m_selLength = cursor.selectionEnd() - cursor.selectionStart();
    } else {
        // Without a widget an empty paragraph list becomes one empty paragraph, matching what
        // loading would give.
        if (value.Paragraphs.empty())
            value.Paragraphs.emplace_back();
        m_document = std::move(value);
    }
    if (m_document != before && OnChange)
        OnChange(*this);
    heightChanged();
}

std::string TRichEdit::Text() const
{
    // Paragraphs join with '\n' and line breaks are already '\n', so SetText of the result turns
    // each line break into a paragraph.
    std::string out;
    for (std::size_t p = 0; p < m_document.Paragraphs.size(); ++p) {
        if (p > 0)
            out += '\n';
        for (const TRichRun& run : m_document.Paragraphs[p].Runs)
            out += run.Text;
    }
    return out;
}

void TRichEdit::SetText(std::string_view value)
{
    // Splits at every '\n' into paragraphs with default format: "a\n\nb" gives three, the middle
    // one with no runs; "" gives one empty paragraph.
    TRichDocument document;
    for (;;) {
        const std::size_t end = value.find('\n');
        TRichParagraph& paragraph = document.Paragraphs.emplace_back();
        const std::string_view line = value.substr(0, end);
        if (!line.empty())
            paragraph.Runs.push_back({ {}, std::string(line) });
        if (end == std::string_view::npos)
            break;
        value.remove_prefix(end + 1);
    }
    SetDocument(std::move(document));
}

void TRichEdit::SetReadOnly(bool value)
{
    m_readOnly = value;
    if (auto* edit = native().widget<QTextEdit>())
        edit->setReadOnly(value);
}

void TRichEdit::SetWordWrap(bool value)
{
    m_wordWrap = value;
    if (auto* edit = native().widget<QTextEdit>())
        edit->setLineWrapMode(value ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    heightChanged();
}

void TRichEdit::SetBorderStyle(TBorderStyle value)
{
    // Any style but bsNone is kept as bsSingle.
    m_borderStyle = value == bsNone ? bsNone : bsSingle;
    applyLook();
    heightChanged();
}

void TRichEdit::SetScrollBars(bool value)
{
    m_scrollBars = value;
    applyLook();
}

void TRichEdit::SetTextMargin(int value)
{
    // Negative margins become 0.
    m_textMargin = std::max(value, 0);
    applyLook();
    heightChanged();
}

void TRichEdit::SetTransparent(bool value)
{
    m_transparent = value;
    applyLook();
}

int TRichEdit::SelStart() const
{
    return TextSelStart(native().widget<QTextEdit>());
}

int TRichEdit::SelLength() const
{
    return TextSelLength(native().widget<QTextEdit>());
}

void TRichEdit::SetSelStart(int value)
{
    SetTextSelStart(native().widget<QTextEdit>(), value);
}

void TRichEdit::SetSelLength(int value)
{
    SetTextSelLength(native().widget<QTextEdit>(), value);
}

void TRichEdit::SelectAll()
{
    if (auto* edit = native().widget<QTextEdit>())
        edit->selectAll();
}

void TRichEdit::SetSelText(std::string_view text)
{
    if (auto* edit = native().widget<QTextEdit>()) {
        QTextCursor cursor = edit->textCursor();
        // Replaces the selection or inserts at the caret; signals are live, so textChanged reaches
        // edited, which updates the document and fires OnChange.
        cursor.insertText(toQString(text));
        edit->setTextCursor(cursor);
    }
}

TRichFormat TRichEdit::SelFormat() const
{
    const auto* edit = native().widget<QTextEdit>();
    if (!edit)
        return {};
    QTextCursor cursor = edit->textCursor();
    // A cursor's format is that of the character before it, so stepping one past the selection's
    // start reads the selection's first character.
    if (cursor.hasSelection())
        cursor.setPosition(cursor.selectionStart() + 1);
    return formatOf(cursor.charFormat());
}

void TRichEdit::SetSelFormat(const TRichFormat& format)
{
    if (auto* edit = native().widget<QTextEdit>()) {
        QTextCursor cursor = edit->textCursor();
        // Without a selection the format applies to what is typed next.
        if (cursor.hasSelection())
            cursor.setCharFormat(charFormatOf(format));
        else
            edit->setCurrentCharFormat(charFormatOf(format));
    }
}

bool TRichEdit::CaretOnFirstLine() const
{
    const auto* edit = native().widget<QTextEdit>();
    // With no widget the caret counts as on both the first and the last line.
    if (!edit)
        return true;
    const QTextCursor cursor = edit->textCursor();
    int lines = 0;
    return cursor.block() == edit->document()->firstBlock() && lineInBlock(cursor, lines) == 0;
}

bool TRichEdit::CaretOnLastLine() const
{
    const auto* edit = native().widget<QTextEdit>();
    if (!edit)
        return true;
    const QTextCursor cursor = edit->textCursor();
    int lines = 0;
    const int line = lineInBlock(cursor, lines);
    // With no laid-out lines, lines - 1 is -1, so the block counts as on its last line.
    return cursor.block() == edit->document()->lastBlock() && line >= lines - 1;
}

int TRichEdit::ContentHeight() const
{
    const auto* edit = native().widget<QTextEdit>();
    if (!edit)
        return 0;
    const QMargins margins = edit->contentsMargins();
    // The laid-out document height rounded up, plus the widget's top and bottom contents margins.
    return int(std::ceil(edit->document()->size().height())) + margins.top() + margins.bottom();
}

void TRichEdit::WndProc(TMessage& message)
{
    // A transparent edit marks the erase done, so nothing paints over what lies beneath.
    if (message.Msg == WM_ERASEBKGND && m_transparent) {
        message.Result = 1;
        return;
    }
    TNativeControl::WndProc(message);
    // Runs after the base so the colour change is in place before the look is rebuilt.
    if (message.Msg == CM_COLORCHANGED)
        applyLook();
    else if (message.Msg == WM_SIZE)
        heightChanged();
}

void TRichEdit::CreateWnd()
{
    TNativeControl::CreateWnd();
    // Shown before applyLook and the load: both need the widget attached, and show gives it the
    // font first so the text lays out in it.
    auto* edit = new RichEditWidget(*this);
    edit->setReadOnly(m_readOnly);
    edit->setLineWrapMode(m_wordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    native().show(edit, QPalette::Text);
    applyLook();
    loadDocument(*edit, m_document);
    // Read back so the stored document is Qt's view of it, as in SetDocument.
    m_document = readDocument(*edit->document());
    m_selStart = edit->textCursor().selectionStart();
    m_selLength = 0;
    // -1 matches no real height, so the first heightChanged always reports.
    m_height = -1;
}

void TRichEdit::edited()
{
    const auto* edit = native().widget<QTextEdit>();
    if (!edit)
        return;
    TRichDocument document = readDocument(*edit->document());
    // textChanged also fires for edits that leave the TRichDocument equal, such as a format
    // TRichFormat drops; those report nothing.
    if (document == m_document)
        return;
    m_document = std::move(document);
    if (OnChange)
        OnChange(*this);
    heightChanged();
}

void TRichEdit::selectionMoved()
{
    // Cursor moves and selection changes both arrive here; only a real change of start or length
    // reaches OnSelectionChange.
    const int start = SelStart(), length = SelLength();
    if (start == m_selStart && length == m_selLength)
        return;
    m_selStart = start;
    m_selLength = length;
    if (OnSelectionChange)
        OnSelectionChange(*this);
}

void TRichEdit::heightChanged()
{
    const int height = ContentHeight();
    // Reports only changes, and only once a widget exists, leaving m_height alone otherwise.
    if (height == m_height || !native().widget<QTextEdit>())
        return;
    m_height = height;
    if (OnResizeRequest)
        OnResizeRequest(*this, height);
}

void TRichEdit::applyLook()
{
    auto* edit = native().widget<QTextEdit>();
    if (!edit)
        return;
    edit->setFrameShape(m_borderStyle == bsNone ? QFrame::NoFrame : QFrame::StyledPanel);
    // One policy for both bars: as needed when on, never when off.
    const Qt::ScrollBarPolicy bars = m_scrollBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    edit->setVerticalScrollBarPolicy(bars);
    edit->setHorizontalScrollBarPolicy(bars);
    edit->document()->setDocumentMargin(m_textMargin);
    QPalette palette = edit->palette();
    // A transparent edit paints its base transparent; otherwise it takes the control's colour.
    const QColor base = m_transparent ? QColor(Qt::transparent) : toQColor(Color());
    palette.setColor(QPalette::Base, base);
    edit->setPalette(palette);
    // Neither viewport nor edit fills its background when transparent, so the widgets below show
    // through.
    edit->viewport()->setAutoFillBackground(!m_transparent);
    edit->setAutoFillBackground(!m_transparent);
    // The layer's windows paint every pixel of their own; a transparent one lets Qt paint what
    // lies below first.
    auto& d = WindowAccess::Data(*this);
    for (QWidget* w : { static_cast<QWidget*>(d.host), static_cast<QWidget*>(d.client) }) {
        if (!w)
            continue;
        w->setAttribute(Qt::WA_OpaquePaintEvent, !m_transparent);
        w->setAttribute(Qt::WA_NoSystemBackground, !m_transparent);
    }
}
