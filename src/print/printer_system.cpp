/*
 * Keeps the process-wide printer state: an installed PrinterSystem or else a function-static
 * production one, the current printer name, and the last PDF file. CurrentPrinter resolves the
 * system default on its first call and keeps it until SetCurrentPrinter or SetPrinterSystem
 * changes it. PrinterList puts the PDF entry after the system's printers. Installing another
 * system clears both the current printer and the last PDF file.
 */
#include "print/printer_system.h"

#include "core/messages.h"
#include "print/frmSetPrinter.h"
#include "print/painter_surface.h"

#include <QPrinterInfo>

#include <optional>

namespace tq {

namespace {

PrinterSystem *installed = nullptr;
// Empty until first resolved, which is distinct from a resolved name.
std::optional<QString> current;
QString lastPdf;

} // namespace

QStringList QtPrinterSystem::SystemPrinters() {
    return QPrinterInfo::availablePrinterNames();
}

QString QtPrinterSystem::DefaultPrinter() {
    return QPrinterInfo::defaultPrinterName();
}

int QtPrinterSystem::ChoosePrinter(const QStringList &names, int preselected,
                                   const FontSettings &font) {
    // With the variable set, no window is shown and -1 means no printer was chosen.
    if (!qEnvironmentVariableIsEmpty("TQ6200_MESSAGE_LOG"))
        return -1;
    frmSetPrinter dialog(names, preselected, font);
    dialog.exec();
    return dialog.SelNo();
}

std::unique_ptr<PrintSurface> QtPrinterSystem::OpenPrinter(const QString &name,
                                                           const QString &document) {
    return OpenSystemPrinter(name, document);
}

PrinterSystem &CurrentPrinterSystem() {
    // Constructed on the first call, even when replacement printers are installed.
    static QtPrinterSystem production;
    return installed ? *installed : production;
}

void SetPrinterSystem(PrinterSystem *system) {
    installed = system;
    current.reset();
    lastPdf.clear();
}

QString PdfFilePrinter() {
    return LoadMessage(30103);
}

QStringList PrinterList() {
    return CurrentPrinterSystem().SystemPrinters() << PdfFilePrinter();
}

QString CurrentPrinter() {
    if (!current) {
        const QString system = CurrentPrinterSystem().DefaultPrinter();
        // A system without a default printer falls back to the PDF entry.
        current = system.isEmpty() ? PdfFilePrinter() : system;
    }
    return *current;
}

void SetCurrentPrinter(const QString &name) {
    current = name;
}

QString LastPdfFile() {
    return lastPdf;
}

void SetLastPdfFile(const QString &file) {
    lastPdf = file;
}

} // namespace tq
