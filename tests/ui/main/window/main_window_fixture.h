#pragma once

#include "command_sets.h"
#include "core/program_state.h"
#include "import/import_pipeline.h"
#include "scripted_dialogs.h"
#include "test_support.h"
#include "ui/browser/data_page.h"
#include "ui/main/comm_log.h"
#include "ui/main/window/frmMain.h"
#include "widgets/flex_grid.h"
#include "widgets/twips.h"

#include <QAbstractEventDispatcher>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

namespace tq {

// A download command in a test's message by its button's name.
inline void PrintTo(DownCommand command, std::ostream *out) {
    *out << "cmdDown_" << int(command);
}

} // namespace tq

namespace tq::test {

// The lines of the communication log with the color each starts in.
inline std::vector<std::pair<QString, QColor>> logLines(const CommLog *log) {
    std::vector<std::pair<QString, QColor>> lines;
    for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next())
        if (!block.text().isEmpty())
            lines.emplace_back(block.text(),
                               block.begin().fragment().charFormat().foreground().color());
    return lines;
}

// A main window started in a fresh program folder, with scripted message boxes.
class MainWindowTest : public TempFolderTest {
protected:
    void SetUp() override {
        m_previousFolder = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override {
        window.reset();
        QDir::setCurrent(m_previousFolder);
    }

    // Lines of TQ6200.ini, a key and its values separated by tabs.
    void writeSettings(const QByteArray &lines) {
        writeFile(path(QStringLiteral("TQ6200.ini")), lines);
    }

    std::unique_ptr<frmMain> makeWindow() { return std::make_unique<frmMain>(); }

    frmMain &load() {
        window = makeWindow();
        EXPECT_EQ(window->Form_Load(), frmMain::LoadResult::Loaded);
        window->show();
        settle();
        return *window;
    }

    // The download commands whose buttons are enabled.
    Commands downloadCommands() const {
        Commands enabled;
        for (DownCommand command : AllIndices<DownCommand>())
            if (window->downloadPage().cmdDown[command]->isEnabled())
                enabled.insert(command);
        return enabled;
    }

    // The Set page's commands that write to the detector that are enabled.
    std::vector<SetCommand> writingSetCommands() const {
        std::vector<SetCommand> enabled;
        for (SetCommand command :
             {SetCommand::Update, SetCommand::DateTimeSet, SetCommand::Calibration})
            if (window->setPage().cmdOption[command]->isEnabled())
                enabled.push_back(command);
        return enabled;
    }

    template <typename T = QWidget> T *control(const char *name) const {
        T *found = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // The logs of the "data_view" fixture image stored as a download stores them; the Data
    // page reads them at its next press.
    void storeDataViewLogs() {
        const ImportRun run = RunImports(BuildImage(QStringLiteral("data_view")),
                                         std::make_shared<clsInstrument>(), ProgramStoreContext());
        ASSERT_TRUE(run.EveryImportSucceeded());
        window->dataPage().setLogTreeStale(true);
    }

    // A click on the Data page's first folder of log type `type`: its logs listed, the first
    // one selected. A test fails when the tree has no such folder.
    void clickTypeFolder(LogType type) {
        DataPage &page = window->dataPage();
        for (const LogTreeNode &node : page.tree().nodes()) {
            if (node.type != type)
                continue;
            for (QTreeWidgetItemIterator it(page.tvwLog); *it; ++it)
                if (DataPage::keyOf(*it) == node.key) {
                    page.tvwLog->setCurrentItem(*it);
                    page.tvwLog_NodeClick(*it);
                    return;
                }
        }
        ADD_FAILURE() << "no folder of type " << LogTypeCode(type);
    }

    // Lets queued events (resizes, layouts, timers) run until none is left, and keeps doing
    // so for `ms`. A slice of time would end on a loaded machine before the layouts that a
    // page change or a fill queues have run, and a test would look at a window in between.
    static void settle(int ms = 0) {
        QElapsedTimer clock;
        clock.start();
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        do {
            // Bounded, so a timer that is always due cannot hold the test here.
            for (int pass = 0; pass < 100 && dispatcher->processEvents(QEventLoop::AllEvents);
                 ++pass) {
            }
        } while (clock.elapsed() < ms);
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<frmMain> window;

private:
    QString m_previousFolder;
};

} // namespace tq::test
