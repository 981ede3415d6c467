#pragma once

#include "catalog/log_listing.h"
#include "catalog/log_selection.h"
#include "catalog/log_tree.h"
#include "catalog/stored_logs_mark.h"
#include "ui/common/control_array.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tq {

class FlexGrid;

// The grouping boxes chkLog: the identifier levels the log tree may have, in the order the
// settings file keeps their states.
enum class LogGrouping { SerialNo, StationId, UserId, Count };

// The Data page: the log tree `tvwLog` with its grouping boxes `chkLog`, the list `lvwLog`
// of the chosen node, the summary grid `vfgLog` of the chosen entry, the View Data and
// Instrument buttons and the delete popup. It lives in the window's page frame and reads
// the log database anew for every action.
class DataPage : public QWidget {
    Q_OBJECT
public:
    // What the page asks of its window.
    struct WindowHooks {
        std::function<void()> layOutWindow{};
        std::function<void(bool enabled)> enableMenuButtons{}; // the menu column's cmdInst
        std::function<void()> viewData{};                      // the Data View page's View Data
        // The stored log's instrument record on the Instrument Information page; false,
        // showing nothing, when the log's head row is gone.
        std::function<bool(qint64 seqNo)> showStoredInstrument{};
        // True, the refusal said, while a run holds the link: no box is waited for then.
        std::function<bool()> refusedWhileLinkHeld{};
    };

    DataPage(QWidget *frame, LogSelection &selection, WindowHooks hooks);

    // Lays the page's controls out in its frame of pw by ph twips, below the frame's caption
    // where a large font's caption needs more than its design room.
    void layOut(double pw, double ph);

    // --- Tree -----------------------------------------------------------------------------
    bool LogTreeStale() const { return m_logTreeStale; }
    void setLogTreeStale(bool stale) { m_logTreeStale = stale; }
    // Rebuilds the tree from the database when it is stale, and repaints it. A rebuild that
    // fails is reported (30001), keeps the root, leaves the tree stale and empties the list
    // and summary; then false. After a rebuild the node the list showed is chosen again
    // and read anew (see showListedNodeAgain).
    bool BuildLogTree();
    // Repaints tree, list and summary.
    void RefreshLogPage();
    const LogTree &tree() const { return m_tree; }

    // --- List and summary -------------------------------------------------------------------
    // Fills the list for a tree key; failures pass to the caller.
    void ShowLogList(const QString &key);
    // Summarizes the entry of a key in vfgLog and, for a stored log, selects it; failures
    // pass to the caller.
    void ShowLogSummary(const QString &key);

    // --- Handlers ----------------------------------------------------------------------------
    void tvwLog_MouseDown(Qt::MouseButton button, const QPoint &pos);
    void tvwLog_NodeClick(QTreeWidgetItem *node);
    void lvwLog_MouseDown(Qt::MouseButton button, const QPoint &pos);
    void lvwLog_ItemClick(QTreeWidgetItem *item);
    // The first click sorts the list ascending (a node's children stay in the tree's order),
    // every further click reverses it.
    void lvwLog_ColumnClick(int column);
    void chkLog_Click(LogGrouping grouping);
    // View Data, the Export Raw Data box, the list's double-click and Instrument. The
    // double-click opens a folder row in the list and highlights its node in the tree, or
    // views the selected log.
    void cmdDetail_Click();
    void chkRawData_Click();
    void lvwLog_DblClick();
    void cmdLogInst_Click();
    // The popup's Delete: the program password, a question, then the logs of the key in
    // mnuDelete's data are deleted and the page shows what is left. On a stale page the
    // tree and list are read again first and the person told why, so that the question is
    // about what the page shows.
    void mnuDelete_Click();

    QString LastHitKey() const { return m_lastHitKey; }
    // The popup menu `mnuDeletes` at a global position; tests replace it.
    std::function<void(const QPoint &globalPos)> popupHook;

    // The key of a tree node or list row.
    static QString keyOf(const QTreeWidgetItem *item);
    // A list cell's or heading's text as listed, without the line breaks and break marks
    // that fitting the columns may have added.
    static QString plainTextOf(const QTreeWidgetItem *item, int column);

    // Controls.
    QTreeWidget *tvwLog = nullptr;
    QGroupBox *fraLog = nullptr;
    QWidget *fraLogCenter = nullptr;
    ControlArray<QCheckBox *, LogGrouping> chkLog;
    QTreeWidget *lvwLog = nullptr;
    FlexGrid *vfgLog = nullptr;
    QPushButton *cmdDetail = nullptr;
    QPushButton *cmdLogInst = nullptr;
    QCheckBox *chkRawData = nullptr;
    QMenu *mnuDeletes = nullptr;
    QAction *mnuDelete = nullptr;

    // The list's order: off after a folder listing, ascending after a log listing.
    bool listSorted() const { return m_sorted; }
    bool listAscending() const { return m_ascending; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeInstrumentButton(double pw, double ph);
    // BuildLogTree without choosing a node afterwards, for callers that choose their own.
    bool rebuildTree();
    // After a rebuild, which leaves no node chosen: the node whose contents the list showed
    // is chosen, opened to and listed anew (a download's new logs among them), its
    // summarized entry kept while it is still listed, else the first; with that node gone
    // the list and summary are emptied, so that tree, list and summary stay in step.
    void showListedNodeAgain();
    // Summarizes and selects the entry of a key; a failure is told in box 30003.
    void summarize(const QString &key);
    // An empty list, the empty-folder summary and no log selected.
    void emptyList();
    // The item of `view` with `key`, or none.
    static QTreeWidgetItem *itemOf(QTreeWidget *view, const QString &key);
    void buildControls();
    void fillTree();
    void showListing(const LogListing &listing);
    void showListRows();
    // The list's columns at their shares of its width, moved towards what their texts need.
    void fitListColumns();
    void selectFirstRow();
    void emptyFolderSummary();
    // Sets the selection to the stored log of a key; other keys change nothing.
    void selectStoredLog(const QString &key);
    void openPopup(const QString &key, const QPoint &globalPos);
    void setButtons(bool enabled);
    // After a deletion: the tree rebuilt and the list of the node now at `position` of the
    // tree (the deleted folder's parent), or of the root when the tree is shorter.
    void showAfterFolderDeletion(int position);
    // Before a Delete on a stale page: the tree and list read again, the node of the list
    // kept, and a box saying so under `title`: that logs were stored meanwhile (30007) only
    // when they were, otherwise that the page was read again (30090). False when nothing is to
    // be asked: the tree could not be read (told), or `key` names nothing that the page now
    // shows.
    bool showStoredLogsBeforeAsking(const QString &key, const QString &title);
    // Removes a deleted log's row from the list.
    void removeListRow(const QString &key);
    // True when the selected or the summarized stored log is no longer in the database.
    bool shownLogGone();
    // Runs a handler's work; a failure is reported with message `errorId` and false.
    bool guarded(int errorId, const std::function<void()> &work);

    LogSelection &m_selection;
    WindowHooks m_hooks;
    LogTree m_tree;
    bool m_logTreeStale = true;
    // The stored logs as the tree last read them; unknown while it could not be read.
    std::optional<StoredLogsMark> m_shownLogs;
    QString m_lastHitKey;
    // The key that vfgLog summarizes; empty while it shows the empty-folder form.
    QString m_summaryKey;
    // The node whose contents the list shows; empty before the first listing.
    QString m_listKey;
    // The list's rows in ascending order, and how they show.
    LogListing m_listing;
    bool m_sorted = false;
    bool m_ascending = true;
    // The size and font the list's columns were fitted to.
    QSize m_fittedSize;
    QFont m_fittedFont;
    // The view whose keys move its current item, while a key is down.
    QObject *m_keyView = nullptr;
};

} // namespace tq
