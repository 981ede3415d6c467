#include "widgets/dialogs.h"
#include "widgets/display_font.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

namespace tq {
namespace {

// With TQ6200_MESSAGE_LOG set no box shows: each appends its id and text and takes the
// default button.
class MessageLogTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        qputenv("TQ6200_MESSAGE_LOG", path(QStringLiteral("boxes.log")).toUtf8());
    }
    void TearDown() override { qunsetenv("TQ6200_MESSAGE_LOG"); }
};

TEST_F(MessageLogTest, BoxesAreWrittenOneALineAndTakeTheirDefault) {
    QtDialogs dialogs;
    EXPECT_EQ(dialogs.ShowMessage({5373, QStringLiteral("End ?"), QStringLiteral("TQ-6200"),
                                   BoxIcon::Question, BoxButtons::YesNo}),
              BoxAnswer::Yes);
    EXPECT_EQ(dialogs.ShowMessage({300, QStringLiteral("first\r\nsecond"), QString()}),
              BoxAnswer::Ok);
    EXPECT_TRUE(dialogs.SaveFileName({}).isEmpty());
    const ChosenFile none = dialogs.ChooseSaveFile({QString(), QString(), QString(), 3});
    EXPECT_TRUE(none.path.isEmpty());
    EXPECT_EQ(none.filterIndex, 3);
    EXPECT_EQ(test::readFile(path(QStringLiteral("boxes.log"))),
              QByteArray("5373\tEnd ?\n300\tfirst~csecond\n"));
}

// Opened boxes and choosers are answered before the call returns, as shown ones are.
TEST_F(MessageLogTest, OpenedBoxesAndChoosersAnswerAtOnce) {
    QtDialogs dialogs;
    std::optional<BoxAnswer> answer;
    dialogs.OpenMessage(
        {5373, QStringLiteral("End ?"), QString(), BoxIcon::Question, BoxButtons::YesNo},
        [&answer](BoxAnswer given) { answer = given; });
    EXPECT_EQ(answer, BoxAnswer::Yes);
    dialogs.OpenMessage({30332, QStringLiteral("refused"), QString()}, {});
    std::optional<ChosenFile> chosen;
    dialogs.OpenSaveFile({QString(), QString(), QString(), 2},
                         [&chosen](const ChosenFile &given) { chosen = given; });
    ASSERT_TRUE(chosen.has_value());
    EXPECT_TRUE(chosen->path.isEmpty());
    EXPECT_EQ(chosen->filterIndex, 2);
    EXPECT_EQ(test::readFile(path(QStringLiteral("boxes.log"))),
              QByteArray("5373\tEnd ?\n30332\trefused\n"));
}

TEST_F(MessageLogTest, ChoosersTakeThePreset) {
    QtDialogs dialogs;
    QFont font(QStringLiteral("Sans"), 11);
    font.setBold(true);
    EXPECT_EQ(dialogs.ChooseFont(font), font);
    EXPECT_EQ(dialogs.ChooseColor(QColor(1, 2, 3)), QColor(1, 2, 3));
}

// The font chooser offers no underline or strikeout, and neither comes back, even from a
// preset that had them or a font the dialog was given.
TEST(FontChooserTest, NoUnderlineOrStrikeout) {
    QFont preset(QStringLiteral("Sans"), 11);
    preset.setUnderline(true);
    preset.setStrikeOut(true);
    int shownEffects = -1;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownEffects = 0;
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>())
            shownEffects += box->isVisible();
        QFont struck(QStringLiteral("Sans"), 12);
        struck.setUnderline(true);
        struck.setStrikeOut(true);
        dialog->setCurrentFont(struck);
        dialog->accept();
    });
    QtDialogs dialogs;
    const QFont chosen = dialogs.ChooseFont(preset);
    EXPECT_EQ(shownEffects, 0);
    EXPECT_EQ(chosen.pointSizeF(), 12.0);
    EXPECT_FALSE(chosen.underline());
    EXPECT_FALSE(chosen.strikeOut());

    FontSettings settings;
    settings.Underline = true;
    EXPECT_FALSE(DisplayQFont(settings).underline()) << "a settings file's underline";
    EXPECT_TRUE(FontSettingsOf(chosen, settings).Underline) << "the stored underline is kept";
    EXPECT_FALSE(FontSettingsOf(preset, FontSettings{}).Underline) << "nor taken from a font";
}

// Bright pixels that are not the background: text drawn in the widget.
int inkedPixels(QWidget &widget) {
    const QImage image = widget.grab().toImage();
    const QRgb background = image.pixel(image.width() / 2, 1);
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            inked += qGray(image.pixel(x, y)) + 64 < qGray(background);
    return inked;
}

// With the effects hidden, the chooser still shows its sample text, for presets of the
// sizes the program accepts, and takes typed sizes in exactly that range.
TEST(FontChooserTest, ShowsItsSampleAndTakesTheStoredSizes) {
    for (const qreal size : {1.0, 9.0, 9.75, 12.0}) {
        SCOPED_TRACE(size);
        QFont preset = QApplication::font();
        preset.setPointSizeF(size);
        QString sample;
        int sampleHeight = -1;
        int textHeight = 0;
        int inked = 0;
        bool sizeRange = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
                if (qobject_cast<QGroupBox *>(edit->parentWidget())) {
                    sample = edit->isVisible() ? edit->text() : QString();
                    sampleHeight = edit->contentsRect().height();
                    textHeight = std::min(edit->fontMetrics().height(), 40);
                    inked = inkedPixels(*edit);
                } else if (auto *v = qobject_cast<const QIntValidator *>(edit->validator())) {
                    sizeRange = true;
                    EXPECT_EQ(v->bottom(), kSmallestFontSize);
                    EXPECT_EQ(v->top(), kLargestFontSize);
                }
            }
            dialog->reject();
        });
        QtDialogs dialogs;
        dialogs.ChooseFont(preset);
        EXPECT_FALSE(sample.isEmpty());
        EXPECT_GE(sampleHeight, textHeight);
        EXPECT_GT(inked, 10) << "no sample text drawn";
        EXPECT_TRUE(sizeRange) << "no size box with a range";
    }
}

// The number entries of the chooser's lists, and the list that holds them (the sizes).
std::pair<QList<double>, QListView *> listedSizes(QFontDialog &dialog) {
    QList<double> sizes;
    QListView *sizeList = nullptr;
    for (QListView *list : dialog.findChildren<QListView *>())
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            bool number = false;
            const double size = list->model()->index(row, 0).data().toString().toDouble(&number);
            if (number) {
                sizes << size;
                sizeList = list;
            }
        }
    return {sizes, sizeList};
}

// The chooser lists only sizes the program takes, for every face it offers (it lists the
// sizes anew for each), and the largest size picked from the list comes back as chosen.
TEST(FontChooserTest, ListsOnlyTheSizesItTakes) {
    QFont preset = QApplication::font();
    preset.setPointSize(9);
    QStringList faults;
    int facesChecked = 0;
    int facesToCheck = 0;
    double picked = 0;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The entry of the preset's face in a list, invalid in a list without it.
        const auto presetFace = [&](const QListView &list) {
            return list.model()
                ->match(list.model()->index(0, 0), Qt::DisplayRole, preset.family(), 1,
                        Qt::MatchFixedString)
                .value(0);
        };
        QListView *faces = nullptr;
        for (QListView *list : dialog->findChildren<QListView *>())
            if (presetFace(*list).isValid())
                faces = list;
        ASSERT_NE(faces, nullptr);
        const auto check = [&](const QString &face) {
            const auto [sizes, list] = listedSizes(*dialog);
            if (sizes.isEmpty())
                faults << face + QStringLiteral(": no size listed");
            for (double size : sizes)
                if (!FontSizeAccepted(size))
                    faults << face + QStringLiteral(": lists ") + QString::number(size);
            ++facesChecked;
        };
        check(preset.family());
        facesToCheck = 1 + std::min(faces->model()->rowCount(), 4);
        for (int row = 0; row < facesToCheck - 1; ++row) {
            faces->setCurrentIndex(faces->model()->index(row, 0));
            check(faces->currentIndex().data().toString());
        }
        faces->setCurrentIndex(presetFace(*faces));
        const auto [sizes, list] = listedSizes(*dialog);
        ASSERT_NE(list, nullptr);
        picked = sizes.back();
        list->setCurrentIndex(list->model()->index(list->model()->rowCount() - 1, 0));
        dialog->accept();
    });
    QtDialogs dialogs;
    const QFont chosen = dialogs.ChooseFont(preset);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(facesChecked, facesToCheck);
    EXPECT_EQ(picked, kLargestFontSize);
    EXPECT_EQ(chosen.pointSizeF(), picked);
}

// The production save chooser proposes the full name with the preselected entry, reads the
// chosen entry back, asks nothing about an existing file and adds no suffix.
using SaveChooserTest = test::TempFolderTest;

TEST_F(SaveChooserTest, TakesAndGivesTheFilterEntry) {
    const QString existing = path(QStringLiteral("old.csv"));
    test::writeFile(existing, "old");
    const QStringList entries = {QStringLiteral("Comma csv (*.csv)"),
                                 QStringLiteral("Tab csv (*.csv)"),
                                 QStringLiteral("Text Comma (*.txt)")};
    QString preselected;
    QStringList proposed;
    QString suffix = QStringLiteral("unset");
    bool asked = false;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        preselected = dialog->selectedNameFilter();
        proposed = dialog->selectedFiles();
        suffix = dialog->defaultSuffix();
        dialog->selectNameFilter(entries[0]);
        // An overwrite question of the chooser's own would show now: answer it to go on.
        QTimer::singleShot(200, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                asked = true;
                if (QAbstractButton *yes = box->button(QMessageBox::Yes))
                    yes->click();
            }
        });
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
    });
    QtDialogs dialogs;
    const ChosenFile chosen =
        dialogs.ChooseSaveFile({QString(), existing, entries.join(QStringLiteral(";;")), 2});
    EXPECT_EQ(preselected, entries[1]);
    EXPECT_EQ(proposed, QStringList{existing});
    EXPECT_EQ(suffix, QString());
    EXPECT_FALSE(asked);
    EXPECT_EQ(chosen.path, existing);
    EXPECT_EQ(chosen.filterIndex, 1);
}

enum class Reply { Yes, No, Dismiss };

struct OpenedBoxCase {
    const char *name;
    Reply reply;
    BoxAnswer answer;
};

// An opened box returns at once and shows, modal, while the event loop runs on; its handler runs
// once, with the button pressed, and a box dismissed unanswered answers No.
TEST(OpenedBoxTest, ReturnsAtOnceAndAnswersThroughItsHandler) {
    const OpenedBoxCase cases[] = {{"yes", Reply::Yes, BoxAnswer::Yes},
                                   {"no", Reply::No, BoxAnswer::No},
                                   {"dismissed", Reply::Dismiss, BoxAnswer::No}};
    for (const OpenedBoxCase &c : cases) {
        SCOPED_TRACE(c.name);
        QtDialogs dialogs;
        QList<BoxAnswer> answers;
        dialogs.OpenMessage({5373, QStringLiteral("End ?"), QStringLiteral("TQ-6200"),
                             BoxIcon::Question, BoxButtons::YesNo},
                            [&answers](BoxAnswer answer) { answers.append(answer); });
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->text(), QStringLiteral("End ?"));
        EXPECT_EQ(static_cast<QAbstractButton *>(box->defaultButton()),
                  box->button(QMessageBox::Yes));
        EXPECT_TRUE(answers.isEmpty());
        // The event loop goes on while it is open.
        bool ticked = false;
        QTimer::singleShot(0, [&ticked] { ticked = true; });
        QCoreApplication::processEvents();
        EXPECT_TRUE(ticked);
        EXPECT_TRUE(answers.isEmpty());
        switch (c.reply) {
        case Reply::Yes:
            box->button(QMessageBox::Yes)->click();
            break;
        case Reply::No:
            box->button(QMessageBox::No)->click();
            break;
        case Reply::Dismiss:
            box->close();
            break;
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(answers, QList<BoxAnswer>{c.answer});
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// A box belongs to the main window, whatever window is active when it opens: a window that
// activated itself over it (a run's progress window) and goes takes nothing along, and the
// box still answers.
TEST(OpenedBoxTest, BelongsToTheMainWindowNotTheActiveOne) {
    QWidget main;
    main.show();
    SetBoxOwner(&main);
    auto *progress = new QWidget;
    progress->show();
    progress->activateWindow();
    QApplication::setActiveWindow(progress);
    QtDialogs dialogs;
    QList<BoxAnswer> answers;
    dialogs.OpenMessage({5373, QStringLiteral("End ?"), QStringLiteral("TQ-6200"),
                         BoxIcon::Question, BoxButtons::YesNo},
                        [&answers](BoxAnswer answer) { answers.append(answer); });
    QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_FALSE(box.isNull());
    EXPECT_EQ(box->parentWidget(), &main);
    delete progress;
    QCoreApplication::processEvents();
    ASSERT_FALSE(box.isNull());
    EXPECT_TRUE(box->isVisible());
    box->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, QList<BoxAnswer>{BoxAnswer::No});
    SetBoxOwner(nullptr);
}

// An opened save chooser returns at once and answers through its handler with the chosen
// name and filter entry, or no name when canceled.
TEST_F(SaveChooserTest, OpenedReturnsAtOnceAndAnswersThroughItsHandler) {
    const QString target = path(QStringLiteral("new.txt"));
    const QStringList entries = {QStringLiteral("Comma csv (*.csv)"),
                                 QStringLiteral("Text Comma (*.txt)")};
    for (const bool accept : {true, false}) {
        SCOPED_TRACE(accept ? "accepted" : "canceled");
        QtDialogs dialogs;
        QList<ChosenFile> chosen;
        dialogs.OpenSaveFile({QString(), target, entries.join(QStringLiteral(";;")), 1},
                             [&chosen](const ChosenFile &file) { chosen.append(file); });
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->selectedNameFilter(), entries[0]);
        EXPECT_TRUE(chosen.isEmpty());
        dialog->selectNameFilter(entries[1]);
        if (accept)
            static_cast<QDialog *>(dialog)->accept();
        else
            dialog->reject();
        QCoreApplication::processEvents();
        ASSERT_EQ(chosen.size(), 1);
        EXPECT_EQ(chosen[0].path, accept ? target : QString());
        EXPECT_EQ(chosen[0].filterIndex, 2);
    }
}

// Presses Return in `widget`, with `keyHandled` set while that key's handling runs.
void pressReturn(QWidget *widget, bool &keyHandled) {
    keyHandled = true;
    QTest::keyClick(widget, Qt::Key_Return);
    keyHandled = false;
}

// Return in an opened box and in an opened chooser's name box: the handler runs once, after
// the key's handling returned, with the dialog already deleted, so work that runs the event
// loop (a nested wait, as a run's) deletes nothing under the dialog's own handler.
TEST_F(SaveChooserTest, OpenedDialogsAnswerAfterTheirHandlerReturnedAndTheyAreGone) {
    QWidget main;
    main.show();
    SetBoxOwner(&main);
    QtDialogs dialogs;
    bool keyHandled = false;
    QList<bool> answeredWhileKeyHandled;
    QList<bool> goneAtAnswer;
    QPointer<QDialog> dialog;
    const auto answered = [&] {
        answeredWhileKeyHandled.append(keyHandled);
        goneAtAnswer.append(dialog.isNull());
        QEventLoop wait;
        QTimer::singleShot(5, &wait, &QEventLoop::quit);
        wait.exec();
    };
    QList<BoxAnswer> answers;
    dialogs.OpenMessage({5373, QStringLiteral("End ?"), QStringLiteral("TQ-6200"),
                         BoxIcon::Question, BoxButtons::YesNo},
                        [&](BoxAnswer answer) {
                            answers.append(answer);
                            answered();
                        });
    dialog = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_FALSE(dialog.isNull());
    pressReturn(dialog, keyHandled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers, QList<BoxAnswer>{BoxAnswer::Yes});

    QList<QString> chosen;
    const QString target = path(QStringLiteral("typed.csv"));
    dialogs.OpenSaveFile(
        {QString(), path(QStringLiteral("proposed.csv")), QStringLiteral("Comma csv (*.csv)"), 1},
        [&](const ChosenFile &file) {
            chosen.append(file.path);
            answered();
        });
    dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
    ASSERT_FALSE(dialog.isNull());
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(target);
    pressReturn(name, keyHandled);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chosen.isEmpty(); }));
    EXPECT_EQ(chosen, QList<QString>{target});

    QCoreApplication::processEvents();
    EXPECT_EQ(answeredWhileKeyHandled, QList<bool>({false, false}));
    EXPECT_EQ(goneAtAnswer, QList<bool>({true, true}));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    SetBoxOwner(nullptr);
}

// Boxes closed one after another answer in the order they closed; a box closed twice before
// its answer ran answers once; a box whose window was deleted before its answer ran answers
// nothing (the handler would reach that window's pages).
TEST(OpenedBoxTest, AnswersOnceInTheOrderClosedAndNoneForAGoneWindow) {
    auto main = std::make_unique<QWidget>();
    main->show();
    SetBoxOwner(main.get());
    QtDialogs dialogs;
    QStringList answers;
    const auto open = [&](const QString &name) {
        dialogs.OpenMessage({0, name, QString(), BoxIcon::Question, BoxButtons::YesNo},
                            [&answers, name](BoxAnswer answer) {
                                answers.append(name + (answer == BoxAnswer::Yes
                                                           ? QStringLiteral("=Yes")
                                                           : QStringLiteral("=No")));
                            });
        return QPointer<QMessageBox>(
            qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
    };
    const QPointer<QMessageBox> first = open(QStringLiteral("first"));
    const QPointer<QMessageBox> second = open(QStringLiteral("second"));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    ASSERT_NE(first, second);
    second->button(QMessageBox::No)->click();
    first->button(QMessageBox::Yes)->click();
    first->done(QMessageBox::No);
    EXPECT_TRUE(answers.isEmpty()) << "answered inside the click";
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() >= 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.join(QLatin1Char(' ')).toStdString(), "second=No first=Yes");

    answers.clear();
    const QPointer<QMessageBox> last = open(QStringLiteral("last"));
    ASSERT_FALSE(last.isNull());
    last->button(QMessageBox::Yes)->click();
    main.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_TRUE(last.isNull());
    SetBoxOwner(nullptr);
}

TEST(DialogsSeamTest, InstalledDialogsAnswerUntilRemoved) {
    struct Fixed : QtDialogs {
        Date Now() override { return Date::fromParts(2001, 2, 3); }
    } fixed;
    SetDialogs(&fixed);
    EXPECT_EQ(Now(), Date::fromParts(2001, 2, 3));
    SetDialogs(nullptr);
    EXPECT_NE(Now(), Date::fromParts(2001, 2, 3));
}

} // namespace
} // namespace tq
