#pragma once

#include "core/date.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>

class QWidget;

namespace tq {

enum class BoxIcon { None, Information, Question, Warning, Critical };
enum class BoxButtons { Ok, YesNo };
enum class BoxAnswer { Ok, Yes, No };

// One message box: the id of its message in the message table (0 for a text of the
// program's own), the text, the title, the icon and the buttons. The first button (OK or
// Yes) is the default.
struct MessageBoxRequest {
    int messageId = 0;
    QString text;
    QString title;
    BoxIcon icon = BoxIcon::None;
    BoxButtons buttons = BoxButtons::Ok;
};

// What a file chooser is asked for.
struct FileChoice {
    QString title;
    QString folder;      // the folder to start in, or the proposed full name
    QString filter;      // entries "Text (*.txt);;All (*)"
    int filterIndex = 1; // the 1-based entry preselected
};

// What a save chooser answers: the chosen full name, empty when the person canceled, and
// the 1-based filter entry chosen.
struct ChosenFile {
    QString path;
    int filterIndex = 1;
};

// Everything the program asks of the person in front of it, and the clock it compares
// with. Tests install their own answers; the program runs on the production one.
class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual BoxAnswer ShowMessage(const MessageBoxRequest &request) = 0;
    // Opens the box and returns at once: the event loop, and a run that waits in it, go on
    // while the box is open; `answered` (may be empty) runs with the answer once it closes,
    // never inside the box's own handling of the click or key that closed it, so it may do
    // long work that lets the event loop run. A box dismissed unanswered answers its No (OK
    // for an OK box). Here: as ShowMessage.
    virtual void OpenMessage(const MessageBoxRequest &request,
                             std::function<void(BoxAnswer)> answered) {
        const BoxAnswer answer = ShowMessage(request);
        if (answered)
            answered(answer);
    }
    // The chosen path, empty when the person canceled.
    virtual QString OpenFileName(const FileChoice &choice) = 0;
    // Never asks about an existing file (the caller does) and adds no suffix of its own.
    virtual ChosenFile ChooseSaveFile(const FileChoice &choice) = 0;
    // As ChooseSaveFile, opened without waiting: `chosen` runs once the chooser closes.
    virtual void OpenSaveFile(const FileChoice &choice, std::function<void(ChosenFile)> chosen) {
        chosen(ChooseSaveFile(choice));
    }
    // The chosen path alone.
    QString SaveFileName(const FileChoice &choice) { return ChooseSaveFile(choice).path; }
    virtual Date Now() = 0;
    // The font and color choosers give the preset back when the person cancels. The font
    // chooser takes typed sizes only in the accepted range (font_settings.h), but its list
    // offers others. (The printer choice is the print library's own seam.)
    virtual QFont ChooseFont(const QFont &preset) { return preset; }
    virtual QColor ChooseColor(const QColor &preset) { return preset; }
};

// The production dialogs. When the environment variable TQ6200_MESSAGE_LOG names a file,
// no box is shown: each box appends a line to that file (the message id, a tab and the
// text, its line breaks written as "~c") and takes its default button, an opened one too,
// before the call returns; file choosers then answer with no file and the font and color
// choosers with their preset. An opened box or chooser is deleted once it closes and then
// hands its answer on from the event loop, after the handling of the click or key that closed
// it has returned; when its window is deleted before, the answer is dropped with the pages it
// would reach. Every box and chooser belongs to the main window (SetBoxOwner),
// never to whatever window is active: a window that goes away while one is open (the
// progress window at the end of a run) would take it along unanswered. Opened ones are
// modal to that window.
class QtDialogs : public Dialogs {
public:
    BoxAnswer ShowMessage(const MessageBoxRequest &request) override;
    void OpenMessage(const MessageBoxRequest &request,
                     std::function<void(BoxAnswer)> answered) override;
    QString OpenFileName(const FileChoice &choice) override;
    ChosenFile ChooseSaveFile(const FileChoice &choice) override;
    void OpenSaveFile(const FileChoice &choice, std::function<void(ChosenFile)> chosen) override;
    Date Now() override;
    QFont ChooseFont(const QFont &preset) override;
    QColor ChooseColor(const QColor &preset) override;
};

// The dialogs in use: the installed ones, else the production ones.
Dialogs &CurrentDialogs();
// Installs replacement dialogs (not owned); nullptr goes back to the production ones.
void SetDialogs(Dialogs *dialogs);
// The window the production boxes and choosers belong to: the main window, from its
// construction on (not owned; forgotten when it is deleted). None: they open on their own.
void SetBoxOwner(QWidget *window);
QWidget *BoxOwner();

// Shorthands over CurrentDialogs().
BoxAnswer ShowMessage(const MessageBoxRequest &request);
void OpenMessage(const MessageBoxRequest &request, std::function<void(BoxAnswer)> answered = {});
Date Now();
// The question before a chosen file is replaced (5307 titled 5308); true for Yes.
bool OverwriteConfirmed();
// The same question opened: `answered` runs with true for Yes.
void AskOverwrite(std::function<void(bool replace)> answered);

} // namespace tq
