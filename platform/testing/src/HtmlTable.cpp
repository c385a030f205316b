/*
 * Parses HTML with the toolkit's rich-text document and lists its tables as rows of cells, each
 * with its text, column span and background colour. collect walks the frames depth first, so each
 * table comes before the tables nested in it, and readCell turns the selection across one cell
 * into plain text.
 */
#include "platform/testing/HtmlTable.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

using Tables = std::vector<std::vector<std::vector<HtmlCell>>>;

HtmlCell readCell(const QTextTableCell& cell)
{
    QTextCursor cursor = cell.firstCursorPosition();
    // Selecting from the cell's first to its last position takes all its text, nested paragraphs
    // included.
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // Paragraph and line breaks read as U+2029 and U+2028.
    const QString text = cursor.selectedText()
                             .replace(QChar(0x2029), QChar('\n'))
                             .replace(QChar(0x2028), QChar('\n'));
    const QBrush background = cell.format().background();
    return { text.toStdString(), cell.columnSpan(),
        background.style() == Qt::NoBrush ? std::string()
                                          : background.color().name().toStdString() };
}

void collect(QTextFrame* frame, Tables& tables)
{
    // Every child frame is searched, tables included, so inner tables follow their outer table; a
    // row with spanned cells has fewer entries than columns.
    for (QTextFrame* child : frame->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            auto& rows = tables.emplace_back();
            for (int r = 0; r < table->rows(); ++r) {
                auto& row = rows.emplace_back();
                for (int c = 0; c < table->columns(); ++c) {
                    const QTextTableCell cell = table->cellAt(r, c);
                    // A spanned cell shows at its first row and column only.
                    if (cell.isValid() && cell.row() == r && cell.column() == c)
                        row.push_back(readCell(cell));
                }
            }
        }
        collect(child, tables);
    }
}

} // namespace

std::vector<std::vector<std::vector<HtmlCell>>> HtmlTableCells(std::string_view html)
{
    QTextDocument document;
    document.setHtml(QString::fromUtf8(html.data(), qsizetype(html.size())));
    Tables tables;
    collect(document.rootFrame(), tables);
    return tables;
}
