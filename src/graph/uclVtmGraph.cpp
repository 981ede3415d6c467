/*
 * Puts the graph model into a Qt frame. A picture child shows a cached image, with a cursor line
 * and a read-out label placed over it, and a horizontal scroll bar moves the zoom window. Keys and
 * mouse events on the picture are converted into host-style key codes, shift and button bit masks,
 * and twip coordinates, then emitted as signals. Key down and mouse press also move the cursor.
 * paintStep renders the graph into the image, or onto a host painter, and then places the cursor.
 * Paint, key and mouse paths run through guarded, so a std::exception keeps the last picture.
 */
#include "graph/uclVtmGraph.h"

#include "widgets/twips.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <exception>

namespace tq {

namespace {

// The bits are Shift 1, Ctrl 2 and Alt 4, so Ctrl+Shift gives 3.
qint16 shiftState(Qt::KeyboardModifiers modifiers) {
    return qint16((modifiers & Qt::ShiftModifier ? 1 : 0) |
                  (modifiers & Qt::ControlModifier ? 2 : 0) |
                  (modifiers & Qt::AltModifier ? 4 : 0));
}

// The bits are left 1, right 2 and middle 4. Press and release pass the single button; a move
// passes all held buttons.
qint16 buttonState(Qt::MouseButtons buttons) {
    return qint16((buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0) |
                  (buttons & Qt::MiddleButton ? 4 : 0));
}

// The key codes the hosts know: arrows 37 to 40, letters and digits as their capitals.
qint16 keyCode(int key) {
    struct Code {
        int key;
        qint16 code;
    };
    static constexpr Code codes[] = {
        {Qt::Key_Backspace, 8}, {Qt::Key_Tab, 9},      {Qt::Key_Return, 13},   {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},    {Qt::Key_Control, 17}, {Qt::Key_Alt, 18},      {Qt::Key_Escape, 27},
        {Qt::Key_Space, 32},    {Qt::Key_PageUp, 33},  {Qt::Key_PageDown, 34}, {Qt::Key_End, 35},
        {Qt::Key_Home, 36},     {Qt::Key_Left, 37},    {Qt::Key_Up, 38},       {Qt::Key_Right, 39},
        {Qt::Key_Down, 40},     {Qt::Key_Insert, 45},  {Qt::Key_Delete, 46},
    };
    for (const Code &c : codes)
        if (c.key == key)
            return c.code;
    // Qt's values for digits and capital letters equal their ASCII codes, so these pass through
    // unchanged.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return qint16(key);
    // F1 gives 112 and F12 gives 123. Any key not matched gives 0.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return qint16(112 + key - Qt::Key_F1);
    return 0;
}

} // namespace

// The picture box: shows the last drawn picture and hands keys and the mouse to the
// control.
class GraphPicture : public QWidget {
public:
    // Strong focus lets both clicks and Tab focus the picture, which is what turns the cursor line
    // solid. Mouse tracking makes MouseMove fire with no button held.
    explicit GraphPicture(uclVtmGraph *owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("picGraph"));
        setFocusPolicy(Qt::StrongFocus);
        setMouseTracking(true);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    // Only the part uncovered (a moved cursor or read-out) is copied from the picture.
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        const QRect dirty = event->rect();
        const QRect pictured = dirty & m_owner->m_picture.rect();
        // Whatever the dirty area has outside the image, such as after a resize and before the
        // next render, is filled with the back color, because the widget is opaque.
        if (pictured != dirty)
            painter.fillRect(dirty, GraphColor(m_owner->m_backColor));
        if (!pictured.isEmpty())
            painter.drawImage(pictured.topLeft(), m_owner->m_picture, pictured);
    }
    void keyPressEvent(QKeyEvent *event) override {
        m_owner->pictureKeyDown(keyCode(event->key()), shiftState(event->modifiers()));
        // KeyDown and the cursor move come first, then KeyPress with the first UTF-16 unit of the
        // typed text. Keys with no text, such as the arrows, send no KeyPress.
        if (!event->text().isEmpty()) {
            qint16 ascii = qint16(event->text().at(0).unicode());
            emit m_owner->KeyPress(ascii);
        }
    }
    void keyReleaseEvent(QKeyEvent *event) override {
        qint16 code = keyCode(event->key());
        qint16 shift = shiftState(event->modifiers());
        emit m_owner->KeyUp(code, shift);
    }
    void mousePressEvent(QMouseEvent *event) override {
        // Focus is taken before the cursor moves, so the moved line is drawn solid.
        setFocus(Qt::MouseFocusReason);
        const QPointF twips = toTwips(event->position());
        m_owner->pictureMouseDown(buttonState(event->button()), shiftState(event->modifiers()),
                                  float(twips.x()), float(twips.y()));
    }
    void mouseMoveEvent(QMouseEvent *event) override {
        emitMouse(&uclVtmGraph::MouseMove, buttonState(event->buttons()), event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override {
        emitMouse(&uclVtmGraph::MouseUp, buttonState(event->button()), event);
        // Click fires only when the release is inside the picture.
        if (rect().contains(event->position().toPoint()))
            emit m_owner->Click();
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override {
        emit m_owner->DblClick();
        // After DblClick, the press path runs again, so the second click also emits MouseDown and
        // moves the cursor.
        mousePressEvent(event);
    }
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    static QPointF toTwips(QPointF pixels) {
        return {pixels.x() * TwipsPerPixelX(), pixels.y() * TwipsPerPixelY()};
    }
    // The values go through locals that the signal's reference parameters can bind to. Anything a
    // handler writes to them is not read back.
    void emitMouse(void (uclVtmGraph::*signal)(qint16 &, qint16 &, float &, float &), qint16 button,
                   QMouseEvent *event) {
        qint16 shift = shiftState(event->modifiers());
        const QPointF twips = toTwips(event->position());
        float x = float(twips.x());
        float y = float(twips.y());
        emit(m_owner->*signal)(button, shift, x, y);
    }

    uclVtmGraph *m_owner;
};

// The cursor: a vertical line, solid while the picture has the focus, dotted otherwise.
class CursorLine : public QWidget {
public:
    explicit CursorLine(QWidget *parent) : QWidget(parent) {
        setObjectName(QStringLiteral("linCursor"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setColor(const QColor &color) {
        m_color = color;
        update();
    }
    void setSolid(bool solid) {
        m_solid = solid;
        update();
    }
    bool solid() const { return m_solid; }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        // A cosmetic width-1 pen at x 0.5 fills exactly the one-pixel column the widget is given.
        QPen pen(m_color, 1, m_solid ? Qt::SolidLine : Qt::DotLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.drawLine(QPointF(0.5, 0), QPointF(0.5, height()));
    }

private:
    QColor m_color = Qt::black;
    bool m_solid = false;
};

// The read-out: plain lines in a box, sized and drawn line by line (it moves with every
// cursor key, so it skips the label's general text layout).
class ReadoutLabel : public QLabel {
public:
    explicit ReadoutLabel(QWidget *parent) : QLabel(parent) {
        setObjectName(QStringLiteral("lblMsg"));
        setTextFormat(Qt::PlainText);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAutoFillBackground(true);
        // A box, so that the curve it covers reads as covered and not as a gap.
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setMargin(1);
    }
    QSize sizeHint() const override {
        const QFontMetrics metrics = fontMetrics();
        const QStringList lines = text().split(QLatin1Char('\n'));
        int width = 0;
        for (const QString &line : lines)
            width = std::max(width, metrics.horizontalAdvance(line));
        const int inset = 2 * (frameWidth() + margin());
        // With 3 lines at spacing 15 and frame and margin of 1 each, the height is 45 + 4 = 49.
        return {width + inset, int(lines.size()) * metrics.lineSpacing() + inset};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        drawFrame(&painter);
        const QFontMetrics metrics = fontMetrics();
        const int inset = frameWidth() + margin();
        // The first baseline sits one ascent below the inset, and each later line is one
        // lineSpacing lower.
        int y = inset + metrics.ascent();
        painter.setPen(palette().color(QPalette::WindowText));
        for (const QString &line : text().split(QLatin1Char('\n'))) {
            painter.drawText(inset, y, line);
            y += metrics.lineSpacing();
        }
    }
};

void GraphPicture::focusInEvent(QFocusEvent *event) {
    QWidget::focusInEvent(event);
    m_owner->m_line->setSolid(true);
}

void GraphPicture::focusOutEvent(QFocusEvent *event) {
    QWidget::focusOutEvent(event);
    m_owner->m_line->setSolid(false);
}

// The line and label are created before setBackColor and setCursorColor, which use them. The
// label, created later, is stacked above the line.
uclVtmGraph::uclVtmGraph(QWidget *parent) : QFrame(parent) {
    m_pic = new GraphPicture(this);
    m_hsl = new QScrollBar(Qt::Horizontal, this);
    m_hsl->setObjectName(QStringLiteral("hslWidth"));
    m_hsl->hide();
    m_line = new CursorLine(m_pic);
    m_label = new ReadoutLabel(m_pic);
    applyFrame();
    setBackColor(m_backColor);
    setCursorColor(m_cursorColor);
    m_pic->setGeometry(contentsRect());
    // However the window moved (the bar or a caller), the bar shows it and the graph redraws.
    onScrollMoved = [this] {
        syncScrollBar();
        Refresh();
    };
    // A value set from syncScrollBar never gets here, because the bar's signals are blocked there.
    connect(m_hsl, &QScrollBar::valueChanged, this,
            [this](int value) { guarded([&] { setScrollValue(value); }); });
}

uclVtmGraph::~uclVtmGraph() = default;

// Paint, key and mouse paths end here: a failure leaves the last picture.
template <typename Step> void uclVtmGraph::guarded(Step step) {
    try {
        step();
    } catch (const std::exception &) {
    }
}

// Border style 0 gives no frame. Otherwise appearance 0 gives a plain box, and any other value
// gives a sunken panel.
void uclVtmGraph::applyFrame() {
    if (m_borderStyle == 0)
        setFrameStyle(QFrame::NoFrame);
    else
        setFrameStyle(m_appearance == 0 ? QFrame::Box | QFrame::Plain
                                        : QFrame::Panel | QFrame::Sunken);
}

void uclVtmGraph::setAppearance(qint32 value) {
    m_appearance = qint16(value);
    applyFrame();
}

void uclVtmGraph::setBorderStyle(qint32 value) {
    m_borderStyle = qint16(value);
    applyFrame();
}

// The label's background follows the back color, so the read-out box matches the plot behind it.
void uclVtmGraph::setBackColor(qint32 color) {
    m_backColor = color;
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::Window, GraphColor(color));
    m_label->setPalette(palette);
    m_pic->update();
}

void uclVtmGraph::setCursorColor(qint32 color) {
    m_cursorColor = color;
    m_line->setColor(GraphColor(color));
}

// isHidden reflects the line's own flag, so the answer is right even while the control itself is
// not shown.
bool uclVtmGraph::CursorVisible() const {
    return !m_line->isHidden();
}

void uclVtmGraph::setCursorVisible(bool visible) {
    m_line->setVisible(visible);
    m_label->setVisible(visible);
}

QFont uclVtmGraph::Font() const {
    return m_pic->font();
}

// Font is read back from the picture, so both the frame and the picture are set.
void uclVtmGraph::setFont(const QFont &font) {
    QFrame::setFont(font);
    m_pic->setFont(font);
}

void uclVtmGraph::setMousePointer(qint16 pointer) {
    m_mousePointer = pointer;
    struct Shape {
        qint16 pointer;
        Qt::CursorShape shape;
    };
    static constexpr Shape shapes[] = {
        {1, Qt::ArrowCursor},      {2, Qt::CrossCursor},      {3, Qt::IBeamCursor},
        {5, Qt::SizeAllCursor},    {6, Qt::SizeBDiagCursor},  {7, Qt::SizeVerCursor},
        {8, Qt::SizeFDiagCursor},  {9, Qt::SizeHorCursor},    {10, Qt::UpArrowCursor},
        {11, Qt::WaitCursor},      {12, Qt::ForbiddenCursor}, {13, Qt::BusyCursor},
        {14, Qt::WhatsThisCursor}, {15, Qt::SizeAllCursor},
    };
    // Pointer 99 uses the icon only once one is set. Without an icon it falls through the table
    // and the picture's cursor is unset.
    if (pointer == 99 && !m_mouseIcon.isNull()) {
        m_pic->setCursor(QCursor(m_mouseIcon));
        return;
    }
    for (const Shape &s : shapes)
        if (s.pointer == pointer) {
            m_pic->setCursor(s.shape);
            return;
        }
    m_pic->unsetCursor();
}

void uclVtmGraph::setMouseIcon(const QPixmap &icon) {
    m_mouseIcon = icon;
    // A new icon takes effect at once only while pointer 99 is selected.
    if (m_mousePointer == 99)
        setMousePointer(99);
}

void uclVtmGraph::setDrawObj(QPainter *painter, bool printer) {
    m_drawObj = painter;
    // The printer flag can only be true together with a painter, so clearing the painter also
    // clears it.
    m_drawObjPrinter = painter && printer;
}

float uclVtmGraph::TextWidth(const QString &text) const {
    QImage probe(1, 1, QImage::Format_RGB32);
    // Text is measured on the draw object's device, at its resolution. Without one, a 1×1 image
    // stands in as the device.
    QPaintDevice *device = m_drawObj ? m_drawObj->device() : &probe;
    return TwipsTextMeasure(TwipsFont(Font()), device).TextWidth(text);
}

float uclVtmGraph::TextHeight(const QString &text) const {
    QImage probe(1, 1, QImage::Format_RGB32);
    QPaintDevice *device = m_drawObj ? m_drawObj->device() : &probe;
    return TwipsTextMeasure(TwipsFont(Font()), device).TextHeight(text);
}

// The bar is synced after every zoom change, because the model recomputes the bar's range and
// visibility.
void uclVtmGraph::setZoom(qint16 zoom) {
    GraphModel::setZoom(zoom);
    syncScrollBar();
}

void uclVtmGraph::syncScrollBar() {
    const GraphScroll &s = ScrollBarState();
    // Blocking keeps setValue from emitting valueChanged, which would call setScrollValue and
    // onScrollMoved and loop back here.
    const QSignalBlocker block(m_hsl);
    m_hsl->setRange(s.Minimum, s.Maximum);
    m_hsl->setPageStep(s.LargeChange);
    m_hsl->setSingleStep(s.SmallChange);
    m_hsl->setValue(s.Value);
    m_hsl->setVisible(s.Visible);
}

void uclVtmGraph::Refresh() {
    // The flag lets one draw through while AutoRedraw is off, and it is always reset after the
    // guarded step.
    m_forceRedraw = true;
    guarded([this] { paintStep(); });
    m_forceRedraw = false;
}

void uclVtmGraph::RedrawShown() {
    if (!isVisible())
        return;
    Refresh();
    m_pic->setFocus();
}

// Only the cached picture is cleared; the model's series and samples stay.
void uclVtmGraph::Cls() {
    m_picture.fill(GraphColor(m_backColor));
    m_pic->update();
}

void uclVtmGraph::PopupMenu(QMenu *menu, int, float x, float y, QAction *defaultMenu) {
    if (!menu)
        return;
    if (defaultMenu)
        menu->setDefaultAction(defaultMenu);
    // A negative x or y opens the menu at the mouse pointer. Otherwise the twips are converted to
    // pixels relative to the picture.
    const QPoint at = x < 0 || y < 0
                          ? QCursor::pos()
                          : m_pic->mapToGlobal(QPoint(TwipsToPixelsX(x), TwipsToPixelsY(y)));
    menu->exec(at);
}

// The picture fills the control, leaving room for the scroll bar while zoomed.
QRect uclVtmGraph::pictureRect() const {
    QRect picture = contentsRect();
    // While zoomed, the bar's height plus a 60-twip gap are taken from the bottom of the picture.
    if (Zoom() > 1)
        picture.setHeight(picture.height() - m_hsl->sizeHint().height() - TwipsToPixelsY(60));
    return picture;
}

void uclVtmGraph::resizeEvent(QResizeEvent *event) {
    QFrame::resizeEvent(event);
    m_pic->setGeometry(pictureRect());
    // A resize still honors AutoRedraw, because m_forceRedraw stays false.
    guarded([this] { paintStep(); });
}

void uclVtmGraph::paintStep() {
    if (!AutoRedraw && !m_forceRedraw)
        return;
    const QRect inner = contentsRect();
    // A zero drawing size is filled in once from the picture's size in twips and kept after that.
    if (SetDrawWidth == 0)
        SetDrawWidth = float(PixelsToTwipsX(m_pic->width()));
    if (SetDrawHeight == 0)
        SetDrawHeight = float(PixelsToTwipsY(m_pic->height()));
    // With no samples, the function returns before the image is rebuilt, so the last picture stays
    // on screen.
    if (usedSamples() == 0)
        return;

    const QRect picture = pictureRect();
    m_pic->setGeometry(picture);
    // The image is at least 1×1, so the QImage is valid even when the picture has collapsed.
    m_picture =
        QImage(std::max(1, picture.width()), std::max(1, picture.height()), QImage::Format_RGB32);
    m_picture.fill(GraphColor(m_backColor));

    const bool onPicture = m_drawObj == nullptr;
    QPainter own;
    if (onPicture)
        own.begin(&m_picture);
    GraphSurface surface;
    // With a host draw object, the graph goes onto the host's painter and the picture keeps only
    // the back-color fill.
    surface.painter = onPicture ? &own : m_drawObj;
    surface.printer = m_drawObjPrinter;
    surface.picture = onPicture;
    surface.thin = onPicture;
    surface.background = GraphColor(m_backColor);
    m_pen = DrawGraph(*this, surface, Font());
    if (own.isActive())
        own.end();

    if (m_hsl->isVisibleTo(this)) {
        const int height = m_hsl->sizeHint().height();
        // The bar sits at the bottom of the contents, in the strip that pictureRect left free.
        m_hsl->setGeometry(inner.left(), inner.bottom() + 1 - height - TwipsToPixelsY(60),
                           inner.width(), height);
    }
    // A zero XScale means no layout has been done yet, so there is nothing to place the cursor
    // against.
    if (XScale() > 0)
        drawCursor();
    m_pic->update();
}

void uclVtmGraph::drawCursor() {
    QString caption = CursorReadout();
    // The last line break ends the text; the label fits the lines before it.
    if (caption.endsWith(QLatin1String("\r\n")))
        caption.chop(2);
    // On another drawing object the layout is that object's: the on-screen cursor waits
    // for the next paint of the picture.
    if (m_drawObj)
        return;
    // The label's size is fixed by adjustSize before PlaceCursor, which needs its width and height
    // in twips.
    m_label->setText(caption.replace(QLatin1String("\r\n"), QLatin1String("\n")));
    m_label->adjustSize();
    const double tppx = TwipsPerPixelX();
    const double tppy = TwipsPerPixelY();
    const CursorPlacement place = PlaceCursor(
        float(m_label->width() * tppx), float(m_label->height() * tppy), float(tppx), float(tppy));
    // The line's x is floored and its ends are rounded. The height is at least 1 pixel, so the
    // line never vanishes.
    const int x = int(std::floor(place.LineX / tppx));
    const int top = int(std::lround(place.LineTop / tppy));
    const int bottom = int(std::lround(place.LineBottom / tppy));
    m_line->setGeometry(x, top, 1, std::max(1, bottom - top + 1));
    m_label->move(int(std::lround(place.LabelLeft / tppx)),
                  int(std::lround(place.LabelTop / tppy)));
}

void uclVtmGraph::pictureKeyDown(qint16 keyCode, qint16 shift) {
    guarded([&] {
        emit KeyDown(keyCode, shift);
        const float heightPixels = float(m_pic->height());
        // The host's KeyDown handler runs before the model moves the cursor, and the cursor is
        // redrawn only when it actually moved.
        if (MoveCursorByKey(keyCode, shift, heightPixels))
            drawCursor();
    });
}

void uclVtmGraph::pictureMouseDown(qint16 button, qint16 shift, float x, float y) {
    guarded([&] {
        emit MouseDown(button, shift, x, y);
        // MouseDown reaches the host before the cursor moves. The cursor is redrawn even when no
        // sample was found under x.
        MoveCursorToX(x);
        drawCursor();
    });
}

} // namespace tq
