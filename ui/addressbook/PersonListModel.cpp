/*
 * A table model that shows group members read from shared pages, one page at a time. It keeps its
 * own row count apart from the count the pages report. SetPages resets the model to the new pages.
 * Row reads an entry on demand, and if the pages now count fewer members, it queues TakeCount.
 * TakeCount then shrinks the rows with a proper removal notice. data and headerData fill two
 * columns, name and company.
 */
#include "ui/addressbook/PersonListModel.h"

#include <QMetaObject>

void CPersonListModel::SetPages(std::shared_ptr<CGroupMemberPages> pages) {
    beginResetModel();
    m_pages = std::move(pages);
    // With null pages the count is zero, so Row returns null before it ever touches m_pages.
    m_count = m_pages ? m_pages->Count() : 0;
    endResetModel();
}

const PersonListRow* CPersonListModel::Row(int row) const {
    if (row < 0 || row >= m_count)
        return nullptr;
    const PersonListRow* entry = m_pages->Entry(row);
    // The count is compared after the read, so a shrink that turns up during this read is caught.
    if (m_pages->Count() < m_count)
        // The rows are taken away once the view is done asking, not from inside its request.
        QMetaObject::invokeMethod(
            const_cast<CPersonListModel*>(this), [this] { const_cast<CPersonListModel*>(this)->TakeCount(); },
            Qt::QueuedConnection);
    return entry;
}

void CPersonListModel::TakeCount() {
    const int count = m_pages ? m_pages->Count() : 0;
    // Repeated queued calls do nothing once the model's count has caught up.
    if (count >= m_count)
        return;
    // For example, 10 counted and 7 remaining removes rows 7 to 9.
    beginRemoveRows(QModelIndex(), count, m_count - 1);
    m_count = count;
    endRemoveRows();
}

int CPersonListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Count();
}

int CPersonListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant CPersonListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QVariant();
    const PersonListRow* row = Row(index.row());
    if (!row)
        return QVariant();
    // The tip repeats the text, so an entry too long for its column can be read whole.
    return QString::fromUtf8(index.column() == 0 ? row->displayName.c_str() : row->company.c_str());
}

QVariant CPersonListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return QStringLiteral("Name");
    if (section == 1)
        return QStringLiteral("Company");
    return QVariant();
}
