/*
 * Shows one day's tasks in a captioned pane: a toolbar and a context menu built from one command
 * table, and a two-column list backed by CTaskListModel. On every change of the document the list
 * is refilled through a read shared with the other pane that lists the same day, and the row whose
 * ID is the document's current task is selected again. Selection changes write the current task ID
 * back to the document; m_filling holds that back while the code moves the selection itself. Add,
 * edit, delete and complete go through CTaskSeries and mark the document modified once stored, and
 * the idle handler enables the commands from the current task and the list's focus.
 */
#include "ui/calendar/VwTasks.h"

#include "data/DbDoc.h"
#include "platform/qt/Controls.h"
#include "ui/calendar/TaskListModel.h"
#include "ui/calendar/TaskSheet.h"
#include "ui/common/PaneCommands.h"
#include "ui/common/SharedRead.h"
#include "ui/common/SheetParts.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr QSize kTemplateSize(330, 360);

struct CommandText {
    int id;
    const char* menuText;
    const char* statusText;
    const char* tip;
    const char* image;
};

// Each entry gives one command its menu text, status text, tooltip and image; Add's tooltip starts
// with a space, which BuildCommands trims from the command's name but keeps on the tool button.
const CommandText kCommands[] = {
    {CVwTasks::kAddTask, "&Add...", "Add a new task", " Add task", "task-add"},
    {CVwTasks::kDeleteTask, "&Delete", "Delete selected task", "Delete task", "task-delete"},
    {CVwTasks::kEditTask, "&Edit...", "Edit selected task", "Edit task", "task-edit"},
    {CVwTasks::kCompleteTask, "&Complete", "Mark selected task completed", "Mark complete", "task-complete"},
};

// Indexed by priority, high to done; PriorityIcon clamps anything outside 0 to 3 to the nearer
// end.
const char* const kPriorityImages[] = {"priority-high", "priority-medium", "priority-low", "priority-done"};

// The tasks of one day as listed on one day: the list depends on today's date as well.
struct TasksKey {
    std::string day;
    std::string today;
    bool operator==(const TasksKey&) const = default;
};

// Formatted the same way as the day FillList passes in, so a key made before midnight and one made
// after it differ.
std::string TodayText() {
    CDateTime today = CDateTime::GetCurrentTime();
    today.SetTime(0, 0, 0);
    return today.Format("%Y-%m-%d %H:%M:%S").str();
}

// The standard and day-plan views' panes refill on the same notification; the second takes the
// first one's tasks.
SharedRead<TasksKey, std::vector<CTask>>& SharedTasks() {
    static SharedRead<TasksKey, std::vector<CTask>> shared;
    return shared;
}

std::shared_ptr<const std::vector<CTask>> ReadTasksForDay(const CString& day) {
    // A hit hands back the tasks another pane already read for this day and today, with no read of
    // the document.
    const TasksKey key{day.str(), TodayText()};
    if (std::shared_ptr<const std::vector<CTask>> tasks = SharedTasks().Find(key))
        return tasks;
    auto tasks = std::make_shared<std::vector<CTask>>();
    // A failed read has told the user and is not passed on; neither is one that midnight overtook.
    if (g_doc.GetTasksForDay(day, *tasks) && TodayText() == key.today)
        SharedTasks().Store(key, tasks);
    return tasks;
}

// The picture drawn at 16 pixels and at twice that for high-density screens.
QIcon SvgIcon(const char* name) {
    // Each size renders the whole picture scaled into a transparent square; both pixmaps go into
    // one icon, which picks the size it is drawn at.
    QSvgRenderer renderer(QStringLiteral(":/tasks/%1.svg").arg(QString::fromLatin1(name)));
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString ToQt(const CString& text) {
    return QString::fromUtf8(text.c_str());
}

} // namespace

// The sheet's values go back into the entry only on OK; on Cancel the entry stays as it came. The
// rule is handed to the sheet by address and is not copied back here.
bool RunTaskSheet(QWidget* owner, const QString& title, CTaskEntry& entry) {
    CTaskOptionsSheet sheet(owner);
    sheet.setWindowTitle(title);
    sheet.m_page.m_desc = entry.desc;
    sheet.m_page.m_priority = entry.priority;
    sheet.m_page.m_dateDue = entry.dateDue;
    sheet.m_page.m_recurring = entry.recurring ? 1 : 0;
    sheet.SetRule(&entry.rule);
    if (sheet.DoModal(owner) != IDOK)
        return false;
    entry.desc = sheet.m_page.m_desc;
    entry.priority = sheet.m_page.m_priority;
    entry.dateDue = sheet.m_page.m_dateDue;
    entry.recurring = sheet.m_page.m_recurring != 0;
    return true;
}

QIcon CVwTasks::PriorityIcon(int priority) {
    static const std::vector<QIcon> icons = [] {
        std::vector<QIcon> made;
        for (const char* name : kPriorityImages)
            made.push_back(SvgIcon(name));
        return made;
    }();
    // Priority 7 shows the done image and -1 the high one.
    return icons[static_cast<size_t>(std::clamp(priority, 0, 3))];
}

CVwTasks::CVwTasks(QWidget* parent) : CCaptionPane(QStringLiteral("Tasks"), kTemplateSize, parent) {
    setObjectName(QStringLiteral("CVwTasks"));
    Attach(&g_doc);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("toolBar209"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setIconSize(QSize(16, 16));
    Body()->addWidget(m_toolBar);
    m_contextMenu = new QMenu(QStringLiteral("&Tasks"), this);
    BuildCommands();

    m_list = new QTreeView(this);
    SetControlId(m_list, kIdTaskList);
    m_model = new CTaskListModel(m_list);
    m_list->setModel(m_model);
    Body()->addWidget(m_list, 1);
    InitList();

    // Only selection changes the user makes reach OnSelectionChanged; the first selected row, or
    // -1 with none, decides the current task.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (m_filling)
            return;
        const QModelIndexList selected = m_list->selectionModel()->selectedRows();
        OnSelectionChanged(selected.isEmpty() ? -1 : selected.first().row());
    });
    // The list gets focus and key events, the viewport mouse, resize and context-menu events, so
    // both are filtered.
    m_list->installEventFilter(this);
    m_list->viewport()->installEventFilter(this);

    // The idle handler is only added when a message loop exists; the destructor removes it under
    // the same condition.
    if (CMessageLoop* loop = CMessageLoop::Current())
        loop->AddIdleHandler(this);
    SetCaption();
}

CVwTasks::~CVwTasks() {
    if (CMessageLoop* loop = CMessageLoop::Current())
        loop->RemoveIdleHandler(this);
    Detach();
}

void CVwTasks::BuildCommands() {
    for (const CommandText& command : kCommands) {
        const QIcon icon = SvgIcon(command.image);
        const PaneCommandActions actions = AddPaneCommand(
            this, m_toolBar, m_contextMenu, m_updateUI, command.id, QString::fromUtf8(command.tip).trimmed(),
            QString::fromUtf8(command.menuText), [this](int id) { OnCommand(id); });
        actions.tool->setToolTip(QString::fromUtf8(command.tip));
        for (QAction* action : {actions.tool, actions.item}) {
            action->setIcon(icon);
            action->setStatusTip(QString::fromUtf8(command.statusText));
        }
    }
}

void CVwTasks::InitList() {
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setIconSize(QSize(16, 16));
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionsClickable(false);
    m_list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void CVwTasks::SizeColumns() {
    // "Task" takes four sixths of the list's width, "Original Due Date" the rest.
    const int width = m_list->viewport()->width();
    // Dividing first rounds down: a 500-pixel viewport gives 83 * 4 = 332 to Task and 168 to the
    // due date, so the two always fill the width exactly.
    const int task = (width / 6) * 4;
    m_list->header()->resizeSection(kTaskColumn, task);
    m_list->header()->resizeSection(kDueColumn, width - task);
}

void CVwTasks::SetCaption() {
    const CString day = g_doc.GetCurrentDate().FormatDate("MMM d, yyyy");
    setWindowTitle(QStringLiteral("Tasks for %1").arg(ToQt(day)));
}

void CVwTasks::OnDocumentModified() {
    OnUpdate();
}

void CVwTasks::OnUpdate() {
    FillList();
    SetCaption();
    OnIdle(0);
}

void CVwTasks::FillList() {
    // Set for the whole fill, so the model reset and the reselection below are not taken as the
    // user's choice.
    m_filling = true;
    m_selectedIndex = -1;

    CDateTime day = g_doc.GetCurrentDate();
    day.SetTime(0, 0, 0);
    std::shared_ptr<const std::vector<CTask>> tasks;
    // A closed document lists nothing, and the count the document keeps is then 0.
    if (g_doc.IsOpen())
        tasks = ReadTasksForDay(day.Format("%Y-%m-%d %H:%M:%S"));
    g_doc.m_listedTaskCount = tasks ? static_cast<int>(tasks->size()) : 0;
    static const std::vector<CTask> kNone;
    const std::vector<CTask>& listed = tasks ? *tasks : kNone;
    m_model->SetTasks(listed);
    for (size_t i = 0; i < listed.size(); ++i)
        if (listed[i].m_ID == g_doc.m_currentTaskId) {
            m_selectedIndex = static_cast<int>(i);
            break;
        }
    if (m_selectedIndex != -1) {
        SelectRow(m_selectedIndex);
        m_list->scrollTo(m_model->index(m_selectedIndex, kTaskColumn));
    } else {
        // The current task is not on this day's list, so the document forgets it.
        g_doc.m_currentTaskId = CString();
    }
    m_filling = false;
}

void CVwTasks::SelectRow(int index) {
    // The flag is saved and restored, so a call from inside FillList leaves it set for the rest of
    // the fill.
    const bool filling = m_filling;
    m_filling = true;
    const QModelIndex row = m_model->index(index, kTaskColumn);
    m_list->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
    m_filling = filling;
}

void CVwTasks::OnSelectionChanged(int index) {
    m_selectedIndex = index;
    g_doc.m_currentTaskId = TaskIdAt(index);
}

void CVwTasks::ClickRow(int index, bool doubleClick) {
    NoteListFocused();
    // A click outside every row clears the selection and the current task.
    if (index < 0 || index >= ListedCount()) {
        m_filling = true;
        m_list->clearSelection();
        m_filling = false;
        OnSelectionChanged(-1);
        return;
    }
    if (!m_list->selectionModel()->isRowSelected(index, QModelIndex()))
        SelectRow(index);
    OnSelectionChanged(index);
    // A double click on a row completes its task.
    if (doubleClick)
        CompleteTask();
}

int CVwTasks::ListedCount() const {
    return m_model->Count();
}

CString CVwTasks::TaskIdAt(int index) const {
    return m_model->IdAt(index);
}

int CVwTasks::PriorityAt(int index) const {
    return m_model->PriorityAt(index);
}

bool CVwTasks::OnCommand(int id) {
    switch (id) {
    case kAddTask:
        OnAddTask();
        return true;
    case kDeleteTask:
        OnDeleteTask();
        return true;
    case kEditTask:
        OnEditTask();
        return true;
    case kCompleteTask:
        // Completing needs the list to have focus and a row to be selected, as delete and edit do.
        if (m_listFocused && m_selectedIndex != -1)
            CompleteTask();
        return true;
    default:
        return false;
    }
}

bool CVwTasks::OnIdle(int) {
    // Delete, edit and complete need a current task and the list's focus; add needs only an open
    // document.
    const bool task = !g_doc.m_currentTaskId.IsEmpty() && m_listFocused;
    m_updateUI.UIEnable(kAddTask, g_doc.IsOpen());
    m_updateUI.UIEnable(kDeleteTask, task);
    m_updateUI.UIEnable(kEditTask, task);
    m_updateUI.UIEnable(kCompleteTask, task);
    m_updateUI.UIUpdateToolBar();
    m_updateUI.UIUpdateMenuBar();
    return false;
}

void CVwTasks::OnAddTask() {
    if (!g_doc.IsOpen())
        return;
    CTaskEntry entry = CTaskSeries::ForAdd(g_doc.GetCurrentDate());
    if (!m_taskSheet(QApplication::activeWindow(), QStringLiteral("Add Task"), entry))
        return;
    if (CTaskSeries::Add(entry))
        g_doc.SetModifiedFlag(true, true);
}

void CVwTasks::OnDeleteTask() {
    if (!m_listFocused || m_selectedIndex == -1)
        return;
    if (!CTaskSeries::Delete(TaskIdAt(m_selectedIndex)))
        return;
    // The list's own choice of a new current row is not the user's.
    m_filling = true;
    m_model->RemoveRow(m_selectedIndex);
    m_filling = false;
    if (ListedCount() > 0) {
        // The row above the removed one becomes current, or row 0 when row 0 was removed: deleting
        // row 0 of three leaves the former row 1 at row 0, and it becomes current.
        m_selectedIndex = std::max(m_selectedIndex - 1, 0);
        g_doc.m_currentTaskId = TaskIdAt(m_selectedIndex);
    } else {
        m_selectedIndex = -1;
        g_doc.m_currentTaskId = CString();
    }
    g_doc.SetModifiedFlag(true, true);
}

void CVwTasks::OnEditTask() {
    if (!m_listFocused || g_doc.m_currentTaskId.IsEmpty())
        return;
    CTask task;
    CTaskEntry entry;
    // A task that cannot be read is not edited: its row would be replaced by an empty one.
    if (!CTaskSeries::BeginEdit(g_doc.m_currentTaskId, task, entry))
        return;
    if (!m_taskSheet(QApplication::activeWindow(), QStringLiteral("Edit Task"), entry))
        return;
    if (CTaskSeries::Edit(task, entry, this))
        g_doc.SetModifiedFlag(true, true);
}

void CVwTasks::CompleteTask() {
    if (g_doc.m_currentTaskId.IsEmpty() || !CTaskSeries::Complete(g_doc.m_currentTaskId))
        return;
    // Only the listed row's priority and image change here; the row stays in the list as a
    // completed task.
    m_model->SetPriority(m_selectedIndex, kPriorityDone);
    g_doc.SetModifiedFlag(true, true);
}

bool CVwTasks::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_list && watched != m_list->viewport())
        return CCaptionPane::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Resize:
        if (watched == m_list->viewport())
            SizeColumns();
        break;
    case QEvent::FocusIn:
        NoteListFocused();
        break;
    case QEvent::MouseButtonRelease:
        if (watched == m_list->viewport()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The click position is in viewport coordinates, which is what indexAt takes.
            const QModelIndex hit = m_list->indexAt(mouse->position().toPoint());
            ClickRow(hit.isValid() ? hit.row() : -1, false);
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (watched == m_list->viewport()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const QModelIndex hit = m_list->indexAt(mouse->position().toPoint());
            ClickRow(hit.isValid() ? hit.row() : -1, hit.isValid());
            // The double click is consumed so the tree view does not also act on it.
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && m_listFocused &&
            m_selectedIndex != -1) {
            OnCommand(kDeleteTask);
            return true;
        }
        break;
    case QEvent::ContextMenu:
        if (watched == m_list || watched == m_list->viewport()) {
            // The commands are enabled for the current state before the menu shows them.
            OnIdle(0);
            m_contextMenu->exec(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        break;
    default:
        break;
    }
    return CCaptionPane::eventFilter(watched, event);
}
