/*
 * Sets up the read-only plain-text log and appends each colored line at the document's end through
 * its own cursor, then moves the view's caret there so it stays visible.
 */
#include "ui/main/comm_log.h"

#include <QTextCursor>

namespace tq {

CommLog::CommLog(QWidget *parent) : QTextEdit(parent) {
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
}

void CommLog::AppendLine(const QString &text, const QColor &color) {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(color);
    QString line = text + QLatin1Char('\n');
    // A text ending in a carriage return, or holding CRLF pairs, leaves single newlines only.
    line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    cursor.insertText(line, format);
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace tq
