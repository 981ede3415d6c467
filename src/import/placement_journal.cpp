#include "import/placement_journal.h"

#include "core/errors.h"
#include "import/deletion_journal.h"
#include "import/deletion_recovery.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

namespace tq {

TrendFileJournal::TrendFileJournal(QString databasePath, QString dataFolder)
    : m_databasePath(std::move(databasePath)), m_dataFolder(std::move(dataFolder)) {}

void TrendFileJournal::placing(const QStringList &paths) {
    const QString path = DeletionJournalPath(m_databasePath);
    DeletionJournal journal = ReadDeletionJournal(path);
    const QString data = QDir::cleanPath(QFileInfo(m_dataFolder).absoluteFilePath());
    for (const QString &file : paths) {
        const QString placed = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
        // Only files of the data folder are ever removed by the journal.
        if (placed.startsWith(data + QLatin1Char('/')))
            journal.files << placed.mid(data.size() + 1);
    }
    WriteDeletionJournal(path, journal);
}

void TrendFileJournal::settled() noexcept {
    try {
        Database db(m_databasePath);
        FinishDeletion(db, m_databasePath, m_dataFolder);
    } catch (const std::exception &) {
        // The journal stays as it is: the next opening settles it.
    }
}

} // namespace tq
