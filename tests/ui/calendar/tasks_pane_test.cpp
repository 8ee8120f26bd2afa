/*
 * Drives the tasks pane of the calendar through its commands, mouse and key events against a real
 * document in a temporary folder, then checks its rows, the shared document state and the stored
 * Task rows. The fixture fixes the clock at 5 December while the document shows 10 December, so
 * the tests can tell "today" apart from "the shown day". Tasks are stored straight into the
 * document with Insert, and ShowDay then refills only the fixture's pane. The document and
 * database are globals, so a fill by any pane rewrites m_listedTaskCount and m_currentTaskId for
 * all of them.
 */
#include "data/DbDoc.h"
#include "data/IdMaker.h"
#include "platform/core/Registry.h"
#include "platform/core/WinTime.h"
#include "platform/qt/Controls.h"
#include "platform/qt/PropertySheet.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/QtTestSupport.h"
#include "ui/calendar/VwDaySplit.h"
#include "ui/calendar/VwTasks.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTreeView>

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Reads the display text of one column for every model row, in list order, so a test can compare
// the whole list at once.
std::vector<std::string> Texts(const CVwTasks& pane, int column) {
    std::vector<std::string> texts;
    const QAbstractItemModel* model = pane.TaskList()->model();
    for (int i = 0; i < model->rowCount(); ++i)
        texts.push_back(model->index(i, column).data().toString().toStdString());
    return texts;
}

std::string ShortDate(int year, int month, int day) {
    // Uses the same date formatting as the due-date column, so expectations follow the locale and
    // do not hard-code a format.
    return CDateTime(year, month, day).FormatDate(nullptr).c_str();
}

void SendMouse(CVwTasks& pane, int row, QEvent::Type type) {
    QTreeView* list = pane.TaskList();
    // Aims at the centre of the row's first-column cell. The event goes to the viewport, because a
    // tree view takes mouse input there.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
}

void PressDelete(CVwTasks& pane) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    // Unlike the mouse events, the key goes to the tree view itself and not to its viewport.
    QApplication::sendEvent(pane.TaskList(), &key);
}

class TasksPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Must run before any widget is built; the registry, the clock and the password are set
        // before the document is created so that it reads them.
        TestApp();
        SetRegistry(&m_registry);
        // Today by the clock is 5 December 2026; the document shows 10 December.
        SetLocalTimeForTesting(SYSTEMTIME{2026, 12, 6, 5, 9, 30, 0, 0});
        SetPasswordBuffer(g_typedPassword, "");
        bool error = true;
        // The document must be open before the pane is built, so that the pane's first fill reads
        // this database.
        ASSERT_TRUE(g_doc.CreateDocument(m_dir.File("Planner").c_str(), error));
        g_doc.SetCurrentDate(CDateTime(2026, 12, 10));
        // Clears any current task left in the global document by an earlier test.
        g_doc.m_currentTaskId = CString();
        m_pane = std::make_unique<CVwTasks>();
        m_pane->resize(330, 360);
        m_pane->show();
        // Lets the show and resize events run, so column widths and row rectangles are settled
        // before tests aim mouse events at rows.
        QApplication::processEvents();
    }

    void TearDown() override {
        // Removes any modal handler left unused, so that it cannot catch a dialog in a later test.
        StopAnsweringModals();
        // The pane goes before the database is closed, because it reads the document while it
        // lives.
        m_pane.reset();
        if (g_doc.IsOpen())
            g_db.Close();
        SetLocalTimeForTesting(std::nullopt);
        SetRegistry(nullptr);
    }

    static CString Insert(const char* desc, int priority, const CDateTime& due,
                          const CDateTime& done = CDateTime()) {
        CTask task;
        NewGuidString(task.m_ID);
        task.m_Desc = desc;
        task.m_Priority = priority;
        task.m_DateDue = due;
        task.m_DateDone = done;
        // An invalid done date (the default) is stored as null, which marks the task as open.
        if (!done.IsValid())
            task.m_DateDone.SetNull();
        EXPECT_TRUE(g_doc.InsertTask(task));
        return task.m_ID;
    }

    void ShowDay(int year, int month, int day) {
        g_doc.SetCurrentDate(CDateTime(year, month, day));
        // Only m_pane is refilled; other panes keep their rows until they are updated.
        m_pane->OnUpdate();
    }

    MemoryRegistry m_registry;
    TempDir m_dir;
    std::unique_ptr<CVwTasks> m_pane;
};

TEST_F(TasksPaneTest, AddThroughTheSheetThenDoubleClickCompletes) {
    bool answered = false;
    // The handler runs once the sheet opens modally inside OnCommand; it fills the description and
    // presses OK, which ends the modal loop.
    AnswerNextModal([&](QWidget* dialog) {
        auto* sheet = dynamic_cast<PropertySheet*>(dialog);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Add Task"));
        auto* desc = FindControl<QPlainTextEdit>(sheet, 1046);
        ASSERT_NE(desc, nullptr);
        desc->setPlainText(QStringLiteral("Renew the passport"));
        answered = true;
        sheet->OkButton()->click();
    });
    m_pane->OnCommand(CVwTasks::kAddTask);
    ASSERT_TRUE(answered);
    ASSERT_EQ(Texts(*m_pane, 0), (std::vector<std::string>{"Renew the passport"}));
    // A new task is due on the shown day (10 December), not on the clock's day, and starts at high
    // priority.
    EXPECT_EQ(Texts(*m_pane, 1), (std::vector<std::string>{ShortDate(2026, 12, 10)}));
    EXPECT_EQ(m_pane->PriorityAt(0), kPriorityHigh);
    EXPECT_EQ(g_doc.m_listedTaskCount, 1);

    // A double-click on a row completes that task.
    SendMouse(*m_pane, 0, QEvent::MouseButtonDblClick);
    EXPECT_EQ(m_pane->PriorityAt(0), kPriorityDone);
    SqlQuery row = g_db.ExecQuery("select Priority, DateDone, Desc from Task");
    ASSERT_FALSE(row.Eof());
    // A completed task is stored with priority value 3.
    EXPECT_EQ(row.GetIntField(0), 3);
    // Done today by the clock, not on the shown day.
    EXPECT_STREQ(row.GetStringField(1), "2026-12-05 00:00:00");
    EXPECT_STREQ(row.GetStringField(2), "Renew the passport");
}

TEST_F(TasksPaneTest, DayListsOverdueCompletedAndFutureTasksByTheirRules) {
    Insert("Overdue open", kPriorityMedium, CDateTime(2026, 12, 1));
    Insert("Done on the third", kPriorityDone, CDateTime(2026, 12, 1), CDateTime(2026, 12, 3));
    Insert("Due today", kPriorityLow, CDateTime(2026, 12, 5));
    Insert("Future", kPriorityHigh, CDateTime(2026, 12, 8));

    ShowDay(2026, 12, 5);
    // On the clock's day, an open task due earlier is listed with its original due date. The task
    // completed on the 3rd and the one due on the 8th are not listed.
    EXPECT_EQ(Texts(*m_pane, 0), (std::vector<std::string>{"Overdue open", "Due today"}));
    EXPECT_EQ(Texts(*m_pane, 1), (std::vector<std::string>{ShortDate(2026, 12, 1), ShortDate(2026, 12, 5)}));
    EXPECT_EQ(g_doc.m_listedTaskCount, 2);
    EXPECT_EQ(m_pane->CaptionText(), QStringLiteral("Tasks for Dec 5, 2026"));

    ShowDay(2026, 12, 3);
    // A completed task is listed on the day it was done, not on the day it was due.
    EXPECT_EQ(Texts(*m_pane, 0), (std::vector<std::string>{"Done on the third"}));
    EXPECT_EQ(m_pane->PriorityAt(0), kPriorityDone);

    ShowDay(2026, 12, 8);
    // The overdue open task does not follow to the 8th; only the task due that day is listed.
    EXPECT_EQ(Texts(*m_pane, 0), (std::vector<std::string>{"Future"}));

    // A current task that matches no listed row must be cleared by a fill that lists nothing.
    g_doc.m_currentTaskId = CString("stale");
    ShowDay(2026, 12, 20);
    EXPECT_TRUE(Texts(*m_pane, 0).empty());
    EXPECT_EQ(g_doc.m_listedTaskCount, 0);
    EXPECT_EQ(m_pane->SelectedIndex(), -1);
    EXPECT_TRUE(g_doc.m_currentTaskId.IsEmpty());
}

TEST_F(TasksPaneTest, TwoPanesShowTheSameDayAndSeeAChangeBetweenTheirFills) {
    Insert("Overdue open", kPriorityMedium, CDateTime(2026, 12, 1));
    // Built without a fill of its own; its rows come only from the modified-flag notification
    // below.
    CVwTasks other;
    g_doc.SetCurrentDate(CDateTime(2026, 12, 5));
    g_doc.SetModifiedFlag(true, true);
    EXPECT_EQ(Texts(other, 0), Texts(*m_pane, 0));

    // A task stored without a notification still reaches the next fill of either pane.
    Insert("Due today", kPriorityLow, CDateTime(2026, 12, 5));
    other.OnUpdate();
    EXPECT_EQ(Texts(other, 0), (std::vector<std::string>{"Overdue open", "Due today"}));
    EXPECT_EQ(g_doc.m_listedTaskCount, 2);
    // Another day is read for itself.
    ShowDay(2026, 12, 1);
    // Even though the task due on 1 December is still open, the test expects nothing on that day;
    // the shared count follows this latest fill.
    EXPECT_TRUE(Texts(*m_pane, 0).empty());
    EXPECT_EQ(g_doc.m_listedTaskCount, 0);
}

TEST_F(TasksPaneTest, DeleteKeyActsOnlyAfterTheListHadAClickAndSelectsTheRowAbove) {
    for (const char* desc : {"A", "B", "C"})
        Insert(desc, kPriorityLow, CDateTime(2026, 12, 10));
    ShowDay(2026, 12, 10);
    ASSERT_EQ(m_pane->ListedCount(), 3);

    {
        // A pane whose list never had the focus or a click: a selection alone does not let the key act.
        CVwTasks unfocused;
        unfocused.OnUpdate();
        unfocused.TaskList()->setCurrentIndex(unfocused.TaskList()->model()->index(2, 0));
        EXPECT_EQ(unfocused.SelectedIndex(), 2);
        EXPECT_FALSE(unfocused.IsListFocused());
        PressDelete(unfocused);
        // The Delete key removes nothing, because the list never had a click.
        EXPECT_EQ(g_db.ExecScalar("select count(*) from Task"), 3);
    }
    // The fill by the inner pane rewrote the shared document state, so the fixture's pane is
    // filled again before it is used.
    ShowDay(2026, 12, 10);

    // A button release on a row gives the list focus and makes that row's task current.
    SendMouse(*m_pane, 2, QEvent::MouseButtonRelease);
    EXPECT_TRUE(m_pane->IsListFocused());
    PressDelete(*m_pane);
    EXPECT_EQ(Texts(*m_pane, 0), (std::vector<std::string>{"A", "B"}));
    // Deleting row 2 of 3 selects row 1, the row above, and makes its task current.
    EXPECT_EQ(m_pane->SelectedIndex(), 1);
    EXPECT_EQ(g_doc.m_currentTaskId, m_pane->TaskIdAt(1));

    SendMouse(*m_pane, 0, QEvent::MouseButtonRelease);
    PressDelete(*m_pane);
    EXPECT_EQ(Texts(*m_pane, 0), (std::vector<std::string>{"B"}));
    // Row 0 has no row above, so the new first row (B) is selected.
    EXPECT_EQ(m_pane->SelectedIndex(), 0);

    PressDelete(*m_pane);
    EXPECT_TRUE(Texts(*m_pane, 0).empty());
    // Deleting the last row leaves no selection and clears the current task.
    EXPECT_EQ(m_pane->SelectedIndex(), -1);
    EXPECT_TRUE(g_doc.m_currentTaskId.IsEmpty());
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Task"), 0);
}

TEST_F(TasksPaneTest, ClickOutsideTheRowsClearsTheCurrentTask) {
    Insert("Only", kPriorityLow, CDateTime(2026, 12, 10));
    ShowDay(2026, 12, 10);
    SendMouse(*m_pane, 0, QEvent::MouseButtonRelease);
    EXPECT_FALSE(g_doc.m_currentTaskId.IsEmpty());
    // Row -1 stands for a click below the last row.
    m_pane->ClickRow(-1, false);
    EXPECT_TRUE(g_doc.m_currentTaskId.IsEmpty());
    EXPECT_EQ(m_pane->SelectedIndex(), -1);
    // Enable states are recomputed only on idle, so OnIdle runs before they are read.
    m_pane->OnIdle(0);
    EXPECT_FALSE(m_pane->UpdateState().UIIsEnabled(CVwTasks::kDeleteTask));
}

TEST_F(TasksPaneTest, ColumnsShareTheWidthFourSixthsToTheTask) {
    for (const int width : {330, 517, 800}) {
        m_pane->resize(width, 300);
        QApplication::processEvents();
        const int client = m_pane->TaskList()->viewport()->width();
        QHeaderView* header = m_pane->TaskList()->header();
        // The task column gets four sixths of the viewport width with integer division, and the
        // date column gets the rest. For a viewport of 317 pixels: 317/6 is 52, 52*4 is 208, and
        // the date column gets 109.
        EXPECT_EQ(header->sectionSize(0), (client / 6) * 4);
        EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1), client);
    }
    const QAbstractItemModel* model = m_pane->TaskList()->model();
    EXPECT_EQ(model->headerData(0, Qt::Horizontal), QStringLiteral("Task"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal), QStringLiteral("Original Due Date"));
    EXPECT_EQ(m_pane->TaskList()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(ControlIdOf(m_pane->TaskList()), 1004);
}

TEST_F(TasksPaneTest, ToolbarTipsContextMenuAndEnableStates) {
    std::vector<std::string> tips;
    for (QAction* action : m_pane->ToolBar()->actions()) {
        tips.push_back(action->toolTip().toStdString());
        EXPECT_FALSE(action->icon().isNull());
    }
    // The tips are compared exactly, including the leading space in the first one.
    EXPECT_EQ(tips, (std::vector<std::string>{" Add task", "Delete task", "Edit task", "Mark complete"}));
    EXPECT_EQ(m_pane->ContextMenu()->title(), QStringLiteral("&Tasks"));
    std::vector<std::string> items;
    for (QAction* action : m_pane->ContextMenu()->actions())
        items.push_back(action->text().toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"&Add...", "&Delete", "&Edit...", "&Complete"}));

    Insert("Task", kPriorityLow, CDateTime(2026, 12, 10));
    ShowDay(2026, 12, 10);
    m_pane->OnIdle(0);
    EXPECT_TRUE(m_pane->UpdateState().UIIsEnabled(CVwTasks::kAddTask));
    // Edit needs a current task, so it stays off until a row is clicked, while Add is on from the
    // start.
    EXPECT_FALSE(m_pane->UpdateState().UIIsEnabled(CVwTasks::kEditTask));
    SendMouse(*m_pane, 0, QEvent::MouseButtonRelease);
    m_pane->OnIdle(0);
    for (const int id : {CVwTasks::kDeleteTask, CVwTasks::kEditTask, CVwTasks::kCompleteTask})
        EXPECT_TRUE(m_pane->UpdateState().UIIsEnabled(id));
}

TEST_F(TasksPaneTest, EditOfASeriesAsksThroughThePaneAndBothViewsFollow) {
    // Each split view builds its own tasks pane, so with m_pane three panes read the same
    // document.
    CVwDaySplit standard(CVwDaySplit::Kind::Standard);
    CVwDaySplit dayPlan(CVwDaySplit::Kind::DayPlan);
    auto* inStandard = dynamic_cast<CVwTasks*>(standard.TasksPane());
    auto* inDayPlan = dynamic_cast<CVwTasks*>(dayPlan.TasksPane());
    ASSERT_NE(inStandard, nullptr);
    ASSERT_NE(inDayPlan, nullptr);

    CTaskEntry entry = CTaskSeries::ForAdd(CDateTime(2026, 12, 9));
    entry.desc = "Feed the cat";
    entry.recurring = true;
    entry.rule.SetDaily();
    entry.rule.SetEveryXDays();
    entry.rule.SetEveryXDayCount(1);
    entry.rule.SetEndAfterOccurences();
    // Daily from 9 December for 3 occurrences: the 9th, 10th and 11th, one stored row each.
    entry.rule.SetEndOccurences(3);
    ASSERT_TRUE(CTaskSeries::Add(entry));
    ShowDay(2026, 12, 10);
    g_doc.UpdateAllViews(nullptr);

    // The sheet hands back the entry with a new text; the question about later days is answered No.
    inStandard->SetTaskSheet([](QWidget*, const QString& title, CTaskEntry& edited) {
        EXPECT_EQ(title, QStringLiteral("Edit Task"));
        edited.desc = "Feed the cat twice";
        return true;
    });
    ScriptedPrompt prompt;
    prompt.AnswerMessageBox(IDNO);
    SendMouse(*inStandard, 0, QEvent::MouseButtonRelease);
    inStandard->OnCommand(CVwTasks::kEditTask);
    ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
    // The question is asked with the pane that ran the command as its owner.
    EXPECT_EQ(prompt.MessageBoxes()[0].owner, static_cast<WindowHandle>(inStandard));
    for (CVwTasks* pane : {inStandard, inDayPlan, m_pane.get()})
        EXPECT_EQ(Texts(*pane, 0), (std::vector<std::string>{"Feed the cat twice"}));
    // Answering No changes only the occurrence on the shown day; no row is added or removed.
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Task"), 3);
}

// A daily task from 14 to 18 December with one occurrence completed; the user adds to the text of
// the first one through the sheet and answers Yes: every occurrence has the new text, the completed
// one keeps its completion date, and the open ones stay open.
TEST_F(TasksPaneTest, ATextEditOfTheSeriesKeepsEachOccurrencesCompletion) {
    // 16 is another occurrence than the one edited; 14 is the edited occurrence itself.
    for (int completed : {16, 14}) {
        SCOPED_TRACE("completed on December " + std::to_string(completed));
        // Each pass clears both tables, so one case's series does not change the other's rows.
        g_db.ExecDml("delete from Task");
        g_db.ExecDml("delete from RecurringDate");
        CTaskEntry entry = CTaskSeries::ForAdd(CDateTime(2026, 12, 14));
        entry.desc = "Water the plants";
        entry.recurring = true;
        entry.rule.SetDaily();
        entry.rule.SetEveryXDays();
        entry.rule.SetEveryXDayCount(1);
        entry.rule.SetEndAfterOccurences();
        entry.rule.SetEndOccurences(5);
        ASSERT_TRUE(CTaskSeries::Add(entry));
        const std::string completedDay = "2026-12-" + std::to_string(completed) + " 00:00:00";
        ASSERT_TRUE(CTaskSeries::Complete(
            CString(g_db.ExecQuery(("select ID from Task where DateDue = '" + completedDay + "'").c_str())
                        .GetStringField(0, ""))));
        // The 14th is the first occurrence, so row 0 is the one that gets edited.
        ShowDay(2026, 12, 14);

        bool answered = false;
        AnswerNextModal([&](QWidget* dialog) {
            auto* sheet = dynamic_cast<PropertySheet*>(dialog);
            ASSERT_NE(sheet, nullptr);
            auto* desc = FindControl<QPlainTextEdit>(sheet, 1046);
            desc->setPlainText(desc->toPlainText() + QStringLiteral(" (balcony)"));
            answered = true;
            sheet->OkButton()->click();
        });
        ScriptedPrompt prompt;
        // Yes applies the edit to the whole series.
        prompt.AnswerMessageBox(IDYES);
        SendMouse(*m_pane, 0, QEvent::MouseButtonRelease);
        m_pane->OnCommand(CVwTasks::kEditTask);
        ASSERT_TRUE(answered);
        EXPECT_EQ(prompt.MessageBoxes().size(), 1u);
        std::vector<std::string> rows;
        std::vector<std::string> expected;
        for (SqlQuery query =
                 g_db.ExecQuery("select DateDue, Desc, Priority, DateDone from Task order by DateDue");
             !query.Eof(); query.NextRow())
            rows.push_back(std::string(query.GetStringField(0, "")) + " " + query.GetStringField(1, "") +
                           " " + query.GetStringField(2, "") + " " + query.GetStringField(3, ""));
        for (int day = 14; day <= 18; ++day)
            expected.push_back("2026-12-" + std::to_string(day) + " 00:00:00 Water the plants (balcony) " +
                               (day == completed ? "3 2026-12-05 00:00:00" : "0 "));
        EXPECT_EQ(rows, expected);
    }
}

TEST_F(TasksPaneTest, StandardViewWithEveryPriority) {
    CVwDaySplit standard(CVwDaySplit::Kind::Standard);
    Insert("Pay the electricity bill", kPriorityHigh, CDateTime(2026, 12, 10));
    Insert("Book the dentist", kPriorityMedium, CDateTime(2026, 12, 10));
    Insert("Sort the photo albums", kPriorityLow, CDateTime(2026, 12, 10));
    Insert("Send the birthday card", kPriorityDone, CDateTime(2026, 12, 10), CDateTime(2026, 12, 5));
    g_doc.SetCurrentDate(CDateTime(2026, 12, 10));
    g_doc.UpdateAllViews(nullptr);
    // Shown at its preferred size, so the screenshots have a stable layout.
    standard.resize(standard.sizeHint());
    standard.show();
    QApplication::processEvents();
    auto* pane = dynamic_cast<CVwTasks*>(standard.TasksPane());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->ListedCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pane->PriorityAt(i), i);
    EXPECT_FALSE(SaveScreenshot(&standard, QStringLiteral("tasks_standard_view")).isEmpty());
    EXPECT_FALSE(SaveScreenshot(pane, QStringLiteral("tasks_pane")).isEmpty());
}

} // namespace
