/*
 * Builds the store of a program folder and points the program's global state at it, for tests.
 * StoreIn derives the Data folder and the database path from the folder and makes the Data folder.
 * UseProgramFolder copies that store into Globals. NewProgramFolder does this for its own
 * temporary folder and then creates the database.
 */
#include "program_folder.h"

#include "core/database.h"
#include "core/log_schema.h"
#include "core/program_state.h"

#include <QDir>

namespace tq::test {

StoreContext StoreIn(const QString &folder) {
    const StoreContext store{folder, QDir(folder).filePath(QStringLiteral("Data")),
                             QDir(folder).filePath(QStringLiteral("TQ6200.mdb")), false};
    QDir().mkpath(store.DataFolder);
    return store;
}

void UseProgramFolder(const QString &folder) {
    const StoreContext store = StoreIn(folder);
    ProgramState &g = Globals();
    g.AppFolder = g.DataLocation = store.AppFolder;
    g.DataFolder = store.DataFolder;
    g.DatabasePath = store.DatabasePath;
    g.CondensedView = false;
    g.ExportRawData = store.ExportRawData;
}

NewProgramFolder::NewProgramFolder() {
    UseProgramFolder(m_dir.path());
    CreateLogDatabase(Globals().DatabasePath);
}

qint64 FirstStoredSeqNo(const QString &databasePath, LogType type) {
    return Database(databasePath)
        .scalar(QStringLiteral("Select Min(SeqNo) From Log_head Where Types = ?"),
                {LogTypeCode(type)})
        .toLongLong();
}

} // namespace tq::test
