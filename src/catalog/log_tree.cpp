#include "catalog/log_tree.h"

#include "catalog/head_paths.h"
#include "catalog/node_kind.h"
#include "core/database.h"
#include "core/errors.h"
#include "core/messages.h"

#include <QCollator>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <map>
#include <set>

namespace tq {

namespace {

struct Level {
    const char *column;
    IdFieldKind kind;
    const char *letter;
};

constexpr Level kSerial{"SerialNo", IdFieldKind::Serial, "S"};
constexpr Level kStation{"StationID", IdFieldKind::Station, "T"};
constexpr Level kUser{"UserID", IdFieldKind::User, "U"};
constexpr Level kFolder{"FolderID", IdFieldKind::Folder, "M"};

std::vector<Level> levelsOf(const TreeGrouping &grouping) {
    std::vector<Level> levels;
    if (grouping.serial)
        levels.push_back(kSerial);
    if (grouping.station)
        levels.push_back(kStation);
    if (grouping.user)
        levels.push_back(kUser);
    levels.push_back(kFolder);
    return levels;
}

// Letter case as the schema ignores it (SQLite's NOCASE folds ASCII letters only): the
// spellings of one value.
QString foldCase(const QString &text) {
    QString folded = text;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return folded;
}

// The order of a level's values in the tree, which the list's ascending order follows:
// folders "mm/yy" by year, then month, before any other folder; every other value by the
// collation of the program's language (Japanese orders kana by their reading, whatever
// their width or kind), letter case aside, and by its characters where the collation sees
// no difference.
class NodeOrder {
public:
    NodeOrder()
        : m_collator(LoadMessage(101) == QLatin1String("JP")
                         ? QLocale(QLocale::Japanese, QLocale::Japan)
                         : QLocale(QLocale::English, QLocale::UnitedStates)) {
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    bool less(const Level &level, const QString &a, const QString &b) const {
        if (level.kind == IdFieldKind::Folder) {
            const std::optional<int> monthA = yearMonth(a);
            const std::optional<int> monthB = yearMonth(b);
            if (monthA || monthB)
                return monthA && (!monthB || *monthA < *monthB);
        }
        const int order = m_collator.compare(a, b);
        return order != 0 ? order < 0 : foldCase(a) < foldCase(b);
    }

private:
    // Months since the year 2000 of a folder "mm/yy"; none for any other text.
    static std::optional<int> yearMonth(const QString &text) {
        static const QRegularExpression monthYear(QStringLiteral("^(\\d\\d)/(\\d\\d)$"));
        const auto match = monthYear.match(text);
        if (!match.hasMatch())
            return std::nullopt;
        return match.captured(2).toInt() * 12 + match.captured(1).toInt();
    }

    QCollator m_collator;
};

// The stored values of one grouping node and what lies below it.
struct Group {
    QString label;
    QList<StoredValue> values;
    bool includesNull = false;
    std::map<QString, Group> children; // by the value with its letter case folded
    std::set<LogType> types;           // of a folder node
};

void addValue(Group &group, const StoredValue &value, const QString &label) {
    if (group.label.isNull() || label < group.label)
        group.label = label;
    if (value.storage == StoredValue::Class::Null) {
        group.includesNull = true;
        return;
    }
    // A blob never equals a text in SQLite, so "AB" and X'4142' are two values to bind.
    if (!group.values.contains(value))
        group.values.append(value);
}

// The log type code of a stored Types value; none for anything but a whole number, which
// names no kind either.
std::optional<LogType> typeOf(const StoredValue &types) {
    if (types.storage != StoredValue::Class::Integer)
        return std::nullopt;
    return LogTypeFromCode(types.read.toLongLong());
}

// The node's values compared as the walk told them apart, byte by byte: the column's own
// collation (NOCASE) stops at a NUL byte, so values apart only after one would all match.
QString valuesFilter(const LogTreeNode &node, QVariantList &params) {
    for (const StoredValue &value : node.values)
        params.append(value.param());
    const QString column = node.column;
    if (node.values.isEmpty())
        return column + QStringLiteral(" Is Null");
    const QString binary = column + QStringLiteral(" Collate Binary");
    const QString equal =
        node.values.size() == 1
            ? binary + QStringLiteral(" = ?")
            : binary + QStringLiteral(" In (%1)")
                           .arg(QStringList(node.values.size(), QStringLiteral("?"))
                                    .join(QStringLiteral(", ")));
    return node.includesNull ? QStringLiteral("(%1 Is Null Or %2)").arg(column, equal) : equal;
}

} // namespace

LogTree::LogTree() {
    LogTreeNode root;
    root.key = QStringLiteral("0 #");
    root.letter = QStringLiteral("#");
    add(-1, std::move(root));
}

int LogTree::add(int parent, LogTreeNode node) {
    const int index = int(m_nodes.size());
    node.parent = parent;
    m_byKey.insert(node.key, index);
    m_nodes.push_back(std::move(node));
    if (parent >= 0)
        m_nodes[std::size_t(parent)].children.push_back(index);
    return index;
}

LogTree LogTree::Build(Database &db, const TreeGrouping &grouping, const QString &rootText) {
    const std::vector<Level> levels = levelsOf(grouping);
    // Every stored spelling of the levels apart (the columns themselves ignore letter case).
    QStringList columns;
    for (const Level &level : levels)
        columns << QLatin1String(level.column);
    const QList<QList<StoredValue>> rows = DistinctHeadPaths(db, columns);

    Group top;
    for (const QList<StoredValue> &row : rows) {
        Group *group = &top;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const StoredValue &value = row[qsizetype(i)];
            const QString label = BlankToDashes(value.read.toString(), levels[i].kind);
            group = &group->children[foldCase(label)];
            addValue(*group, value, label);
        }
        // A value that names no kind gets no folder.
        if (const auto type = typeOf(row.last()))
            group->types.insert(*type);
    }

    const NodeOrder order;
    LogTree tree;
    tree.m_nodes.front().text = rootText;
    QSet<QString> used{tree.m_nodes.front().key};
    const auto uniqueKey = [&used](const QString &base, const QString &letter) {
        QString key = base + QLatin1Char(' ') + letter;
        for (int n = 2; used.contains(key); ++n)
            key = base + QLatin1Char('|') + QString::number(n) + QLatin1Char(' ') + letter;
        used.insert(key);
        return key;
    };
    const auto addGroups = [&](const auto &self, int parent, const Group &group, std::size_t depth,
                               const QString &prefix) -> void {
        const Level &level = levels[depth];
        std::vector<const Group *> children;
        for (const auto &entry : group.children)
            children.push_back(&entry.second);
        std::stable_sort(children.begin(), children.end(), [&](const Group *a, const Group *b) {
            return order.less(level, a->label, b->label);
        });
        for (const Group *childGroup : children) {
            const Group &child = *childGroup;
            LogTreeNode node;
            node.text = child.label;
            node.letter = QLatin1String(level.letter);
            node.key = uniqueKey(prefix + child.label, node.letter);
            node.column = QLatin1String(level.column);
            node.values = child.values;
            node.includesNull = child.includesNull;
            const QString childPrefix = DropLastTwo(node.key);
            const int index = tree.add(parent, std::move(node));
            if (depth + 1 < levels.size()) {
                self(self, index, child, depth + 1, childPrefix);
                continue;
            }
            for (const LogTypeKind &kind : LogTypeKinds()) {
                if (!child.types.count(kind.type) ||
                    (kind.type == LogType::PowerEvents && !grouping.showPowerEvents))
                    continue;
                LogTreeNode folder;
                folder.letter = QString(kind.folder);
                folder.key = uniqueKey(childPrefix, folder.letter);
                folder.text = LoadMessage(kind.caption);
                folder.type = kind.type;
                tree.add(index, std::move(folder));
            }
        }
    };
    addGroups(addGroups, 0, top, 0, QString());
    return tree;
}

int LogTree::find(const QString &key) const {
    return m_byKey.value(key, -1);
}

int LogTree::nodeOf(const QString &key) const {
    const int index = find(key);
    if (index < 0)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("No node of the log tree has the key \"%1\"").arg(key));
    return index;
}

NodeFilter LogTree::filterOf(const QString &key) const {
    NodeFilter filter;
    QStringList conditions;
    for (int index = nodeOf(key); index > 0; index = node(index).parent) {
        const LogTreeNode &n = node(index);
        if (n.type) {
            conditions << QStringLiteral("Types = ?");
            filter.params.append(LogTypeCode(*n.type));
        } else {
            conditions << valuesFilter(n, filter.params);
        }
    }
    filter.sql = conditions.join(QStringLiteral(" And "));
    return filter;
}

QString LogTree::BuildNodeWhere(const QString &key) const {
    QStringList conditions;
    for (int index = nodeOf(key); index > 0; index = node(index).parent) {
        const LogTreeNode &n = node(index);
        if (n.type) {
            conditions << QStringLiteral("Types=%1").arg(LogTypeCode(*n.type));
            continue;
        }
        QString text = n.text;
        conditions << (text.isEmpty() ? n.column + QStringLiteral("=NULL")
                                      : QStringLiteral("%1='%2'").arg(
                                            n.column, text.replace(u'\'', QStringLiteral("''"))));
    }
    return conditions.join(QStringLiteral(" And "));
}

} // namespace tq
