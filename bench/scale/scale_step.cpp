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
#include "step_run.h"
#include "ui/browser/data_page.h"
#include "ui/dataview/data_view_page.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QTextStream>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <stdexcept>

namespace {

// The keys of the tree with "Serial No." checked that the steps use: the serial number's
// first month folder, its interval-trend folder and that folder's first log.
struct Keys {
    QString month;
    QString folder;
    QString log;
};

Keys keysOf(const tq::LogTree &tree, const QString &serial) {
    for (const tq::LogTreeNode &node : tree.nodes()) {
        if (node.column != QLatin1String("SerialNo") || node.text != serial)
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
    tq::bench::Phase("tree", [&] {
        page.setLogTreeStale(true);
        page.BuildLogTree();
    });
    const Keys keys = keysOf(page.tree(), serial);
    QTreeWidgetItem *folder = nullptr;
    for (QTreeWidgetItemIterator it(page.tvwLog); *it && !folder; ++it)
        if (tq::DataPage::keyOf(*it) == keys.folder)
            folder = *it;
    tq::bench::Phase("list", [&] { page.tvwLog_NodeClick(folder); });

    QGroupBox viewFrame;
    viewFrame.resize(1280, 900);
    tq::DataViewPage view(&viewFrame, selection, {});
    view.layOut(18000, 12500, QStringLiteral("EN"));
    selection = {tq::LogType::IntervalTrend, keys.log.section(QLatin1Char(' '), 0, 0).toLongLong()};
    tq::bench::Phase("view", [&] {
        view.cmdDetail_Click();
        QCoreApplication::processEvents();
    });
}

void remove(const QString &key) {
    const tq::LogTree tree = bySerial();
    const tq::ProgramState &g = tq::Globals();
    tq::DeletionOutcome outcome;
    tq::bench::Phase("deletion", [&] {
        outcome = tq::DeleteStoredLogs(g.DatabasePath, g.DataFolder, tree, key);
    });
    if (!outcome.leftFiles.isEmpty())
        throw std::runtime_error("the deletion left files");
}

} // namespace

int main(int argc, char **argv) {
    return tq::bench::RunStep(
        argc, argv, QStringLiteral("scale_step"), {"browse", "delete-log", "delete-folder"},
        [](const QString &command, const QString &serial) {
            if (command == QLatin1String("browse")) {
                browse(serial);
            } else {
                const Keys keys = keysOf(bySerial(), serial);
                remove(command == QLatin1String("delete-log") ? keys.log : keys.month);
            }
        });
}
