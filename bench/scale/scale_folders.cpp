/*
 * Builds and caches the inputs of the scale benchmark. image(n) makes one detector's flash image
 * from a fixture that carries that detector's serial number. folder(count) fills a program folder
 * by running the import tool on images 1 to count. Each folder starts from a copy of the largest
 * smaller complete folder. It is assembled under a .building name, stamped and then renamed, so an
 * interrupted build never leaves a folder that counts as complete.
 */
#include "scale_folders.h"

#include "bench_support.h"
#include "fixture_images.h"
#include "measured_run.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <utility>

namespace tq::bench {

namespace {

// Written into a folder once it holds all its detectors: a folder without it was cut short.
const QString kComplete = QStringLiteral("complete");
const QString kFolderPrefix = QStringLiteral("detectors-");

bool complete(const QString &folder) {
    return QFile::exists(QDir(folder).filePath(kComplete));
}

} // namespace

QString SerialOf(int n) {
    // The number is padded with zeros to four digits: SerialOf(7) gives "TQ62-0007".
    return QStringLiteral("TQ62-%1").arg(n, 4, 10, QLatin1Char('0'));
}

ScaleFolders::ScaleFolders(QString cache, QString importTool)
    : m_cache(std::move(cache)), m_importTool(std::move(importTool)) {
    if (!QDir().mkpath(m_cache + QStringLiteral("/images")))
        throw std::runtime_error("the cache folder cannot be made");
}

QString ScaleFolders::image(int n) {
    const QString path = QStringLiteral("%1/images/%2.DAT").arg(m_cache, SerialOf(n));
    if (QFile::exists(path))
        return path;
    const QString written =
        WriteDescription(test::FixtureWithSerial(QStringLiteral("full_capacity.json"), SerialOf(n)),
                         path + QStringLiteral(".json"));
    QString errors;
    // The builder writes to a .part file, and only a finished image is renamed to .DAT. The
    // existence check above therefore never accepts a half-written image.
    if (!test::RunImageBuilder(written, path + QStringLiteral(".part"), &errors) ||
        !QFile::rename(path + QStringLiteral(".part"), path))
        throw std::runtime_error("the image cannot be built: " + errors.toStdString());
    return path;
}

QString ScaleFolders::folder(int count) {
    const QString path = m_cache + QLatin1Char('/') + kFolderPrefix + QString::number(count);
    if (complete(path))
        return path;
    int from = 0;
    const QDir cache(m_cache);
    for (const QString &name : cache.entryList({kFolderPrefix + QLatin1Char('*')}, QDir::Dirs)) {
        // A name that doesn't end in a plain number, such as "detectors-30.building", gives 0 and
        // is skipped. For example, with 1, 30 and 100 complete, folder(50) starts from 30 and
        // imports 31 to 50.
        const int held = name.mid(kFolderPrefix.size()).toInt();
        if (held > from && held < count && complete(cache.filePath(name)))
            from = held;
    }
    const QString building = path + QStringLiteral(".building");
    // Clears an interrupted build and any unstamped folder at the target, so the final rename has
    // nothing in its way.
    QDir(building).removeRecursively();
    QDir(path).removeRecursively();
    if (from > 0)
        CopyFolder(folder(from), building);
    QDir().mkpath(building);
    // Drops the stamp copied from the smaller folder, so a stamp is present only once every import
    // below has passed.
    QFile::remove(QDir(building).filePath(kComplete));
    for (int n = from + 1; n <= count; ++n) {
        QTextStream(stderr) << "scale_bench: storing detector " << n << " of " << count << " into "
                            << building << Qt::endl;
        if (RunPlain(m_importTool, {image(n)}, building).exitCode != 0)
            throw std::runtime_error("the import tool failed on " + SerialOf(n).toStdString());
    }
    QFile stamp(QDir(building).filePath(kComplete));
    if (!stamp.open(QIODevice::WriteOnly) || !QDir().rename(building, path))
        throw std::runtime_error("the folder cannot be completed");
    return path;
}

} // namespace tq::bench
