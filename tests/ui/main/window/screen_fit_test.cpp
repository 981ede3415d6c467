// Every page of the main window and every dialog, at the first-start size and a larger
// one, in the active language (the binary runs once in English and once in Japanese), with
// the default display font and with the largest the program accepts, upright and italic:
// no caption is wider or taller than its control, no frame's title is covered or sits on the
// controls below it, no grid cell's or list heading's text is cut or broken inside a word,
// the heading rows of every grid are shown, no two buttons or boxes overlap, no two push
// buttons side by side touch, a dialog's buttons keep clear of its edges, and the Data
// page's Instrument button is never covered.
#include "core/database.h"
#include "core/messages.h"
#include "import/import_pipeline.h"
#include "main_window_fixture.h"
#include "print/frmSetPrinter.h"
#include "program_folder.h"
#include "ui/browser/data_page.h"
#include "ui/common/caption_button.h"
#include "ui/common/frmPassword.h"
#include "ui/dataview/data_view_page.h"
#include "ui/dataview/frmIntermittence.h"
#include "ui/instrument/calibrated_gas.h"
#include "ui/instrument/frmFsDialog.h"
#include "ui/instrument/instrument_info_page.h"
#include "ui/instrument/latest_cal_page.h"
#include "widgets/cell_room.h"
#include "widgets/text_wrap.h"
#include "widgets/twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTableView>
#include <QTextLayout>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <cmath>

namespace tq {
namespace {

// A window size, and the display font's size in points and slant when the settings file
// sets one (0 for the default font).
struct ScreenSize {
    int width;
    int height;
    double fontPoints = 0;
    bool italic = false;
};

// The text a caption shows: "&&" is one ampersand, a single "&" marks the access key.
QString shownText(QString text) {
    static const QRegularExpression accessKey(QStringLiteral("&(.)"));
    return text.replace(accessKey, QStringLiteral("\\1"));
}

QSize textSize(const QFontMetrics &metrics, const QString &text) {
    return metrics.boundingRect(QRect(), Qt::TextShowMnemonic, text).size();
}

// Whether the ink of a one-line text, placed in `area` as the style places it (`indent`
// pixels in from the edge it is aligned to), stays in `area`: fonts with tall line boxes
// (Japanese ones) may overhang a low control with the blank part of their line, which cuts
// nothing.
bool inkFits(const QWidget *w, const QRect &area, int alignment, const QString &text,
             int indent = 0) {
    const QFontMetrics metrics(w->font());
    if (text.contains(QLatin1Char('\n')))
        return textSize(metrics, text).height() <= area.height() &&
               textSize(metrics, text).width() + indent <= area.width();
    const QRect placed = area.adjusted(alignment & Qt::AlignLeft ? indent : 0, 0,
                                       alignment & Qt::AlignRight ? -indent : 0, 0);
    const QRect line = w->style()->itemTextRect(metrics, placed, alignment, true, text);
    const QRect ink =
        metrics.tightBoundingRect(text).translated(line.left(), line.top() + metrics.ascent());
    // A glyph's side bearing may reach a pixel out of its advance without being cut.
    return ink.left() >= area.left() - 1 && ink.right() <= area.right() + 1 &&
           ink.top() >= area.top() && ink.bottom() <= area.bottom();
}

// The size a cell's text takes, laid out in `room` pixels: on one line, or under word wrap
// broken onto lines at most `room` wide where a word ends (at blanks, where Japanese meets
// another script, before a bracket; never inside a run of kanji or katakana). The width is
// that of the widest line: wider than the room where the room would break a word.
QSize cellTextSize(const QFont &font, const QString &text, int room, bool wrap) {
    QTextLayout layout(MarkWordBreaks(text), font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal width = 0;
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(wrap ? room : -1);
        width = std::max(width, line.naturalTextWidth());
        height += line.height();
    }
    layout.endLayout();
    return {int(std::ceil(width)), int(std::ceil(height))};
}

// The cells of a grid whose text does not fit the room its column (or the columns it is
// merged over) and its row give it, one line each: wider than the room (under word wrap: a
// word broken), or under word wrap lines that need more height than the row has. A merged run is
// looked at in its first cell, which draws its text.
QStringList clippedCells(const FlexGrid &grid) {
    QStringList clipped;
    const auto *heads = grid.findChild<QTableView *>(QStringLiteral("FlexGridHeadings"),
                                                     Qt::FindDirectChildrenOnly);
    // The item delegate's text margin on each side.
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const int line = grid.showGrid() ? 1 : 0;
    for (int row = 0; row < grid.Rows(); ++row) {
        const QTableView &view = row < grid.FixedRows() && heads ? *heads : grid;
        for (int col = 0; col < grid.Cols(); col += std::max(view.columnSpan(row, col), 1)) {
            const QString text = grid.TextMatrix(row, col);
            if (text.isEmpty() || view.isColumnHidden(col))
                continue;
            int width = 0;
            for (int k = col; k < col + std::max(view.columnSpan(row, col), 1); ++k)
                width += view.columnWidth(k);
            const QSize room(width - line - 2 * margin, view.rowHeight(row) - line);
            const QSize need = cellTextSize(view.font(), text, room.width(), grid.WordWrap());
            if (need.width() > room.width() || (grid.WordWrap() && need.height() > room.height()))
                clipped << QStringLiteral("cell (%1, %2) \"%3\" needs %4x%5 px of %6x%7")
                               .arg(row)
                               .arg(col)
                               .arg(text)
                               .arg(need.width())
                               .arg(need.height())
                               .arg(room.width())
                               .arg(room.height());
        }
    }
    return clipped;
}

// Pixels of air a frame's title keeps above the controls under it.
constexpr int kTitleAir = 2;

// The width a grid's columns need to show every text whole (under word wrap: every word
// whole), in pixels: a grid narrower than that scrolls sideways.
int columnsNeed(const FlexGrid &grid) {
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const int line = grid.showGrid() ? 1 : 0;
    int sum = 0;
    for (int col = 0; col < grid.Cols(); ++col) {
        int widest = 0;
        for (int row = 0; row < std::min(grid.Rows(), grid.FixedRows() + 100); ++row)
            if (grid.CellColSpan(row, col) == 1)
                widest = std::max(
                    widest, cellTextSize(grid.font(), grid.TextMatrix(row, col), 0, grid.WordWrap())
                                .width());
        sum += widest + 2 * margin + line;
    }
    return sum;
}

// A visible control in the frame that lies over the ink of the frame's title or closer below
// it than kTitleAir (containers that draw nothing of their own aside), or none.
const QWidget *titleCover(const QGroupBox *frame) {
    if (frame->title().isEmpty())
        return nullptr;
    QStyleOptionGroupBox option;
    option.initFrom(frame);
    option.text = frame->title();
    option.textAlignment = frame->alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = frame->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, frame);
    const QFontMetrics metrics(frame->font());
    const QString text = shownText(frame->title());
    const QRect line =
        frame->style()->itemTextRect(metrics, label, Qt::AlignLeft | Qt::AlignVCenter, true, text);
    const QRect ink = metrics.tightBoundingRect(text)
                          .translated(line.left(), line.top() + metrics.ascent())
                          .adjusted(0, 0, 0, kTitleAir);
    for (const QWidget *w : frame->findChildren<QWidget *>()) {
        const bool draws = w->inherits("QFrame") || w->inherits("QAbstractButton") ||
                           w->inherits("QComboBox") || w->inherits("QLineEdit") ||
                           w->inherits("QGroupBox");
        if (draws && w->isVisible() &&
            QRect(w->mapTo(frame, QPoint(0, 0)), w->size()).intersects(ink))
            return w;
    }
    return nullptr;
}

// The headings and rows of a list whose texts their columns do not show whole, one line
// each. A heading is drawn within the header's margins; a row's text beside its icon, where
// the item delegate places it. The first hundred rows are looked at: each column holds
// texts of one form.
QStringList clippedListTexts(const QTreeWidget &list) {
    QStringList clipped;
    const auto cut = [&clipped](const QString &what, int col, const QString &text, int room) {
        clipped << QStringLiteral("%1 of column %2 \"%3\" cut at %4 px")
                       .arg(what)
                       .arg(col)
                       .arg(text)
                       .arg(room);
    };
    const QHeaderView &header = *list.header();
    const int margin = header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header);
    for (int col = 0; col < list.columnCount(); ++col) {
        const QString text = list.headerItem()->text(col);
        const QRect room =
            QRect(0, 0, header.sectionSize(col), header.height()).adjusted(margin, 0, -margin, 0);
        if (!header.isSectionHidden(col) && !text.isEmpty() &&
            !inkFits(&header, room, int(header.defaultAlignment()), text))
            cut(QStringLiteral("heading"), col, text, room.width());
    }
    for (int row = 0; row < std::min(list.topLevelItemCount(), 100); ++row) {
        const QTreeWidgetItem *item = list.topLevelItem(row);
        for (int col = 0; col < list.columnCount(); ++col) {
            QStyleOptionViewItem option;
            option.initFrom(&list);
            option.font = list.font();
            option.text = item->text(col);
            option.icon = item->icon(col);
            option.decorationSize = list.iconSize();
            option.features = QStyleOptionViewItem::HasDisplay;
            if (!option.icon.isNull())
                option.features |= QStyleOptionViewItem::HasDecoration;
            option.rect = QRect(0, 0, list.columnWidth(col), 2 * list.fontMetrics().height());
            const QRect room =
                list.style()->subElementRect(QStyle::SE_ItemViewItemText, &option, &list);
            const int margin =
                list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
            // A list under word wrap shows a text on more lines: each word has to fit the
            // width and the lines the row's height.
            const QSize need =
                cellTextSize(option.font, option.text, room.width() - 2 * margin, list.wordWrap());
            const bool tooHigh =
                list.wordWrap() && need.height() > list.visualItemRect(item).height();
            if (!option.text.isEmpty() && (need.width() > room.width() - 2 * margin || tooHigh))
                cut(QStringLiteral("row %1").arg(row), col, option.text, room.width());
        }
        // A row taller than the list would never show its end.
        if (list.visualItemRect(item).height() > list.viewport()->height())
            clipped << QStringLiteral("row %1 taller than the list's %2 px")
                           .arg(row)
                           .arg(list.viewport()->height());
    }
    return clipped;
}

// The nodes of a tree whose names it elides, one line each: the first hundred shown.
QStringList elidedNodes(const QTreeWidget &tree) {
    QStringList elided;
    int looked = 0;
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(&tree),
                                    QTreeWidgetItemIterator::NotHidden);
         *it && looked < 100; ++it) {
        const QTreeWidgetItem *item = *it;
        bool shown = true;
        for (const QTreeWidgetItem *p = item->parent(); p; p = p->parent())
            shown = shown && p->isExpanded();
        if (!shown)
            continue;
        ++looked;
        const int need =
            OneLineTextWidth(tree.font(), item->text(0)) + RoomBesideText(tree, item->icon(0));
        const int room = tree.visualItemRect(item).width();
        if (need > room)
            elided << QStringLiteral("node \"%1\" needs %2 px of %3")
                          .arg(item->text(0))
                          .arg(need)
                          .arg(room);
    }
    return elided;
}

// The buttons of a dialog closer to its edges than a margin, or past them.
QStringList buttonsAtTheEdge(const QWidget *dialog) {
    constexpr int kMargin = 4;
    QStringList faults;
    const QRect inside = dialog->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
        if (button->isVisible() && !button->objectName().isEmpty() &&
            !inside.contains(QRect(button->mapTo(dialog, QPoint(0, 0)), button->size())))
            faults << button->objectName() +
                          QStringLiteral(": less than %1 px from the dialog's edge").arg(kMargin);
    return faults;
}

// Buttons and boxes of one parent that overlap, and push buttons side by side that touch
// (closer than two pixels): each pair named as "first and second", with what is wrong.
QStringList crowdedButtons(const QList<const QAbstractButton *> &buttons) {
    QStringList crowded;
    for (qsizetype i = 0; i < buttons.size(); ++i)
        for (qsizetype j = i + 1; j < buttons.size(); ++j) {
            const QAbstractButton *a = buttons[i];
            const QAbstractButton *b = buttons[j];
            if (a->parentWidget() != b->parentWidget())
                continue;
            const bool pushButtons =
                qobject_cast<const QPushButton *>(a) && qobject_cast<const QPushButton *>(b);
            const int air = pushButtons ? 2 : 0;
            if (a->geometry().adjusted(-air, -air, air, air).intersects(b->geometry()))
                crowded << a->objectName() + QStringLiteral(" and ") + b->objectName() +
                               (pushButtons ? QStringLiteral(": buttons touch")
                                            : QStringLiteral(": controls overlap"));
        }
    return crowded;
}

// The container of the program's own that cuts a control off (a part of the control lies
// outside it), or none. The inner parts of a grid, list or box are the platform's.
const QWidget *cutBy(const QWidget *w) {
    const QRect area(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    for (const QWidget *p = w->parentWidget(); p && !p->isWindow(); p = p->parentWidget()) {
        if (p->objectName().isEmpty() || p->inherits("QAbstractScrollArea"))
            continue;
        if (!QRect(p->mapTo(p->window(), QPoint(0, 0)), p->size()).contains(area))
            return p;
    }
    return nullptr;
}

// What is wrong with the captions and grids of the visible controls under `root`, one line
// per fault, each naming the control.
QStringList fitFaults(const QWidget *root) {
    QStringList faults;
    const auto fault = [&faults](const QWidget *w, const QString &what) {
        faults << w->objectName() + QStringLiteral(": ") + what;
    };
    QList<const QWidget *> widgets{root};
    for (const QWidget *w : root->findChildren<QWidget *>())
        widgets << w;
    QList<const QAbstractButton *> buttons;
    for (const QWidget *w : widgets)
        if (const auto *button = qobject_cast<const QAbstractButton *>(w);
            button && button->isVisible())
            buttons << button;
    faults << crowdedButtons(buttons);
    if (qobject_cast<const QDialog *>(root))
        faults << buttonsAtTheEdge(root);
    for (const QWidget *w : widgets) {
        if (!w->isVisible() || w->objectName().isEmpty())
            continue;
        if (const QWidget *cut = cutBy(w))
            fault(w, QStringLiteral("cut by %1").arg(cut->objectName()));
        if (const auto *frame = qobject_cast<const QGroupBox *>(w))
            if (const QWidget *cover = titleCover(frame))
                fault(w, QStringLiteral("title \"%1\" covered by or sitting on %2")
                             .arg(frame->title(), cover->objectName()));
        const QFontMetrics metrics(w->font());
        if (const auto *box = qobject_cast<const QCheckBox *>(w);
            box || qobject_cast<const QRadioButton *>(w)) {
            const auto *button = static_cast<const QAbstractButton *>(w);
            if (!button->text().isEmpty() && button->sizeHint().width() > button->width())
                fault(w, QStringLiteral("caption \"%1\" needs %2 px of %3")
                             .arg(button->text())
                             .arg(button->sizeHint().width())
                             .arg(button->width()));
        } else if (const auto *button = qobject_cast<const CaptionButton *>(w)) {
            // Wraps onto more lines when one is too narrow: then each word fits the width
            // and the lines the height.
            const QRect room = button->rect().adjusted(2, 0, -2, 0);
            const QString text = shownText(button->text());
            if (metrics.horizontalAdvance(text) <= room.width()) {
                if (!inkFits(w, room, Qt::AlignCenter, text))
                    fault(w, QStringLiteral("caption \"%1\" cut at %2x%3")
                                 .arg(text)
                                 .arg(room.width())
                                 .arg(room.height()));
                continue;
            }
            int widest = 0;
            for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+"))))
                widest = std::max(widest, metrics.horizontalAdvance(word));
            const int height = metrics.boundingRect(room, Qt::TextWordWrap, text).height();
            if (widest > room.width() || height > room.height())
                fault(w, QStringLiteral("caption \"%1\" needs %2x%3 px of %4x%5")
                             .arg(text)
                             .arg(widest)
                             .arg(height)
                             .arg(room.width())
                             .arg(room.height()));
        } else if (const auto *button = qobject_cast<const QPushButton *>(w)) {
            const QString text = shownText(button->text());
            if (!text.isEmpty() &&
                !inkFits(w, button->rect().adjusted(2, 0, -2, 0), Qt::AlignCenter, text))
                fault(w, QStringLiteral("caption \"%1\" needs %2 px of %3x%4")
                             .arg(text)
                             .arg(metrics.horizontalAdvance(text))
                             .arg(button->width())
                             .arg(button->height()));
        } else if (const auto *label = qobject_cast<const QLabel *>(w)) {
            if (label->text().isEmpty() || label->textFormat() == Qt::RichText)
                continue;
            const QRect room = label->contentsRect();
            const bool fits = label->wordWrap()
                                  ? label->heightForWidth(room.width()) <= room.height()
                                  : inkFits(w, room, int(label->alignment()), label->text(),
                                            std::max(label->indent(), 0));
            if (!fits)
                fault(w, QStringLiteral("text \"%1\" needs %2 px of %3x%4")
                             .arg(label->text())
                             .arg(metrics.horizontalAdvance(label->text()))
                             .arg(room.width())
                             .arg(room.height()));
        } else if (const auto *frame = qobject_cast<const QGroupBox *>(w)) {
            const int need = metrics.horizontalAdvance(shownText(frame->title())) + 16;
            if (!frame->title().isEmpty() && need > frame->width())
                fault(w, QStringLiteral("title \"%1\" needs %2 px of %3")
                             .arg(frame->title())
                             .arg(need)
                             .arg(frame->width()));
        } else if (const auto *list = qobject_cast<const QTreeWidget *>(w)) {
            for (const QString &text :
                 list->isHeaderHidden() ? elidedNodes(*list) : clippedListTexts(*list))
                fault(w, text);
        } else if (const auto *grid = qobject_cast<const FlexGrid *>(w)) {
            if (grid->FixedRows() == 0 || grid->Rows() == 0)
                continue;
            const auto *heads = grid->findChild<QWidget *>(QStringLiteral("FlexGridHeadings"),
                                                           Qt::FindDirectChildrenOnly);
            if (heads == nullptr || !heads->isVisible() || heads->height() <= 0 ||
                !grid->rect().contains(heads->geometry()))
                fault(w, QStringLiteral("heading rows hidden"));
            if (grid->horizontalScrollBar()->isVisible() &&
                columnsNeed(*grid) <= grid->viewport()->width())
                fault(w, QStringLiteral("horizontal scroll bar, though the texts fit"));
            for (const QString &cell : clippedCells(*grid))
                fault(w, cell);
        }
    }
    return faults;
}

class ScreenFitTest : public test::MainWindowTest,
                      public ::testing::WithParamInterface<ScreenSize> {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        if (GetParam().fontPoints > 0)
            writeSettings(QStringLiteral("Font\t''\t%1\tFalse\t%2\tFalse\r\n")
                              .arg(GetParam().fontPoints)
                              .arg(GetParam().italic ? "True" : "False")
                              .toUtf8());
        load();
        if (GetParam().fontPoints > 0) {
            ASSERT_EQ(control<QPushButton>("cmdOptionDisp_0")->font().pointSizeF(),
                      GetParam().fontPoints);
        }
        ASSERT_NO_FATAL_FAILURE(storeDataViewLogs());
        window->resize(GetParam().width, GetParam().height);
        settle();
    }

    // With TQ6200_SCREENSHOTS naming a folder, each screen checked is saved there too, to
    // be looked at.
    void expectFits(QWidget *root, const QString &where) {
        if (const QString folder = qEnvironmentVariable("TQ6200_SCREENSHOTS"); !folder.isEmpty()) {
            QString name = QLocale::system().name() + QLatin1Char(' ') + where;
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]+")), QStringLiteral("-"));
            root->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
        }
        const QStringList faults = fitFaults(root);
        EXPECT_TRUE(faults.isEmpty())
            << where.toStdString() << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    }

    // The columns a page exists for lie inside the view without a sideways scroll.
    void expectColumnsInView(const QAbstractItemView &view, const QHeaderView &header,
                             std::initializer_list<int> columns, const QString &where) {
        for (int col : columns) {
            ASSERT_LT(col, header.count()) << where.toStdString();
            EXPECT_LE(header.sectionPosition(col) + header.sectionSize(col),
                      view.viewport()->width())
                << where.toStdString() << ": " << view.objectName().toStdString() << " column "
                << col << " out of view";
        }
    }

    // The Instrument button is the topmost control at each of its corners.
    void expectInstrumentButtonUncovered(const QString &where) {
        const QPushButton *button = window->dataPage().cmdLogInst;
        ASSERT_TRUE(button->isVisible()) << where.toStdString();
        const QRect area(button->mapTo(window.get(), QPoint(0, 0)), button->size());
        for (const QPoint &corner :
             {area.topLeft() + QPoint(2, 2), area.topRight() + QPoint(-2, 2),
              area.bottomLeft() + QPoint(2, -2), area.bottomRight() + QPoint(-2, -2)}) {
            const QWidget *top = window->childAt(corner);
            EXPECT_TRUE(top == button || button->isAncestorOf(top))
                << where.toStdString() << ": covered by "
                << (top ? top->objectName().toStdString() : std::string("nothing"));
        }
        EXPECT_TRUE(window->rect().contains(area)) << where.toStdString();
    }

    // Every log type of the tree, chosen on the Data page and shown by View Data.
    std::vector<LogType> storedTypes() {
        std::vector<LogType> types;
        for (const LogTreeNode &node : window->dataPage().tree().nodes())
            if (node.type && std::find(types.begin(), types.end(), *node.type) == types.end())
                types.push_back(*node.type);
        return types;
    }
    QString at(const QString &what) const {
        QString where =
            QStringLiteral("%1 at %2x%3").arg(what).arg(GetParam().width).arg(GetParam().height);
        if (GetParam().fontPoints > 0)
            where += QStringLiteral(" in %1 pt%2")
                         .arg(GetParam().fontPoints)
                         .arg(GetParam().italic ? " italic" : "");
        return where;
    }
};

TEST_P(ScreenFitTest, EveryPageOfTheWindow) {
    for (MenuButton button : {MenuButton::Download, MenuButton::InstrumentInformation,
                              MenuButton::LastCalibration, MenuButton::Set}) {
        window->cmdInst_Click(button);
        // The Set page's PC clock shows a date and time as long as any.
        window->setPage().tmrInter_Timer();
        settle();
        expectFits(window.get(), at(QStringLiteral("menu button %1").arg(int(button))));
    }
    window->cmdInst_Click(MenuButton::Data);
    settle();
    expectFits(window.get(), at(QStringLiteral("Data page")));
    expectInstrumentButtonUncovered(at(QStringLiteral("Data page")));
    for (LogType kind : storedTypes()) {
        const int type = LogTypeCode(kind);
        window->cmdInst_Click(MenuButton::Data);
        clickTypeFolder(kind);
        settle();
        expectFits(window.get(), at(QStringLiteral("Data page, type %1 listed").arg(type)));
        // Station, user and date: what tells one stored log from the next.
        const QTreeWidget &list = *window->dataPage().lvwLog;
        expectColumnsInView(list, *list.header(), {2, 3, 4},
                            at(QStringLiteral("Data page, type %1 listed").arg(type)));
        // A record list's last column: a bump test's PASS or FAIL, an event's kind.
        const FlexGrid &summary = *window->dataPage().vfgLog;
        if (summary.TextMatrix(0, 0) == QLatin1String("DateTime")) {
            expectColumnsInView(summary, *summary.horizontalHeader(), {summary.Cols() - 1},
                                at(QStringLiteral("Data page, type %1 records").arg(type)));
        }
        expectInstrumentButtonUncovered(at(QStringLiteral("Data page, type %1").arg(type)));
        window->dataPage().cmdLogInst->click();
        settle();
        expectFits(window.get(), at(QStringLiteral("stored instrument, type %1").arg(type)));
        window->cmdInst_Click(MenuButton::Data);
        clickTypeFolder(kind);
        window->dataPage().cmdDetail->click();
        settle();
        expectFits(window.get(), at(QStringLiteral("Data View page, type %1").arg(type)));
        for (QRadioButton *view : window->dataViewPage().optBrowse) {
            if (!view->isVisible() || !view->isEnabled())
                continue;
            view->click();
            settle();
            expectFits(window.get(), at(QStringLiteral("Data View page, type %1, view %2")
                                            .arg(type)
                                            .arg(view->objectName())));
        }
    }
}

// Stations with long names and users without blanks ("OPERATOR-12"), and identifiers of the
// detector's 16 characters without a blank ("BOILERROOMNUMBER", "OPERATOR-LONG-01"): every
// listed type keeps its station, user and date in view and room for three rows, each row no
// more than a third of the list. In Japanese at 776 x 550 in the largest font the 16
// characters leave room for two: on two lines, broken between characters, the five columns
// need more than the list's 408 px even at their least (the name beside its icon, "Serial",
// the station, the user and a date "2024/05/06" each whole).
TEST_P(ScreenFitTest, TheDataListWithLongIdentifiers) {
    const bool smallestJapanese = QLocale::system().language() == QLocale::Japanese &&
                                  GetParam().width == 776 &&
                                  GetParam().fontPoints == kLargestFontSize;
    const struct {
        const char *station;
        const char *user;
        int rowsInView;
    } identifiers[] = {
        {"'BOILER ROOM ' || SeqNo", "'OPERATOR-' || (SeqNo + 10)", 3},
        {"'BOILERROOMNUMBER'", "printf('OPERATOR-LONG-%02d', SeqNo)", smallestJapanese ? 2 : 3}};
    for (const auto &ids : identifiers) {
        Database(Globals().DatabasePath)
            .execute(QStringLiteral("Update Log_head Set StationID = %1, UserID = %2")
                         .arg(QLatin1String(ids.station), QLatin1String(ids.user)));
        window->dataPage().setLogTreeStale(true);
        window->cmdInst_Click(MenuButton::Data);
        const std::vector<LogType> types = storedTypes();
        ASSERT_FALSE(types.empty());
        for (LogType kind : types) {
            window->cmdInst_Click(MenuButton::Data);
            clickTypeFolder(kind);
            settle();
            const QString where = at(QStringLiteral("Data page, stations %1, type %2")
                                         .arg(QLatin1String(ids.station))
                                         .arg(LogTypeCode(kind)));
            expectFits(window.get(), where);
            const QTreeWidget &list = *window->dataPage().lvwLog;
            expectColumnsInView(list, *list.header(), {2, 3, 4}, where);
            for (int row = 0; row < list.topLevelItemCount(); ++row)
                EXPECT_LE(ids.rowsInView * list.visualItemRect(list.topLevelItem(row)).height(),
                          list.viewport()->height())
                    << where.toStdString() << ", row " << row;
        }
    }
}

// The connected detector's record and the latest calibrations of detectors with long names,
// as downloads store them.
TEST_P(ScreenFitTest, CalibrationRecords) {
    clsInstrument &detector = window->LinkInstrument();
    test::SetCalibratedGas(detector, {.name = QStringLiteral("CH4"),
                                      .unit = QStringLiteral("%LEL"),
                                      .fullScale = 100,
                                      .point = 0,
                                      .calibBefore = 48});
    detector.setCommFlags(true);
    const QString stations[] = {QStringLiteral("BOILER ROOM 1"), QStringLiteral("PUMP HOUSE 22"),
                                QStringLiteral("NORTH GATE")};
    for (int n = 0; n < 3; ++n) {
        detector.setSerialNo(QStringLiteral("TQ62-00012%1").arg(n));
        detector.setStationID(stations[n]);
        detector.setUserID(QStringLiteral("OPERATOR-%1").arg(n));
        detector.setCalibDate(0, Date::fromParts(2024, 5, 20, 9, 30).addDays(-40 * n));
        detector.HistoryUpdate(Globals().DatabasePath);
    }
    window->cmdInst_Click(MenuButton::InstrumentInformation);
    window->findChild<InstrumentInfoPage *>()->ShowInstrument(
        detector, InstrumentInfoPage::Source::Connected);
    window->Form_Resize();
    settle();
    expectFits(window.get(), at(QStringLiteral("connected instrument")));
    const FlexGrid &inst = *window->findChild<InstrumentInfoPage *>()->vfgInst;
    // The calibration due.
    expectColumnsInView(inst, *inst.horizontalHeader(), {5}, at(QStringLiteral("connected")));
    window->cmdInst_Click(MenuButton::LastCalibration);
    const LatestCalPage &latest = *window->findChild<LatestCalPage *>();
    // The last download in the first two views, the calibration due in the record's.
    const int lastColumns[] = {5, 5, 8};
    for (LatestCalView shown : AllIndices<LatestCalView>()) {
        latest.optHistory[shown]->click();
        settle();
        const QString where =
            at(QStringLiteral("Last Calibration, ") + latest.optHistory[shown]->objectName());
        expectFits(window.get(), where);
        expectColumnsInView(*latest.vfgHistory, *latest.vfgHistory->horizontalHeader(),
                            {lastColumns[int(shown)]}, where);
    }
}

TEST_P(ScreenFitTest, EveryDialog) {
    frmFsDialog detail(window.get());
    frmPassword password(window.get());
    frmSetPrinter printer({QStringLiteral("PDF file")}, 0, Globals().DisplayFont, window.get());
    for (QWidget *dialog : std::initializer_list<QWidget *>{&detail, &password, &printer}) {
        dialog->show();
        settle();
        expectFits(dialog, at(dialog->objectName()));
        dialog->hide();
    }
}

TEST_P(ScreenFitTest, TheDataViewWindowInBothViews) {
    DataViewRequest request;
    request.seqNo = test::FirstStoredSeqNo(Globals().DatabasePath, LogType::AlarmTrend);
    ASSERT_GT(request.seqNo, 0);
    for (bool graph : {false, true}) {
        frmIntermittence dataView;
        DataViewOpening opening;
        opening.width = PixelsToTwipsX(GetParam().width);
        opening.height = PixelsToTwipsY(GetParam().height);
        opening.options = {!graph, graph};
        dataView.Form_Load(request, opening);
        dataView.show();
        settle();
        expectFits(&dataView, at(graph ? QStringLiteral("data view window, graph")
                                       : QStringLiteral("data view window, table")));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenFitTest,
                         ::testing::Values(ScreenSize{776, 550}, ScreenSize{1280, 800},
                                           ScreenSize{776, 550, kLargestFontSize},
                                           ScreenSize{776, 550, kLargestFontSize, true},
                                           ScreenSize{1280, 800, kLargestFontSize},
                                           ScreenSize{1280, 800, kLargestFontSize, true}),
                         [](const auto &info) {
                             std::string name = std::to_string(info.param.width) + "x" +
                                                std::to_string(info.param.height);
                             if (info.param.fontPoints > 0)
                                 name += "_largest_font";
                             if (info.param.italic)
                                 name += "_italic";
                             return name;
                         });

} // namespace
} // namespace tq
