// The boxes that can open while a run holds the link, against the detector simulator: each
// opens without holding the run, outlives the run's progress window, answers its handler when
// closed unanswered, and leaves Exit working.
#include "download_fixture.h"

#include "core/instrument/alarm_checks.h"
#include "core/program_state.h"
#include "ui/browser/data_page.h"
#include "ui/dataview/data_view_page.h"
#include "widgets/flex_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace tq::test {
namespace {

class BoxesDuringRunsTest : public DownloadWindowTest {
protected:
    // The database's path names a file that is no database while `read` runs: every read of
    // the store fails at once.
    void withUnreadableDatabase(const std::function<void()> &read) {
        const QString broken = path(QStringLiteral("broken.mdb"));
        writeFile(broken, QByteArray(4096, 'x'));
        const QString database = Globals().DatabasePath;
        Globals().DatabasePath = broken;
        read();
        Globals().DatabasePath = database;
    }
    // A value the Set page refuses, typed into its Warning cell and entered.
    void typeRefusedWarning() {
        FlexGrid &grid = *window->setPage().vfgOption;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid.SetRow(2);
        grid.SetCol(kWarningColumn);
        grid.EditCell();
        auto *editor = grid.findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("x1"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor hands its text on once the key has been handled.
        QCoreApplication::processEvents();
    }
};

struct HeldBoxCase {
    const char *name;
    int box;                       // the box that opens
    std::function<void()> before;  // before the run
    std::function<void()> opening; // inside the run: what opens it
};

// Each box opened during a dump returns at once and stays open while the dump goes on and
// the run ends; the download is stored whole, and once the box is answered Exit closes the
// window.
TEST_F(BoxesDuringRunsTest, ABoxOpenDuringARunLetsItGoOnAndEnd) {
    const auto toData = [this] {
        storeDataViewLogs();
        window->cmdInst_Click(MenuButton::Data);
    };
    const HeldBoxCase cases[] = {
        {"data page instrument, nothing selected", 5359,
         [this] { window->cmdInst_Click(MenuButton::Data); },
         [this] {
             window->dataPage().lvwLog->setCurrentItem(nullptr);
             window->dataPage().cmdLogInst->click();
         }},
        {"data page list unreadable", 30002, toData,
         [this] { withUnreadableDatabase([this] { clickTypeFolder(LogType::AlarmTrend); }); }},
        {"data view unreadable", 30021,
         [this, toData] {
             toData();
             clickTypeFolder(LogType::AlarmTrend);
         },
         [this] { withUnreadableDatabase([this] { window->dataPage().cmdDetail->click(); }); }},
        {"last calibration unreadable", 301, [] {},
         [this] {
             withUnreadableDatabase([this] { window->latestCalPage().ShowLatestCalList(); });
         }},
        {"set page refused value", 30322,
         [this] {
             press(DownCommand::InstrumentInformation);
             window->cmdInst_Click(MenuButton::Set);
         },
         [this] { typeRefusedWarning(); }},
    };
    for (const HeldBoxCase &c : cases) {
        SCOPED_TRACE(c.name);
        m_probed = false;
        HeldDialogs boxes;
        boxes.held = {c.box};
        connect();
        c.before();
        const int &blocks = countBlocks();
        int blocksAtOpen = -1;
        bool openedAtOnce = false;
        atFirstBlock([&] {
            c.opening();
            openedAtOnce = boxes.isOpen(c.box);
            blocksAtOpen = blocks;
        });
        press(DownCommand::CompleteDownload);
        EXPECT_TRUE(openedAtOnce) << "the click came back with the box open";
        EXPECT_TRUE(boxes.isOpen(c.box)) << "still open when the run ended";
        EXPECT_GT(blocks - blocksAtOpen, 10) << "the dump went on";
        EXPECT_EQ(window->downloadCommands().state(), DownloadCommands::State::Idle);
        EXPECT_EQ(serialLogCount(5555), 1) << "the download ran to its end";
        EXPECT_TRUE(screenHasText(5420)) << "and stored its logs";
        EXPECT_TRUE(boxes.ids().contains(c.box)) << boxes.ids().size();
        boxes.answer(c.box, BoxAnswer::Ok);
        window->close();
        EXPECT_TRUE(waitFor([this] { return !window->isVisible(); }, 5000));
        EXPECT_EQ(boxes.ids().count(5373), 1);
        window.reset();
        sim.reset();
    }
}

// Closed again and again while the detector is switched off, the window says once that it
// cannot close now; after the run the close asks End ? and closes.
TEST_F(BoxesDuringRunsTest, ACloseRefusedDuringThePowerOffIsToldOnce) {
    HeldDialogs boxes;
    boxes.held = {30332};
    Setup setup;
    setup.autoLoad = true;
    start(setup);
    QPushButton *exit = window->controls().cmdInst[MenuButton::Exit];
    int refusedCloses = 0;
    QTimer watcher;
    watcher.setInterval(1);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (exit->isEnabled() || !window->downloadCommands().Running())
            return;
        window->close();
        ++refusedCloses;
    });
    watcher.start();
    ASSERT_TRUE(waitFor([this] { return screenHasText(5410) || screenHasText(5411); }, 120000));
    watcher.stop();
    EXPECT_GT(refusedCloses, 1);
    EXPECT_EQ(boxes.ids(), QList<int>{30332});
    EXPECT_TRUE(window->isVisible());
    EXPECT_GT(sim->commands().filter(QStringLiteral("RO,W,")).size(), 0) << "switched off";
    boxes.answer(30332, BoxAnswer::Ok);
    exit->click();
    EXPECT_TRUE(waitFor([this] { return !window->isVisible(); }, 5000));
    EXPECT_EQ(boxes.ids(), (QList<int>{30332, 5373}));
}

// The program's own boxes, as the person sees them.
class ProductionBoxesTest : public BoxesDuringRunsTest {
protected:
    void SetUp() override {
        BoxesDuringRunsTest::SetUp();
        SetDialogs(nullptr);
    }
    // The open box that says `id`'s text.
    static QMessageBox *openBox(int id) {
        for (QWidget *widget : QApplication::allWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                if (box->isVisible() && box->text() == LoadMessage(id))
                    return box;
        return nullptr;
    }
    static int openBoxes() {
        int count = 0;
        for (QWidget *widget : QApplication::allWidgets())
            count += qobject_cast<QMessageBox *>(widget) && widget->isVisible() ? 1 : 0;
        return count;
    }
};

struct ProductionBoxCase {
    const char *name;
    int box;
    bool automatic;
    std::function<void(frmMain &)> opening; // the window's close, or the port's error
};

// A box opened over the progress window belongs to the main window: it outlives the run's
// progress window, and closed unanswered it answers No (OK), so the next close asks again
// and Yes closes, and the next port error is shown again.
TEST_F(ProductionBoxesTest, ABoxOpenedDuringARunOutlivesItsProgressWindow) {
    const auto portError = [](frmMain &window) {
        window.downloadCommands().uclPV7130_IrDAError(10060);
    };
    const auto closeWindow = [](frmMain &window) { window.close(); };
    const ProductionBoxCase cases[] = {
        {"end, complete download", 5373, false, closeWindow},
        {"end, automatic mode", 5373, true, closeWindow},
        {"port error", 5371, false, portError},
    };
    for (const ProductionBoxCase &c : cases) {
        SCOPED_TRACE(c.name);
        m_probed = false;
        Setup setup;
        setup.autoLoad = c.automatic;
        start(setup);
        if (!c.automatic) {
            ASSERT_TRUE(waitFor([this] { return window->uclPV7130().Connected(); }));
            settle();
        }
        QPointer<QMessageBox> box;
        QPointer<frmUpload> progress;
        atFirstBlock([&] {
            progress = window->Upload().Form();
            c.opening(*window);
            c.opening(*window); // asked again: the open box stands
            box = openBox(c.box);
            EXPECT_EQ(openBoxes(), 1);
        });
        if (c.automatic)
            ASSERT_TRUE(
                waitFor([this] { return screenHasText(5410) || screenHasText(5411); }, 120000));
        else
            press(DownCommand::CompleteDownload);
        EXPECT_TRUE(m_probed);
        EXPECT_TRUE(waitFor([&] { return progress.isNull(); }, 5000)) << "the progress window";
        ASSERT_FALSE(box.isNull()) << "the box outlived the progress window";
        EXPECT_EQ(box->parentWidget(), window.get());
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(window->isVisible());
        box->close(); // unanswered
        QCoreApplication::processEvents();
        EXPECT_EQ(openBox(c.box), nullptr);
        EXPECT_TRUE(window->isVisible()) << "closed unanswered is No";
        c.opening(*window);
        box = openBox(c.box);
        ASSERT_FALSE(box.isNull()) << "opened again";
        if (c.box == 5373) {
            box->button(QMessageBox::Yes)->click();
            EXPECT_TRUE(waitFor([this] { return !window->isVisible(); }, 5000));
        } else {
            box->button(QMessageBox::Ok)->click();
        }
        window.reset();
        sim.reset();
    }
}

} // namespace
} // namespace tq::test
