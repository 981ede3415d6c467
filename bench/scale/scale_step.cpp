// scale_step COMMAND SERIAL: one step of the program on the program folder of the current
// directory, run by scale_bench in a process of its own (and under callgrind) to measure
// it. The folder is opened as the start-up opens it (LockDatabase), then:
//   browse          the Data page with "Serial No." checked: the tree, a click on SERIAL's
//                   first month's interval-trend folder (its list), and View Data of the
//                   first log listed there
//   delete-log      deletes that log
//   delete-folder   deletes SERIAL's first month folder
// Prints "phase NAME MS" for each phase (opening, tree, list, view, deletion). Message
// boxes are written to scale_step.boxes instead of shown; any box fails the step. Exit
// status 0 done, 1 failed.

#include "catalog/log_deletion.h"
#include "catalog/log_listing.h"
#include "catalog/log_tree.h"
#include "core/database.h"
#include "core/program_state.h"
#include "core/settings_file.h"
#include "import/database_step.h"
#include "import/lock_file.h"
#include "ui/browser/data_page.h"
#include "ui/dataview/data_view_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QTextStream>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <stdexcept>

namespace {

const QString kBoxes = QStringLiteral("scale_step.boxes");

// Runs a phase and prints its wall time.
void phase(const char *name, const std::function<void()> &work) {
    QElapsedTimer clock;
    clock.start();
    work();
    QTextStream(stdout) << "phase " << name << ' ' << double(clock.nsecsElapsed()) / 1e6
                        << Qt::endl;
}

// The program folder opened as the start-up opens it.
void open() {
    tq::ProgramState &g = tq::Globals();
    tq::SetStartupValues(g, QDir::currentPath());
    tq::LoadSettings();
    static tq::DatabaseLock lock;
    tq::LockDatabaseResult locked;
    phase("opening", [&] { locked = tq::LockDatabase(lock, g.DataLocation, g.AppFolder); });
    g.DataFolder = locked.dataFolder;
    g.DatabasePath = locked.databasePath;
    if (locked.state != tq::DatabaseLock::State::Locked || locked.databaseProblemMessage != 0)
        throw std::runtime_error("the program folder could not be opened");
}

// The keys of the tree with "Serial No." checked that the steps use: the serial number's
// first month folder, its interval-trend folder and that folder's first log.
struct Keys {
    QString month;
    QString folder;
    QString log;
};

Keys keysOf(const tq::LogTree &tree, const QString &serial) {
    for (const tq::LogTreeNode &node : tree.nodes()) {
        if (node.column != QLatin1String("SerialNo") || !node.values.contains(serial))
            continue;
        const tq::LogTreeNode &month = tree.node(node.children.at(0));
        for (const int child : month.children) {
            if (tree.node(child).type == tq::LogType::IntervalTrend) {
                Keys keys{month.key, tree.node(child).key, {}};
                tq::Database db(tq::Globals().DatabasePath);
                keys.log = tq::ListNode(db, tree, keys.folder).rows.value(0).key;
                return keys;
            }
        }
    }
    throw std::runtime_error("the serial number has no interval trend");
}

tq::LogTree bySerial() {
    tq::Database db(tq::Globals().DatabasePath);
    return tq::LogTree::Build(db, {true, false, false, false}, QStringLiteral("TQ6200"));
}

void browse(const QString &serial) {
    QWidget frame;
    frame.resize(1000, 700);
    tq::LogSelection selection;
    tq::DataPage page(&frame, selection, {});
    page.layOut(15000, 10000);
    page.chkLog[tq::LogGrouping::SerialNo]->setChecked(true);
    phase("tree", [&] {
        page.setLogTreeStale(true);
        page.BuildLogTree();
    });
    const Keys keys = keysOf(page.tree(), serial);
    QTreeWidgetItem *folder = nullptr;
    for (QTreeWidgetItemIterator it(page.tvwLog); *it && !folder; ++it)
        if (tq::DataPage::keyOf(*it) == keys.folder)
            folder = *it;
    phase("list", [&] { page.tvwLog_NodeClick(folder); });

    QGroupBox viewFrame;
    viewFrame.resize(1280, 900);
    tq::DataViewPage view(&viewFrame, selection, {});
    view.layOut(18000, 12500, QStringLiteral("EN"));
    selection = {tq::LogType::IntervalTrend, keys.log.section(QLatin1Char(' '), 0, 0).toLongLong()};
    phase("view", [&] {
        view.cmdDetail_Click();
        QCoreApplication::processEvents();
    });
}

void remove(const QString &key) {
    const tq::LogTree tree = bySerial();
    const tq::ProgramState &g = tq::Globals();
    tq::DeletionOutcome outcome;
    phase("deletion",
          [&] { outcome = tq::DeleteStoredLogs(g.DatabasePath, g.DataFolder, tree, key); });
    if (!outcome.leftFiles.isEmpty())
        throw std::runtime_error("the deletion left files");
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    const QString serial = arguments.value(2);
    QTextStream err(stderr);
    if (arguments.size() != 3 ||
        (command != QLatin1String("browse") && command != QLatin1String("delete-log") &&
         command != QLatin1String("delete-folder"))) {
        err << "usage: scale_step browse|delete-log|delete-folder SERIAL" << Qt::endl;
        return 1;
    }
    QFile::remove(kBoxes);
    qputenv("TQ6200_MESSAGE_LOG", QFile::encodeName(QDir::current().filePath(kBoxes)));
    try {
        open();
        if (command == QLatin1String("browse")) {
            browse(serial);
        } else {
            const Keys keys = keysOf(bySerial(), serial);
            remove(command == QLatin1String("delete-log") ? keys.log : keys.month);
        }
    } catch (const std::exception &error) {
        err << "scale_step: " << error.what() << Qt::endl;
        return 1;
    }
    if (QFile boxes(kBoxes); boxes.open(QIODevice::ReadOnly)) {
        err << "scale_step: a message box came up: " << boxes.readAll() << Qt::endl;
        return 1;
    }
    return 0;
}
