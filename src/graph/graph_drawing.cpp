/*
 * Paints the trend graph of a GraphModel onto a QPainter in twips, the unit the model's layout
 * works in, and converts the graph's color integers to and from QColor. DrawGraph builds a
 * GraphPainter for one paint. Its constructor measures the surface in twips and picks the
 * twips-to-device scale. run() then scales the painter, has the model compute its layout, and
 * draws the frame and labels, the series curves, and the event marks with their flag texts.
 * print() and the drawing steps share a current text position, fore color and pen width, and run()
 * returns that final position. On the control's own picture, curves and marks are drawn directly
 * in device pixels, and CurveBuilder thins dense curves.
 */
#include "graph/graph_drawing.h"

#include "core/date.h"
#include "core/gas_format.h"
#include "graph/mark_text_places.h"
#include "widgets/twips.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygonF>
#include <QStaticText>

#include <cmath>
#include <vector>

namespace tq {

namespace {

// Used with a device's logical dpi to get the twips-to-device scale, e.g. 96 dpi gives 96/1440,
// about 0.067 device pixels per twip.
constexpr double kTwipsPerInch = 1440.0;
// Mark size in twips passed to TrianglePoints: a half base of 0.83×50 = 41.5 and a height of
// 2.2×50 = 110.
constexpr float kMarkSize = 50;
// Vertical twips between the mark rows of successive series; with drawEvents' row formula, upper
// slot 0 sits 300 and slot 1 450 twips below the plot top.
constexpr float kMarkRowDistance = 300;
// Color integer passed for every common-event mark in place of a series color.
constexpr qint32 kCommonMarkColor = 1;

// std::nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2, 3.5 gives 4.
int roundEven(double value) {
    return int(std::nearbyint(value));
}

// A pixel-sized font reports pointSizeF ≤ 0, so its pixels are turned into twips through the
// screen and divided by 20 twips per point, e.g. 16 px at 15 twips per pixel gives 12 points.
double pointSize(const QFont &font) {
    if (font.pointSizeF() > 0)
        return font.pointSizeF();
    // A font sized in pixels: screen pixels.
    return font.pixelSize() * TwipsPerPixelY() / 20.0;
}

// The pixel size is set to the size in twips (20 per point), so metrics taken under the painter's
// twips scale come out in twips; 9 points gives 180, and the floor of 1 keeps tiny sizes valid.
QFont twipsFont(const QFont &font, double points) {
    QFont f = font;
    f.setPixelSize(std::max(1, roundEven(points * 20.0)));
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Collects one series' curve as polylines and dots. On the screen only the first, the
// lowest, the highest and the last point of each pixel column are kept: the pixels drawn
// are those of the whole curve, at a fraction of the points.
class CurveBuilder {
public:
    // With thin false every point goes into the line unchanged except exact repeats; with thin
    // true add() reduces each pixel column to at most four points.
    explicit CurveBuilder(bool thin) : m_thin(thin) {}

    // The current polyline is finished first, so a gap separates it from the one started here.
    void moveTo(QPointF p) {
        endLine();
        add(p);
    }
    void lineTo(QPointF p) { add(p); }
    // In thin mode a dot on the same pixel as the previous dot is dropped, since it would paint
    // nothing new.
    void dot(QPointF p) {
        endLine();
        if (m_thin && !m_dots.isEmpty() && pixelOf(m_dots.last()) == pixelOf(p))
            return;
        m_dots.append(p);
    }
    // The open column is flushed first so its points reach the line; a one-point line cannot be
    // drawn as a polyline and is kept as a dot instead.
    void endLine() {
        flushColumn();
        if (m_line.size() > 1)
            m_lines.push_back(m_line);
        else if (m_line.size() == 1)
            m_dots.append(m_line.first());
        m_line.clear();
    }
    // Uses whatever pen the painter holds, so the caller sets the series pen before calling this.
    void draw(QPainter &painter) {
        endLine();
        for (const QPolygonF &line : m_lines)
            painter.drawPolyline(line);
        if (!m_dots.isEmpty())
            painter.drawPoints(m_dots);
    }

private:
    static QPoint pixelOf(QPointF p) { return {int(std::floor(p.x())), int(std::floor(p.y()))}; }
    // Dropping a point equal to the previous one lets a column whose first, extreme and last
    // points coincide add fewer than four.
    void append(QPointF p) {
        if (m_line.isEmpty() || m_line.last() != p)
            m_line.append(p);
    }
    // A point in a new column flushes the previous column and becomes first, low, high and last of
    // the new one; later points in the same column only update the extremes and the last, with
    // m_seq counting their order.
    void add(QPointF p) {
        if (!m_thin) {
            append(p);
            return;
        }
        const int column = int(std::floor(p.x()));
        if (!m_columnOpen || column != m_column) {
            flushColumn();
            m_columnOpen = true;
            m_column = column;
            m_first = m_low = m_high = m_last = p;
            m_lowSeq = m_highSeq = m_seq = 0;
            return;
        }
        ++m_seq;
        if (p.y() < m_low.y()) {
            m_low = p;
            m_lowSeq = m_seq;
        }
        if (p.y() > m_high.y()) {
            m_high = p;
            m_highSeq = m_seq;
        }
        m_last = p;
    }
    void flushColumn() {
        if (!m_columnOpen)
            return;
        m_columnOpen = false;
        append(m_first);
        // The extremes are emitted in the order they occurred, so the polyline passes them as the
        // curve did: a high at seq 1 and a low at seq 3 give first, high, low, last.
        append(m_lowSeq <= m_highSeq ? m_low : m_high);
        append(m_lowSeq <= m_highSeq ? m_high : m_low);
        append(m_last);
    }

    bool m_thin;
    // Finished polylines, in the order they were completed.
    std::vector<QPolygonF> m_lines;
    QPolygonF m_line;
    QPolygonF m_dots;
    bool m_columnOpen = false;
    int m_column = 0;
    QPointF m_first, m_low, m_high, m_last;
    // Positions of the low and high points within the open column, counted from 0 at its first
    // point.
    int m_lowSeq = 0, m_highSeq = 0, m_seq = 0;
};

// One paint of the graph: the drawing object's state (fore color, pen width, current
// position, font) as the layout, scales, curves and marks use it.
class GraphPainter {
public:
    // Members initialise in declaration order, so m_points precedes m_font, which precedes
    // m_measure, and the default initialiser of m_ascent reads the already built m_measure.
    GraphPainter(GraphModel &model, const GraphSurface &surface, const QFont &font)
        : m(model), s(surface), p(*surface.painter), m_points(pointSize(font)),
          m_font(twipsFont(font, m_points)), m_measure(m_font, p.device()),
          m_tppx(float(TwipsPerPixelX())), m_tppy(float(TwipsPerPixelY())) {
        // The picture's pixels are screen pixels.
        const QSizeF size =
            s.picture ? QSizeF(p.device()->width() * m_tppx, p.device()->height() * m_tppy)
                      : SurfaceSizeTwips(p.device());
        m_scaleWidth = float(size.width());
        m_scaleHeight = float(size.height());
        // Twips-to-device factors: on the picture the inverse of screen twips per pixel (15 gives
        // 1/15), elsewhere logical dpi over 1440 (600 dpi gives about 0.417).
        if (s.picture) {
            m_sx = 1.0 / m_tppx;
            m_sy = 1.0 / m_tppy;
        } else {
            m_sx = p.device()->logicalDpiX() / kTwipsPerInch;
            m_sy = p.device()->logicalDpiY() / kTwipsPerInch;
        }
    }

    // Everything runs between save and restore, so the caller's painter state comes back. The
    // layout is computed with the twips measure before any drawing. With a zero x scale only the
    // layout runs. Shape antialiasing is off on the picture only.
    GraphPenPosition run() {
        p.save();
        p.scale(m_sx, m_sy);
        p.setRenderHint(QPainter::Antialiasing, !s.picture);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setBrush(Qt::NoBrush);
        p.setFont(m_font);
        m.CalcLayout(m_measure, {s.picture, m_scaleWidth, m_scaleHeight});
        if (m.XScale() > 0) {
            drawScale();
            drawSamples();
            drawEvents();
        }
        p.restore();
        return {m_cx, m_cy};
    }

private:
    // A pen of a width in screen pixels: device pixels on the picture, twips elsewhere.
    QPen pen(const QColor &color, float screenPixels, Qt::PenStyle style = Qt::SolidLine) const {
        QPen result(color);
        result.setStyle(style);
        // On the picture the pen is cosmetic, so its width stays in device pixels under any
        // transform; elsewhere pixels become twips through the screen, e.g. 2 pixels at 15 twips
        // per pixel is 30. Widths below 1 count as 1.
        if (s.picture) {
            result.setCosmetic(true);
            result.setWidthF(std::max(1.0f, screenPixels));
        } else {
            result.setWidthF(std::max(1.0f, screenPixels) * m_tppx);
            result.setCapStyle(Qt::RoundCap);
            result.setJoinStyle(Qt::RoundJoin);
        }
        return result;
    }
    // Takes the width from m_drawWidth, which drawScale and drawSamples set before drawing.
    void line(QPointF a, QPointF b, qint32 color, Qt::PenStyle style = Qt::SolidLine) {
        p.setPen(pen(GraphColor(color), m_drawWidth, style));
        p.drawLine(a, b);
    }
    // Widths are cached per text for the current font only; setFont clears the cache because a
    // width taken in another font would not match.
    float textWidth(const QString &text) {
        auto it = m_widths.constFind(text);
        if (it == m_widths.constEnd())
            it = m_widths.insert(text, m_measure.TextWidth(text));
        return *it;
    }
    // Prints at the current position in the fore color; the position moves to the start
    // of the next line.
    // Pen and brush changes cost the raster engine; the marks repeat the same ones.
    void usePen(const QPen &wanted) {
        if (p.pen() != wanted)
            p.setPen(wanted);
    }
    void useBrush(const QBrush &wanted) {
        if (p.brush() != wanted)
            p.setBrush(wanted);
    }
    // In device space the position is converted to device pixels and the prepared text drawn by
    // its top-left; drawText takes a baseline, so the ascent is added. Afterwards x returns to 0
    // and y drops one line height.
    void print(const QString &text) {
        if (p.pen().color() != GraphColor(m_fore))
            p.setPen(GraphColor(m_fore));
        if (m_deviceSpace)
            p.drawStaticText(QPointF(m_cx * m_sx, m_cy * m_sy), staticText(text));
        else
            p.drawText(QPointF(m_cx, m_cy + m_ascent), text);
        m_cx = 0;
        m_cy += m_measure.TextHeight(text);
    }
    // A text laid out once per paint, drawn in device pixels (the picture's marks).
    const QStaticText &staticText(const QString &text) {
        // Each text is laid out once and reused until leaveDeviceSpace clears the cache; the
        // identity transform matches the reset transform of device space.
        auto it = m_staticTexts.find(text);
        if (it == m_staticTexts.end()) {
            QStaticText laidOut(text);
            laidOut.setTextFormat(Qt::PlainText);
            laidOut.prepare(QTransform(), p.font());
            it = m_staticTexts.insert(text, laidOut);
        }
        return *it;
    }
    // The picture's many marks are drawn in device pixels, without the twips scale: the
    // same corners, the text in the same font at the device's size.
    void enterDeviceSpace(const QFont &twips, double points) {
        // Only the picture enters device space. The font gets its point size back, so it is sized
        // for the device rather than by the twips pixel size. This save() pairs with the restore()
        // in leaveDeviceSpace.
        if (!s.picture)
            return;
        p.save();
        p.resetTransform();
        QFont device = twips;
        device.setPointSizeF(points);
        p.setFont(device);
        m_deviceSpace = true;
    }
    void leaveDeviceSpace() {
        if (!m_deviceSpace)
            return;
        // Brings back the transform and font saved on entry; the static texts were laid out in the
        // device font, so they are dropped.
        p.restore();
        m_deviceSpace = false;
        m_staticTexts.clear();
    }
    // A font change also refreshes the measure, the ascent print uses, and the width cache, so
    // measurements keep matching what is drawn.
    void setFont(const QFont &font) {
        p.setFont(font);
        m_measure = TwipsTextMeasure(font, p.device());
        m_ascent = m_measure.Ascent();
        m_widths.clear();
    }

    void drawScale();
    void drawTimeLabels(float top, float height, qint32 grid);
    void drawYLabels();
    void drawSamples();
    void drawEvents();
    void drawMark(float x, float y, qint16 dir, qint32 color);

    GraphModel &m;
    const GraphSurface &s;
    QPainter &p;
    // Font size in points, the base for the smaller name and flag fonts.
    double m_points;
    QFont m_font;
    TwipsTextMeasure m_measure;
    float m_ascent = m_measure.Ascent();
    QHash<QString, float> m_widths;
    QHash<QString, QStaticText> m_staticTexts;
    // True between enterDeviceSpace and leaveDeviceSpace; print then converts positions to device
    // pixels.
    bool m_deviceSpace = false;
    // Screen twips per pixel, used to express widths and small offsets in screen pixels.
    float m_tppx;
    float m_tppy;
    double m_sx = 1;
    double m_sy = 1;
    float m_scaleWidth = 0;
    float m_scaleHeight = 0;
    // Color integer print draws in; drawScale, drawYLabels and drawMark set it.
    qint32 m_fore = 0;
    float m_drawWidth = 1;
    // Current text position in twips; print advances it and run returns it.
    float m_cx = 0;
    float m_cy = 0;
};

void GraphPainter::drawScale() {
    const float l = m.PlotLeft(), t = m.PlotTop(), w = m.PlotWidth(), h = m.PlotHeight();
    // The grid is blended against the background: a printer counts as white, otherwise the
    // background is packed with red in the low byte, the layout GraphColor reads.
    const qint32 background =
        s.printer ? 0xFFFFFF
                  : (s.background.red() | s.background.green() << 8 | s.background.blue() << 16);
    m_drawWidth = m.ScaleLineWidth;
    p.setPen(pen(GraphColor(m.ScaleColor), m_drawWidth));
    p.drawRect(QRectF(l, t, w, h));
    m_fore = m.ScaleColor;

    const float digitsHeight = m_measure.TextHeight(QStringLiteral("8888"));
    // Titles are centred on the whole surface width, not the plot, one and a half digit heights
    // above the plot top or below its bottom.
    const auto title = [&](const QString &text, float y) {
        if (text.isEmpty())
            return;
        m_cx = (m_scaleWidth - m_measure.TextWidth(text)) / 2;
        m_cy = y;
        print(text);
    };
    title(m.TitleTop, t - 1.5f * digitsHeight);
    title(m.TitleBottom, t + h + 1.5f * digitsHeight);

    // The grid lies 80% of the way from the fore color to the background: black on white gives
    // components of 0.8×255 = 204.
    const qint32 grid = BlendColor(background, m_fore, 0.8f);
    drawTimeLabels(t, h, grid);

    // Nine lines split the plot into tenths at y = t + h·v/10, each with a 4-pixel tick outside
    // both sides of the frame and a dashed grid line across.
    for (int v = 1; v <= 9; ++v) {
        const float y = h / 10 * float(v) + t;
        line({l - 4 * m_tppx, y}, {l, y}, m_fore);
        line({l + w + 4 * m_tppx, y}, {l + w, y}, m_fore);
        line({l, y}, {l + w, y}, grid, Qt::DashDotDotLine);
    }
    drawYLabels();
}

void GraphPainter::drawTimeLabels(float t, float h, qint32 grid) {
    const int n = m.usedSamples();
    const float minX = m.MinX(), maxX = m.MaxX();
    // One label every step samples, step being samples in use over the number of x steps in the
    // zoomed range: 600 samples over 10 steps label every 60th sample.
    const int count = roundEven((maxX - minX) / (m.PosXStp() / float(m.Zoom())));
    int step = count == 0 ? 0 : roundEven(double(n) / count);
    // No steps, or a step rounding to 0, labels every sample, so the loop always advances.
    if (step <= 0)
        step = 1;
    // A label at either end of the axis is moved inward rather than cut off at the edge
    // of the drawing area.
    const float areaLeft = s.picture ? 0 : m.SetDrawLeft;
    const float areaRight = s.picture ? m_scaleWidth : m.SetDrawLeft + m.SetDrawWidth;
    float end = 0;
    for (int u = 0; u <= n - 1; u += step) {
        const float x = float(m.ElapsedSec(u));
        if (!(minX <= x && x <= maxX))
            continue;
        const float xp = m.xPos(x);
        const QString text = Date(m.valueX(qint16(u))).format(kGraphQtFormatX);
        const float w = textWidth(text);
        // The label is centred on its tick but clamped between the area's left edge and its right
        // edge less one pixel: width 600 at xp 100 with the edge at 0 starts at 0.
        const float start = std::max(areaLeft, std::min(xp - w / 2, areaRight - w - m_tppx));
        // A label starting before the previous label's end is skipped along with its tick.
        if (!(end < start))
            continue;
        line({xp, t + h}, {xp, t + h + 40}, m_fore);
        m_cx = start;
        m_cy = t + h + 80;
        print(text);
        // The next label must start past this one's start plus 1.0625 of its width (w/2 +
        // 1.125·w/2).
        end = start + w / 2 + 1.125f * w / 2;
        // No grid line at either end of the range, which falls on the frame's sides.
        if (x != minX && x != maxX)
            line({xp, t}, {xp, t + h}, grid, Qt::DashDotDotLine);
    }
}

void GraphPainter::drawYLabels() {
    // Each visible series gets a column 530 twips wide, the first with its right edge at 650
    // twips, the next at 1180; names and values are right-aligned to it.
    float k = 120;
    const float halfDigits = m_measure.TextHeight(QStringLiteral("00000")) / 2;
    for (int slot = 0; slot < m.SampleDataCount(); ++slot) {
        const GraphSeries &series = m.series(slot);
        if (!series.Visible)
            continue;
        const int labels =
            series.PosYStp == 0 ? 0 : roundEven((series.MaxY - series.MinY) / series.PosYStp);
        m_fore = series.Color;
        // A long name stays on the drawing object rather than losing its first letters.
        const bool small = series.Name.size() > 3;
        // Names longer than three characters print at two thirds of the point size; the full font
        // returns before the values are measured.
        if (small)
            setFont(twipsFont(m_font, m_points / 3 * 2));
        m_cx = std::max(0.0f, k + 530 - m_measure.TextWidth(series.Name));
        m_cy = m.SetDrawTop + 2 * m_tppy;
        print(series.Name);
        if (small)
            setFont(m_font);
        for (int j = 0; j <= labels; ++j) {
            const float v = float(j) * series.PosYStp + series.MinY;
            const QString text = FormatNumber(v, series.FormatY);
            m_cx = k + 530 - textWidth(text);
            // Values are vertically centred on their y by half a line height.
            m_cy = m.yPos(v, qint16(slot)) - halfDigits;
            print(text);
        }
        k += 530;
    }
}

void GraphPainter::drawSamples() {
    m_drawWidth = m.DrawLineWidth;
    const float minX = m.MinX(), maxX = m.MaxX();
    const float bottom = m.PlotTop() + m.PlotHeight();
    // On the picture the transform is reset and each point is scaled to device pixels here, so
    // CurveBuilder thins by device-pixel column.
    const double sx = s.picture ? m_sx : 1.0;
    const double sy = s.picture ? m_sy : 1.0;
    if (s.picture) {
        p.save();
        p.resetTransform();
    }
    for (int slot = 0; slot < m.SampleDataCount(); ++slot) {
        const GraphSeries &series = m.series(slot);
        if (!series.Visible || series.LastIndex <= 0)
            continue;
        // x comes from elapsed seconds; y rises from the plot bottom by the series' own MinY and
        // YScale.
        const auto at = [&](int sample, float value) {
            const float x = m.xPos(float(m.ElapsedSec(sample)));
            const float y = bottom - (value - series.MinY) * series.YScale;
            return QPointF(x * sx, y * sy);
        };
        CurveBuilder curve(s.picture && s.thin);
        bool open = false;
        // samplesWithin gives a half-open index range; each step draws the segment from j to j+1,
        // so it also reads value j+1.
        const auto [first, end] = m.samplesWithin(series.LastIndex - 1, minX, maxX);
        for (int j = first; j < end; ++j) {
            const float x = float(m.ElapsedSec(j));
            // A sample outside the window, including one exactly at maxX, ends the line, so curve
            // pieces on either side of the window are never joined.
            if (!(minX <= x && x < maxX)) {
                curve.endLine();
                open = false;
                continue;
            }
            const float v = series.Values[std::size_t(j)];
            const float next = series.Values[std::size_t(j) + 1];
            // A missing next value leaves j as a lone dot; a missing current value draws a flat
            // segment at the next value from j to j+1; otherwise the line continues, opening at j
            // only after a break.
            if (IsMissingSample(next)) {
                curve.dot(at(j, v));
                open = false;
            } else if (IsMissingSample(v)) {
                curve.moveTo(at(j, next));
                curve.lineTo(at(j + 1, next));
                open = true;
            } else {
                if (!open)
                    curve.moveTo(at(j, v));
                curve.lineTo(at(j + 1, next));
                open = true;
            }
        }
        p.setPen(pen(GraphColor(series.Color), m_drawWidth));
        curve.draw(p);
    }
    if (s.picture)
        p.restore();
}

void GraphPainter::drawMark(float x, float y, qint16 dir, qint32 color) {
    // On the screen the corners are device pixels; on paper twips, drawn through the same
    // scale as everything else so that a mark sits on its text.
    const int dx = s.picture ? roundEven(m_tppx) : 1;
    const int dy = s.picture ? roundEven(m_tppy) : 1;
    const std::array<QPoint, 3> corners = TrianglePoints(x, y, dir, kMarkSize, dx, dy);
    m_fore = color;
    // print also uses m_fore, so a flag text follows in its mark's color.
    usePen(pen(GraphColor(color), m.DrawLineWidth));
    useBrush(GraphColor(color));
    // Outside device space on the picture the transform is reset for this polygon only, because
    // its corners are already device pixels; in device space or on paper the current transform
    // fits.
    if (s.picture && !m_deviceSpace) {
        const QTransform twips = p.worldTransform();
        p.resetTransform();
        p.drawPolygon(corners.data(), 3);
        p.setTransform(twips);
    } else {
        p.drawPolygon(corners.data(), 3);
    }
}

void GraphPainter::drawEvents() {
    QFont flagFont = m_font;
    flagFont.setBold(false);
    // Flag texts use a non-bold font 3.5 points below the graph font, in twips and, on the
    // picture, in device space; font and brush are restored at the end.
    setFont(twipsFont(flagFont, m_points - 3.5));
    enterDeviceSpace(flagFont, m_points - 3.5);
    const float t = m.PlotTop(), h = m.PlotHeight();
    const float minX = m.MinX(), maxX = m.MaxX();
    const int count = m.SampleDataCount();
    // Series below half get mark rows from the plot top down, the rest from the bottom up; 5
    // series give half 2, since 2.5 rounds to even.
    const int half = roundEven(count / 2.0);
    // A flag text goes on its row's side of the mark; where an earlier text is in the way,
    // on the other side; where both are taken it is left out, its mark still drawn.
    MarkTextPlaces places(textWidth(QStringLiteral(" ")));
    // The text is centred on its mark; MarkTextPlaces gets the preferred and the alternative
    // rectangle and returns the one it grants, or null, and only its y is used.
    const auto printFlag = [&](const QString &text, float xp, float top, float otherTop) {
        const float width = textWidth(text);
        const float left = xp - width / 2;
        const float height = m_measure.TextHeight(text);
        const QRectF *place =
            places.take(QRectF(left, top, width, height), QRectF(left, otherTop, width, height));
        if (!place)
            return;
        m_cx = left;
        m_cy = float(place->y());
        print(text);
    };
    for (int slot = 0; slot < count; ++slot) {
        const SeriesEvents &events = m.events(slot);
        if (!events.EventVisible)
            continue;
        const qint32 color = m.series(slot).Color;
        const bool upper = slot < half;
        // Rows step half a row distance per slot: upper slot 0 at t+300, lower slot 2 at t+h−900,
        // slot 3 at t+h−1050.
        const float row = upper ? t + (float(slot) / 2 + 1) * kMarkRowDistance
                                : t + h - (float(slot) / 2 + 2) * kMarkRowDistance;
        for (int g = 0; g < m.usedEvents(slot); ++g) {
            const float x = float(events.Marks[std::size_t(g)].ElapsedSec);
            const QString &text = events.Flags[std::size_t(g)];
            if (!(minX <= x && x <= maxX) || text.isEmpty())
                continue;
            const float xp = m.xPos(x);
            drawMark(xp, row, 0, color);
            m.setMarkerY(slot, row);
            // Upper rows want the text 240 twips above the row, falling back to 120 below; lower
            // rows the reverse.
            printFlag(text, xp, upper ? row - 240 : row + 120, upper ? row + 120 : row - 240);
        }
    }
    const CommonEventList &common = m.commonEvents();
    if (common.EventVisible) {
        const float row = t + h - 300;
        // Common events are indexed by sample, so only samples in use, at most kGraphEvents, are
        // walked; their marks use dir 1 on one row 300 twips above the plot bottom.
        const int last = std::min(m.usedSamples(), kGraphEvents);
        for (int j = 0; j < last; ++j) {
            const float x = float(m.ElapsedSec(j));
            const QString &text = common.Flags[std::size_t(j)];
            if (!(minX <= x && x <= maxX) || text.isEmpty())
                continue;
            const float xp = m.xPos(x);
            drawMark(xp, row, 1, kCommonMarkColor);
            m.setCommonMarkerY(row);
            printFlag(text, xp, t + h - 180, row - 240);
        }
    }
    p.setBrush(Qt::NoBrush);
    leaveDeviceSpace();
    setFont(m_font);
}

} // namespace

// Red is the low byte, green the next, blue the third; higher bits are ignored.
QColor GraphColor(qint32 rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// Each 8-bit component is mixed as b + ratio·(a−b) and rounded: a 255, b 0, ratio 0.8 give 204.
qint32 BlendColor(qint32 c1, qint32 c2, float ratio) {
    qint32 result = 0;
    for (int shift : {0, 8, 16}) {
        const int a = (c1 >> shift) & 0xFF;
        const int b = (c2 >> shift) & 0xFF;
        result |= roundEven(float(a - b) * ratio + float(b)) << shift;
    }
    return result;
}

// pointDelta is added in points before conversion: 10 points with −3.5 give 6.5 points, pixel size
// 130.
QFont TwipsFont(const QFont &font, double pointDelta) {
    return twipsFont(font, pointSize(font) + pointDelta);
}

TwipsTextMeasure::TwipsTextMeasure(const QFont &twipsFont, QPaintDevice *device)
    : m_metrics(twipsFont, device) {}

float TwipsTextMeasure::TextWidth(const QString &text) const {
    return float(m_metrics.horizontalAdvance(text));
}

// Every text reports the font's line height, whatever it contains.
float TwipsTextMeasure::TextHeight(const QString &) const {
    return float(m_metrics.height());
}

float TwipsTextMeasure::Ascent() const {
    return float(m_metrics.ascent());
}

// Tip at (x, y), nudged one unit up for dir 0 and down otherwise; the base lies 2.2·size above the
// tip for dir 0 and below it otherwise, 0.83·size to each side. Coordinates are divided by dx and
// dy and rounded.
std::array<QPoint, 3> TrianglePoints(float x, float y, qint16 dir, float size, int dx, int dy) {
    const float halfBase = 0.83f * size;
    const float height = dir != 0 ? 2.2f * size : -2.2f * size;
    const int tipShift = dir != 0 ? 1 : -1;
    const auto point = [&](float px, float py) {
        return QPoint(roundEven(px / float(dx)), roundEven(py / float(dy)));
    };
    QPoint tip = point(x, y);
    tip.ry() += tipShift;
    return {tip, point(x - halfBase, y + height), point(x + halfBase, y + height)};
}

GraphPenPosition DrawGraph(GraphModel &model, const GraphSurface &surface, const QFont &font) {
    return GraphPainter(model, surface, font).run();
}

// A null device gives an empty size; otherwise pixels times 1440 over logical dpi, so 800 pixels
// at 96 dpi give 12000 twips.
QSizeF SurfaceSizeTwips(const QPaintDevice *device) {
    if (!device)
        return {};
    return {device->width() * kTwipsPerInch / device->logicalDpiX(),
            device->height() * kTwipsPerInch / device->logicalDpiY()};
}

} // namespace tq
