/*
 * Builds the start-up splash, lays it out and times its hand-over to the main window. The
 * constructor makes the labels, the two border rules and the drawn picture inside one boxed frame,
 * places them in twips through ArrangeSplash, shows the form under a wait cursor and starts the
 * 500 ms timer. Each tick counts up; once the count reaches kTicksShown and no pause is on, finish
 * runs m_showMain, restores the cursor and closes, at most once. A double click on the frame
 * reaches fraOpen_DblClick through the event filter and pauses the splash while its box is up.
 */
#include "app/frmOpen.h"

#include "core/program_title.h"
#include "widgets/dialogs.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace tq {

namespace {

constexpr int kPicturePixels = 180;
constexpr int kTicksShown = 5;

QLabel *makeLabel(QWidget *parent, const char *name, const QString &text, double points,
                  bool bold = false) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    // Sizing the label to its text here is what lets ArrangeSplash read real widths and heights.
    label->adjustSize();
    return label;
}

// A drawing of the detector of our own: body, display and alarm lamp.
QPixmap productPicture() {
    QPixmap picture(kPicturePixels, kPicturePixels);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 3));
    p.setBrush(QColor(255, 200, 0));
    p.drawRoundedRect(QRectF(45, 10, 90, 160), 18, 18);
    p.setBrush(QColor(60, 70, 60));
    p.drawRoundedRect(QRectF(58, 35, 64, 44), 6, 6);
    p.setPen(QColor(140, 255, 140));
    p.setFont(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    p.drawText(QRectF(58, 35, 64, 44), Qt::AlignCenter, QStringLiteral("0.0"));
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QPointF(90, 20), 6, 6);
    p.setBrush(QColor(70, 70, 70));
    p.drawEllipse(QPointF(75, 120), 10, 10);
    p.drawEllipse(QPointF(105, 120), 10, 10);
    return picture;
}

} // namespace

frmOpen::frmOpen(std::function<void()> showMain, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen), m_showMain(std::move(showMain)) {
    setObjectName(QStringLiteral("frmOpen"));
    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("fraOpen"));
    m_frame->setFrameShape(QFrame::Box);
    m_frame->installEventFilter(this);
    m_title = makeLabel(m_frame, "lblTitle", QStringLiteral("TQ-6200 Data Logger"), 20, true);
    m_trademark = makeLabel(m_frame, "lblTM", QStringLiteral("TM"), 8);
    // Makes one label per BorderRule; the line is drawn navy and its shadow gray.
    for (BorderRule rule : AllIndices<BorderRule>()) {
        auto *border = new QLabel(m_frame);
        border->setObjectName(QStringLiteral("lblBorder_%1").arg(int(rule)));
        border->setAutoFillBackground(true);
        QPalette palette = border->palette();
        palette.setColor(QPalette::Window,
                         rule == BorderRule::Line ? QColor(0, 0, 128) : QColor(128, 128, 128));
        border->setPalette(palette);
        m_borders[rule] = border;
    }
    m_picture = new QLabel(m_frame);
    m_picture->setObjectName(QStringLiteral("picProduct"));
    m_picture->setPixmap(productPicture());
    m_subtitle = makeLabel(m_frame, "lblPCs", QStringLiteral("for Windows"), 12, true);
    m_version = makeLabel(m_frame, "lblVersion", QStringLiteral("P.No.") + ProgramPartNumber(), 10);
    m_timer.setObjectName(QStringLiteral("tmrTimer"));
    m_timer.setInterval(500);
    connect(&m_timer, &QTimer::timeout, this, &frmOpen::tmrTimer_Timer);

    // Needs the labels already sized, and sets the fixed size before CenterOnScreen centres the
    // form.
    ArrangeSplash();
    CenterOnScreen(*this);
    show();
    // Pushed once here; finish or the destructor pops it, whichever comes first.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Form_Activate();
}

frmOpen::~frmOpen() {
    // finish has already restored the cursor, so popping again would undo one pushed by someone
    // else.
    if (!m_finished)
        QApplication::restoreOverrideCursor();
}

void frmOpen::ArrangeSplash() {
    const double pictureWidth = PixelsToTwipsX(kPicturePixels);
    const double pictureHeight = PixelsToTwipsY(kPicturePixels);
    const double titleWidth = PixelsToTwipsX(m_title->width());
    const double titleHeight = PixelsToTwipsY(m_title->height());
    const double trademarkWidth = PixelsToTwipsX(m_trademark->width());
    const double labelsWidth = PixelsToTwipsX(std::max(m_subtitle->width(), m_version->width()));
    // The right-hand column is widened where the title would not fit with these fonts.
    const double titleRight = 240 + titleWidth + 120 + trademarkWidth + 240;
    const double columnWidth = std::max(labelsWidth, titleRight - pictureWidth - 360);
    const double formWidth = pictureWidth + 360 + columnWidth;
    const double formHeight = titleHeight + pictureHeight + 450;
    setFixedSize(TwipsToPixelsX(formWidth), TwipsToPixelsY(formHeight));

    auto at = [](QWidget *w, double left, double top) {
        w->move(TwipsToPixelsX(left), TwipsToPixelsY(top));
    };
    m_frame->setGeometry(TwipsToPixelsX(60), TwipsToPixelsY(60), TwipsToPixelsX(formWidth - 120),
                         TwipsToPixelsY(formHeight - 120));
    const double frameWidth = PixelsToTwipsX(m_frame->width());
    at(m_title, 240, 240);
    at(m_trademark, 240 + titleWidth + 120, 240);
    const double ruleTop = 240 + titleHeight + 60;
    for (BorderRule rule : AllIndices<BorderRule>()) {
        // The shadow sits 15 twips under the line, so the two read as one raised rule.
        const double top = rule == BorderRule::Shadow ? ruleTop + 15 : ruleTop;
        m_borders[rule]->setGeometry(TwipsToPixelsX(120), TwipsToPixelsY(top),
                                     TwipsToPixelsX(frameWidth - 240),
                                     std::max(TwipsToPixelsY(15), 1));
    }
    m_picture->setGeometry(TwipsToPixelsX(20), TwipsToPixelsY(670), kPicturePixels, kPicturePixels);
    const double right = frameWidth - 120;
    // Both right-aligned to 120 twips inside the frame's right edge, with the version 120 twips
    // under the subtitle.
    at(m_subtitle, right - PixelsToTwipsX(m_subtitle->width()), ruleTop);
    at(m_version, right - PixelsToTwipsX(m_version->width()),
       ruleTop + PixelsToTwipsY(m_subtitle->height()) + 120);
}

void frmOpen::Form_Activate() {
    m_ticks = 0;
    m_timer.start();
}

void frmOpen::tmrTimer_Timer() {
    ++m_ticks;
    // Ticks keep counting during a pause; a pause that outlasts five ticks is finished by
    // fraOpen_DblClick instead.
    if (m_ticks >= kTicksShown && !m_paused)
        finish();
}

void frmOpen::fraOpen_DblClick() {
    // Ticks that arrive while the box is up cannot finish the splash.
    m_paused = true;
    ShowMessage({0, QStringLiteral("Pause!!"), QStringLiteral("Pause"), BoxIcon::Information,
                 BoxButtons::Ok});
    m_paused = false;
    // Finishes here when the timer already passed five ticks during the pause.
    if (m_ticks >= kTicksShown)
        finish();
}

void frmOpen::finish() {
    // Both the timer and the double click can reach here; the flag lets only the first through.
    if (m_finished)
        return;
    m_finished = true;
    m_timer.stop();
    // Runs before the cursor is restored, so the hourglass stays for the main window's whole
    // start-up.
    m_showMain();
    QApplication::restoreOverrideCursor();
    close();
}

bool frmOpen::eventFilter(QObject *watched, QEvent *event) {
    // Only the frame's double clicks are taken, and they are consumed; everything else passes on.
    if (watched == m_frame && event->type() == QEvent::MouseButtonDblClick) {
        fraOpen_DblClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tq
