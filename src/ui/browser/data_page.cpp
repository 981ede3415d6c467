#include "ui/browser/data_page.h"

#include "catalog/log_deletion.h"
#include "catalog/node_kind.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/id_helpers.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "link/told_failure.h"
#include "ui/browser/list_fit.h"
#include "ui/browser/log_summary.h"
#include "ui/common/control_names.h"
#include "ui/common/frame_caption.h"
#include "ui/common/frmPassword.h"
#include "ui/common/small_icons.h"
#include "widgets/dialogs.h"
#include "widgets/flex_grid.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace tq {

namespace {

constexpr int kKeyRole = Qt::UserRole;
constexpr int kPlainTextRole = kListPlainTextRole;

template <typename T> T *make(QWidget *parent, const QString &name) {
    auto *control = new T(parent);
    control->setObjectName(name);
    return control;
}

QTreeWidgetItem *makeItem(const QString &key, const QStringList &texts, const QString &icon) {
    auto *item = new QTreeWidgetItem(texts);
    item->setData(0, kKeyRole, key);
    item->setIcon(0, SmallIcon(icon));
    return item;
}

} // namespace

DataPage::DataPage(QWidget *frame, LogSelection &selection, WindowHooks hooks)
    : QWidget(frame), m_selection(selection), m_hooks(std::move(hooks)) {
    setObjectName(QStringLiteral("DataPage"));
    buildControls();
    // Not waited for: a run that holds the link goes on while the menu is open.
    popupHook = [this](const QPoint &globalPos) { mnuDeletes->popup(globalPos); };
}

void DataPage::buildControls() {
    tvwLog = make<QTreeWidget>(this, QStringLiteral("tvwLog"));
    tvwLog->setHeaderHidden(true);
    tvwLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A node's name shows whole: a tree narrower than its names scrolls sideways.
    tvwLog->header()->setStretchLastSection(false);
    tvwLog->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    fraLog = make<QGroupBox>(this, QStringLiteral("fraLog"));
    fraLogCenter = make<QWidget>(fraLog, QStringLiteral("fraLogCenter"));
    fraLogCenter->resize(TwipsToPixelsX(2655), TwipsToPixelsY(975));
    for (LogGrouping grouping : AllIndices<LogGrouping>()) {
        QCheckBox *&box = chkLog[grouping];
        box = make<QCheckBox>(fraLogCenter, IndexedName("chkLog", int(grouping)));
        place(box, 0, 300.0 * int(grouping), 2655, 255);
        connect(box, &QCheckBox::clicked, this, [this, grouping] { chkLog_Click(grouping); });
    }
    lvwLog = make<QTreeWidget>(this, QStringLiteral("lvwLog"));
    lvwLog->setRootIsDecorated(false);
    // A station name or a date too wide for its column under a large font takes more lines
    // rather than pushing the columns after it out of view.
    lvwLog->setWordWrap(true);
    UseFittedRows(*lvwLog);
    lvwLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwLog->header()->setSectionsClickable(true);
    lvwLog->header()->setStretchLastSection(false);
    // The list has no columns until its first listing.
    lvwLog->header()->setVisible(false);
    vfgLog = make<FlexGrid>(this, QStringLiteral("vfgLog"));
    vfgLog->SetCols(2);
    // The layout sizes every column but the last, which takes the rest of the width.
    vfgLog->horizontalHeader()->setStretchLastSection(true);
    // A summary too wide for the page's room breaks onto more lines rather than being cut.
    vfgLog->SetWordWrap(true);
    cmdDetail = make<QPushButton>(this, QStringLiteral("cmdDetail"));
    cmdLogInst = make<QPushButton>(this, QStringLiteral("cmdLogInst"));
    chkRawData = make<QCheckBox>(this, QStringLiteral("chkRawData"));
    chkRawData->resize(TwipsToPixelsX(1215), TwipsToPixelsY(465));
    chkRawData->setText(QStringLiteral("Export Raw Data"));
    mnuDeletes = new QMenu(this);
    mnuDeletes->setObjectName(QStringLiteral("mnuDeletes"));
    mnuDelete = mnuDeletes->addAction(QStringLiteral("Delete"));
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
    connect(mnuDelete, &QAction::triggered, this, &DataPage::mnuDelete_Click);

    for (QTreeWidget *view : {tvwLog, lvwLog}) {
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
    }
    connect(lvwLog->header(), &QHeaderView::sectionClicked, this, &DataPage::lvwLog_ColumnClick);
    connect(cmdDetail, &QPushButton::clicked, this, &DataPage::cmdDetail_Click);
    connect(cmdLogInst, &QPushButton::clicked, this, &DataPage::cmdLogInst_Click);
    connect(chkRawData, &QCheckBox::clicked, this, &DataPage::chkRawData_Click);
    // Moving with the keys chooses as a click does.
    connect(tvwLog, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_keyView == tvwLog && item)
            tvwLog_NodeClick(item);
    });
    connect(lvwLog, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (m_keyView == lvwLog && item)
            lvwLog_ItemClick(item);
    });
}

void DataPage::layOut(double pw, double framePh) {
    const double ph = PlaceUnderCaption(*this, pw, framePh, 240);
    place(tvwLog, 120, 240, pw * 0.35, ph * 0.75);
    place(fraLog, 120, B(tvwLog), W(tvwLog), ph - B(tvwLog) - 120);
    center(fraLogCenter, fraLog);
    place(lvwLog, R(tvwLog) + 120, 240, pw - R(tvwLog) - 240, ph * 0.42);
    place(vfgLog, R(tvwLog) + 120, B(lvwLog) + 120, W(lvwLog), ph * 0.42);
    place(cmdDetail, R(tvwLog) + 180 + W(vfgLog) * 0.48 / 2, B(vfgLog) + 240, W(vfgLog) * 0.48,
          ph - B(vfgLog) - 480);
    place(chkRawData, R(cmdDetail) + 100, T(cmdDetail));
    placeInstrumentButton(pw, ph);
    // A new size or font: the listed columns fitted to it. Laid out again as it was (a summary
    // shown), the list keeps its fit and its rows their heights.
    if (!m_listing.headings.isEmpty() &&
        (lvwLog->size() != m_fittedSize || lvwLog->font() != m_fittedFont))
        fitListColumns();
}

void DataPage::placeInstrumentButton(double pw, double ph) {
    // The design place, unless a control of the page covers it or it leaves the page; then
    // beside View Data, in the room left of it, so the button can always be pressed.
    const QRect design(TwipsToPixelsX(5160), TwipsToPixelsY(4800), TwipsToPixelsX(1932),
                       TwipsToPixelsY(372));
    const QRect page(0, 0, TwipsToPixelsX(pw), TwipsToPixelsY(ph));
    const bool covered = std::ranges::any_of(
        std::initializer_list<const QWidget *>{tvwLog, fraLog, lvwLog, vfgLog, cmdDetail},
        [&](const QWidget *w) { return w->geometry().intersects(design); });
    if (!covered && page.contains(design)) {
        cmdLogInst->setGeometry(design);
        return;
    }
    const double left = R(tvwLog) + 120;
    const double width = std::min(1932.0, L(cmdDetail) - 120 - left);
    place(cmdLogInst, L(cmdDetail) - 120 - width, T(cmdDetail), width,
          std::min(372.0, H(cmdDetail)));
}

QString DataPage::keyOf(const QTreeWidgetItem *item) {
    return item ? item->data(0, kKeyRole).toString() : QString();
}

QString DataPage::plainTextOf(const QTreeWidgetItem *item, int column) {
    const QVariant plain = item->data(column, kPlainTextRole);
    return plain.isValid() ? plain.toString() : item->text(column);
}

bool DataPage::guarded(int errorId, const std::function<void()> &work) {
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        const QString reason = ToldFailure(e, 30029, Globals().AppFolder);
        // Opened, not waited for: a run may hold the link (a database busy under its import).
        OpenMessage({errorId, LoadMessage(errorId, {reason}), LoadMessage(5101), BoxIcon::Critical,
                     BoxButtons::Ok});
        return false;
    }
}

// --- Tree -------------------------------------------------------------------------------------

bool DataPage::BuildLogTree() {
    const bool rebuilding = m_logTreeStale;
    const bool built = rebuildTree();
    if (rebuilding && built)
        showListedNodeAgain();
    return built;
}

bool DataPage::rebuildTree() {
    bool built = true;
    if (m_logTreeStale) {
        tvwLog->clear();
        // 100 twips, and room for the branch marks that the platform draws in the indent.
        tvwLog->setIndentation(TwipsToPixelsX(100) + 4);
        m_tree = LogTree();
        auto *root = makeItem(QStringLiteral("0 #"), {LoadMessage(5107)}, QStringLiteral("TQ6200"));
        tvwLog->addTopLevelItem(root);
        built = guarded(30001, [this] {
            const ProgramState &g = Globals();
            Database db(g.DatabasePath, Database::Access::ReadOnly);
            m_shownLogs.reset();
            m_tree = LogTree::Build(db,
                                    {chkLog[LogGrouping::SerialNo]->isChecked(),
                                     chkLog[LogGrouping::StationId]->isChecked(),
                                     chkLog[LogGrouping::UserId]->isChecked(), g.ShowPowerEvents},
                                    LoadMessage(5107));
            m_shownLogs = ReadStoredLogsMark(db);
            fillTree();
            m_logTreeStale = false;
        });
        // The tree holds the root alone: the list and summary of the old tree go with it.
        if (!built)
            emptyList();
    }
    tvwLog->viewport()->update();
    return built;
}

QTreeWidgetItem *DataPage::itemOf(QTreeWidget *view, const QString &key) {
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if (keyOf(*it) == key)
            return *it;
    return nullptr;
}

void DataPage::showListedNodeAgain() {
    if (m_listKey.isEmpty())
        return; // nothing was listed
    QTreeWidgetItem *node = itemOf(tvwLog, m_listKey);
    if (!node) {
        emptyList();
        return;
    }
    for (QTreeWidgetItem *parent = node->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tvwLog->setCurrentItem(node);
    const QString summarized = m_summaryKey;
    if (!guarded(30002, [this] { ShowLogList(m_listKey); })) {
        emptyList();
        return;
    }
    QTreeWidgetItem *row = itemOf(lvwLog, summarized);
    if (!row)
        row = lvwLog->topLevelItem(0);
    if (!row) {
        m_selection = {};
        emptyFolderSummary();
        return;
    }
    lvwLog->setCurrentItem(row);
    summarize(keyOf(row));
}

void DataPage::emptyList() {
    lvwLog->clear();
    m_listing.rows.clear();
    m_listKey.clear();
    m_selection = {};
    emptyFolderSummary();
}

void DataPage::fillTree() {
    const auto &nodes = m_tree.nodes();
    std::vector<QTreeWidgetItem *> items(nodes.size(), nullptr);
    items[0] = tvwLog->topLevelItem(0);
    // Closed, and open while selected; one icon shared by every node.
    QIcon folder;
    folder.addPixmap(SmallIcon(QStringLiteral("CloseFolder")).pixmap(16), QIcon::Normal);
    folder.addPixmap(SmallIcon(QStringLiteral("OpenFolder")).pixmap(16), QIcon::Selected);
    // Children are made under their parents before the parents join the tree, so the view
    // hears of each first-level branch once.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        auto *item = new QTreeWidgetItem(QStringList{nodes[i].text});
        item->setData(0, kKeyRole, nodes[i].key);
        item->setIcon(0, folder);
        items[i] = item;
    }
    QList<QTreeWidgetItem *> firstLevel;
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        if (nodes[i].parent == 0)
            firstLevel.append(items[i]);
        else
            items[std::size_t(nodes[i].parent)]->addChild(items[i]);
    }
    items[0]->addChildren(firstLevel);
    items[0]->setExpanded(true);
}

void DataPage::RefreshLogPage() {
    QWidget *frame = parentWidget();
    const bool visible = frame && !frame->isHidden();
    if (frame)
        frame->setVisible(false);
    tvwLog->viewport()->update();
    lvwLog->viewport()->update();
    vfgLog->viewport()->update();
    if (frame)
        frame->setVisible(visible);
}

// --- List ---------------------------------------------------------------------------------------

void DataPage::ShowLogList(const QString &key) {
    Database db(Globals().DatabasePath, Database::Access::ReadOnly);
    const LogListing listing = ListNode(db, m_tree, key);
    if (listing.kind != LogListing::Kind::None)
        m_listKey = key;
    showListing(listing);
}

void DataPage::showListing(const LogListing &listing) {
    if (listing.kind == LogListing::Kind::None) {
        lvwLog->viewport()->update();
        return;
    }
    m_listing = listing;
    lvwLog->header()->setVisible(true);
    lvwLog->clear();
    lvwLog->setColumnCount(int(listing.headings.size()));
    lvwLog->setHeaderLabels(listing.headings);
    // Rows shown are fitted with them (showListRows); an empty list is fitted here.
    if (listing.kind == LogListing::Kind::Folders) {
        if (listing.rows.isEmpty()) {
            fitListColumns();
            return; // the list stays empty; order and selection stay as they were
        }
        m_sorted = false;
        showListRows();
        selectFirstRow();
        m_selection = {};
        return;
    }
    if (listing.noneFound) {
        fitListColumns();
        emptyFolderSummary();
        return;
    }
    m_sorted = true;
    m_ascending = true;
    showListRows();
    if (lvwLog->topLevelItemCount() > 0) {
        selectFirstRow();
    } else {
        emptyFolderSummary();
        lvwLog->setCurrentItem(nullptr);
    }
    m_selection = {};
}

void DataPage::showListRows() {
    QList<QTreeWidgetItem *> items;
    items.reserve(m_listing.rows.size());
    QHash<QString, QIcon> icons;
    // A stored log's name, serial number, station and user may break anywhere (see
    // fitListColumns).
    const int anywhereColumns = m_listing.kind == LogListing::Kind::Logs ? 4 : 0;
    for (const LogListRow &row : m_listing.rows) {
        auto *item = new QTreeWidgetItem();
        item->setData(0, kKeyRole, row.key);
        for (int col = 0; col < row.columns.size(); ++col) {
            item->setText(col, BreakableListText(row.columns[col], col < anywhereColumns));
            item->setData(col, kPlainTextRole, row.columns[col]);
        }
        auto icon = icons.find(row.icon);
        if (icon == icons.end())
            icon = icons.insert(row.icon, SmallIcon(row.icon));
        item->setIcon(0, *icon);
        items.append(item);
    }
    if (m_sorted && !m_ascending)
        std::reverse(items.begin(), items.end());
    lvwLog->clear();
    lvwLog->addTopLevelItems(items);
    // The rows shown first are those the fit measures, whatever the list showed before.
    lvwLog->scrollToTop();
    fitListColumns();
}

void DataPage::fitListColumns() {
    // A stored log's name and serial number break at once to give way to the columns after
    // them; a station or user without blanks only rather than leave fewer rows in view.
    const bool logs = m_listing.kind == LogListing::Kind::Logs;
    m_fittedSize = lvwLog->size();
    m_fittedFont = lvwLog->font();
    FitListColumns(*lvwLog, m_listing.headings,
                   logs ? std::vector<double>{0.25, 0.16, 0.16, 0.15, 0.27}
                        : std::vector<double>{0.30, 0.25, 0.44},
                   logs ? 2 : 0);
}

void DataPage::selectFirstRow() {
    if (QTreeWidgetItem *first = lvwLog->topLevelItem(0)) {
        lvwLog->setCurrentItem(first);
        first->setSelected(true);
    }
}

void DataPage::lvwLog_ColumnClick(int) {
    if (!m_sorted) {
        // The rows are in the list's ascending order already: a node's children in the
        // tree's order, so that tree and list never show them in two orders.
        m_sorted = true;
        m_ascending = true;
    } else {
        m_ascending = !m_ascending;
    }
    const QString current = keyOf(lvwLog->currentItem());
    showListRows();
    for (int i = 0; i < lvwLog->topLevelItemCount(); ++i)
        if (keyOf(lvwLog->topLevelItem(i)) == current)
            lvwLog->setCurrentItem(lvwLog->topLevelItem(i));
    lvwLog->viewport()->update();
}

// --- Summary ------------------------------------------------------------------------------------

void DataPage::setButtons(bool enabled) {
    cmdDetail->setEnabled(enabled);
    cmdLogInst->setEnabled(enabled);
}

void DataPage::selectStoredLog(const QString &key) {
    if (const auto kind = KindOfLeaf(AfterLastBlank(key))) {
        // A number that is no number selects no log.
        m_selection = {kind->type, StoredLogSeqNo(key).value_or(0)};
    }
}

void DataPage::emptyFolderSummary() {
    m_summaryKey.clear();
    FillFolderSummary(*vfgLog);
    setButtons(false);
}

void DataPage::summarize(const QString &key) {
    guarded(30003, [&] { ShowLogSummary(key); });
}

void DataPage::ShowLogSummary(const QString &key) {
    // A newly chosen entry shows from its first row, its name and identifiers; the same
    // entry summarized again keeps its place.
    const bool newlyChosen = key != m_summaryKey;
    m_summaryKey = key;
    setButtons(true);
    selectStoredLog(key);
    const ProgramState &g = Globals();
    Database db(g.DatabasePath, Database::Access::ReadOnly);
    setButtons(FillLogSummary(*vfgLog, db, g.DataFolder, key));
    vfgLog->Refresh();
    if (m_hooks.layOutWindow)
        m_hooks.layOutWindow();
    if (newlyChosen)
        vfgLog->SetTopRow(vfgLog->FixedRows());
}

// --- Handlers -----------------------------------------------------------------------------------

void DataPage::openPopup(const QString &key, const QPoint &globalPos) {
    mnuDelete->setData(key);
    popupHook(globalPos);
}

void DataPage::tvwLog_MouseDown(Qt::MouseButton button, const QPoint &pos) {
    QTreeWidgetItem *node = tvwLog->itemAt(pos);
    if (!node)
        return;
    const QString key = keyOf(node);
    if (button != Qt::RightButton) {
        m_lastHitKey = key;
        return;
    }
    tvwLog->setCurrentItem(node);
    if (guarded(30002, [&] { ShowLogList(key); }))
        openPopup(key, tvwLog->viewport()->mapToGlobal(pos));
}

void DataPage::tvwLog_NodeClick(QTreeWidgetItem *node) {
    if (!node)
        return;
    if (!guarded(30002, [&] { ShowLogList(keyOf(node)); }))
        return;
    QTreeWidgetItem *first = lvwLog->topLevelItem(0);
    if (!first)
        return;
    summarize(keyOf(first));
}

void DataPage::lvwLog_MouseDown(Qt::MouseButton button, const QPoint &pos) {
    QTreeWidgetItem *item = lvwLog->itemAt(pos);
    if (!item)
        return;
    const QString key = keyOf(item);
    if (button != Qt::RightButton) {
        m_lastHitKey = key;
        return;
    }
    summarize(key);
    lvwLog->setCurrentItem(item);
    openPopup(key, lvwLog->viewport()->mapToGlobal(pos));
}

void DataPage::lvwLog_ItemClick(QTreeWidgetItem *item) {
    if (!item)
        return;
    summarize(keyOf(item));
}

void DataPage::chkLog_Click(LogGrouping) {
    if (Globals().DatabasePath.isEmpty())
        return;
    for (QCheckBox *box : chkLog)
        box->setEnabled(false);
    if (m_hooks.enableMenuButtons)
        m_hooks.enableMenuButtons(false);
    m_logTreeStale = true;
    if (rebuildTree()) {
        if (!tvwLog->currentItem())
            tvwLog->setCurrentItem(tvwLog->topLevelItem(0));
        tvwLog_NodeClick(tvwLog->currentItem());
    }
    for (QCheckBox *box : chkLog)
        box->setEnabled(true);
    if (m_hooks.enableMenuButtons)
        m_hooks.enableMenuButtons(true);
}

void DataPage::cmdDetail_Click() {
    if (m_hooks.viewData)
        m_hooks.viewData();
}

void DataPage::chkRawData_Click() {
    // Takes effect at the next load of an interval or alarm trend.
    Globals().ExportRawData = chkRawData->isChecked();
}

void DataPage::lvwLog_DblClick() {
    const QString key = m_lastHitKey;
    if (key.isEmpty())
        return;
    const QString letter = AfterLastBlank(key);
    if (IsGroupingLetter(letter) || KindOfFolder(letter)) {
        // The folder opens in the list, and the tree shows it highlighted, so both show the
        // same node. A key that names no node any more ends the double-click quietly.
        QTreeWidgetItem *node = itemOf(tvwLog, key);
        if (!node || !node->parent())
            return;
        node->parent()->setExpanded(true);
        tvwLog->setCurrentItem(node);
        tvwLog->scrollToItem(node);
        try {
            ShowLogList(key);
            if (QTreeWidgetItem *first = lvwLog->topLevelItem(0))
                ShowLogSummary(keyOf(first));
        } catch (const std::exception &) {
            // The page stays as far as it got.
        }
        return;
    }
    if (m_selection.SelectedLogType && m_selection.SelectedSeqNo != 0)
        cmdDetail_Click();
}

void DataPage::cmdLogInst_Click() {
    bool shown = false;
    if (lvwLog->currentItem() && m_selection.SelectedLogType && m_hooks.showStoredInstrument &&
        !guarded(30004, [&] { shown = m_hooks.showStoredInstrument(m_selection.SelectedSeqNo); }))
        return;
    // Opened, not waited for: the page is used while a run holds the link.
    if (!shown)
        OpenMessage(
            {5359, LoadMessage(5359), LoadMessage(5360), BoxIcon::Information, BoxButtons::Ok});
}

// --- Deletion -----------------------------------------------------------------------------------

bool DataPage::showStoredLogsBeforeAsking(const QString &key, const QString &title) {
    const std::optional<StoredLogsMark> shown = m_shownLogs;
    if (!BuildLogTree())
        return false; // told (30001); the tree holds the root alone
    RefreshLogPage();
    // A run that stored nothing new (a detector downloaded again) marks the page stale too.
    const int told = shown && m_shownLogs && *shown != *m_shownLogs ? 30007 : 30090;
    ShowMessage({told, LoadMessage(told), title, BoxIcon::Information, BoxButtons::Ok});
    return m_tree.find(key) >= 0 || itemOf(lvwLog, key);
}

void DataPage::mnuDelete_Click() {
    if (m_hooks.refusedWhileLinkHeld && m_hooks.refusedWhileLinkHeld())
        return;
    const QString key = mnuDelete->data().toString();
    const std::optional<DeletionKind> kind = DeletionKindOf(key);
    const QString title = kind ? LoadMessage(kind->title) : QString();
    // A run stored logs since the page was read: a folder's Yes would remove logs that the
    // tree and list never showed (and that the detector may no longer hold). They are read
    // again, and the person told so, before anything is asked.
    if (kind && m_logTreeStale && !showStoredLogsBeforeAsking(key, title))
        return;
    if (!frmPassword::Ask())
        return;
    if (!kind)
        return;
    QString item;
    for (int i = 0; i < lvwLog->topLevelItemCount(); ++i)
        if (keyOf(lvwLog->topLevelItem(i)) == key)
            item = plainTextOf(lvwLog->topLevelItem(i), 0);
    const auto failed = [&title](const std::exception &e) {
        ShowMessage({30011, LoadMessage(30011, {DeletionFailureReason(e)}), title,
                     BoxIcon::Critical, BoxButtons::Ok});
    };
    const ProgramState &g = Globals();
    // The logs are taken as the question finds them: one that a run stores while the
    // question is open is not the question's and stays.
    std::optional<DeletionTarget> target;
    try {
        target = ReadDeletionTarget(g.DatabasePath, m_tree, key);
    } catch (const std::exception &e) {
        failed(e);
        return;
    }
    if (!target || ShowMessage({kind->question, LoadMessage(kind->question, {item}), title,
                                BoxIcon::Question, BoxButtons::YesNo}) != BoxAnswer::Yes)
        return;
    const int node = m_tree.find(key);
    const int parent = node > 0 ? m_tree.node(node).parent : 0;
    DeletionOutcome outcome;
    try {
        outcome = DeleteStoredLogs(g.DatabasePath, g.DataFolder, *target);
    } catch (const std::exception &e) {
        failed(e);
        return;
    }
    // The selected or summarized log, when it went, can no longer be viewed.
    const bool shownGone = shownLogGone();
    switch (kind->scope) {
    case DeletionScope::AllLogs:
        m_logTreeStale = true;
        rebuildTree();
        guarded(30002, [this] { ShowLogList(QStringLiteral("0 #")); });
        break;
    case DeletionScope::Folder:
        showAfterFolderDeletion(parent);
        break;
    case DeletionScope::OneLog:
        removeListRow(key);
        // The tree is not read again: what is stored now is what the page shows, and the next
        // store is told from it.
        try {
            Database db(g.DatabasePath, Database::Access::ReadOnly);
            m_shownLogs = ReadStoredLogsMark(db);
        } catch (const std::exception &) {
            m_shownLogs.reset();
        }
        break;
    }
    if (shownGone) {
        m_selection = {};
        emptyFolderSummary();
    }
    if (!outcome.leftFiles.isEmpty())
        ShowMessage({30012, LoadMessage(30012, {outcome.leftFiles.join(QStringLiteral("\r\n"))}),
                     title, BoxIcon::Warning, BoxButtons::Ok});
}

bool DataPage::shownLogGone() {
    QVariantList shown;
    if (m_selection.SelectedSeqNo != 0)
        shown << m_selection.SelectedSeqNo;
    if (const auto summarized = StoredLogSeqNo(m_summaryKey);
        summarized && !shown.contains(*summarized))
        shown << *summarized;
    if (shown.isEmpty())
        return false;
    // One read for both: one is gone when fewer rows are left than logs shown.
    bool gone = false;
    guarded(30002, [&] {
        const QString marks = QStringList(shown.size(), QStringLiteral("?")).join(u',');
        gone =
            Database(Globals().DatabasePath, Database::Access::ReadOnly)
                .scalar(
                    QStringLiteral("Select Count(*) From Log_head Where SeqNo In (%1)").arg(marks),
                    shown)
                .toLongLong() < shown.size();
    });
    return gone;
}

void DataPage::showAfterFolderDeletion(int position) {
    m_logTreeStale = true;
    rebuildTree();
    if (std::size_t(position) >= m_tree.nodes().size()) {
        guarded(30002, [this] { ShowLogList(QStringLiteral("0 #")); });
        return;
    }
    const QString key = m_tree.node(position).key;
    for (QTreeWidgetItemIterator it(tvwLog); *it; ++it)
        if (keyOf(*it) == key)
            tvwLog->setCurrentItem(*it);
    guarded(30002, [&] { ShowLogList(key); });
}

void DataPage::removeListRow(const QString &key) {
    for (int i = 0; i < lvwLog->topLevelItemCount(); ++i)
        if (keyOf(lvwLog->topLevelItem(i)) == key)
            delete lvwLog->takeTopLevelItem(i--);
    m_listing.rows.removeIf([&key](const LogListRow &row) { return row.key == key; });
    lvwLog->viewport()->update();
}

bool DataPage::eventFilter(QObject *watched, QEvent *event) {
    const bool tree = watched == tvwLog->viewport() || watched == tvwLog;
    const bool list = watched == lvwLog->viewport() || watched == lvwLog;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == tvwLog->viewport() || watched == lvwLog->viewport()) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const QPoint pos = mouse->position().toPoint();
            if (tree)
                tvwLog_MouseDown(mouse->button(), pos);
            else
                lvwLog_MouseDown(mouse->button(), pos);
            // The right button's menu has run; the view neither selects nor clicks again.
            if (mouse->button() == Qt::RightButton)
                return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == tvwLog->viewport() || watched == lvwLog->viewport()) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                auto *view = tree ? tvwLog : lvwLog;
                QTreeWidgetItem *item = view->itemAt(mouse->position().toPoint());
                // The press made the item current; the release over it is the click.
                if (item && keyOf(item) == m_lastHitKey) {
                    if (tree)
                        tvwLog_NodeClick(item);
                    else
                        lvwLog_ItemClick(item);
                }
            }
        }
        break;
    case QEvent::Resize:
        // The node's column reaches across the tree however short its names, so a click
        // anywhere on a node's row chooses it; longer names widen it past the tree.
        if (watched == tvwLog->viewport())
            tvwLog->header()->setMinimumSectionSize(tvwLog->viewport()->width());
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == lvwLog->viewport())
            lvwLog_DblClick();
        break;
    case QEvent::KeyPress:
        if (tree || list)
            m_keyView = tree ? static_cast<QObject *>(tvwLog) : lvwLog;
        break;
    case QEvent::KeyRelease:
        m_keyView = nullptr;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tq
