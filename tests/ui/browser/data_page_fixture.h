#pragma once

#include "ui/browser/data_page.h"
#include "ui/main/window/scripted_dialogs.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace tq::test {

// The Data page as its tests hold it, beside the fixture that stores their logs: boxes
// answered by a script, the page in a 900 x 600 frame laid out at 13000 x 8000 twips, the
// selection it writes, and its tree and list looked up by key.
class DataPageFixture {
protected:
    // Makes the page with the window's hooks given.
    void makePage(DataPage::WindowHooks hooks = {});
    // Builds the tree afresh from the database, grouped as the boxes are ticked; false when
    // the database could not be read.
    bool buildTree();
    // The item of `view` whose key is `key`; a failure of the test when there is none.
    QTreeWidgetItem *item(QTreeWidget *view, const QString &key) const;
    QTreeWidgetItem *node(const QString &key) const;
    QTreeWidgetItem *listRow(const QString &key) const;
    // The keys of the list's rows, top to bottom.
    QStringList listKeys() const;

    ScriptedDialogs dialogs;
    QWidget frame;
    LogSelection selection;
    std::unique_ptr<DataPage> page;
};

} // namespace tq::test
