// The export's Save As chooser and overwrite question as a person answers them: the
// production dialogs, Return pressed in them, while the writing lets the event loop run and
// a run waits in a loop of its own meanwhile (a detector docking).

#include "core/messages.h"
#include "export/command/export_command.h"
#include "export/command/export_logs.h"
#include "test_support.h"
#include "widgets/dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <optional>

namespace tq {
namespace {

constexpr int kLongestExportMs = 60000;

// Presses Return in `widget` as the person does; true when the widget was deleted while its
// own handling of that key still ran, which brought the program down.
bool deletedUnderItsKeyHandler(QWidget *widget) {
    bool handling = true;
    bool deletedWhileHandling = false;
    const QObject watch;
    QObject::connect(widget, &QObject::destroyed, &watch, [&] { deletedWhileHandling = handling; });
    QTest::keyClick(widget, Qt::Key_Return);
    handling = false;
    return deletedWhileHandling;
}

// The dialog of that kind once it is the open modal one; nullptr when none opens.
template <typename Dialog> Dialog *openDialog() {
    const auto open = [] { return qobject_cast<Dialog *>(QApplication::activeModalWidget()); };
    return QTest::qWaitFor([&open] { return open() != nullptr; }) ? open() : nullptr;
}

class SaveAsKeysTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        window.show();
        SetBoxOwner(&window);
        // While the table is written, a run waits on the link now and then.
        dockedRun.setInterval(5);
        QObject::connect(&dockedRun, &QTimer::timeout, [this] {
            ++runWaits;
            QEventLoop wait;
            QTimer::singleShot(2, &wait, &QEventLoop::quit);
            wait.exec();
        });
    }
    void TearDown() override { SetBoxOwner(nullptr); }

    ExportCommand command() {
        return ExportCommand({.started =
                                  [this] {
                                      ++started;
                                      dockedRun.start();
                                  },
                              .ended =
                                  [this] {
                                      ++ended;
                                      dockedRun.stop();
                                  }});
    }

    QWidget window;
    QTimer dockedRun;
    int runWaits = 0;
    int started = 0;
    int ended = 0;
};

// Return in the chooser's name box, and on the overwrite question for an existing file,
// writes the file whole; neither dialog is deleted while its key handler runs, and both are
// gone once the export ended.
TEST_F(SaveAsKeysTest, ReturnInTheDialogsWritesTheFileWhole) {
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "replacing a file" : "a new file");
        const std::unique_ptr<clsInterval> trend = test::Trend(53999);
        const QString target =
            path(existing ? QStringLiteral("old.csv") : QStringLiteral("new.csv"));
        if (existing)
            test::writeFile(target, "old");
        ExportSource source;
        source.logType = LogType::IntervalTrend;
        source.store.AppFolder = dir.path();
        source.logs.interval = trend.get();
        started = ended = runWaits = 0;
        ExportCommand export_ = command();
        std::optional<ExportOutcome> outcome;
        export_.Run(source, [&outcome](ExportOutcome ended) { outcome = ended; });

        const QPointer<QFileDialog> chooser = openDialog<QFileDialog>();
        ASSERT_FALSE(chooser.isNull());
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(target);
        EXPECT_FALSE(deletedUnderItsKeyHandler(name)) << "the chooser";
        QPointer<QMessageBox> question;
        if (existing) {
            question = openDialog<QMessageBox>();
            ASSERT_FALSE(question.isNull());
            EXPECT_EQ(question->text(), LoadMessage(5307));
            EXPECT_FALSE(deletedUnderItsKeyHandler(question)) << "the overwrite question";
        }

        ASSERT_TRUE(QTest::qWaitFor([&outcome] { return outcome.has_value(); }, kLongestExportMs));
        EXPECT_EQ(outcome, ExportOutcome::Written);
        EXPECT_EQ(test::readFile(target), test::ExpectedExport(source, 1));
        EXPECT_EQ(started, 1);
        EXPECT_EQ(ended, 1);
        EXPECT_GE(runWaits, 1) << "the writing never let the event loop run";
        EXPECT_TRUE(chooser.isNull());
        EXPECT_TRUE(question.isNull());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

} // namespace
} // namespace tq
