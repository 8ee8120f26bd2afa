/*
 * Backs the tasks list with a flat two-column table. SetTasks copies each task's ID, text, due
 * date and priority into rows of its own inside a model reset, and data builds texts and priority
 * images only when the view asks for a cell. SetPriority and RemoveRow change one row in place and
 * announce just that row, so the rest of the list is not rebuilt. A row out of range is ignored,
 * or answers an empty ID and priority -1.
 */
#include "ui/calendar/TaskListModel.h"

#include "ui/calendar/VwTasks.h"

namespace {

QString ToQt(const CString& text) {
    return QString::fromUtf8(text.c_str());
}

} // namespace

void CTaskListModel::SetTasks(const std::vector<CTask>& tasks) {
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(tasks.size());
    for (const CTask& task : tasks)
        m_rows.push_back({task.m_ID, task.m_Desc, task.m_DateDue, task.m_Priority});
    endResetModel();
}

CString CTaskListModel::IdAt(int row) const {
    return row >= 0 && row < Count() ? m_rows[static_cast<size_t>(row)].id : CString();
}

int CTaskListModel::PriorityAt(int row) const {
    return row >= 0 && row < Count() ? m_rows[static_cast<size_t>(row)].priority : -1;
}

void CTaskListModel::SetPriority(int row, int priority) {
    if (row < 0 || row >= Count())
        return;
    m_rows[static_cast<size_t>(row)].priority = priority;
    // Only the Task column shows the priority image, so only its cell is announced, for the image
    // and for PriorityRole.
    const QModelIndex cell = index(row, CVwTasks::kTaskColumn);
    emit dataChanged(cell, cell, {Qt::DecorationRole, PriorityRole});
}

void CTaskListModel::RemoveRow(int row) {
    if (row < 0 || row >= Count())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

int CTaskListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent has no children: the list is flat and the view never goes below the top
    // level.
    return parent.isValid() ? 0 : Count();
}

int CTaskListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant CTaskListModel::data(const QModelIndex& index, int role) const {
    // Rows past the end answer nothing, which keeps the vector access below in range.
    if (!index.isValid() || index.row() >= Count())
        return QVariant();
    const Row& row = m_rows[static_cast<size_t>(index.row())];
    const bool taskColumn = index.column() == CVwTasks::kTaskColumn;
    switch (role) {
    case Qt::DisplayRole:
        // Any column other than the Task column shows the due date.
        return taskColumn ? ToQt(row.desc) : ToQt(row.dateDue.FormatDate(nullptr));
    case Qt::ToolTipRole:
        return taskColumn ? ToQt(row.desc) : QVariant();
    case Qt::DecorationRole:
        return taskColumn ? QVariant(CVwTasks::PriorityIcon(row.priority)) : QVariant();
    // IdRole and PriorityRole answer in either column, so a row's ID and priority can be read from
    // any of its cells.
    case IdRole:
        return ToQt(row.id);
    case PriorityRole:
        return row.priority;
    default:
        return QVariant();
    }
}

QVariant CTaskListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == CVwTasks::kTaskColumn)
        return QStringLiteral("Task");
    if (section == CVwTasks::kDueColumn)
        return QStringLiteral("Original Due Date");
    return QVariant();
}
