/*
 * Tests the document's reading and writing of the owner row, tasks, appointments and recurrence
 * rules through g_doc, checking the raw rows in g_db next to what the document reads back. Small
 * builders (Task, Appt, FullRule) fill every field with a known value, so a round trip compares
 * field by field and a row check compares the exact text in each column. Other tests pin today
 * with FixToday to fix which tasks a day lists, check that a series' rule goes with its last item,
 * and drop tables to show that failing calls return false, leave SQLite in autocommit and mostly
 * raise no prompt. Rule dates are run under several short-date pictures written into a
 * MemoryRegistry handed to SetRegistry.
 */
#include "data/DateParser.h"
#include "data/IdMaker.h"
#include "platform/core/Registry.h"
#include "tests/data/records_document.h"

#include <utility>
#include <vector>

namespace {

// The text form the tests expect in date columns: 15 March 2006 at midnight becomes "2006-03-15
// 00:00:00", as the row checks below compare.
constexpr const char* kDbFormat = "%Y-%m-%d %H:%M:%S";

// Gives a day in the column form, so a test can hand it to the day and range queries or compare it
// with a stored text.
CString DbText(const CDateTime& value) {
    return value.Format(kDbFormat);
}

// The completion date defaults to an unset CDateTime and the rule to "", which is no series; a
// task built without a completion date is stored with an empty DateDone, as
// TaskUpdateAndUnsetCompletion counts.
CTask Task(const char* id, const char* desc, int priority, const CDateTime& due,
           const CDateTime& done = CDateTime(), const char* rule = "") {
    CTask task;
    task.m_ID = id;
    task.m_Desc = desc;
    task.m_Priority = priority;
    task.m_DateDue = due;
    task.m_DateDone = done;
    task.m_RecrDtID = rule;
    return task;
}

// All times fall on the given day: hour 12 gives a start of 12:00, an end of 12:45 and an alarm at
// 11:50, the values the appointment round trip checks. Callers pass hours from 7 to 15, so the
// alarm hour stays within the day.
CAppt Appt(const char* id, const char* desc, const CDateTime& day, int hour, const char* rule = "") {
    CAppt appt;
    appt.m_ID = id;
    appt.m_Desc = desc;
    appt.m_DateDue = day;
    appt.m_StartTime = CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), hour, 0, 0);
    appt.m_EndTime = CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), hour, 45, 0);
    appt.m_AlarmTime = CDateTime(day.GetYear(), day.GetMonth(), day.GetDay(), hour - 1, 50, 0);
    appt.m_RecrDtID = rule;
    return appt;
}

// Keeps the vector's order, so comparing with a list checks the order the document returned and
// not only which tasks it returned.
std::vector<CString> Descs(const std::vector<CTask>& tasks) {
    std::vector<CString> descs;
    for (const CTask& task : tasks)
        descs.push_back(task.m_Desc);
    return descs;
}

// Keeps the vector's order, so the appointment tests also check the order of what was listed.
std::vector<CString> Ids(const std::vector<CAppt>& appts) {
    std::vector<CString> ids;
    for (const CAppt& appt : appts)
        ids.push_back(appt.m_ID);
    return ids;
}

// A rule whose every field differs from its default and from the others.
CRecurItem FullRule(const char* id) {
    // Both dates are formatted with the current short-date format, because a rule holds its dates
    // as user text. The times are 12-hour texts, which the document stores as times on 1899-12-30.
    CRecurItem rule;
    rule.SetID(id);
    rule.SetBasicMethod(2);
    rule.SetStartTime("08:00 AM");
    rule.SetEndTime("05:30 PM");
    rule.SetEndMethod(1);
    rule.SetStartDate(CDateTime(2006, 3, 15).Format(CDateParser::GetShortDateFormat()));
    rule.SetEndDate(CDateTime(2006, 11, 29).Format(CDateParser::GetShortDateFormat()));
    rule.SetEndOccurences(12);
    rule.SetDailyMethod(1);
    rule.SetEveryXDayCount(3);
    rule.SetEveryWeekCount(4);
    rule.SetWeeklySunday(true);
    rule.SetWeeklyMonday(false);
    rule.SetWeeklyTuesday(true);
    rule.SetWeeklyWednesday(false);
    rule.SetWeeklyThursday(false);
    rule.SetWeeklyFriday(true);
    rule.SetWeeklySaturday(true);
    rule.SetMonthlyMethod(1);
    rule.SetMonthlyCount1(5);
    rule.SetMonthlyCount2(6);
    rule.SetMonthlyTheOption(4);
    rule.SetMonthlyDayOption(7);
    rule.SetMonthlyCount3(8);
    rule.SetMonthlyTheOption1(3);
    rule.SetMonthlyDayOption1(9);
    rule.SetMonthlyCount4(10);
    rule.SetMonthlyMathOp(1);
    rule.SetMonthlyMathDays(11);
    rule.SetYearlyMethod(1);
    rule.SetYearlyMonth1(12);
    rule.SetYearlyMonthDay(13);
    rule.SetYearlyTheOption(2);
    rule.SetYearlyDayOption(14);
    rule.SetYearlyMonth2(15);
    return rule;
}

// The seven weekday flags are compared through GetWeeklyDay(1..7), so a day that lands in the
// wrong column shows up with its number.
void ExpectSameRule(const CRecurItem& read, const CRecurItem& written) {
    EXPECT_EQ(read.GetID(), written.GetID());
    EXPECT_EQ(read.GetBasicMethod(), written.GetBasicMethod());
    EXPECT_EQ(read.GetStartTime(), written.GetStartTime());
    EXPECT_EQ(read.GetEndTime(), written.GetEndTime());
    EXPECT_EQ(read.GetEndMethod(), written.GetEndMethod());
    EXPECT_EQ(read.GetStartDate(), written.GetStartDate());
    EXPECT_EQ(read.GetEndDate(), written.GetEndDate());
    EXPECT_EQ(read.GetEndOccurences(), written.GetEndOccurences());
    EXPECT_EQ(read.GetDailyMethod(), written.GetDailyMethod());
    EXPECT_EQ(read.GetEveryXDayCount(), written.GetEveryXDayCount());
    EXPECT_EQ(read.GetEveryWeekCount(), written.GetEveryWeekCount());
    for (int day = 1; day <= 7; ++day)
        EXPECT_EQ(read.GetWeeklyDay(day), written.GetWeeklyDay(day)) << day;
    EXPECT_EQ(read.GetMonthlyMethod(), written.GetMonthlyMethod());
    EXPECT_EQ(read.GetMonthlyCount1(), written.GetMonthlyCount1());
    EXPECT_EQ(read.GetMonthlyCount2(), written.GetMonthlyCount2());
    EXPECT_EQ(read.GetMonthlyTheOption(), written.GetMonthlyTheOption());
    EXPECT_EQ(read.GetMonthlyDayOption(), written.GetMonthlyDayOption());
    EXPECT_EQ(read.GetMonthlyCount3(), written.GetMonthlyCount3());
    EXPECT_EQ(read.GetMonthlyTheOption1(), written.GetMonthlyTheOption1());
    EXPECT_EQ(read.GetMonthlyDayOption1(), written.GetMonthlyDayOption1());
    EXPECT_EQ(read.GetMonthlyCount4(), written.GetMonthlyCount4());
    EXPECT_EQ(read.GetMonthlyMathOp(), written.GetMonthlyMathOp());
    EXPECT_EQ(read.GetMonthlyMathDays(), written.GetMonthlyMathDays());
    EXPECT_EQ(read.GetYearlyMethod(), written.GetYearlyMethod());
    EXPECT_EQ(read.GetYearlyMonth1(), written.GetYearlyMonth1());
    EXPECT_EQ(read.GetYearlyMonthDay(), written.GetYearlyMonthDay());
    EXPECT_EQ(read.GetYearlyTheOption(), written.GetYearlyTheOption());
    EXPECT_EQ(read.GetYearlyDayOption(), written.GetYearlyDayOption());
    EXPECT_EQ(read.GetYearlyMonth2(), written.GetYearlyMonth2());
}

// Adds nothing to RecordsDocument; each test starts from the document that its SetUp opens.
class Items : public RecordsDocument {};

} // namespace

// Owner

TEST_F(Items, LoadUserCreatesTheMissingOwnerRowOnce) {
    // The document starts without a User row, so the first load has to add one.
    ASSERT_EQ(Count("select count(*) from User"), 0);
    CUser user;
    // A stale value shows that loading overwrites the record with the new row's empty fields
    // instead of keeping what the caller passed in.
    user.m_LName = "stale";
    ASSERT_TRUE(g_doc.LoadUser(user));
    // The created row gets a generated ID of GUID string length.
    EXPECT_EQ(user.m_ID.GetLength(), kGuidStringLength);
    EXPECT_TRUE(user.m_LName.IsEmpty());
    EXPECT_TRUE(user.m_WebPage.IsEmpty());
    EXPECT_EQ(Count("select count(*) from User"), 1);

    // A second load finds the row the first one made: the same ID, still one row, and no prompt
    // from either call.
    CUser again;
    ASSERT_TRUE(g_doc.LoadUser(again));
    EXPECT_EQ(again.m_ID, user.m_ID);
    EXPECT_EQ(Count("select count(*) from User"), 1);
    EXPECT_EQ(Prompt().Calls().size(), 0u);
}

TEST_F(Items, SavedOwnerReadsBackEveryFieldInItsOwnColumn) {
    CUser user;
    ASSERT_TRUE(g_doc.LoadUser(user));
    // Column names paired with member pointers let one loop write and check all eighteen fields.
    const std::vector<std::pair<const char*, CString CUser::*>> columns = {
        {"Title", &CUser::m_Title},     {"FName", &CUser::m_FName},       {"LName", &CUser::m_LName},
        {"Company", &CUser::m_Company}, {"Position", &CUser::m_Position}, {"Addr1", &CUser::m_Addr1},
        {"Addr2", &CUser::m_Addr2},     {"City", &CUser::m_City},         {"State", &CUser::m_State},
        {"Zip", &CUser::m_Zip},         {"HmPhone", &CUser::m_HmPhone},   {"WkPhone", &CUser::m_WkPhone},
        {"WkExt", &CUser::m_WkExt},     {"WkFax", &CUser::m_WkFax},       {"CelPhone", &CUser::m_CelPhone},
        {"Pager", &CUser::m_Pager},     {"Email", &CUser::m_Email},       {"WebPage", &CUser::m_WebPage}};
    for (const auto& [column, field] : columns)
        user.*field = CString(column) + " 'o' \"q\"";
    ASSERT_TRUE(g_doc.SaveUser(user));
    // Saving has to end whatever transaction it opened.
    EXPECT_TRUE(InAutocommit());

    CUser read;
    ASSERT_TRUE(g_doc.LoadUser(read));
    EXPECT_EQ(read.m_ID, user.m_ID);
    // The raw row is read so that each field is checked in its own named column, not only through
    // LoadUser.
    SqlQuery row = g_db.ExecQuery("select * from User");
    for (const auto& [column, field] : columns) {
        EXPECT_EQ(read.*field, user.*field) << column;
        EXPECT_STREQ(row.GetStringField(column, "?"), (user.*field).c_str()) << column;
    }
}

TEST_F(Items, OwnerErrors) {
    // Without the table both loading and saving fail.
    g_db.ExecDml("drop table User");
    CUser user;
    EXPECT_FALSE(g_doc.LoadUser(user));
    // Only loading shows a message box, with this caption and OK plus error icon. Saving then
    // returns false without a second box and without leaving a transaction open.
    ASSERT_EQ(Prompt().MessageBoxes().size(), 1u);
    EXPECT_EQ(Prompt().MessageBoxes()[0].caption, "Error Loading User Information");
    EXPECT_EQ(Prompt().MessageBoxes()[0].flags, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_FALSE(g_doc.SaveUser(user));
    EXPECT_TRUE(InAutocommit());
    EXPECT_EQ(Prompt().MessageBoxes().size(), 1u) << "saving reports only its result";
}

// Tasks

TEST_F(Items, TaskRoundTripKeepsEveryField) {
    // An apostrophe and double quotes in the description check quoting, and a low priority, both
    // dates and a rule ID cover every column.
    const CTask written = Task("T1", "Call O'Brien about \"it\"", kPriorityLow, CDateTime(2006, 3, 15),
                               CDateTime(2006, 3, 16), "R1");
    ASSERT_TRUE(g_doc.InsertTask(written));
    EXPECT_TRUE(InAutocommit());

    CTask read;
    read.m_ID = "T1";
    ASSERT_TRUE(g_doc.GetTask(read));
    EXPECT_EQ(read.m_Desc, written.m_Desc);
    EXPECT_EQ(read.m_Priority, kPriorityLow);
    EXPECT_EQ(read.m_DateDue, CDateTime(2006, 3, 15));
    EXPECT_EQ(read.m_DateDone, CDateTime(2006, 3, 16));
    EXPECT_EQ(read.m_RecrDtID, "R1");

    // Dates are stored as full date-time texts at midnight, not as the day alone.
    SqlQuery row = g_db.ExecQuery("select * from Task where ID = 'T1'");
    EXPECT_STREQ(row.GetStringField("DateDue"), "2006-03-15 00:00:00");
    EXPECT_STREQ(row.GetStringField("DateDone"), "2006-03-16 00:00:00");
    EXPECT_EQ(row.GetIntField("Priority"), kPriorityLow);
    EXPECT_STREQ(row.GetStringField("RecrDtID"), "R1");
    EXPECT_STREQ(row.GetStringField("Desc"), written.m_Desc.c_str());
}

TEST_F(Items, TaskUpdateAndUnsetCompletion) {
    ASSERT_TRUE(g_doc.InsertTask(Task("T1", "Old", kPriorityHigh, CDateTime(2006, 3, 15))));
    // Without a completion date the stored DateDone is an empty text.
    EXPECT_EQ(Count("select count(*) from Task where DateDone = ''"), 1);
    ASSERT_TRUE(g_doc.UpdateTask(
        Task("T1", "It's done", kPriorityDone, CDateTime(2006, 3, 17), CDateTime(2006, 3, 18))));
    CTask read;
    read.m_ID = "T1";
    ASSERT_TRUE(g_doc.GetTask(read));
    EXPECT_EQ(read.m_Desc, "It's done");
    EXPECT_EQ(read.m_Priority, kPriorityDone);
    EXPECT_EQ(read.m_DateDue, CDateTime(2006, 3, 17));
    EXPECT_EQ(read.m_DateDone, CDateTime(2006, 3, 18));

    // Updating with unset dates clears both the due date and the completion date: they read back
    // as invalid, not as their old values.
    ASSERT_TRUE(g_doc.UpdateTask(Task("T1", "Reopened", kPriorityMedium, CDateTime())));
    ASSERT_TRUE(g_doc.GetTask(read));
    EXPECT_FALSE(read.m_DateDue.IsValid());
    EXPECT_FALSE(read.m_DateDone.IsValid());
}

TEST_F(Items, MissingTaskAndAppointmentLeaveTheRecordUnchanged) {
    // A missing ID makes GetTask and GetAppt return false, keep the fields the caller passed in
    // and raise no prompt.
    CTask task = Task("NOPE", "keep", kPriorityLow, CDateTime(2006, 1, 1));
    EXPECT_FALSE(g_doc.GetTask(task));
    EXPECT_EQ(task.m_Desc, "keep");
    EXPECT_EQ(task.m_Priority, kPriorityLow);
    CAppt appt = Appt("NOPE", "keep", CDateTime(2006, 1, 1), 9);
    EXPECT_FALSE(g_doc.GetAppt(appt));
    EXPECT_EQ(appt.m_Desc, "keep");
    EXPECT_EQ(Prompt().Calls().size(), 0u);
}

namespace {

// Today is Wednesday 15 March 2006; the table lists which tasks each day shows.
struct DayCase {
    // Names the test instance in the output.
    const char* name;
    // The day passed to GetTasksForDay.
    CDateTime day;
    // The descriptions that the day must list, in the order expected.
    std::vector<CString> listed;
};

class TasksForDay : public RecordsDocument, public testing::WithParamInterface<DayCase> {
protected:
    void SetUp() override {
        RecordsDocument::SetUp();
        // Pins today to Wednesday 15 March 2006, so which tasks count as done today does not
        // depend on the real clock.
        FixToday(2006, 3, 15);
        const CDateTime today(2006, 3, 15);
        const CDateTime yesterday(2006, 3, 14);
        const CDateTime threeDaysAgo(2006, 3, 12);
        const CDateTime tomorrow(2006, 3, 16);
        // The tasks are open or done, due before, on or after today, or undated. Task 11 has open
        // priority but a completion date, and tasks 8 and 12 carry a time of day, so each case
        // below separates a distinct rule.
        const std::vector<CTask> tasks = {
            Task("1", "open, no due date", kPriorityMedium, CDateTime()),
            Task("2", "open, due 3 days ago", kPriorityHigh, threeDaysAgo),
            Task("3", "done yesterday, due 3 days ago", kPriorityDone, threeDaysAgo, yesterday),
            Task("4", "done today, due 3 days ago", kPriorityDone, threeDaysAgo, today),
            Task("5", "open, due yesterday", kPriorityLow, yesterday),
            Task("6", "done today, due today", kPriorityDone, today, today),
            Task("7", "open, due today", kPriorityLow, today),
            Task("8", "open, due today at 10:00", kPriorityHigh, CDateTime(2006, 3, 15, 10, 0, 0)),
            Task("9", "done today, due tomorrow", kPriorityDone, tomorrow, today),
            Task("10", "open, due tomorrow", kPriorityMedium, tomorrow),
            Task("11", "open with a completion date yesterday", kPriorityMedium, CDateTime(2006, 3, 20),
                 yesterday),
            Task("12", "done yesterday at noon", kPriorityDone, threeDaysAgo,
                 CDateTime(2006, 3, 14, 12, 0, 0)),
        };
        // An ASSERT in SetUp stops at the first failed insert, and the test body is then not run.
        for (const CTask& task : tasks)
            ASSERT_TRUE(g_doc.InsertTask(task));
    }
};

} // namespace

TEST_P(TasksForDay, ListsTheDaysTasksInDueOrder) {
    std::vector<CTask> tasks;
    // The day is passed as a date-time text in the column form.
    g_doc.GetTasksForDay(DbText(GetParam().day), tasks);
    EXPECT_EQ(Descs(tasks), GetParam().listed);
    EXPECT_EQ(Prompt().Calls().size(), 0u);
}

// From the cases: today lists the undated open task first, then open overdue tasks and every task
// done today whatever its due day, in due-date order. Task 8, due today at 10:00, is not listed
// although task 7, due at midnight, is. Yesterday lists task 3, done that day at midnight, but not
// task 12, done at noon. 20 March lists task 11 on its due day although it has a completion date.
INSTANTIATE_TEST_SUITE_P(
    Items, TasksForDay,
    testing::Values(
        DayCase{"Today",
                CDateTime(2006, 3, 15),
                {"open, no due date", "open, due 3 days ago", "done today, due 3 days ago",
                 "open, due yesterday", "done today, due today", "open, due today",
                 "done today, due tomorrow"}},
        DayCase{"Tomorrow", CDateTime(2006, 3, 16), {"done today, due tomorrow", "open, due tomorrow"}},
        DayCase{"Yesterday", CDateTime(2006, 3, 14), {"done yesterday, due 3 days ago"}},
        DayCase{"ThreeDaysAgo", CDateTime(2006, 3, 12), {}},
        DayCase{"NextWeek", CDateTime(2006, 3, 20), {"open with a completion date yesterday"}}),
    [](const testing::TestParamInfo<DayCase>& dayCase) { return std::string(dayCase.param.name); });

// Found tasks are appended, so the "kept" entry stays first. After the table is dropped the call
// returns false, leaves the vector as it was and shows one error box with no owner window.
TEST_F(Items, TasksForDayAppendAndReportErrors) {
    FixToday(2006, 3, 15);
    ASSERT_TRUE(g_doc.InsertTask(Task("1", "due today", kPriorityHigh, CDateTime(2006, 3, 15))));
    std::vector<CTask> tasks = {Task("0", "kept", kPriorityHigh, CDateTime())};
    EXPECT_TRUE(g_doc.GetTasksForDay("2006-03-15 00:00:00", tasks));
    EXPECT_EQ(Descs(tasks), (std::vector<CString>{"kept", "due today"}));

    g_db.ExecDml("drop table Task");
    EXPECT_FALSE(g_doc.GetTasksForDay("2006-03-15 00:00:00", tasks));
    EXPECT_EQ(tasks.size(), 2u);
    ASSERT_EQ(Prompt().MessageBoxes().size(), 1u);
    EXPECT_EQ(Prompt().MessageBoxes()[0].caption, "Error Retrieving Tasks");
    EXPECT_EQ(Prompt().MessageBoxes()[0].flags, unsigned(MB_OK | MB_ICONERROR));
    EXPECT_EQ(Prompt().MessageBoxes()[0].owner, nullptr);
}

// The range includes both ends: tasks due on 13 and 19 March are listed, while those due on 12 or
// 20 March and the undated task are not. m_listedTaskCount holds how many were listed.
TEST_F(Items, TasksInRangeAreInclusiveAndCounted) {
    ASSERT_TRUE(g_doc.InsertTask(Task("1", "before", kPriorityHigh, CDateTime(2006, 3, 12))));
    ASSERT_TRUE(g_doc.InsertTask(Task("2", "last", kPriorityHigh, CDateTime(2006, 3, 19))));
    ASSERT_TRUE(g_doc.InsertTask(Task("3", "first", kPriorityHigh, CDateTime(2006, 3, 13))));
    ASSERT_TRUE(g_doc.InsertTask(Task("4", "after", kPriorityHigh, CDateTime(2006, 3, 20))));
    ASSERT_TRUE(g_doc.InsertTask(Task("5", "undated", kPriorityHigh, CDateTime())));
    std::vector<CTask> tasks;
    ASSERT_TRUE(g_doc.GetTasksInRange(tasks, "2006-03-13 00:00:00", "2006-03-19 00:00:00"));
    EXPECT_EQ(Descs(tasks), (std::vector<CString>{"first", "last"}));
    EXPECT_EQ(g_doc.m_listedTaskCount, 2);
}

// The series is listed in due-date order although it was inserted the other way round. The counts
// cover all tasks, with or without a rule.
TEST_F(Items, TasksOfASeriesAndCounts) {
    ASSERT_TRUE(
        g_doc.InsertTask(Task("1", "second", kPriorityHigh, CDateTime(2006, 3, 22), CDateTime(), "R")));
    ASSERT_TRUE(
        g_doc.InsertTask(Task("2", "first", kPriorityHigh, CDateTime(2006, 3, 15), CDateTime(), "R")));
    ASSERT_TRUE(g_doc.InsertTask(Task("3", "single", kPriorityHigh, CDateTime(2006, 3, 15))));
    std::vector<CTask> tasks;
    ASSERT_TRUE(g_doc.GetTasksByRecurrence(tasks, "R"));
    EXPECT_EQ(Descs(tasks), (std::vector<CString>{"first", "second"}));
    EXPECT_EQ(g_doc.GetTaskCount(), 3);
    EXPECT_EQ(g_doc.GetApptCount(), 0);
    EXPECT_TRUE(g_doc.HasTasks());
    EXPECT_FALSE(g_doc.HasAppts());
}

TEST_F(Items, CountsOfADocumentThatIsNotOpenAreZero) {
    ASSERT_TRUE(g_doc.InsertTask(Task("1", "x", kPriorityHigh, CDateTime(2006, 3, 15))));
    ASSERT_TRUE(g_doc.InsertAppt(Appt("1", "x", CDateTime(2006, 3, 15), 9)));
    // g_db holds a task and an appointment, but a document without an open file does not ask it.
    const CDbDoc closed;
    // A default CDbDoc has no file open, so it answers zero and false although g_db holds rows.
    ASSERT_FALSE(closed.IsOpen());
    EXPECT_EQ(closed.GetTaskCount(), 0);
    EXPECT_EQ(closed.GetApptCount(), 0);
    EXPECT_EQ(g_doc.GetTaskCount(), 1);
    EXPECT_EQ(g_doc.GetApptCount(), 1);
    EXPECT_FALSE(closed.HasTasks());
    EXPECT_FALSE(closed.HasAppts());
    EXPECT_TRUE(g_doc.HasTasks());
    EXPECT_TRUE(g_doc.HasAppts());
    // Once the table is gone, the query error makes HasTasks answer false.
    g_db.ExecDml("drop table Task");
    EXPECT_FALSE(g_doc.HasTasks()) << "an error answers false";
}

// Deleting the first task of series R keeps rule R, and deleting the second removes it. Rule OTHER
// and the single task stay, and each delete ends in autocommit.
TEST_F(Items, DeletingTasksOfASeriesRemovesTheRuleWithTheLast) {
    ASSERT_TRUE(g_doc.InsertRecurringDate(FullRule("R")));
    ASSERT_TRUE(g_doc.InsertRecurringDate(FullRule("OTHER")));
    const CTask first = Task("1", "first", kPriorityHigh, CDateTime(2006, 3, 15), CDateTime(), "R");
    const CTask second = Task("2", "second", kPriorityHigh, CDateTime(2006, 3, 22), CDateTime(), "R");
    ASSERT_TRUE(g_doc.InsertTask(first));
    ASSERT_TRUE(g_doc.InsertTask(second));
    ASSERT_TRUE(g_doc.InsertTask(Task("3", "single", kPriorityHigh, CDateTime(2006, 3, 15))));

    ASSERT_TRUE(g_doc.DeleteTask(first));
    EXPECT_TRUE(InAutocommit());
    EXPECT_EQ(Count("select count(*) from RecurringDate where ID = 'R'"), 1);
    ASSERT_TRUE(g_doc.DeleteTask(second));
    EXPECT_EQ(Count("select count(*) from RecurringDate where ID = 'R'"), 0);
    EXPECT_EQ(Count("select count(*) from RecurringDate"), 1);
    EXPECT_EQ(Count("select count(*) from Task"), 1);
}

// With RecurringDate dropped, deleting the last task of series R fails at the rule delete. The
// task row is still there, so the task delete was rolled back with it.
TEST_F(Items, FailingRuleDeleteRollsTheTaskDeleteBack) {
    ASSERT_TRUE(g_doc.InsertTask(Task("1", "only", kPriorityHigh, CDateTime(2006, 3, 15), CDateTime(), "R")));
    g_db.ExecDml("drop table RecurringDate");
    EXPECT_FALSE(g_doc.DeleteTask(Task("1", "", kPriorityHigh, CDateTime(), CDateTime(), "R")));
    EXPECT_TRUE(InAutocommit());
    EXPECT_EQ(Count("select count(*) from Task"), 1);
    // "begin" fails inside an open transaction, so this pair succeeds only when the failed delete
    // left none open. No prompt is shown: these writes report only through their result.
    g_db.ExecDml("begin");
    g_db.ExecDml("rollback");
    EXPECT_EQ(Prompt().Calls().size(), 0u);
}

TEST_F(Items, FailingTaskWritesLeaveNoTransaction) {
    // Every task call then fails and returns false, the count answers 0 and no prompt is shown.
    g_db.ExecDml("drop table Task");
    const CTask task = Task("1", "x", kPriorityHigh, CDateTime(2006, 3, 15));
    EXPECT_FALSE(g_doc.InsertTask(task));
    EXPECT_TRUE(InAutocommit());
    EXPECT_FALSE(g_doc.UpdateTask(task));
    EXPECT_FALSE(g_doc.DeleteTask(task));
    EXPECT_TRUE(InAutocommit());
    std::vector<CTask> tasks;
    EXPECT_FALSE(g_doc.GetTasksInRange(tasks, "", "9"));
    EXPECT_FALSE(g_doc.GetTasksByRecurrence(tasks, "R"));
    CTask read = task;
    EXPECT_FALSE(g_doc.GetTask(read));
    EXPECT_EQ(g_doc.GetTaskCount(), 0);
    EXPECT_EQ(Prompt().Calls().size(), 0u);
}

// Appointments

TEST_F(Items, AppointmentRoundTripKeepsEveryField) {
    CAppt written = Appt("A1", "Lunch at Joe's \"Diner\"", CDateTime(2006, 3, 15), 12, "R1");
    // The builder leaves the alarm and done flags at their defaults, so both are set here to check
    // that they are stored.
    written.m_Alarm = true;
    written.m_Done = true;
    ASSERT_TRUE(g_doc.InsertAppt(written));

    CAppt read;
    read.m_ID = "A1";
    ASSERT_TRUE(g_doc.GetAppt(read));
    EXPECT_EQ(read.m_Desc, written.m_Desc);
    EXPECT_EQ(read.m_DateDue, CDateTime(2006, 3, 15));
    EXPECT_EQ(read.m_StartTime, CDateTime(2006, 3, 15, 12, 0, 0));
    EXPECT_EQ(read.m_EndTime, CDateTime(2006, 3, 15, 12, 45, 0));
    EXPECT_EQ(read.m_AlarmTime, CDateTime(2006, 3, 15, 11, 50, 0));
    EXPECT_TRUE(read.m_Alarm);
    EXPECT_TRUE(read.m_Done);
    EXPECT_EQ(read.m_RecrDtID, "R1");

    SqlQuery row = g_db.ExecQuery("select * from Appt where ID = 'A1'");
    // The flags are stored as 1.
    EXPECT_EQ(row.GetIntField("Alarm"), 1);
    EXPECT_STREQ(row.GetStringField("AlarmTime"), "2006-03-15 11:50:00");
    EXPECT_EQ(row.GetIntField("Done"), 1);
    EXPECT_STREQ(row.GetStringField("DateDue"), "2006-03-15 00:00:00");
    EXPECT_STREQ(row.GetStringField("StartTime"), "2006-03-15 12:00:00");
    EXPECT_STREQ(row.GetStringField("EndTime"), "2006-03-15 12:45:00");
    EXPECT_STREQ(row.GetStringField("RecrDtID"), "R1");
    EXPECT_STREQ(row.GetStringField("Desc"), written.m_Desc.c_str());

    // The changed record has no alarm, is not done and has no rule. The update rewrites those
    // columns too, so they read back false and empty.
    CAppt changed = Appt("A1", "Moved", CDateTime(2006, 3, 16), 9);
    ASSERT_TRUE(g_doc.UpdateAppt(changed));
    ASSERT_TRUE(g_doc.GetAppt(read));
    EXPECT_EQ(read.m_Desc, "Moved");
    EXPECT_EQ(read.m_StartTime, CDateTime(2006, 3, 16, 9, 0, 0));
    EXPECT_FALSE(read.m_Alarm);
    EXPECT_FALSE(read.m_Done);
    EXPECT_TRUE(read.m_RecrDtID.IsEmpty());
}

// Inserted out of start order and on neighbouring days. A range with the same first and last day
// lists that day's appointments by start time, a range includes its last day, and 14 March falls
// outside both.
TEST_F(Items, AppointmentsOfADayByStartTime) {
    const CDateTime day(2006, 3, 15);
    ASSERT_TRUE(g_doc.InsertAppt(Appt("late", "late", day, 15)));
    ASSERT_TRUE(g_doc.InsertAppt(Appt("early", "early", day, 8)));
    ASSERT_TRUE(g_doc.InsertAppt(Appt("next", "next", CDateTime(2006, 3, 16), 7)));
    ASSERT_TRUE(g_doc.InsertAppt(Appt("before", "before", CDateTime(2006, 3, 14), 7)));
    std::vector<CAppt> appts;
    ASSERT_TRUE(g_doc.GetApptsInRange(appts, DbText(day), DbText(day)));
    EXPECT_EQ(Ids(appts), (std::vector<CString>{"early", "late"}));
    // m_listedApptCount counts what was listed, and GetApptCount counts every row.
    EXPECT_EQ(g_doc.m_listedApptCount, 2);

    appts.clear();
    ASSERT_TRUE(g_doc.GetApptsInRange(appts, DbText(day), DbText(CDateTime(2006, 3, 16))));
    EXPECT_EQ(Ids(appts), (std::vector<CString>{"early", "late", "next"}));
    EXPECT_EQ(g_doc.m_listedApptCount, 3);
    EXPECT_EQ(g_doc.GetApptCount(), 4);
}

// The second appointment is inserted first, yet the series lists "1" before "2". As with tasks,
// rule R goes only with the last appointment of the series.
TEST_F(Items, DeletingAppointmentsOfASeriesRemovesTheRuleWithTheLast) {
    ASSERT_TRUE(g_doc.InsertRecurringDate(FullRule("R")));
    const CAppt first = Appt("1", "first", CDateTime(2006, 3, 15), 9, "R");
    const CAppt second = Appt("2", "second", CDateTime(2006, 3, 22), 9, "R");
    ASSERT_TRUE(g_doc.InsertAppt(second));
    ASSERT_TRUE(g_doc.InsertAppt(first));
    std::vector<CAppt> series;
    ASSERT_TRUE(g_doc.GetApptsByRecurrence(series, "R"));
    EXPECT_EQ(Ids(series), (std::vector<CString>{"1", "2"}));

    ASSERT_TRUE(g_doc.DeleteAppt(first));
    EXPECT_TRUE(InAutocommit());
    EXPECT_EQ(Count("select count(*) from RecurringDate where ID = 'R'"), 1);
    ASSERT_TRUE(g_doc.DeleteAppt(second));
    EXPECT_EQ(Count("select count(*) from RecurringDate where ID = 'R'"), 0);
    EXPECT_EQ(Count("select count(*) from Appt"), 0);
}

TEST_F(Items, FailingAppointmentStatementsLeaveNoTransaction) {
    // As with tasks, a failed rule delete keeps the appointment row. After Appt is dropped every
    // call fails, no transaction stays open and no prompt is shown.
    ASSERT_TRUE(g_doc.InsertAppt(Appt("1", "only", CDateTime(2006, 3, 15), 9, "R")));
    g_db.ExecDml("drop table RecurringDate");
    EXPECT_FALSE(g_doc.DeleteAppt(Appt("1", "", CDateTime(2006, 3, 15), 9, "R")));
    EXPECT_TRUE(InAutocommit());
    EXPECT_EQ(Count("select count(*) from Appt"), 1);

    g_db.ExecDml("drop table Appt");
    EXPECT_FALSE(g_doc.InsertAppt(Appt("2", "x", CDateTime(2006, 3, 15), 9)));
    EXPECT_FALSE(g_doc.UpdateAppt(Appt("1", "x", CDateTime(2006, 3, 15), 9)));
    std::vector<CAppt> appts;
    EXPECT_FALSE(g_doc.GetApptsInRange(appts, "", "9"));
    EXPECT_FALSE(g_doc.GetApptsByRecurrence(appts, "R"));
    EXPECT_EQ(g_doc.GetApptCount(), 0);
    EXPECT_TRUE(InAutocommit());
    EXPECT_EQ(Prompt().Calls().size(), 0u);
}

// Recurrence rules

TEST_F(Items, RuleRoundTripKeepsEveryFieldAndStoresDateTimes) {
    const CRecurItem written = FullRule("R1");
    ASSERT_TRUE(g_doc.InsertRecurringDate(written));

    SqlQuery row = g_db.ExecQuery("select * from RecurringDate where ID = 'R1'");
    ASSERT_FALSE(row.Eof());
    // The times are stored as date-times on 1899-12-30: "08:00 AM" becomes 08:00:00 and "05:30 PM"
    // becomes 17:30:00. The dates are turned from the short-date text into the column form.
    EXPECT_STREQ(row.GetStringField("StartTime"), "1899-12-30 08:00:00");
    EXPECT_STREQ(row.GetStringField("EndTime"), "1899-12-30 17:30:00");
    EXPECT_STREQ(row.GetStringField("StartDate"), "2006-03-15 00:00:00");
    EXPECT_STREQ(row.GetStringField("EndDate"), "2006-11-29 00:00:00");
    EXPECT_EQ(row.GetIntField("EndOccurences"), 12);
    EXPECT_EQ(row.GetIntField("WeeklySaturday"), 1);
    EXPECT_EQ(row.GetIntField("WeeklyMonday"), 0);
    EXPECT_EQ(row.GetIntField("MonthlyMathDays"), 11);
    EXPECT_EQ(row.GetIntField("YearlyMonth2"), 15);
    // A null would read as "?", so the three ID columns that the rule does not set are stored as
    // empty texts.
    EXPECT_STREQ(row.GetStringField("ForceDateID", "?"), "");
    EXPECT_STREQ(row.GetStringField("BlackoutDatesID", "?"), "");
    EXPECT_STREQ(row.GetStringField("SkipDatesID", "?"), "");

    CRecurItem read;
    read.SetID("R1");
    ASSERT_TRUE(g_doc.GetRecurringDate(read));
    ExpectSameRule(read, written);
    // Reading converts the stored times back into the 12-hour texts.
    EXPECT_EQ(read.GetStartTime(), "08:00 AM");
    EXPECT_EQ(read.GetEndTime(), "05:30 PM");
}

// The changed rule sets only its ID, times and dates. Every other field then reads back at its
// default, so an update writes every column, and no second row appears.
TEST_F(Items, RuleUpdateRewritesEveryField) {
    ASSERT_TRUE(g_doc.InsertRecurringDate(CRecurItem(FullRule("R1"))));
    CRecurItem changed;
    changed.SetID("R1");
    changed.SetStartTime("11:15 PM");
    changed.SetEndTime("11:45 PM");
    changed.SetStartDate(CDateTime(2007, 1, 2).Format(CDateParser::GetShortDateFormat()));
    changed.SetEndDate(CDateTime(2007, 2, 3).Format(CDateParser::GetShortDateFormat()));
    ASSERT_TRUE(g_doc.UpdateRecurringDate(changed));

    CRecurItem read;
    read.SetID("R1");
    ASSERT_TRUE(g_doc.GetRecurringDate(read));
    ExpectSameRule(read, changed);
    EXPECT_EQ(Count("select count(*) from RecurringDate"), 1);
}

TEST_F(Items, RuleDatesFollowTheUsersShortDatePattern) {
    // The registry picture dd.MM.yyyy governs both how rule dates are read from the record and how
    // they are written back to it, while the row keeps the column form.
    MemoryRegistry registry;
    registry.WriteString("Control Panel\\International", "sShortDate", "dd.MM.yyyy");
    SetRegistry(&registry);
    CRecurItem written = FullRule("R1");
    written.SetStartDate("15.03.2006");
    written.SetEndDate("29.11.2006");
    const bool inserted = g_doc.InsertRecurringDate(written);
    CRecurItem read;
    read.SetID("R1");
    const bool found = g_doc.GetRecurringDate(read);
    // The registry is reset before the asserts, because a failing ASSERT returns at once and would
    // leave this registry in place for later tests.
    SetRegistry(nullptr);

    ASSERT_TRUE(inserted);
    ASSERT_TRUE(found);
    EXPECT_EQ(
        Count("select count(*) from RecurringDate where StartDate = '2006-03-15 00:00:00' and EndDate = "
              "'2006-11-29 00:00:00'"),
        1);
    EXPECT_EQ(read.GetStartDate(), "15.03.2006");
    EXPECT_EQ(read.GetEndDate(), "29.11.2006");
}

// A rule's dates keep their century through the rule texts and the document under every picture, also
// with a two-digit year; a text left in a row by an earlier version means what the parser reads in it,
// and reading never rewrites the row.
namespace {

// The registry is installed before the base SetUp and removed only after the base TearDown, so the
// whole life of the document sees it.
class RuleDates : public RecordsDocument {
protected:
    void SetUp() override {
        SetRegistry(&registry);
        RecordsDocument::SetUp();
    }
    void TearDown() override {
        RecordsDocument::TearDown();
        SetRegistry(nullptr);
    }
    MemoryRegistry registry;
};

} // namespace

TEST_F(RuleDates, KeepTheirCenturyUnderEveryPicture) {
    // Days on both sides of the turns of 2000, 2030 and 2050, so that two-digit-year pictures have
    // to keep the century.
    const std::vector<CDateTime> days = {CDateTime(1999, 12, 31), CDateTime(2000, 1, 1),
                                         CDateTime(2029, 12, 31), CDateTime(2030, 3, 1),
                                         CDateTime(2049, 12, 31), CDateTime(2050, 1, 1)};
    for (const char* picture : {"M/d/yyyy", "d/M/yy", "dd/MM/yy", "dd.MM.yyyy", "yyyy-MM-dd", "dd-MM-yy"}) {
        registry.WriteString("Control Panel\\International", "sShortDate", picture);
        for (const CDateTime& day : days) {
            SCOPED_TRACE(std::string(picture) + " " + DbText(day).str());
            CRecurItem written = FullRule("R1");
            // DateText formats the day under the current picture, and the end date is one day
            // later.
            written.SetStartDate(CRecurPattern::DateText(day));
            written.SetEndDate(CRecurPattern::DateText(day + CDateTimeSpan(1, 0, 0, 0)));
            ASSERT_TRUE(g_doc.InsertRecurringDate(written));
            SqlQuery row = g_db.ExecQuery("select StartDate, EndDate from RecurringDate where ID = 'R1'");
            EXPECT_EQ(CString(row.GetStringField(0, "")), DbText(day));
            EXPECT_EQ(CString(row.GetStringField(1, "")), DbText(day + CDateTimeSpan(1, 0, 0, 0)));
            CRecurItem read;
            read.SetID("R1");
            ASSERT_TRUE(g_doc.GetRecurringDate(read));
            EXPECT_EQ(read.GetStartDate(), written.GetStartDate());
            EXPECT_EQ(read.GetEndDate(), written.GetEndDate());
            // The rule is deleted, so the next insert with ID R1 does not meet an existing row.
            ASSERT_TRUE(g_doc.DeleteRecurringDate(read));
        }
    }

    registry.WriteString("Control Panel\\International", "sShortDate", "dd/MM/yy");
    // The start date is a picture text and not the column form. It reads as 1930 while the end
    // date, in the column form, reads as 2030, and the count below shows that reading left the row
    // unchanged.
    g_db.ExecDml(
        "insert into RecurringDate(ID, StartDate, EndDate) values('OLD', '01/03/30', '2030-03-01 00:00:00')");
    CRecurItem old;
    old.SetID("OLD");
    ASSERT_TRUE(g_doc.GetRecurringDate(old));
    EXPECT_EQ(old.GetStartDate(), "01/03/1930");
    EXPECT_EQ(old.GetEndDate(), "01/03/2030");
    EXPECT_EQ(Count("select count(*) from RecurringDate where StartDate = '01/03/30'"), 1);
}

TEST_F(Items, EmptyRuleTextsStayEmpty) {
    // A row with only an ID and a method: its time and date texts read back empty, and
    // EndOccurences reads 0.
    g_db.ExecDml("insert into RecurringDate(ID, BasicMethod) values('R1', 1)");
    CRecurItem read;
    read.SetID("R1");
    ASSERT_TRUE(g_doc.GetRecurringDate(read));
    EXPECT_TRUE(read.GetStartTime().IsEmpty());
    EXPECT_TRUE(read.GetEndTime().IsEmpty());
    EXPECT_TRUE(read.GetStartDate().IsEmpty());
    EXPECT_TRUE(read.GetEndDate().IsEmpty());
    EXPECT_EQ(read.GetBasicMethod(), 1);
    EXPECT_EQ(read.GetEndOccurences(), 0);
}

TEST_F(Items, MissingRuleLeavesTheRecordUnchangedAndDeleteRemovesTheRow) {
    CRecurItem rule = FullRule("R1");
    // A missing rule makes the call return false and leaves every field equal to a fresh FullRule.
    EXPECT_FALSE(g_doc.GetRecurringDate(rule));
    ExpectSameRule(rule, FullRule("R1"));

    ASSERT_TRUE(g_doc.InsertRecurringDate(rule));
    ASSERT_TRUE(g_doc.InsertRecurringDate(FullRule("R2")));
    // Deleting removes only R1's row and ends in autocommit.
    ASSERT_TRUE(g_doc.DeleteRecurringDate(rule));
    EXPECT_TRUE(InAutocommit());
    EXPECT_EQ(Count("select count(*) from RecurringDate where ID = 'R1'"), 0);
    EXPECT_EQ(Count("select count(*) from RecurringDate"), 1);
}

TEST_F(Items, FailingRuleStatementsLeaveNoTransaction) {
    // All four rule calls fail when the table is missing, leave no transaction open and show no
    // prompt.
    g_db.ExecDml("drop table RecurringDate");
    CRecurItem rule = FullRule("R1");
    EXPECT_FALSE(g_doc.InsertRecurringDate(rule));
    EXPECT_FALSE(g_doc.UpdateRecurringDate(rule));
    EXPECT_FALSE(g_doc.GetRecurringDate(rule));
    EXPECT_FALSE(g_doc.DeleteRecurringDate(rule));
    EXPECT_TRUE(InAutocommit());
    // "begin" fails inside an open transaction, so this pair succeeds only when none of the failed
    // calls left one open.
    g_db.ExecDml("begin");
    g_db.ExecDml("commit");
    EXPECT_EQ(Prompt().Calls().size(), 0u);
}
