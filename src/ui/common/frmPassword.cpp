/*
 * Builds the password dialog and runs both the check and the password change. The constructor
 * creates the label, the entry and the two buttons, and gives the change button its Start caption.
 * It then applies the display font, fixes the width from innerWidth and lets Form_Resize set the
 * height. Continue clicks reach cmdPass_Click, which compares the entry with the program password
 * in Globals. Change clicks reach changeStep, which moves m_step from Start through Current, New
 * and Confirm back to Start, each step setting its own prompt and caption.
 */
#include "ui/common/frmPassword.h"

#include "core/messages.h"
#include "core/program_state.h"
#include "widgets/dialogs.h"
#include "widgets/display_font.h"
#include "widgets/layout_geometry.h"
#include "widgets/twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>

#include <algorithm>

namespace tq {

namespace {

constexpr double kInnerWidth = 4365; // twips
constexpr double kLabelHeight = 252;
constexpr double kControlHeight = 372;
// Between the controls and the dialog's edges.
constexpr double kMargin = 120;
// The change button's captions through the steps, and the prompts.
constexpr int kStepCaptions[] = {7002, 7007, 7003, 7004};
constexpr int kPrompts[] = {7005, 7006, 7008, 7009};

// Shows every typed character of a password box as "*", whatever the platform's mark.
class StarEchoStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override {
        // The hint's value is the character code itself; every other hint goes to the base style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Both texts equal once upper-cased; blanks count.
bool matches(const QString &a, const QString &b) {
    // Leading and trailing blanks are not trimmed, so "abc " does not match "abc".
    return a.toUpper() == b.toUpper();
}

void tell(int text, int title, BoxIcon icon) {
    ShowMessage({text, LoadMessage(text), LoadMessage(title), icon, BoxButtons::Ok});
}

} // namespace

frmPassword::frmPassword(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPassword"));
    // A fixed dialog frame with the close box and no minimize or maximize button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Password"));
    setFont(QFont(QStringLiteral("Arial"), 9));

    lblPass = new QLabel(this);
    lblPass->setObjectName(QStringLiteral("lblPass"));
    txtPass = new QLineEdit(this);
    txtPass->setObjectName(QStringLiteral("txtPass"));
    txtPass->setEchoMode(QLineEdit::Password);
    auto *echo = new StarEchoStyle;
    echo->setParent(txtPass);
    // The style is parented to the entry so that it is deleted with it, since QWidget::setStyle
    // does not take ownership.
    txtPass->setStyle(echo);
    for (PassCommand command : AllIndices<PassCommand>()) {
        QPushButton *&button = cmdPass[command];
        button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdPass_%1").arg(int(command)));
        // The command is captured by value, so each button's lambda reports its own element.
        connect(button, &QPushButton::clicked, this, [this, command] { cmdPass_Click(command); });
    }
    QPushButton *proceed = cmdPass[PassCommand::Continue];
    QPushButton *change = cmdPass[PassCommand::Change];
    proceed->setDefault(true);
    setTabOrder(txtPass, proceed);
    setTabOrder(proceed, change);
    // Provisional places only; Form_Resize replaces them once the width is fixed.
    place(lblPass, 0, 0, kInnerWidth, kLabelHeight);
    place(txtPass, 0, kLabelHeight, kInnerWidth, kControlHeight);
    for (QPushButton *button : cmdPass)
        place(button, 0, 0, kInnerWidth / 2, kControlHeight);

    // Load.
    proceed->setText(LoadMessage(7001));
    // Gives the prompt and the change button their first texts before anything is measured.
    setStep(Step::Start, 7005);
    txtPass->clear();
    // The display font must be in place before the width is fixed, because innerWidth measures the
    // captions in the current font.
    ApplyDisplayFont(*this, Globals().DisplayFont);
    setFixedWidth(TwipsToPixelsX(innerWidth() + 2 * kMargin));
    Form_Resize();
    CenterOnScreen(*this);
}

bool frmPassword::Ask() {
    // Cleared first, so any close without a matching entry returns false.
    Globals().PasswordAccepted = false;
    frmPassword dialog;
    dialog.exec();
    return Globals().PasswordAccepted;
}

double frmPassword::innerWidth() {
    // The widest caption each button and the prompt take in any step, at the display font.
    QPushButton *change = cmdPass[PassCommand::Change];
    const QString shown = change->text();
    int button = cmdPass[PassCommand::Continue]->sizeHint().width();
    for (int caption : kStepCaptions) {
        // Each step's caption is set on the button in turn and its size hint read; the caption
        // shown before is restored afterwards.
        change->setText(LoadMessage(caption));
        button = std::max(button, change->sizeHint().width());
    }
    change->setText(shown);
    const QFontMetrics metrics(lblPass->font());
    int prompt = 0;
    for (int id : kPrompts)
        prompt = std::max(prompt, metrics.horizontalAdvance(LoadMessage(id)) +
                                      2 * std::max(lblPass->indent(), 0) + 2);
    // Two buttons side by side need twice the widest plus 120 twips; if the widest hint came to
    // 2250 twips, that gives 4620, beating the design's 4365.
    return std::max(
        {kInnerWidth, 2 * double(PixelsToTwipsX(button)) + 120, double(PixelsToTwipsX(prompt))});
}

void frmPassword::Form_Resize() {
    const double w = PixelsToTwipsX(width()) - 2 * kMargin;
    const auto heightOf = [](const QWidget *control, double design) {
        // As high as its font needs: a Japanese font's line is taller than the design's.
        return std::max(design, double(PixelsToTwipsY(control->sizeHint().height())));
    };
    place(lblPass, kMargin, kMargin, w, heightOf(lblPass, kLabelHeight));
    place(txtPass, kMargin, B(lblPass), w, heightOf(txtPass, kControlHeight));
    QPushButton *proceed = cmdPass[PassCommand::Continue];
    QPushButton *change = cmdPass[PassCommand::Change];
    // Both buttons take the taller of their needs; the change button has no design minimum of its
    // own.
    const double buttonHeight = std::max(heightOf(proceed, kControlHeight), heightOf(change, 0));
    // Continue ends 60 twips short of the middle, leaving a gap before Change.
    place(proceed, kMargin, B(txtPass) + 60, w / 2 - 60, buttonHeight);
    place(change, kMargin + w / 2, T(proceed), w / 2, buttonHeight);
    // The outer height, title bar included where the window has a frame.
    const int frame = isVisible() ? frameGeometry().height() - height() : 0;
    // Buttons ending at 1000 twips give 1400 twips, in pixels, for the outer height.
    const int outer = TwipsToPixelsY((T(proceed) + H(proceed)) * 1.4);
    // Applied only on a real change, so the resize event it causes runs Form_Resize once more and
    // then stops.
    if (outer - frame != height())
        setFixedHeight(outer - frame);
}

void frmPassword::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmPassword::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    // Laid out again once visible, when the frame's height is known; focus then goes to the entry.
    Form_Resize();
    txtPass->setFocus();
}

void frmPassword::keyPressEvent(QKeyEvent *event) {
    // No button cancels: Escape does nothing.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPassword::setStep(Step step, int prompt) {
    m_step = step;
    lblPass->setText(LoadMessage(prompt));
    // The step's enum value indexes kStepCaptions, so the enum's order must match that array.
    cmdPass[PassCommand::Change]->setText(LoadMessage(kStepCaptions[int(step)]));
}

void frmPassword::cmdPass_Click(PassCommand command) {
    if (command == PassCommand::Change) {
        changeStep();
        return;
    }
    const QString typed = txtPass->text();
    if (typed.isEmpty()) {
        reject();
        return;
    }
    if (matches(typed, Globals().ProgramPassword)) {
        Globals().PasswordAccepted = true;
        accept();
        return;
    }
    // A wrong entry stays in the box and the dialog stays open.
    tell(7101, 7102, BoxIcon::Critical);
}

void frmPassword::changeStep() {
    const QString typed = txtPass->text();
    switch (m_step) {
    case Step::Start:
        txtPass->clear();
        setStep(Step::Current, 7006);
        break;
    case Step::Current:
        // An empty or wrong current password leaves the step and the entry as they are.
        if (typed.isEmpty() || !matches(typed, Globals().ProgramPassword))
            return;
        txtPass->clear();
        setStep(Step::New, 7008);
        break;
    case Step::New:
        if (typed.isEmpty())
            return;
        m_newPassword = typed;
        txtPass->clear();
        setStep(Step::Confirm, 7009);
        break;
    case Step::Confirm:
        // The password is stored only on a match, in any letter case, and as typed rather than
        // upper-cased. On success the entry is not cleared; either way the change returns to
        // Start.
        if (!m_newPassword.isEmpty() && matches(typed, m_newPassword)) {
            tell(7103, 7104, BoxIcon::Information);
            Globals().ProgramPassword = typed;
        } else {
            tell(7105, 7104, BoxIcon::Critical);
            txtPass->clear();
        }
        setStep(Step::Start, 7005);
        break;
    }
    txtPass->setFocus();
}

} // namespace tq
