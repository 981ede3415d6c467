// tree_step COMMAND SERIAL: one press on the Data page on the program folder of the current
// directory, run by tree_bench in a process of its own (and under callgrind). The folder is
// opened as the start-up opens it (LockDatabase), then:
//   folders     the Data button with no grouping box checked: the tree is built
//   serial      the Data button with "Serial No." checked
//   month-list  with "Serial No." checked, a click on SERIAL's first month folder's
//               interval-trend folder: its list
// Prints "phase NAME MS" for the measured press (tree or list) and "nodes N" for the nodes
// of the tree. Message boxes are written to tree_step.boxes instead of shown; any box fails
// the step. Exit status 0 done, 1 failed.

#include "catalog/log_tree.h"
#include "core/program_state.h"
#include "core/settings_file.h"
#include "import/database_step.h"
#include "import/lock_file.h"
#include "ui/browser/data_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <functional>
#include <stdexcept>

namespace {

const QString kBoxes = QStringLiteral("tree_step.boxes");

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
    const tq::LockDatabaseResult locked = tq::LockDatabase(lock, g.DataLocation, g.AppFolder);
    g.DataFolder = locked.dataFolder;
    g.DatabasePath = locked.databasePath;
    if (locked.state != tq::DatabaseLock::State::Locked || locked.databaseProblemMessage != 0)
        throw std::runtime_error("the program folder could not be opened");
}

// The tree item of SERIAL's first month folder's interval-trend folder.
QTreeWidgetItem *monthIntervalFolder(const tq::DataPage &page, const QString &serial) {
    const tq::LogTree &tree = page.tree();
    QString key;
    for (const tq::LogTreeNode &node : tree.nodes()) {
        if (node.column != QLatin1String("SerialNo") || !node.values.contains(serial))
            continue;
        for (const int child : tree.node(node.children.at(0)).children)
            if (tree.node(child).type == tq::LogType::IntervalTrend)
                key = tree.node(child).key;
    }
    for (QTreeWidgetItemIterator it(page.tvwLog); *it; ++it)
        if (!key.isEmpty() && tq::DataPage::keyOf(*it) == key)
            return *it;
    throw std::runtime_error("the serial number has no interval trend");
}

void press(const QString &command, const QString &serial) {
    QWidget frame;
    frame.resize(1000, 700);
    tq::LogSelection selection;
    tq::DataPage page(&frame, selection, {});
    page.layOut(15000, 10000);
    page.chkLog[tq::LogGrouping::SerialNo]->setChecked(command != QLatin1String("folders"));
    const auto build = [&page] {
        page.setLogTreeStale(true);
        page.BuildLogTree();
    };
    if (command == QLatin1String("month-list")) {
        build();
        QTreeWidgetItem *folder = monthIntervalFolder(page, serial);
        phase("list", [&] { page.tvwLog_NodeClick(folder); });
        QTextStream(stdout) << "rows " << page.lvwLog->topLevelItemCount() << Qt::endl;
    } else {
        phase("tree", build);
    }
    QTextStream(stdout) << "nodes " << page.tree().nodes().size() << Qt::endl;
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString command = arguments.value(1);
    QTextStream err(stderr);
    if (arguments.size() != 3 ||
        !QStringList{"folders", "serial", "month-list"}.contains(command)) {
        err << "usage: tree_step folders|serial|month-list SERIAL" << Qt::endl;
        return 1;
    }
    QFile::remove(kBoxes);
    qputenv("TQ6200_MESSAGE_LOG", QFile::encodeName(QDir::current().filePath(kBoxes)));
    try {
        open();
        press(command, arguments.value(2));
    } catch (const std::exception &error) {
        err << "tree_step: " << error.what() << Qt::endl;
        return 1;
    }
    if (QFile boxes(kBoxes); boxes.open(QIODevice::ReadOnly)) {
        err << "tree_step: a message box came up: " << boxes.readAll() << Qt::endl;
        return 1;
    }
    return 0;
}
