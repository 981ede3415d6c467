#pragma once

#include <QString>

namespace tq {

// Removes what a run of the program that was killed left in its folders: in the program
// folder the flash image being downloaded (TQ6200.DAT.part) and a settings file being
// written by an earlier version (TQ6200.ini.XXXXXX); in the program folder and beside the
// database, a file that was being put in place (TransientName); beside the database, a new
// database being built (TQ6200.mdb.HEX.tmp, see CreateLogDatabase) and its journal; below the
// data folder, trend files still being written (NAME.Dat.XXXXXX). Trend files put in place
// whose logs were never stored are the placement journal's. Run under the database lock,
// before anything is written. A file that cannot be removed stays for the next opening; never
// throws.
void RemoveLeftoverFiles(const QString &appFolder, const QString &databasePath,
                         const QString &dataFolder);

} // namespace tq
