#include "logs/trend/trend_file.h"

#include "core/database.h"
#include "core/errors.h"
#include "core/gas_format.h"
#include "core/messages.h"
#include "core/safe_file.h"
#include "core/storage_fault.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace tq {

namespace {

constexpr float kNoValue = CodeValue(ReadingCode::NoValue);
constexpr qint32 kValueOffset = 8;
// Records read at a time.
constexpr qint64 kReadBlockRecords = 4096;

// What bounds the times of a log's samples: the longest interval (16 bits of seconds), the
// samples of an alarm trend before its alarm and the samples an interval trend keeps.
constexpr qint64 kLongestInterval = 65535;
constexpr qint64 kAlarmLeadSamples = 360;
constexpr qint64 kIntervalSamples = 54001;

QString yearOf(const QString &folderId) {
    return folderId.right(2);
}

QString monthOf(const QString &folderId) {
    return folderId.left(2);
}

template <typename T> T readLittle(const QByteArray &bytes, qint64 at) {
    T value;
    std::memcpy(&value, bytes.constData() + at, sizeof(T));
    return qFromLittleEndian(value);
}

// The mode a file the program creates gets (a temporary file is made readable by its owner
// only): 0666 less the process's umask, which can be read only by setting it.
mode_t newFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return mode_t(0666 & ~mask);
    }();
    return mode;
}

// Throws the failure of the trend file at path; `detail` is what the system said of it. An
// input/output error is the disk failing that file, never the database: it is told in words
// that name the trend file, and keeps its errno, so that it still counts as a fault of the
// storage. Any other failure is `detail` with `systemError` kept.
[[noreturn]] void trendFileFailed(const QString &path, const QString &detail, int systemError) {
    if (systemError == EIO)
        throw WordedError(ErrorKind::File, LoadMessage(30360, {QDir::toNativeSeparators(path)}),
                          detail, systemError);
    throw TqError(ErrorKind::File, detail, systemError);
}

// Throws the failure to write the trend file at path or to put it in place. Whatever the
// cause, the words name the file: a folder that is read-only or may not be written in says
// which trend file it refused, and the user's language never gets what the system said
// (`detail`, kept for the serial log). The errno is kept, so that a full, failing or read-only
// disk still stops the storing, and a refusal of this folder alone fails only its logs.
[[noreturn]] void trendFileNotWritten(const QString &path, const QString &detail, int systemError) {
    if (systemError == EIO)
        trendFileFailed(path, detail, systemError);
    const QString why = FileWriteFailureReason(TqError(ErrorKind::File, detail, systemError));
    throw WordedError(ErrorKind::File, LoadMessage(30073, {QDir::toNativeSeparators(path), why}),
                      detail, systemError);
}

// Throws the failure to make the trend file at path. A folder that refuses new files
// (read-only, or not to be written in) refuses every log's file in it alike: said of the
// folder, it is told once with how many logs it failed, not once per file.
[[noreturn]] void trendFileNotMade(const QString &path, const QString &detail, int systemError) {
    if (systemError != EACCES && systemError != EPERM && systemError != EROFS)
        trendFileNotWritten(path, detail, systemError);
    const QString why = FileWriteFailureReason(TqError(ErrorKind::File, detail, systemError));
    throw WordedError(ErrorKind::File,
                      LoadMessage(30077, {QDir::toNativeSeparators(QFileInfo(path).path()), why}),
                      detail, systemError);
}

// The errno kept of a failure to open or read a trend file: only an input/output error,
// told in words of the trend file; any other cause keeps the system's own text.
int inputOutputOnly(int systemError) {
    return systemError == EIO ? systemError : 0;
}

// Makes the folder at path; its failure is told in words naming the folder, and keeps the
// errno, which tells a full disk or a failing one from a refusal, as for a file.
void makeFolder(const QString &path) {
    if (QFileInfo(path).isDir())
        return;
    errno = 0;
    if (!QDir().mkpath(path)) {
        const int error = errno;
        throw FolderNotMade(path,
                            TqError(ErrorKind::File,
                                    QStringLiteral("Cannot make the folder %1: %2")
                                        .arg(path, QString::fromLocal8Bit(std::strerror(error))),
                                    error));
    }
    // The trend files put in it stay after a power cut only if the folder itself does.
    const QString parent = QFileInfo(path).absolutePath();
    try {
        SyncFolder(parent);
    } catch (const TqError &error) {
        throw NotSynced(Synced::Folder, parent, error);
    }
}

} // namespace

QString StarToUnderscore(const QString &text) {
    QString out = text;
    return out.replace(QLatin1Char('*'), QLatin1Char('_'));
}

namespace {

// A run of characters, first to last.
struct CharacterRun {
    char16_t first;
    char16_t last;
};

// The characters that a trend file's name has as "_" where the log's name holds them: those
// that cannot be in a file name (the path separators, the control characters) and "*".
constexpr CharacterRun kReplacedInFileName[] = {
    {0x00, 0x1F}, {u'*', u'*'}, {u'/', u'/'}, {u'\\', u'\\'}, {0x7F, 0x9F},
};
// And a name of only dots, which names no file of its own, is all underscores.
constexpr char16_t kDot = u'.';

bool replacedInFileName(QChar ch) {
    return std::any_of(
        std::begin(kReplacedInFileName), std::end(kReplacedInFileName),
        [ch](CharacterRun run) { return ch.unicode() >= run.first && ch.unicode() <= run.last; });
}

// A run of the first bytes of stored characters.
struct ByteRun {
    int first;
    int last;
};

// Any byte above ASCII: the first byte of every stored form of a character other than ASCII.
constexpr ByteRun kAboveAscii{0x80, 0xFF};

// The bytes a stored character of the run can begin with, as the database reads text: an
// ASCII character only from its own byte, any other from a byte above ASCII.
QList<ByteRun> firstBytesOf(CharacterRun run) {
    QList<ByteRun> bytes;
    if (run.first <= 0x7F)
        bytes << ByteRun{run.first, std::min<int>(run.last, 0x7F)};
    if (run.last > 0x7F)
        bytes << kAboveAscii;
    return bytes;
}

// A byte as the names' column compares it: ASCII letters folded to lower case.
int folded(int byte) {
    return byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte;
}

bool isAsciiLetterOrDigit(int byte) {
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z');
}

// Runs sorted and joined where they touch or where only bytes that begin no ordinary name
// (no letter, no digit) lie between them: fewer ranges for the lookup, as few more names.
QList<ByteRun> joined(QList<ByteRun> runs) {
    std::sort(runs.begin(), runs.end(), [](ByteRun a, ByteRun b) { return a.first < b.first; });
    QList<ByteRun> out;
    for (const ByteRun run : runs) {
        if (!out.isEmpty()) {
            ByteRun &last = out.last();
            bool between = false;
            for (int byte = last.last + 1; byte < run.first && !between; ++byte)
                between = isAsciiLetterOrDigit(byte);
            if (!between) {
                last.last = std::max(last.last, run.last);
                continue;
            }
        }
        out << run;
    }
    return out;
}

// The texts that begin with prefix (ASCII bytes) and then a byte of the run.
StoredNameRange rangeAfter(const QByteArray &prefix, ByteRun run) {
    int low = 0xFF;
    int high = 0;
    for (int byte = run.first; byte <= run.last; ++byte) {
        low = std::min(low, folded(byte));
        high = std::max(high, folded(byte));
    }
    StoredNameRange range{prefix + char(low), {}};
    if (high < 0xFF)
        range.high = prefix + char(high + 1);
    else if (!prefix.isEmpty()) // every text that begins with prefix
        range.high = prefix.chopped(1) + char(folded(uchar(prefix.back())) + 1);
    return range;
}

} // namespace

QString TrendFileName(const QString &names) {
    QString out = StarToUnderscore(names);
    for (QChar &ch : out)
        if (replacedInFileName(ch))
            ch = QLatin1Char('_');
    if (!out.isEmpty() && out.count(kDot) == out.size())
        out.fill(QLatin1Char('_'));
    return out;
}

// A stored text whose file name is fileName has the file name's bytes up to the first place
// where its character differs (one that the file name has as "_") or where the file name holds
// a character other than ASCII (which has more than one stored form); or it is the file name.
QList<StoredNameRange> StoredNameRanges(const QString &fileName) {
    QList<StoredNameRange> ranges;
    const bool onlyUnderscores =
        !fileName.isEmpty() && fileName.count(QLatin1Char('_')) == fileName.size();
    QByteArray prefix(""); // never null, which would be bound as Null
    for (const QChar ch : fileName) {
        if (ch.unicode() > 0x7F) {
            ranges << rangeAfter(prefix, kAboveAscii);
            return ranges;
        }
        if (ch == QLatin1Char('_')) {
            QList<ByteRun> runs;
            for (const CharacterRun run : kReplacedInFileName)
                runs << firstBytesOf(run);
            if (onlyUnderscores && prefix.isEmpty())
                runs << ByteRun{kDot, kDot};
            for (const ByteRun run : joined(runs))
                ranges << rangeAfter(prefix, run);
        }
        prefix += char(ch.unicode());
    }
    ranges << StoredNameRange{prefix, prefix + '\0'};
    return ranges;
}

QString TrendFolder(const QString &dataFolder, const QString &folderId) {
    // The two parts come from a "mm/yy" code; clean them like a name all the same.
    return dataFolder + QLatin1Char('/') + TrendFileName(yearOf(folderId)) + QLatin1Char('/') +
           TrendFileName(monthOf(folderId));
}

QString TrendFilePath(const QString &dataFolder, const QString &folderId, const QString &names) {
    return TrendFileIn(TrendFolder(dataFolder, folderId), names);
}

QString TrendFileIn(const QString &trendFolder, const QString &names) {
    return trendFolder + QLatin1Char('/') + TrendFileName(names) + QStringLiteral(".Dat");
}

void MakeTrendFolders(const QString &dataFolder, const QString &folderId) {
    // Without a data folder the month folders would be made at the file system's root.
    if (dataFolder.isEmpty())
        throw TqError(ErrorKind::File, QStringLiteral("No data folder for the trend files"));
    makeFolder(dataFolder + QLatin1Char('/') + TrendFileName(yearOf(folderId)));
    makeFolder(TrendFolder(dataFolder, folderId));
}

float StoredToValue(float stored) {
    if (stored == 0.0f)
        return kNoValue;
    return stored == kTrendStoredZero ? 0.0f : stored;
}

void TrendFileWriter::PutTrendPoint(qint32 n, const Date &time, float value) {
    if (n < 1)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("Trend record %1 does not exist").arg(n));
    const qint64 at = qint64(n - 1) * kTrendRecordSize;
    if (m_records.size() < at + kTrendRecordSize)
        m_records.resize(at + kTrendRecordSize, '\0');
    WriteTrendRecord(m_records.data() + at, time, value);
}

float GetTrendPoint(const QByteArray &records, qint64 n) {
    const qint64 at = (n - 1) * kTrendRecordSize + kValueOffset;
    if (n < 1 || at + qint64(sizeof(float)) > records.size())
        return kNoValue;
    return StoredToValue(readLittle<float>(records, at));
}

Date GetTrendTime(const QByteArray &records, qint64 n) {
    const qint64 at = (n - 1) * kTrendRecordSize;
    if (n < 1 || at + qint64(sizeof(double)) > records.size())
        return Date();
    return Date(readLittle<double>(records, at)).roundedToSecond();
}

bool IsTrendTime(double days) {
    static const double first =
        Date::emptyLogDate().addSeconds(-kAlarmLeadSamples * kLongestInterval).days();
    static const double last = Date::fromParts(2099, 12, 31, 23, 59, 59)
                                   .addSeconds(kIntervalSamples * kLongestInterval)
                                   .days();
    return std::isfinite(days) && days >= first && days <= last;
}

int TrendFileFaultMessage(const TrendFileCheck &check) {
    switch (check.state) {
    case TrendFileState::Missing:
        return 30005;
    case TrendFileState::Damaged:
        return 30006;
    default:
        return 0;
    }
}

void ReadTrendFile(TrendFileCheck &check, const QString &path,
                   const std::function<TrendFileCheck()> &read) {
    try {
        check = read();
    } catch (const std::exception &e) {
        check = {.state = TrendFileState::Unreadable, .path = path, .failure = ErrorText(e)};
        throw;
    }
}

TrendFileReader::TrendFileReader(const QString &path) : m_file(path) {
    if (!m_file.exists()) {
        m_state = TrendFileState::Missing;
        return;
    }
    errno = 0;
    if (!m_file.open(QIODevice::ReadOnly)) {
        const int error = errno;
        trendFileFailed(
            path,
            QStringLiteral("Cannot open the trend file %1: %2").arg(path, m_file.errorString()),
            inputOutputOnly(error));
    }
}

std::optional<TrendPoint> TrendFileReader::next() {
    if (m_state != TrendFileState::Read)
        return std::nullopt;
    if (m_at + kTrendRecordSize > m_block.size()) {
        // What is left of the block is the start of the next record.
        errno = 0;
        m_block = m_block.mid(m_at) + m_file.read(kReadBlockRecords * kTrendRecordSize);
        const int error = errno;
        m_at = 0;
        if (m_file.error() != QFileDevice::NoError)
            trendFileFailed(m_file.fileName(),
                            QStringLiteral("Cannot read the trend file %1: %2")
                                .arg(m_file.fileName(), m_file.errorString()),
                            inputOutputOnly(error));
        if (m_block.size() < kTrendRecordSize) {
            // The end of the file, or a last record cut short.
            m_state = m_block.isEmpty() ? TrendFileState::Read : TrendFileState::Damaged;
            m_block.clear();
            m_file.close();
            return std::nullopt;
        }
    }
    const double days = readLittle<double>(m_block, m_at);
    const float stored = readLittle<float>(m_block, m_at + kValueOffset);
    if (!IsTrendTime(days)) {
        m_state = TrendFileState::Damaged;
        m_file.close();
        return std::nullopt;
    }
    m_at += kTrendRecordSize;
    ++m_recordsRead;
    return TrendPoint{Date(days).roundedToSecond(), StoredToValue(stored)};
}

StagedTrendFile::StagedTrendFile(const QString &path, const QByteArray &bytes)
    : m_path(path), m_file(path + QStringLiteral(".XXXXXX")) {
    QString reason;
    int error = 0;
    errno = 0; // what the open leaves is its own cause, never an earlier call's
    if (!m_file.open()) {
        // The cause tells a failing or full disk, or a folder refusing files, from a fault of
        // this file alone.
        const int openError = errno;
        trendFileNotMade(
            path,
            QStringLiteral("Cannot make the trend file %1: %2").arg(path, m_file.errorString()),
            openError);
    }
    if (::fchmod(m_file.handle(), newFileMode()) != 0) {
        error = errno;
        reason = QString::fromLocal8Bit(std::strerror(error));
    } else {
        // Straight to the descriptor, so a full disk is told as such (ENOSPC).
        try {
            WriteAllTo(m_file.handle(), bytes);
        } catch (const TqError &failure) {
            reason = failure.message();
            error = failure.systemError();
        }
    }
    if (!reason.isEmpty())
        trendFileNotWritten(
            path, QStringLiteral("Cannot write the trend file %1: %2").arg(path, reason), error);
}

int StagedTrendFile::handle() const {
    return m_file.handle();
}

void StagedTrendFile::place() {
    errno = 0;
    if (!m_file.rename(m_path)) {
        const int error = errno;
        // The rename may fall back on other calls (an existence check, a copy), so errno
        // names its cause only when it is the disk's input/output error.
        trendFileNotWritten(m_path,
                            QStringLiteral("Cannot move the trend file %1 into place: %2")
                                .arg(m_path, m_file.errorString()),
                            inputOutputOnly(error));
    }
    m_file.setAutoRemove(false);
    m_placed = true;
}

void StagedTrendFile::takeBack() noexcept {
    if (m_placed)
        QFile::remove(m_path);
}

QString FreeTrendName(Database &db, const QString &dataFolder, const QString &names,
                      const QString &folderId) {
    const QString sql =
        QStringLiteral("Select Count(*) From Log_Head Where Names=? And FolderID=?");
    const auto taken = [&](const QString &name) {
        return QFile::exists(TrendFilePath(dataFolder, folderId, name)) ||
               db.scalar(sql, {name, folderId}).toLongLong() > 0;
    };
    QString candidate = names;
    for (int n = 2; taken(candidate); ++n)
        candidate = names + QStringLiteral("_%1").arg(n);
    return candidate;
}

void DeleteFolder(const QString &path) {
    QDir(path).removeRecursively();
}

} // namespace tq
