/*
 * Builds the Data page for tests in a resized frame, and looks up the items of its tree and list
 * by key. buildTree marks the tree stale before rebuilding, so it always reads the database
 * afresh.
 */
#include "data_page_fixture.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace tq::test {

void DataPageFixture::makePage(DataPage::WindowHooks hooks) {
    frame.resize(900, 600);
    page = std::make_unique<DataPage>(&frame, selection, std::move(hooks));
    page->layOut(13000, 8000);
}

bool DataPageFixture::buildTree() {
    // BuildLogTree reads nothing while the tree is not stale, so the mark comes first.
    page->setLogTreeStale(true);
    return page->BuildLogTree();
}

QTreeWidgetItem *DataPageFixture::item(QTreeWidget *view, const QString &key) const {
    for (QTreeWidgetItemIterator it(view); *it; ++it)
        if (DataPage::keyOf(*it) == key)
            return *it;
    // ADD_FAILURE fails the test without stopping it, so callers may get null.
    ADD_FAILURE() << "no item " << key.toStdString() << " in " << view->objectName().toStdString();
    return nullptr;
}

QTreeWidgetItem *DataPageFixture::node(const QString &key) const {
    return item(page->tvwLog, key);
}

QTreeWidgetItem *DataPageFixture::listRow(const QString &key) const {
    return item(page->lvwLog, key);
}

QStringList DataPageFixture::listKeys() const {
    QStringList keys;
    // Only top-level rows are read.
    for (int i = 0; i < page->lvwLog->topLevelItemCount(); ++i)
        keys << DataPage::keyOf(page->lvwLog->topLevelItem(i));
    return keys;
}

} // namespace tq::test
