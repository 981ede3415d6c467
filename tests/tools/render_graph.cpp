// Developer aid: fills the trend graph as the hosts do from a fixture trend, writes the
// screen as a PNG and a printed page as a PDF, and prints the layout state.
//
//   render_graph alarm|interval [--size 640x400] [--zoom Z] [--cursor left|right]
//                [--png FILE] [--pdf FILE] [--page-png FILE]
// The page PNG is the printed page drawn at 150 dpi, to look at without a PDF viewer.
#include "graph/uclVtmGraph.h"
#include "graph_fixture.h"
#include "import/termination_signals.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace {

using tq::uclVtmGraph;

// Writes each value as prefix, name, '=' and value on a line of its own. The series block repeats
// for each index below SampleDataCount, so two series give MinY(0) to MarkerY(0), then MinY(1) to
// MarkerY(1), before CommonMarkerY.
void printState(QTextStream &out, const QString &prefix, const uclVtmGraph &g) {
    const auto line = [&](const QString &name, double value) {
        out << prefix << name << '=' << value << '\n';
    };
    line(QStringLiteral("PlotLeft"), g.PlotLeft());
    line(QStringLiteral("PlotTop"), g.PlotTop());
    line(QStringLiteral("PlotWidth"), g.PlotWidth());
    line(QStringLiteral("PlotHeight"), g.PlotHeight());
    line(QStringLiteral("XScale"), g.XScale());
    line(QStringLiteral("PosXStp"), g.PosXStp());
    line(QStringLiteral("MinX"), g.MinX());
    line(QStringLiteral("MaxX"), g.MaxX());
    line(QStringLiteral("Zoom"), g.Zoom());
    line(QStringLiteral("SampleCount"), g.SampleCount());
    line(QStringLiteral("CursorIndex"), g.CursorIndex());
    line(QStringLiteral("LabelOffset"), g.LabelOffset());
    for (int s = 0; s < g.SampleDataCount(); ++s) {
        const QString n = QStringLiteral("(%1)").arg(s);
        line(QStringLiteral("MinY") + n, g.MinY(qint16(s)));
        line(QStringLiteral("MaxY") + n, g.MaxY(qint16(s)));
        line(QStringLiteral("PosYStp") + n, g.PosYStp(qint16(s)));
        line(QStringLiteral("MarkerY") + n, g.events(s).MarkerY);
    }
    line(QStringLiteral("CommonMarkerY"), g.commonEvents().MarkerY);
}

// Draws the graph on a page as the print form does: its drawing area fixed fractions of
// the printable page.
void printPage(uclVtmGraph &graph, QPainter &painter) {
    // The drawing box is set in twips from the surface size. A page 16000 twips wide and 11000
    // high puts the graph 800 from the left and 1100 from the top, spanning 14400 by 8800, with
    // equal margins on opposite sides.
    const QSizeF page = tq::SurfaceSizeTwips(painter.device());
    graph.SetDrawLeft = float(page.width() * 0.05);
    graph.SetDrawTop = float(page.height() * 0.1);
    graph.SetDrawWidth = float(page.width() * 0.9);
    graph.SetDrawHeight = float(page.height() * 0.8);
    // The painter is handed to the graph only around this Refresh and taken back after, so the
    // graph keeps no pointer to a painter that the caller ends or destroys.
    graph.setDrawObj(&painter, true);
    graph.Refresh();
    graph.setDrawObj(nullptr, false);
}

int usage() {
    std::fputs("usage: render_graph alarm|interval [--size WxH] [--zoom Z] "
               "[--cursor left|right] [--png FILE] [--pdf FILE] [--page-png FILE]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    tq::IgnoreFileSizeSignal();
    // Offscreen is chosen only when no platform is set, so a developer can still name one in
    // QT_QPA_PLATFORM to draw on a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() ||
        (args[0] != QLatin1String("alarm") && args[0] != QLatin1String("interval")))
        return usage();
    const bool alarm = args.takeFirst() == QLatin1String("alarm");
    QSize size(640, 400);
    int zoom = 1;
    QString cursor, png, pdf, pagePng;
    // Options come in pairs. A lone trailing word leaves args non-empty and ends in the usage text
    // below, as does any unknown option.
    while (args.size() >= 2) {
        const QString option = args.takeFirst();
        const QString value = args.takeFirst();
        if (option == QLatin1String("--size")) {
            const QStringList wh = value.split(QLatin1Char('x'));
            if (wh.size() != 2)
                return usage();
            // "800x500" gives a widget 800 wide and 500 high; a value with no 'x' or with more
            // than one is refused above.
            size = QSize(wh[0].toInt(), wh[1].toInt());
        } else if (option == QLatin1String("--zoom")) {
            zoom = value.toInt();
        } else if (option == QLatin1String("--cursor")) {
            cursor = value;
        } else if (option == QLatin1String("--png")) {
            png = value;
        } else if (option == QLatin1String("--pdf")) {
            pdf = value;
        } else if (option == QLatin1String("--page-png")) {
            pagePng = value;
        } else {
            return usage();
        }
    }
    if (!args.isEmpty())
        return usage();

    uclVtmGraph graph;
    graph.setFont(QFont(QStringLiteral("Noto Sans CJK JP"), 9));
    graph.setBackColor(15790320);
    graph.setCursorColor(16728128);
    graph.resize(size);
    graph.show();
    tq::test::FillGraph(graph, alarm ? tq::test::AlarmTrend() : tq::test::IntervalTrend(16361, 1));
    // The zoom is applied after the fill and followed by a Refresh, so the state printed below
    // describes the zoomed layout.
    graph.setZoom(qint16(zoom));
    graph.Refresh();
    if (!cursor.isEmpty()) {
        // A quarter or three quarters into the window.
        const float at = cursor == QLatin1String("left") ? 0.25f : 0.75f;
        // For a window from MinX 0 to MaxX 400, left asks FindSampleIndex for x = 100 and right
        // asks for x = 300. The returned index becomes the cursor, and the second Refresh lays the
        // graph out with it.
        graph.setCursorIndex(
            float(graph.FindSampleIndex(graph.MinX() + (graph.MaxX() - graph.MinX()) * at)));
        graph.Refresh();
    }

    QTextStream out(stdout);
    printState(out, QString(), graph);
    // A PNG that cannot be saved ends the run with 1 before the PDF or the page image is made.
    if (!png.isEmpty() && !graph.grab().save(png))
        return 1;
    if (!pdf.isEmpty()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageOrientation(QPageLayout::Landscape);
        QPainter painter(&printer);
        printPage(graph, painter);
        // Printed again because printPage left the graph with the page's drawing box; the "page."
        // prefix keeps these keys apart from the screen values.
        printState(out, QStringLiteral("page."), graph);
    }
    if (!pagePng.isEmpty()) {
        // An A4 landscape page at 150 dpi.
        QImage page(1754, 1240, QImage::Format_RGB32);
        // 150 dots per inch is 150 / 0.0254, about 5906 dots per meter. At that density, 1754 by
        // 1240 pixels is about 297 by 210 mm.
        page.setDotsPerMeterX(5906);
        page.setDotsPerMeterY(5906);
        page.fill(Qt::white);
        QPainter painter(&page);
        printPage(graph, painter);
        painter.end();
        if (!page.save(pagePng))
            return 1;
    }
    return 0;
}
