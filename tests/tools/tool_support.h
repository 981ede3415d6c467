#pragma once

// What the test programs that drive the real main window share: the offscreen start,
// message boxes written to stderr and the start-up's word that the database cannot be read.

#include "widgets/dialogs.h"

#include <QTextStream>

namespace tq::tool {

// Offscreen unless a display (an X server such as Xvfb) is named; before the application
// object exists.
inline void UseOffscreenUnlessDisplay() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A box as one line on stderr: its id, a tab and its text, line breaks as "~c".
inline void WriteBoxLine(const MessageBoxRequest &request) {
    QString text = request.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("~c"));
    QTextStream(stderr) << request.messageId << '\t' << text << Qt::endl;
}

// Whether a box is the start-up's word that the database cannot be read now: another
// program holds it (30027), or it cannot be used until it is mended (30040). A tool that
// reads the database cannot start then, and does not wait for it a second time.
inline bool TellsUnreadableDatabase(const MessageBoxRequest &request) {
    return request.messageId == 30027 || request.messageId == 30040;
}

} // namespace tq::tool
