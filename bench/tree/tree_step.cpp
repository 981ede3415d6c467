// tree_step COMMAND SERIAL: one press on the Data page on the program folder of the current
// directory, run by tree_bench in a process of its own (and under callgrind). The folder is
// opened as the start-up opens it (LockDatabase), then:
//   folders     the Data button with no grouping box checked: the tree is built
//   serial, station, user, serial-station, serial-user, station-user, serial-station-user
//               the Data button with the grouping boxes named checked
//   month-list  with "Serial No." checked, a click on SERIAL's first month folder's
//               interval-trend folder: its list
// Prints "phase NAME MS" for the opening and the measured press (tree or list), and "nodes N" for
// the nodes of the tree. Message boxes are written to tree_step.boxes instead of shown; any box
// fails the step. Exit status 0 done, 1 failed.

#include "catalog/log_tree.h"
#include "step_run.h"
#include "ui/browser/data_page.h"

#include <QCheckBox>
#include <QTextStream>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <stdexcept>

namespace {

// The tree item of SERIAL's first month folder's interval-trend folder.
QTreeWidgetItem *monthIntervalFolder(const tq::DataPage &page, const QString &serial) {
    const tq::LogTree &tree = page.tree();
    QString key;
    for (const tq::LogTreeNode &node : tree.nodes()) {
        if (node.column != QLatin1String("SerialNo") || node.text != serial)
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

// The grouping commands, each the boxes it checks joined by '-'; "folders" checks none.
const QStringList kGroupings{
    QStringLiteral("folders"),        QStringLiteral("serial"),
    QStringLiteral("station"),        QStringLiteral("user"),
    QStringLiteral("serial-station"), QStringLiteral("serial-user"),
    QStringLiteral("station-user"),   QStringLiteral("serial-station-user")};

void press(const QString &command, const QString &serial) {
    QWidget frame;
    frame.resize(1000, 700);
    tq::LogSelection selection;
    tq::DataPage page(&frame, selection, {});
    page.layOut(15000, 10000);
    const QStringList boxes = command == QLatin1String("month-list")
                                  ? QStringList{QStringLiteral("serial")}
                                  : command.split(u'-');
    page.chkLog[tq::LogGrouping::SerialNo]->setChecked(boxes.contains(QLatin1String("serial")));
    page.chkLog[tq::LogGrouping::StationId]->setChecked(boxes.contains(QLatin1String("station")));
    page.chkLog[tq::LogGrouping::UserId]->setChecked(boxes.contains(QLatin1String("user")));
    const auto build = [&page] {
        page.setLogTreeStale(true);
        page.BuildLogTree();
    };
    if (command == QLatin1String("month-list")) {
        build();
        QTreeWidgetItem *folder = monthIntervalFolder(page, serial);
        tq::bench::Phase("list", [&] { page.tvwLog_NodeClick(folder); });
        QTextStream(stdout) << "rows " << page.lvwLog->topLevelItemCount() << Qt::endl;
    } else {
        tq::bench::Phase("tree", build);
    }
    QTextStream(stdout) << "nodes " << page.tree().nodes().size() << Qt::endl;
}

} // namespace

int main(int argc, char **argv) {
    return tq::bench::RunStep(argc, argv, QStringLiteral("tree_step"),
                              kGroupings + QStringList{QStringLiteral("month-list")}, press);
}
