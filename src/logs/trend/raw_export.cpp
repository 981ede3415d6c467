/*
 * Writes a trend's raw CSV export. RawExportPath builds the file path from the program folder and
 * the log name, cleaned as for trend files. WriteRawExport builds every line in memory and writes
 * the UTF-8 bytes atomically in one call.
 */
#include "logs/trend/raw_export.h"

#include "core/safe_file.h"
#include "logs/trend/log_header.h"
#include "logs/trend/trend_file.h"

namespace tq {

QString RawExportPath(const QString &appFolder, const QString &names) {
    QString folder = appFolder;
    // The slash is added only when missing, so "app" and "app/" give the same path.
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + TrendFileName(names) + QStringLiteral(".csv");
}

void WriteRawExport(const QString &appFolder, const QString &names,
                    const QList<RawExportLine> &lines) {
    QString text;
    for (const RawExportLine &line : lines)
        text += StoredDateText(KnownDate(line.time)) + QLatin1Char(',') + line.text +
                QStringLiteral("\r\n");
    WriteFileAtomically(RawExportPath(appFolder, names), text.toUtf8());
}

} // namespace tq
