#pragma once

#include "export/command/export_command.h"
#include "logs/trend/clsAlarm.h"
#include "ui/common/control_array.h"
#include "ui/dataview/data_view_controls.h"
#include "ui/dataview/data_view_opening.h"

#include <QDialog>

#include <span>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tq {

class FlexGrid;
class uclVtmGraph;

// The data view window: the stored alarm trend found near a trend event, as a summary over
// a record table or a trend graph, with its own Print, Export, Summary and Return. Made once
// without a parent and shown modally; each opening takes its size, summary visibility,
// options, boxes and images from the opener and reloads the log of the request it is handed.
// Its log, its last export file and its Save As filter entry
// outlive closing.
//
// Changes of a box, an option turned on or the zoom list's selection run the control's
// reaction whether the person or the window makes them.
class frmIntermittence : public QDialog {
    Q_OBJECT
public:
    frmIntermittence();
    ~frmIntermittence() override;

    // The opening sequence, then the window shown modally; returns when it has been closed.
    int Show(const DataViewRequest &request, const DataViewOpening &opening);
    // The opening sequence without showing: fonts, title, size, centring, captions, the
    // view and the boxes as the opener has them, the request's log loaded, the view settled.
    void Form_Load(const DataViewRequest &request, const DataViewOpening &opening);
    // Loads the log of the last opening's request and sets the controls up for it. A log that
    // cannot be read is said so (30201) and shown as an empty alarm trend.
    void LoadLogData();
    void optBrowse_Click(BrowseView view);
    void chkBrowse_Click(GraphBox box);
    void chkEvent_Click();
    void cmbBrowse_Click();
    // Print, Export, Summary and Return; Clipboard is never shown.
    void cmdBrowse_Click(BrowseCommand command);
    // Lays the controls out for the window's size, the view and the summary's visibility;
    // a window below the smallest size springs back to it, a minimized one is left alone.
    void Form_Resize();
    // The summary and the record table from the loaded log, the alarm moment's row in the
    // middle of the view.
    void ShowTable();
    // The graph, its gas box and its zoom list from the loaded log.
    void SetGraphData();

    const clsAlarm &alarm() const { return m_alarm; }
    LogType RecordKind() const { return m_request.kind; }
    const ExportCommand &exportCommand() const { return m_export; }

    QGroupBox *fraMenu = nullptr;
    ControlArray<QRadioButton *, BrowseView> optBrowse;
    ControlArray<QCheckBox *, GraphBox> chkBrowse;
    QCheckBox *chkEvent = nullptr;
    QLabel *lblTitle1 = nullptr; // lblTitle(1), the zoom list's label
    QComboBox *cmbBrowse = nullptr;
    ControlArray<QPushButton *, BrowseCommand> cmdBrowse;
    FlexGrid *vfgSummary = nullptr;
    FlexGrid *vfgBrowse = nullptr;
    uclVtmGraph *vtmGraph = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void connectControls();
    void setCaptions();
    // The opener's states of `boxes`, each change running its reaction.
    void copyBoxes(std::span<const GraphBox> boxes);
    void copyOptions();
    void readLog();
    void printLog();
    void exportLog();
    void toggleSummary();

    clsAlarm m_alarm;
    DataViewRequest m_request;
    DataViewOpening m_opening;
    ExportCommand m_export;
    bool m_laying = false;
    bool m_scrollWhenShown = false;
};

} // namespace tq
