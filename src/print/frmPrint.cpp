/*
 * Runs one print job from a request: GoPrinter stores the request, makes sure its log can be
 * printed whole, fills the graph for a graph printout, and asks for a printer, taking the list's
 * last entry as a PDF file. It then opens the surface, lets PrintPages print the title and the
 * pages of the request's kind, and ends the document. On success, cancellation or failure it makes
 * the printer that was current before the job current again; a failure aborts the open surface and
 * is told by message 30102. Rows are placed by PrintRow from the ColumnX and ColumnAlign that
 * SetColumns and SetAlign fill.
 */
#include "print/frmPrint.h"

#include "core/errors.h"
#include "core/gas_format.h"
#include "core/messages.h"
#include "export/log_checks.h"
#include "graph/uclVtmGraph.h"
#include "link/told_failure.h"
#include "logs/trend/clsAlarm.h"
#include "print/painter_surface.h"
#include "print/printer_system.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace tq {

namespace {

const QString kTitle = QStringLiteral("TQ-6200 Data Logger");

// Asks for the PDF file, the first time proposing Sample.pdf in the program folder; empty
// when the person canceled or kept an existing file. A folder cannot be one: it fails
// before the overwrite question.
QString choosePdfFile(const QString &programFolder) {
    const QString proposed = LastPdfFile().isEmpty()
                                 ? QDir(programFolder).filePath(QStringLiteral("Sample.pdf"))
                                 : LastPdfFile();
    const QString file =
        CurrentDialogs().SaveFileName({LoadMessage(5161), proposed, QStringLiteral("PDF (*.pdf)")});
    if (file.isEmpty())
        return {};
    // Thrown as a File error, so GoPrinter's catch tells it by message 30102 instead of treating
    // it as a cancellation.
    if (QFileInfo(file).isDir())
        throw TqError(ErrorKind::File, QStringLiteral("%1: %2").arg(
                                           file, QString::fromLocal8Bit(std::strerror(EISDIR))));
    if (QFileInfo::exists(file) && !OverwriteConfirmed())
        return {};
    return file;
}

// Where a cell's text starts, counted from its column's left edge.
double cellOffset(qint16 code, const QString &text, double width, double textWidth) {
    const auto numeric = [&] { return ParseNumber(text).has_value(); };
    switch (code) {
    // Centered: a column 1000 wide with a text 300 wide starts the text at 350.
    case 1:
        return (width - textWidth) / 2;
    case 2:
        // The text ends at 80 % of the column: width 1000 and text 300 give 1000 - 300 - 200 =
        // 500, so the text ends at 800.
        return width - textWidth - 0.2 * width;
    case 3:
        // Numbers take code 2's place and words code 1's.
        return cellOffset(numeric() ? 2 : 1, text, width, textWidth);
    case 4:
        // Numbers and "---" are centered; words start at the column's edge.
        return numeric() || text.contains(QLatin1String("---"))
                   ? cellOffset(1, text, width, textWidth)
                   : 0;
    default:
        return 0;
    }
}

// A request of a trend that has a graph: its graph and summary block can be printed.
bool ofGraphedTrend(const PrintRequest &request) {
    const std::optional<LogType> kind = request.logType();
    return kind && HasTrendGraph(*kind);
}

} // namespace

QString PrintKindText(const PrintedData &dataType, bool sampledAsInterval) {
    // Checked before the LogType case; the empty variant falls through to an empty text, so the
    // title stands alone.
    if (std::holds_alternative<LastCalibrationList>(dataType))
        return QStringLiteral("  (Last Calibration)");
    const LogType *type = std::get_if<LogType>(&dataType);
    if (!type)
        return {};
    switch (*type) {
    case LogType::IntervalTrend:
        return QStringLiteral("  (Interval Trend)");
    case LogType::AlarmTrend:
        // An alarm trend recorded in interval sampling is titled as an interval trend.
        return sampledAsInterval ? QStringLiteral("  (Interval Trend)")
                                 : QStringLiteral("  (Alarm Trend)");
    case LogType::CalibrationHistory:
        return QStringLiteral("  (Calibration History)");
    case LogType::AlarmEvents:
        return QStringLiteral("  (Alarm Event)");
    case LogType::TroubleEvents:
        return QStringLiteral("  (Trouble Event)");
    case LogType::PowerEvents:
        return QStringLiteral("  (Power Event)");
    case LogType::BarHoleTrend:
        return QStringLiteral("  (Bar Hole)");
    case LogType::BumpTest:
        return QStringLiteral("  (Bump Test)");
    case LogType::Snapshot:
        return QStringLiteral("  (Snap Shot)");
    case LogType::SensorChange:
        return QStringLiteral("  (Sensor History)");
    }
    return {};
}

frmPrint::frmPrint(StoreContext store, PrintLook look)
    : m_store(std::move(store)), m_look(std::move(look)), m_graph(std::make_unique<uclVtmGraph>()) {
}

frmPrint::~frmPrint() = default;

PrintOutcome frmPrint::GoPrinter(const PrintRequest &request) {
    // Set first: RequireWritableLog, SetPrintGraph and the page printers all read m_request.
    setRequest(request);
    const QStringList printers = PrinterList();
    // The printer current before the job: the last entry of its name.
    const qsizetype saved = printers.lastIndexOf(CurrentPrinter());
    const auto restorePrinter = [&] {
        if (saved >= 0)
            SetCurrentPrinter(printers[saved]);
    };
    // simplified() folds the kind text's two leading blanks into one, so "TQ-6200 Data Logger
    // (Alarm Trend)" names the document "TQ-6200 Data Logger (Alarm Trend)".
    const QString document = (kTitle + PrintKindText(m_request.DataType, false)).simplified();
    std::unique_ptr<PrintSurface> target;
    try {
        // Runs before the printer choice, so a log that cannot be printed whole fails without
        // asking for a printer.
        RequireWritableLog(m_request.logType(), m_request.IntervalData, m_request.AlarmData,
                           m_request.SnapData);
        // Filled before any surface is opened, so a failing fill reaches the catch with nothing to
        // abort.
        if (m_request.PrintType && ofGraphedTrend(m_request))
            SetPrintGraph();
        const int chosen =
            CurrentPrinterSystem().ChoosePrinter(printers, int(saved), m_look.DisplayFont);
        // The current printer has not been changed yet, so there is nothing to restore.
        if (chosen < 0 || chosen >= printers.size())
            return PrintOutcome::NoPrinter;
        SetCurrentPrinter(printers[chosen]);
        QString pdfFile;
        // The last entry of the list is taken as the PDF file.
        if (chosen == printers.size() - 1) {
            pdfFile = choosePdfFile(m_store.AppFolder);
            if (pdfFile.isEmpty()) {
                // Needed because the choice was already made current above.
                restorePrinter();
                return PrintOutcome::NoPrinter;
            }
            target = OpenPdfFile(pdfFile, document);
        } else {
            target = CurrentPrinterSystem().OpenPrinter(printers[chosen], document);
        }
        PrintPages(*target);
        target->EndDoc();
        // Remembered only after EndDoc succeeded, so the next job does not propose a file whose
        // writing failed.
        if (!pdfFile.isEmpty())
            SetLastPdfFile(pdfFile);
    } catch (const std::exception &error) {
        // Null when the failure came before a surface was opened.
        if (target)
            target->Abort();
        restorePrinter();
        ShowMessage({30102, LoadMessage(30102, {ToldFailure(error, 30029, m_store.AppFolder)}),
                     LoadMessage(5161), BoxIcon::Critical});
        return PrintOutcome::Failed;
    }
    restorePrinter();
    return PrintOutcome::Printed;
}

void frmPrint::PrintPages(PrintSurface &target) {
    PrintTitle(target);
    if (m_request.PrintType) {
        // A graph printout carries the log header only for kinds that have a trend graph.
        if (ofGraphedTrend(m_request))
            PrintLogHeader(target);
        PrintGraph(target);
        return;
    }
    if (std::holds_alternative<LastCalibrationList>(m_request.DataType)) {
        PrintLastCal(target);
        return;
    }
    if (const std::optional<LogType> kind = m_request.logType()) {
        switch (*kind) {
        case LogType::Snapshot:
        case LogType::IntervalTrend:
        case LogType::AlarmTrend:
            PrintLogHeader(target);
            PrintDataTable(target);
            return;
        // A bar-hole trend prints its header and no table.
        case LogType::BarHoleTrend:
            PrintLogHeader(target);
            return;
        case LogType::CalibrationHistory:
        case LogType::BumpTest:
            PrintCalHistory(target);
            return;
        default:
            break;
        }
    }
    // The event lists; a request that names no log prints their blank opening alone.
    PrintEventLog(target);
}

void frmPrint::PrintTitle(PrintSurface &target) {
    const double width = target.ScaleWidth();
    target.SetForeColor(0);
    target.SetFont(QApplication::font().family(), 12, true);
    // A 2 % margin plus 10 twips from the left and top edges.
    target.CurrentX = 0.02 * width + 10;
    target.CurrentY = 0.02 * target.ScaleHeight() + 10;
    const double top = target.CurrentY;
    // Only a loaded alarm trend can switch the title to the interval wording.
    const bool sampledAsInterval =
        m_request.AlarmData && m_request.AlarmData->header().SampledAsInterval();
    target.Print(kTitle + PrintKindText(m_request.DataType, sampledAsInterval));
    target.SetFontSize(9);
    const QString now = Now().generalDate();
    // The date and time end 300 twips short of the right edge, on the title's line.
    target.CurrentX = width - target.TextWidth(now) - 300;
    target.CurrentY = top;
    target.PrintLine(now);
    // Leaves the font at 9 points and not bold for the rows that follow.
    target.SetFontBold(false);
}

void frmPrint::PrintRow(PrintSurface &target, const QStringList &cells) {
    // Checked before anything is printed, so a row that is too long prints no part of itself.
    if (cells.size() > kColumns)
        throw TqError(ErrorKind::SubscriptOutOfRange,
                      QStringLiteral("A printed row holds at most %1 cells").arg(kColumns));
    const double rowHeight = double(float(1.1 * target.TextHeight(QStringLiteral("W"))));
    // The least room between one cell's text and the next one's, so they never read as one.
    const double gap = target.TextWidth(QStringLiteral(" "));
    const double y = target.CurrentY;
    for (int i = 0; i < cells.size(); ++i) {
        const qint16 code = ColumnAlign[std::size_t(i)];
        const double edge = ColumnX[std::size_t(i)];
        double x = edge;
        // Codes 1 to 4 need the next column's edge to measure the column's width; code 0 and any
        // other code start at the edge.
        if (code >= 1 && code <= 4) {
            if (i + 1 >= kColumns)
                throw TqError(ErrorKind::SubscriptOutOfRange,
                              QStringLiteral("The last printed column can only start at its edge"));
            const double width = ColumnX[std::size_t(i) + 1] - x;
            x += cellOffset(code, cells[i], width, target.TextWidth(cells[i]));
        }
        if (cells[i].isEmpty())
            continue;
        // The cell's room runs over empty neighbors to the column of the next text, a gap
        // short of it, or to the page's edge. A text wider than its place is moved back
        // to its column's edge, then narrowed: centered dates and event words, or two date
        // columns side by side, never run into each other.
        qsizetype next = i + 1;
        while (next < cells.size() && cells[next].isEmpty())
            ++next;
        // With no later text the room runs to the page's right edge.
        const double end = next < cells.size()
                               ? std::min(ColumnX[std::size_t(next)], target.ScaleWidth()) - gap
                               : target.ScaleWidth();
        const double width = target.TextWidth(cells[i]);
        // Pulled back to fit, but never left of the column's edge. With edge 1000, x 1350 and end
        // 1940, a text 800 wide starts at 1140; a text 1200 wide starts at 1000 and is narrowed to
        // 940.
        x = std::max(std::min(x, end - width), edge);
        target.CurrentX = x;
        target.CurrentY = y;
        // At least 1 twip, even when the room is used up.
        target.Print(cells[i], std::max(end - x, 1.0));
    }
    // The next row starts one row height below this row's top, whatever the cells printed.
    target.CurrentY = y + rowHeight;
}

void frmPrint::Rule(PrintSurface &target, int penWidth) {
    const double y = target.CurrentY + 30;
    target.SetDrawWidth(penWidth);
    target.CurrentX = 0;
    target.Line(0, y, target.ScaleWidth(), y);
    // The pen goes back to 1, so a thick rule never widens later lines.
    target.SetDrawWidth(1);
}

bool frmPrint::BreakPage(PrintSurface &target, bool moreRows) {
    // A page starts only when more rows follow and the position is past 95 % of the height.
    if (!moreRows || !(target.CurrentY > 0.95 * target.ScaleHeight()))
        return false;
    target.NewPage();
    PrintTitle(target);
    // Measured on the width, not the height, as the header states.
    target.CurrentY = 0.1 * target.ScaleWidth();
    return true;
}

void frmPrint::SetColumns(PrintSurface &target, std::initializer_list<double> fractions) {
    std::size_t i = 0;
    // Only as many edges as fractions are set; the remaining columns keep their earlier values.
    for (double fraction : fractions)
        ColumnX[i++] = fraction * target.ScaleWidth();
}

void frmPrint::SetAlign(qint16 code) {
    // Every column gets the same code; a caller sets single columns in ColumnAlign after this.
    ColumnAlign.fill(code);
}

} // namespace tq
