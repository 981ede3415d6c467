/*
 * Both sinks end each line with the same CR LF. StringSink keeps the text in memory; DeviceSink
 * encodes each line as UTF-8 and writes it through WriteAll at once.
 */
#include "export/export_sink.h"

#include "core/safe_file.h"

#include <QIODevice>

namespace tq {

namespace {
const QString kLineEnd = QStringLiteral("\r\n");
}

void StringSink::writeLine(const QString &line) {
    m_text += line;
    m_text += kLineEnd;
}

void DeviceSink::writeLine(const QString &line) {
    WriteAll(m_device, (line + kLineEnd).toUtf8());
}

} // namespace tq
