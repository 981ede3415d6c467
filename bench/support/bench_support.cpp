/*
 * Measuring and fixture helpers for the benchmarks. They write JSON descriptions, copy folders,
 * read this process's memory use from getrusage and /proc, and build an image description whose
 * five block areas are all full.
 */
#include "bench_support.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <sys/resource.h>
#include <unistd.h>

namespace tq::bench {

QString WriteDescription(const QJsonObject &description, const QString &path) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(QJsonDocument(description).toJson());
    // The path comes back whether or not the file could be opened, so a failed write shows only
    // where the file is later read.
    return path;
}

void CopyFolder(const QString &from, const QString &to) {
    QDir().mkpath(to);
    for (const QFileInfo &entry :
         QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + QLatin1Char('/') + entry.fileName();
        // Hidden entries are included. Failed copies are not reported, and QFile::copy leaves an
        // existing target file as it is.
        if (entry.isDir())
            CopyFolder(entry.filePath(), target);
        else
            QFile::copy(entry.filePath(), target);
    }
}

double PeakMemoryMB() {
    rusage usage{};
    // ru_maxrss is the peak of the whole process so far, so it never falls between benchmarks:
    // 204800 kB gives 200 MB.
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double ResidentMB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field: resident pages.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // A missing field reads as 0. For example, 25600 pages of 4096 bytes give 100 MB.
    return fields.value(1).toDouble() * double(getpagesize()) / (1024.0 * 1024.0);
}

void ResetPeakResident() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

double PeakResidentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key("VmHWM:");
    // A line reads like "VmHWM:  123456 kB". The first field after the key, in kB, over 1024 gives
    // about 120.6 MB. With no such line, or no file, the result is 0.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

QJsonObject FullBlockAreas(const QString &serial) {
    constexpr int kBlocks = 256;
    const QDateTime first(QDate(2024, 1, 1), QTime(0, 0));
    QJsonArray power, snapshots, events, histories;
    QJsonArray eventRecords, historyRecords;
    // Each event block carries the same 40 records, with statuses cycling from 1 to 6. The same
    // array fills both the alarm and trouble areas.
    for (int i = 0; i < 40; ++i)
        eventRecords.append(QJsonObject{{"gas", 0}, {"status", 1 + i % 6}});
    for (int i = 0; i < 30; ++i)
        historyRecords.append(QJsonObject{
            {"calibration", QJsonObject{{"slot", 0}, {"before", 40 + i}, {"after", 50}}}});
    for (int block = 0; block < kBlocks; ++block) {
        // Block b is dated b hours after the first, so the 256 blocks span under eleven days, and
        // log_no runs from 1 to 256.
        const QString date = first.addSecs(3600LL * block).toString("yyyy-MM-dd hh:mm:ss");
        const QJsonObject head{{"log_no", block + 1}, {"serial", serial}, {"date", date}};
        power.append(QJsonObject{{"counter", block + 1}, {"date", date}, {"on", block % 2 == 0}});
        QJsonObject snapshot = head, eventBlock = head, history = head;
        snapshot["value"] = block % 100;
        eventBlock["events"] = eventRecords;
        history["records"] = historyRecords;
        snapshots.append(snapshot);
        events.append(eventBlock);
        histories.append(history);
    }
    return QJsonObject{{"power_events", power},
                       {"snapshots", snapshots},
                       {"alarm_events", events},
                       {"trouble_events", events},
                       {"histories", histories}};
}

} // namespace tq::bench
