#pragma once

#include "data/GroupMemberPages.h"
#include "data/Records.h"
#include "platform/core/CString.h"

#include <QAbstractTableModel>

#include <memory>

// One entry of the person list: what the list shows of a person and the ID it stands for.
using PersonListRow = CPersonListEntry;

// The person list's two columns, "Name" and "Company", over the members of a group read a page at a
// time, which the two telephone-book lists may share. A row is read when the list asks for it (to
// draw it, to step the keyboard or the type-ahead through it), so a long address book costs the rows
// on screen.
class CPersonListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetPages(std::shared_ptr<CGroupMemberPages> pages);
    // The row's entry, read when needed; null out of range or when it cannot be read.
    const PersonListRow* Row(int row) const;
    int Count() const { return m_count; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Follows the pages when a read found fewer members than counted.
    void TakeCount();

    std::shared_ptr<CGroupMemberPages> m_pages;
    int m_count = 0;
};
