#include "widgets/dialogs.h"

#include "core/font_settings.h"
#include "core/messages.h"
#include "widgets/display_font.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QStringListModel>

#include <algorithm>
#include <utility>

namespace tq {

namespace {

Dialogs *installed = nullptr;
QPointer<QWidget> boxOwner;

QString messageLogPath() {
    return qEnvironmentVariable("TQ6200_MESSAGE_LOG");
}

void appendToMessageLog(const QString &path, const MessageBoxRequest &request) {
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("~c"));
    text.replace(QLatin1Char('\n'), QLatin1String("~c"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(
            (QString::number(request.messageId) + QLatin1Char('\t') + text + QLatin1Char('\n'))
                .toUtf8());
}

QMessageBox::Icon boxIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Question:
        return QMessageBox::Question;
    case BoxIcon::Warning:
        return QMessageBox::Warning;
    case BoxIcon::Critical:
        return QMessageBox::Critical;
    case BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Hides the effects box of Qt's font dialog. The sample box beside it shares its row and
// asks for no height of its own, so it keeps the height the effects box gave the row:
// otherwise the row shrinks to the boxes' frames and the sample shows nothing.
void hideFontEffects(QFontDialog &dialog) {
    int effectsHeight = 0;
    for (QCheckBox *effect : dialog.findChildren<QCheckBox *>()) {
        if (auto *group = qobject_cast<QGroupBox *>(effect->parentWidget())) {
            effectsHeight = std::max(effectsHeight, group->sizeHint().height());
            group->hide();
        }
        effect->hide();
    }
    for (QGroupBox *group : dialog.findChildren<QGroupBox *>())
        if (!group->isHidden())
            group->setMinimumHeight(std::max(group->minimumHeight(), effectsHeight));
}

// The size box takes typed sizes in the range the program accepts only; a size chosen
// from the list beside it is judged by the caller.
void limitTypedSizes(QFontDialog &dialog) {
    for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
        if (qobject_cast<const QIntValidator *>(edit->validator()))
            edit->setValidator(
                new QIntValidator(int(kSmallestFontSize), int(kLargestFontSize), edit));
}

// The chooser's list of sizes: the one list whose entries are all numbers.
QStringListModel *sizeListModel(QFontDialog &dialog) {
    for (QListView *list : dialog.findChildren<QListView *>()) {
        auto *model = qobject_cast<QStringListModel *>(list->model());
        if (model == nullptr || model->rowCount() == 0)
            continue;
        const QStringList entries = model->stringList();
        if (std::all_of(entries.begin(), entries.end(), [](const QString &entry) {
                bool number = false;
                entry.toDouble(&number);
                return number;
            }))
            return model;
    }
    return nullptr;
}

// Takes the sizes the program refuses out of the list. The dialog fills the list anew for
// every face and style, offering sizes up to 72 points, each of which would be refused
// after OK.
void dropRefusedSizes(QStringListModel &sizes) {
    for (int row = sizes.rowCount() - 1; row >= 0; --row)
        if (!FontSizeAccepted(sizes.data(sizes.index(row)).toString().toDouble()))
            sizes.removeRow(row);
}

void listAcceptedSizesOnly(QFontDialog &dialog) {
    QStringListModel *sizes = sizeListModel(dialog);
    if (sizes == nullptr)
        return;
    dropRefusedSizes(*sizes);
    QObject::connect(sizes, &QAbstractItemModel::modelReset, sizes,
                     [sizes] { dropRefusedSizes(*sizes); });
}

BoxAnswer defaultAnswer(BoxButtons buttons) {
    return buttons == BoxButtons::YesNo ? BoxAnswer::Yes : BoxAnswer::Ok;
}

// The box of a request, with its buttons and Yes (or OK) as the default.
void setUpBox(QMessageBox &box, const MessageBoxRequest &request) {
    box.setIcon(boxIcon(request.icon));
    box.setWindowTitle(request.title);
    box.setText(request.text);
    if (request.buttons == BoxButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
}

BoxAnswer answerOf(const MessageBoxRequest &request, int button) {
    if (request.buttons != BoxButtons::YesNo)
        return BoxAnswer::Ok;
    return button == QMessageBox::Yes ? BoxAnswer::Yes : BoxAnswer::No;
}

// Hands a closed dialog's answer to its caller once the dialog's own handling of the click
// or key that closed it has returned, and deletes the dialog first. The caller's work may run
// the event loop, and a dialog deleted meanwhile would pull its own key handler from under
// it; it may also open the next box, which then finds the chooser gone. The handler is taken
// at the first close, so a dialog closed again before its answer ran answers once; the
// answer is dropped when the dialog's window is deleted first, whose pages the handler
// would reach.
template <typename Answer>
void answerAfterClose(QDialog &dialog, std::function<void(Answer)> &answered, Answer answer) {
    if (!answered)
        return;
    QObject *context = dialog.parentWidget();
    if (context == nullptr)
        context = QCoreApplication::instance();
    QMetaObject::invokeMethod(
        context,
        [closed = QPointer<QDialog>(&dialog), answered = std::exchange(answered, nullptr),
         answer = std::move(answer)] {
            delete closed.data();
            answered(answer);
        },
        Qt::QueuedConnection);
}

// What a closed save chooser answers; `entries` are its filter's, `preselected` the entry
// it opened with.
ChosenFile chosenFile(const QFileDialog &dialog, int result, const QStringList &entries,
                      int preselected) {
    const QStringList files = dialog.selectedFiles();
    const qsizetype entry = entries.indexOf(dialog.selectedNameFilter());
    return {result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString(),
            entry >= 0 ? int(entry) + 1 : preselected};
}

MessageBoxRequest overwriteQuestion() {
    return {5307, LoadMessage(5307), LoadMessage(5308), BoxIcon::Question, BoxButtons::YesNo};
}

} // namespace

BoxAnswer QtDialogs::ShowMessage(const MessageBoxRequest &request) {
    const QString log = messageLogPath();
    if (!log.isEmpty()) {
        appendToMessageLog(log, request);
        return defaultAnswer(request.buttons);
    }
    QMessageBox box(BoxOwner());
    setUpBox(box, request);
    return answerOf(request, box.exec());
}

void QtDialogs::OpenMessage(const MessageBoxRequest &request,
                            std::function<void(BoxAnswer)> answered) {
    const QString log = messageLogPath();
    if (!log.isEmpty()) {
        appendToMessageLog(log, request);
        if (answered)
            answered(defaultAnswer(request.buttons));
        return;
    }
    auto *box = new QMessageBox(BoxOwner());
    box->setAttribute(Qt::WA_DeleteOnClose);
    setUpBox(*box, request);
    QObject::connect(box, &QDialog::finished, box,
                     [box, request, answered = std::move(answered)](int button) mutable {
                         answerAfterClose(*box, answered, answerOf(request, button));
                     });
    box->open();
}

QString QtDialogs::OpenFileName(const FileChoice &choice) {
    if (!messageLogPath().isEmpty())
        return {};
    return QFileDialog::getOpenFileName(BoxOwner(), choice.title, choice.folder, choice.filter);
}

ChosenFile QtDialogs::ChooseSaveFile(const FileChoice &choice) {
    if (!messageLogPath().isEmpty())
        return {QString(), choice.filterIndex};
    const QStringList entries = choice.filter.split(QStringLiteral(";;"));
    QString selected = entries.value(choice.filterIndex - 1);
    const QString path =
        QFileDialog::getSaveFileName(BoxOwner(), choice.title, choice.folder, choice.filter,
                                     &selected, QFileDialog::DontConfirmOverwrite);
    const qsizetype chosen = entries.indexOf(selected);
    return {path, chosen >= 0 ? int(chosen) + 1 : choice.filterIndex};
}

void QtDialogs::OpenSaveFile(const FileChoice &choice, std::function<void(ChosenFile)> chosen) {
    if (!messageLogPath().isEmpty()) {
        chosen({QString(), choice.filterIndex});
        return;
    }
    const QStringList entries = choice.filter.split(QStringLiteral(";;"));
    auto *dialog = new QFileDialog(BoxOwner(), choice.title, choice.folder, choice.filter);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->selectNameFilter(entries.value(choice.filterIndex - 1));
    QObject::connect(dialog, &QDialog::finished, dialog,
                     [dialog, entries, choice, chosen = std::move(chosen)](int result) mutable {
                         answerAfterClose(*dialog, chosen,
                                          chosenFile(*dialog, result, entries, choice.filterIndex));
                     });
    dialog->open();
}

Date QtDialogs::Now() {
    return Date::now();
}

QFont QtDialogs::ChooseFont(const QFont &preset) {
    if (!messageLogPath().isEmpty())
        return PlainDisplayFont(preset);
    // The chooser offers face, style and size only: the display font of every window is
    // never underlined or struck out. Qt's own dialog, so its effects can be hidden.
    QFontDialog dialog(preset, BoxOwner());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    hideFontEffects(dialog);
    limitTypedSizes(dialog);
    listAcceptedSizesOnly(dialog);
    return PlainDisplayFont(dialog.exec() == QDialog::Accepted ? dialog.selectedFont() : preset);
}

QColor QtDialogs::ChooseColor(const QColor &preset) {
    if (!messageLogPath().isEmpty())
        return preset;
    const QColor chosen = QColorDialog::getColor(preset, BoxOwner());
    return chosen.isValid() ? chosen : preset;
}

Dialogs &CurrentDialogs() {
    static QtDialogs production;
    return installed ? *installed : production;
}

void SetDialogs(Dialogs *dialogs) {
    installed = dialogs;
}

void SetBoxOwner(QWidget *window) {
    boxOwner = window;
}

QWidget *BoxOwner() {
    return boxOwner.data();
}

BoxAnswer ShowMessage(const MessageBoxRequest &request) {
    return CurrentDialogs().ShowMessage(request);
}

void OpenMessage(const MessageBoxRequest &request, std::function<void(BoxAnswer)> answered) {
    CurrentDialogs().OpenMessage(request, std::move(answered));
}

void AskOverwrite(std::function<void(bool replace)> answered) {
    OpenMessage(overwriteQuestion(),
                [answered](BoxAnswer answer) { answered(answer == BoxAnswer::Yes); });
}

bool OverwriteConfirmed() {
    return ShowMessage(overwriteQuestion()) == BoxAnswer::Yes;
}

Date Now() {
    return CurrentDialogs().Now();
}

} // namespace tq
