#pragma once

#include "core/database.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tq {

// Names the trend files an import's commit puts in place in the journal beside the
// database, the one that deletions keep (DeletionJournalPath): every opening removes each
// file it names that no stored log refers to. A commit that went through leaves its files
// referred to, and the journal is settled at once; a process killed between placing the
// files and committing their rows leaves them named, and the next opening removes them, so
// their logs are stored under their own names by the next import.
class TrendFileJournal final : public PlacementJournal {
public:
    TrendFileJournal(QString databasePath, QString dataFolder);

    // Adds the files to the journal (kept with whatever it named already) and makes it
    // durable. Throws TqError(File) when it cannot be written.
    void placing(const QStringList &paths) override;
    // Removes from the journal the files a stored log refers to now, and the files that are
    // gone; keeps the rest for the next opening.
    void settled() noexcept override;

private:
    QString m_databasePath;
    QString m_dataFolder;
};

} // namespace tq
