#pragma once

#include "data/Records.h"

#include <QAbstractTableModel>

#include <vector>

// The tasks pane's two columns, "Task" with the priority image and "Original Due Date", over the
// tasks of one day. Texts and images are made only for the rows the list draws, so a day with
// thousands of open tasks costs no more to show than the rows on screen.
class CTaskListModel : public QAbstractTableModel {
public:
    enum Role : int { IdRole = Qt::UserRole, PriorityRole };

    using QAbstractTableModel::QAbstractTableModel;

    void SetTasks(const std::vector<CTask>& tasks);
    int Count() const { return static_cast<int>(m_rows.size()); }
    // The ID and the priority a row shows; empty and -1 out of range.
    CString IdAt(int row) const;
    int PriorityAt(int row) const;
    void SetPriority(int row, int priority);
    void RemoveRow(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        CString id;
        CString desc;
        CDateTime dateDue;
        int priority = 0;
    };
    std::vector<Row> m_rows;
};
