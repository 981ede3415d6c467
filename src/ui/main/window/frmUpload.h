#pragma once

#include "ui/common/latest_value_throttle.h"
#include "ui/main/busy_state.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tq {

// The progress window of a long operation: a busy indicator, a one-line status text and,
// for the operations that may be stopped, a Cancel button. Title, text and button follow
// the busy state the window is made for; the caller may change title and text later.
class frmUpload : public QWidget {
    Q_OBJECT
public:
    explicit frmUpload(BusyState busy, QWidget *parent = nullptr);

    // True once Cancel was pressed.
    bool Canceled() const { return m_canceled; }
    void setCanceled(bool canceled) { m_canceled = canceled; }

    // The progress of the running operation, which may change with every block of a dump:
    // the text changes at most about 20 times a second, the latest progress always last, so
    // the operation never waits on painting.
    void ShowProgress(const QString &text);
    // A status text shown at once, in place of progress that is still waiting to be shown.
    void ShowStatus(const QString &text);

    QLabel *lblUpload() const { return m_label; }
    QPushButton *cmdUpload() const { return m_cancel; }

    // Whether the window may stand in front now: only over the main window while no box or
    // chooser is open, never over another window of the program the person may be typing
    // in, nor over another program.
    static bool MayComeForward();

signals:
    // Cancel was pressed: the host stops the running exchange of the link and writes
    // "= User Cancel =" to the serial log.
    void userCancel();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void cmdUpload_Click();
    void tmrInter_Timer();
    void Form_Resize();

    QProgressBar *m_animation = nullptr;
    QLabel *m_label = nullptr;
    QPushButton *m_cancel = nullptr;
    QTimer m_focusTimer;
    LatestValueThrottle *m_progress = nullptr;
    bool m_canceled = false;
};

// A progress window of the main window: made on first use, shown modeless, unloaded at the
// end of the operation. Its Canceled flag keeps its value after the window is gone, until
// the window is made again. A window already open keeps its look: an operation that runs
// inside another (the logger download of a complete download) shows the outer one's. The
// operations on the link share one; a table export has one of its own, so that it never
// takes a download's.
class ProgressWindow : public QObject {
    Q_OBJECT
public:
    // The window, made with the look of `busy` when there is none.
    frmUpload *Load(BusyState busy);
    // The window while it is loaded, else nullptr.
    frmUpload *Form() const { return m_form; }
    // Shows the window modeless, made first as Load does, titled `title` unless it is empty.
    void Show(BusyState busy, const QString &title = {});
    // Closes and deletes the window; nothing when there is none.
    void Unload();
    bool Canceled() const;

signals:
    void userCancel();

private:
    QPointer<frmUpload> m_form;
    bool m_lastCanceled = false;
};

} // namespace tq
