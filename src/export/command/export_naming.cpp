/*
 * Builds what the Save As dialog of an export is given: the proposed file name, the message that
 * holds the filter, and that message turned into the dialog's filter text.
 */
#include "export/command/export_naming.h"

#include <QStringList>

namespace tq {

QString ProposedExportName(const QString &lastExportFile, const QString &appFolder, bool bitmap) {
    const QString extension = bitmap ? QStringLiteral("bmp") : QStringLiteral("csv");
    if (lastExportFile.isEmpty()) {
        const QString folder =
            appFolder.endsWith(QLatin1Char('/')) ? appFolder : appFolder + QLatin1Char('/');
        return folder + QStringLiteral("Sample.") + extension;
    }
    // With no slash, lastIndexOf gives -1, so the name starts at 0; a dot only in a folder name
    // counts as none, so "/run.d/log" becomes "/run.d/log.csv".
    const qsizetype nameStart = lastExportFile.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = lastExportFile.lastIndexOf(QLatin1Char('.'));
    if (dot < nameStart)
        return lastExportFile + QLatin1Char('.') + extension;
    // The extension is compared case-blind: "A.CSV" is proposed again as it is, and "a.csv" in
    // bitmap mode becomes "a.bmp".
    if (lastExportFile.mid(dot + 1).compare(extension, Qt::CaseInsensitive) == 0)
        return lastExportFile;
    return lastExportFile.left(dot + 1) + extension;
}

int ExportFilterMessage(std::optional<LogType> logType, bool bitmap) {
    if (bitmap)
        return 5712;
    // No log on view (an empty optional) takes 5701.
    return logType == LogType::IntervalTrend || logType == LogType::AlarmTrend ? 5704 : 5701;
}

QString ChooserFilter(const QString &messageFilter) {
    const QStringList parts = messageFilter.split(QLatin1Char('|'));
    QStringList entries;
    // Description and pattern alternate: "CSV files|*.csv|All|*.*" gives "CSV files (*.csv);;All
    // (*.*)". An empty description drops its pair, and one that already ends in "(*.csv)" is kept
    // as it is.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        if (description.isEmpty())
            continue;
        const QString pattern = parts.value(i + 1).trimmed();
        const QString bracketed = QLatin1Char('(') + pattern + QLatin1Char(')');
        entries << (pattern.isEmpty() || description.endsWith(bracketed)
                        ? description
                        : description + QLatin1Char(' ') + bracketed);
    }
    return entries.join(QStringLiteral(";;"));
}

} // namespace tq
