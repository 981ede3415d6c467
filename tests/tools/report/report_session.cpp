#include "report_session.h"

#include "core/errors.h"
#include "core/messages.h"
#include "core/program_state.h"
#include "core/settings_file.h"
#include "export/command/export_naming.h"
#include "import/database_step.h"
#include "link/fake_ports.h"
#include "link/uclPvif.h"
#include "tool_support.h"
#include "ui/main/window/frmMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace tq::report {

namespace {

constexpr int kOverwriteQuestion = 5307;

} // namespace

int NotStarted(const QString &why) {
    // One line, as every line of the tool on stderr.
    QTextStream(stderr) << "tq6200-report: " << QString(why).replace(QStringLiteral("\r\n"), " ")
                        << Qt::endl;
    // The status is returned so callers can write `return NotStarted(...)` and exit with 2.
    return kExitNotStarted;
}

BoxAnswer ReportDialogs::ShowMessage(const MessageBoxRequest &request) {
    // Every box is written out before it is answered, including the one answered Yes.
    tool::WriteBoxLine(request);
    if (tool::TellsUnreadableDatabase(request))
        unreadableDatabase = request.text;
    if (request.messageId == kOverwriteQuestion)
        return BoxAnswer::Yes;
    // Any box other than the overwrite question is counted, and a count above zero makes Finish
    // fail.
    ++others;
    return request.buttons == BoxButtons::YesNo ? BoxAnswer::No : BoxAnswer::Ok;
}

std::unique_ptr<PrintSurface> PdfOnlyPrinters::OpenPrinter(const QString &name, const QString &) {
    // Any printer opened by name fails with MissingResource naming it.
    throw TqError(ErrorKind::MissingResource, name + QStringLiteral(": no printer"));
}

std::optional<QString> UnofferedExportEntry(int entry, std::optional<LogType> logType,
                                            bool bitmap) {
    // Entries are counted by splitting the chooser filter on ";;". For example, "CSV (*.csv);;Text
    // (*.txt)" gives 2, so entry 3 is refused as "(1 to 2)".
    const int entries = int(ChooserFilter(LoadMessage(ExportFilterMessage(logType, bitmap)))
                                .split(QStringLiteral(";;"))
                                .size());
    if (entry >= 1 && entry <= entries)
        return std::nullopt;
    return QStringLiteral("filter entry %1 is not offered (1 to %2)").arg(entry).arg(entries);
}

int PdfPages(const QString &file) {
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return 0;
    // Latin-1 maps each byte to one character, so binary streams still decode. An unreadable file
    // counts 0 pages.
    const QString text = QString::fromLatin1(pdf.readAll());
    // The lookahead keeps "/Type /Pages" tree nodes out of the count.
    return int(text.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"))));
}

ReportSession::ReportSession(const QString &target, int entry) {
    // Made absolute against the folder current at construction, so Finish checks the same file.
    dialogs.file = QFileInfo(target).absoluteFilePath();
    dialogs.entry = entry;
}

ReportSession::~ReportSession() {
    // The globals are cleared before the members they point at are destroyed.
    SetPrinterSystem(nullptr);
    SetDialogs(nullptr);
}

std::optional<int> ReportSession::Start(bool debug) {
    // The database must be there already: the window's start-up would make one.
    SetStartupValues(Globals(), QDir::currentPath());
    // Settings are loaded before the path is taken, because the database path is built under
    // Globals().DataLocation.
    LoadSettings();
    const QString database = DatabasePathUnder(Globals().DataLocation);
    if (!QFileInfo(database).isFile())
        return NotStarted(QStringLiteral("no database at %1").arg(database));

    // Installed before the window is built, so boxes shown during Form_Load reach these dialogs.
    SetDialogs(&dialogs);
    SetPrinterSystem(&m_printers);
    // Fake ports: the link control opens nothing.
    m_window = std::make_unique<frmMain>(std::make_unique<uclPvif>(
        std::make_unique<test::FakeSerialPort>(), std::make_unique<test::FakeInfraredPort>()));
    if (m_window->Form_Load() != frmMain::LoadResult::Loaded)
        return NotStarted(QStringLiteral("the program could not start"));
    // Told once, in words, by the start-up's box; no command waits for it again.
    if (!dialogs.unreadableDatabase.isEmpty())
        return NotStarted(dialogs.unreadableDatabase);
    Globals().DebugMode = debug;
    m_window->show();
    // Lets the shown window handle its pending events before a command runs.
    QCoreApplication::processEvents();
    return std::nullopt;
}

int ReportSession::Finish(bool pdf) const {
    // Both conditions are needed: a file left from an earlier run still fails if any other box
    // came.
    const bool written = QFileInfo(dialogs.file).isFile() && dialogs.others == 0;
    if (written && pdf)
        QTextStream(stdout) << "pages " << PdfPages(dialogs.file) << Qt::endl;
    return written ? kExitWritten : kExitFailed;
}

} // namespace tq::report
