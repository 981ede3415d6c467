/*
 * Appends time-stamped lines to SerialLog.log in a program folder. Without a hold, each
 * SetSerialLog call opens the file for appending, writes, flushes and closes it. While a
 * SerialLogHold lives on the same thread, the file stays open in a per-thread HeldLog, and lines
 * for that path go to it unflushed until FlushSerialLog or the last hold's end. SerialLogNow and
 * the two line builders format the time texts the lines carry.
 */
#include "link/serial_log.h"

#include "core/messages.h"
#include "link/dump_list.h"

#include <QDateTime>
#include <QFile>
#include <QTime>

#include <cstdio>
#include <memory>

namespace tq {

namespace {

// The file a SerialLogHold keeps open, and how many holds there are.
struct HeldLog {
    std::unique_ptr<QFile> file;
    int holds = 0;
};

HeldLog &heldLog() {
    // Per thread: a hold on one thread neither keeps the file open for another nor is written by
    // it.
    thread_local HeldLog held;
    return held;
}

QFile *openedLog(const QString &path) {
    QFile *file = heldLog().file.get();
    // The held file serves only the same path; another folder's log is opened line by line.
    return file && file->fileName() == path ? file : nullptr;
}

} // namespace

QString SerialLogPath(const QString &appFolder) {
    QString folder = appFolder;
    // An empty folder gives the bare file name, relative to the working directory.
    if (!folder.isEmpty() && !folder.endsWith('/'))
        folder += '/';
    return folder + QStringLiteral("SerialLog.log");
}

bool SetSerialLog(const QString &appFolder, const QString &text) {
    const QTime now = QTime::currentTime();
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d ", now.hour(), now.minute(), now.second());
    const QByteArray line = time + text.toUtf8() + "\r\n";
    const QString path = SerialLogPath(appFolder);
    if (QFile *held = openedLog(path))
        return held->write(line) == line.size();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    return file.write(line) == line.size() && file.flush();
}

SerialLogHold::SerialLogHold(const QString &appFolder) {
    HeldLog &held = heldLog();
    // Only the outermost hold opens the file; inner holds, even for another folder, just count.
    if (held.holds++ > 0)
        return;
    auto file = std::make_unique<QFile>(SerialLogPath(appFolder));
    // A log that cannot be opened now is written line by line, as without a hold.
    if (file->open(QIODevice::WriteOnly | QIODevice::Append))
        held.file = std::move(file);
}

SerialLogHold::~SerialLogHold() {
    HeldLog &held = heldLog();
    if (--held.holds == 0)
        held.file.reset(); // flushed and closed
}

void FlushSerialLog() {
    if (QFile *file = heldLog().file.get())
        file->flush();
}

QString SerialLogNow() {
    thread_local qint64 second = -1;
    thread_local QString text;
    // The text is rebuilt only when the epoch second changes; calls within one second return the
    // cached copy.
    if (const qint64 current = QDateTime::currentSecsSinceEpoch(); current != second) {
        second = current;
        text = Date::now().generalDate();
    }
    return text;
}

QString DatedLogLine(int id, const Date &now) {
    return LoadMessage(id, {now.generalDate()});
}

QString TimedLogLine(int id, const Date &start, const Date &now) {
    return LoadMessage(id, {now.generalDate(), ElapsedText(start, now)});
}

} // namespace tq
