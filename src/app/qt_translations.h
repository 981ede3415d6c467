#pragma once

class QCoreApplication;

namespace tq {

// Qt's own texts (the buttons of message boxes, the file and font choosers) in the active
// language: in Japanese the qtbase catalog of the Qt installation is installed on the
// application, which owns it. Without the catalog Qt's English texts stay; returns
// whether a catalog was installed.
bool InstallQtTranslations(QCoreApplication &app);

} // namespace tq
