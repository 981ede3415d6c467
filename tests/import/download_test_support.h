#pragma once

#include "test_support.h"
#include "tools/tool_run.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tq::test {

// Puts the flash image of a fixture of the image builder at out.
void CopyFixtureImage(const QString &fixture, const QString &out);

// Runs tq6200-import with arguments in folder, with environment added to this process's.
ToolRun RunImportTool(const QString &folder, const QStringList &arguments = {},
                      const QProcessEnvironment &environment = {});

// Row counts of the log tables of the program folder `folder` and its trend files with
// their sizes, as one text.
QString StoredIn(const QString &folder);

// Pins $USER while it lives (the user name a lock file records); nullptr unsets it.
class UserName {
public:
    explicit UserName(const char *name);
    ~UserName();
    UserName(const UserName &) = delete;
    UserName &operator=(const UserName &) = delete;

private:
    QByteArray m_old;
    bool m_wasSet;
};

} // namespace tq::test
