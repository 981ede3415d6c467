// The data view window's buttons: Print, Export, Summary and Return.
#include "core/program_state.h"
#include "graph/uclVtmGraph.h"
#include "print/frmPrint.h"
#include "ui/dataview/frmIntermittence.h"
#include "widgets/flex_grid.h"

#include <QRadioButton>

namespace tq {

void frmIntermittence::cmdBrowse_Click(BrowseCommand command) {
    switch (command) {
    case BrowseCommand::Print:
        printLog();
        break;
    case BrowseCommand::Export:
        exportLog();
        break;
    case BrowseCommand::Summary:
        toggleSummary();
        break;
    case BrowseCommand::Return:
        accept();
        break;
    default: // Clipboard has no command
        break;
    }
}

void frmIntermittence::printLog() {
    PrintRequest request;
    request.PrintType = !optBrowse[BrowseView::Table]->isChecked();
    request.DataType = m_request.kind;
    request.AlarmData = &m_alarm;
    request.frmObj = vfgBrowse;
    // The job tells its own failures and puts the printer back.
    frmPrint(ProgramStoreContext(), ProgramPrintLook()).GoPrinter(request);
    vtmGraph->RedrawShown();
}

void frmIntermittence::exportLog() {
    ExportSource source;
    source.logType = m_request.kind;
    source.seqNo = m_alarm.SeqNo();
    source.store = ProgramStoreContext();
    source.logs.alarm = &m_alarm;
    source.graphView = !optBrowse[BrowseView::Table]->isChecked();
    source.graph = vtmGraph;
    // The command redraws and focuses a visible graph itself.
    m_export.Run(source);
}

void frmIntermittence::toggleSummary() {
    vfgSummary->setVisible(vfgSummary->isHidden());
    Form_Resize();
    vtmGraph->RedrawShown();
}

} // namespace tq
