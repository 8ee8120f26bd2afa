// The document's operations on the owner row, tasks, appointments and recurrence rules.

#include "data/DbDoc.h"
#include "data/ExclusiveTransaction.h"
#include "data/IdMaker.h"
#include "data/Schema.h"
#include "data/SqlBuffer.h"
#include "data/SqlException.h"
#include "data/TaskRows.h"
#include "platform/core/FileOps.h"
#include "platform/core/Progress.h"
#include "platform/core/Prompt.h"

#include <sqlcipher/sqlite3.h>

namespace {

// Whether an exists query answers true; false on error.
bool AnyRow(const char* existsQuery) {
    // Turns any SqlException into false, so HasTasks and HasAppts never show an error box from
    // their frequent calls; a working exists query answers only 0 or 1.
    try {
        return g_db.ExecScalar(existsQuery) != 0;
    } catch (const SqlException&) {
        return false;
    }
}

// The text form of every date-time column; an invalid date-time gives ''.
constexpr const char* kDbDateTimeFormat = "%Y-%m-%d %H:%M:%S";
// Times of day inside a recurrence rule.
constexpr const char* kRuleTimeFormat = "%I:%M %p";
// Longest date text a rule keeps.
constexpr int kRuleDateTextLimit = 128;

// Every date-time written to Task, Appt and RecurringDate goes through this, so the stored texts
// of years 1000 to 9999 compare as strings in date order. The range queries and TaskDayQuery rely
// on that.
CString DbText(const CDateTime& value) {
    return value.Format(kDbDateTimeFormat);
}

// The stored form "YYYY-MM-DD HH:MM:SS" of a real date from year 1000 on, read from its digits.
bool ReadStoredForm(const char* text, CDateTime& value) {
    // A 'd' marks a position that must hold a digit; every other character must match exactly. A
    // one-digit month, as in "YYYY-3-05 ...", stops at index 6, where a digit is needed and '-'
    // stands.
    static constexpr char kShape[] = "dddd-dd-dd dd:dd:dd";
    // The loop returns at the first mismatch, so a shorter text fails at its terminating '\0',
    // which is neither a digit nor a separator. No character past it is read.
    for (size_t i = 0; i < sizeof kShape - 1; ++i) {
        const char ch = text[i];
        if (kShape[i] == 'd' ? (ch < '0' || ch > '9') : ch != kShape[i])
            return false;
    }
    // Rejects texts that go on after the seconds, such as fractional seconds; those are left to
    // the parser.
    if (text[sizeof kShape - 1] != '\0')
        return false;
    // Reads a run of positions already checked to be digits, so there is no sign and at most 9999
    // comes out.
    auto number = [text](int at, int digits) {
        int result = 0;
        for (int i = 0; i < digits; ++i)
            result = result * 10 + (text[at + i] - '0');
        return result;
    };
    // A year below 1000 (a text "0999-...") and any value SetDateTime refuses return false, and
    // ParseDbText then hands the text to the parser.
    const int year = number(0, 4);
    return year >= 1000 &&
           value.SetDateTime(year, number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2));
}

// A date-time column as the parser reads it. Rows hold the stored form nearly always; it is read
// straight from its digits, to the same value, and every other text goes through the parser.
CDateTime ParseDbText(const char* text) {
    // A null text is treated as an empty one; only a text that fails the fast read costs a parse.
    CDateTime value;
    if (text && ReadStoredForm(text, value))
        return value;
    value.ParseDateTime(text ? text : "");
    return value;
}

// Fields are taken by position in the table's own column order (ID, DateDone, DateDue, Priority,
// RecrDtID, Desc), not in the order InsertTask names them. Missing values become '' or 0.
void ReadTask(SqlQuery& query, CTask& task) {
    task.m_ID = query.GetStringField(0, "");
    task.m_DateDone = ParseDbText(query.GetStringField(1, ""));
    task.m_DateDue = ParseDbText(query.GetStringField(2, ""));
    task.m_Priority = query.GetIntField(3, 0);
    task.m_RecrDtID = query.GetStringField(4, "");
    task.m_Desc = query.GetStringField(5, "");
}

// Positions follow the Appt table's column order: ID, Alarm, AlarmTime, Done, DateDue, StartTime,
// EndTime, RecrDtID, Desc. Any non-zero Alarm or Done reads as true.
void ReadAppt(SqlQuery& query, CAppt& appt) {
    appt.m_ID = query.GetStringField(0, "");
    appt.m_Alarm = query.GetIntField(1, 0) != 0;
    appt.m_AlarmTime = ParseDbText(query.GetStringField(2, ""));
    appt.m_Done = query.GetIntField(3, 0) != 0;
    appt.m_DateDue = ParseDbText(query.GetStringField(4, ""));
    appt.m_StartTime = ParseDbText(query.GetStringField(5, ""));
    appt.m_EndTime = ParseDbText(query.GetStringField(6, ""));
    appt.m_RecrDtID = query.GetStringField(7, "");
    appt.m_Desc = query.GetStringField(8, "");
}

// Appends in the query's order without clearing the vector. An exception during stepping leaves
// the rows read so far in it.
void ReadTasks(const char* sql, std::vector<CTask>& tasks) {
    SqlQuery query = g_db.ExecQuery(sql);
    for (; !query.Eof(); query.NextRow()) {
        CTask task;
        ReadTask(query, task);
        tasks.push_back(task);
    }
}

// Appends in the query's order without clearing; the rows read before an exception stay in the
// vector.
void ReadAppts(const char* sql, std::vector<CAppt>& appts) {
    SqlQuery query = g_db.ExecQuery(sql);
    for (; !query.Eof(); query.NextRow()) {
        CAppt appt;
        ReadAppt(query, appt);
        appts.push_back(appt);
    }
}

// Keeps the first 128 characters of a longer text; a text of 128 or fewer comes back unchanged.
CString CutRuleText(const CString& text) {
    return text.GetLength() > kRuleDateTextLimit ? text.Left(kRuleDateTextLimit) : text;
}

// A rule time read from the database, shown in the given pattern ('' stays '').
CString RuleText(const char* dbText, const char* pattern) {
    // The stored text is parsed, then shown in the pattern: a stored time of 14:30:00 with "%I:%M
    // %p" reads as "02:30 PM".
    return CutRuleText(ParseDbText(dbText).Format(pattern));
}

// A rule date read from the database as the rule's date text ('' stays ''). A text that is not the
// stored form (left by an earlier version) means what the parser reads in it, as it always did.
CString RuleDateText(const char* dbText) {
    // The stored value goes through the rule's own date text form, so it appears in the user's
    // short-date pattern, cut to 128 characters.
    return CutRuleText(CRecurPattern::DateText(ParseDbText(dbText)));
}

// A rule text written as a database date-time; a time alone keeps the date of day 0.
CString RuleDbText(const CString& text) {
    // The rule's text is read by the same parser (stored form first), then written back in the
    // stored form. A date-and-time rule text and a time alone both end up as a full database
    // date-time.
    return DbText(ParseDbText(text));
}

// Every write of a task, appointment or rule passes here first, named by what it does: the file-step
// test seam can make it fail as a full disk would, or stop the process there.
int Write(const char* step, const char* sql) {
    // A refused step becomes SQLITE_IOERR before the statement runs. Callers therefore see it in
    // their SqlException catch like any real write error and keep its text through RecordFailed.
    if (!FileStep(step, g_dbPath.c_str()))
        throw SqlException(SQLITE_IOERR, "disk I/O error");
    // The changed-row count is returned, but no caller here looks at it.
    return g_db.ExecDml(sql);
}

} // namespace

// Owner

bool CDbDoc::LoadUser(CUser& user) {
    try {
        // The table holds the owner. When it is empty, one row with a fresh ID is written first,
        // so the read below always finds row 0.
        if (g_db.ExecScalar("select count(*) from User") == 0) {
            // Zero-filled and one longer than the ID, so the text stays terminated.
            char id[kGuidStringLength + 1] = {};
            // An ID that cannot be made is thrown as a SqlException, so the single catch below
            // shows it like a database error.
            if (!NewGuidString(id))
                throw SqlException(SqlException::kWrapperError, "Cannot make a record ID");
            SqlBuffer sql;
            // Only ID is given; the other columns take whatever the table's definition gives them.
            g_db.ExecDml(sql.Format("insert into User(ID) values('%q')", id));
        }
        // The whole result is loaded and only its first row is read. With several owner rows, the
        // others are ignored.
        SqlTable table = g_db.GetTable("select * from User");
        table.SetRow(0);
        // Positions follow the User table's column order, 0 to 18, ID first.
        user.m_ID = table.GetStringField(0, "");
        user.m_Title = table.GetStringField(1, "");
        user.m_FName = table.GetStringField(2, "");
        user.m_LName = table.GetStringField(3, "");
        user.m_Company = table.GetStringField(4, "");
        user.m_Position = table.GetStringField(5, "");
        user.m_Addr1 = table.GetStringField(6, "");
        user.m_Addr2 = table.GetStringField(7, "");
        user.m_City = table.GetStringField(8, "");
        user.m_State = table.GetStringField(9, "");
        user.m_Zip = table.GetStringField(10, "");
        user.m_HmPhone = table.GetStringField(11, "");
        user.m_WkPhone = table.GetStringField(12, "");
        user.m_WkExt = table.GetStringField(13, "");
        user.m_WkFax = table.GetStringField(14, "");
        user.m_CelPhone = table.GetStringField(15, "");
        user.m_Pager = table.GetStringField(16, "");
        user.m_Email = table.GetStringField(17, "");
        user.m_WebPage = table.GetStringField(18, "");
        return true;
    } catch (const SqlException& error) {
        // Unlike SaveUser, a failure here is shown to the user in a box before false is returned.
        MessageBoxA(nullptr, error.errorMessage(), "Error Loading User Information", MB_OK | MB_ICONERROR);
        return false;
    }
}

bool CDbDoc::SaveUser(const CUser& user) {
    try {
        SqlBuffer sql;
        // The statement is built before the transaction opens. %Q quotes each field, so every
        // column gets a text. The tabs are plain whitespace inside the SQL.
        sql.Format(
            "update User set \t\t\tTitle = %Q, FName = %Q, LName = %Q, Company = %Q, Position = %Q, "
            "\t\t\tAddr1 = %Q, Addr2 = %Q, City = %Q, State = %Q, Zip = %Q, \t\t\tHmPhone = %Q, WkPhone "
            "= %Q, WkExt = %Q, WkFax = %Q, \t\t\tCelPhone = %Q, Pager = %Q, Email = %Q, WebPage = %Q "
            "\t\t\twhere ID = '%q'",
            user.m_Title.c_str(), user.m_FName.c_str(), user.m_LName.c_str(), user.m_Company.c_str(),
            user.m_Position.c_str(), user.m_Addr1.c_str(), user.m_Addr2.c_str(), user.m_City.c_str(),
            user.m_State.c_str(), user.m_Zip.c_str(), user.m_HmPhone.c_str(), user.m_WkPhone.c_str(),
            user.m_WkExt.c_str(), user.m_WkFax.c_str(), user.m_CelPhone.c_str(), user.m_Pager.c_str(),
            user.m_Email.c_str(), user.m_WebPage.c_str(), user.m_ID.c_str());
        // Commit is reached only after the update succeeds; an exception skips it. This write does
        // not pass through Write, so the file-step check does not apply to it.
        ExclusiveTransaction transaction(g_db);
        g_db.ExecDml(sql);
        transaction.Commit();
        return true;
    } catch (const SqlException&) {
        return false;
    }
}

// Tasks

bool CDbDoc::GetTask(CTask& task) {
    try {
        SqlBuffer sql;
        // The count answers false for an ID with no row before the record is read. A missing ID
        // leaves the task as it was.
        if (g_db.ExecScalar(sql.Format("select count(*) from Task where ID = '%q'", task.m_ID.c_str())) == 0)
            return false;
        SqlQuery query =
            g_db.ExecQuery(sql.Format("select * from Task where ID = '%q' limit 1", task.m_ID.c_str()));
        // Covers a row gone between the count and the select.
        if (query.Eof())
            return false;
        ReadTask(query, task);
        return true;
    } catch (const SqlException&) {
        return false;
    }
}

bool CDbDoc::InsertTask(const CTask& task) {
    try {
        SqlBuffer sql;
        // Dates are written through DbText. RecrDtID is always a quoted text, never NULL, and Desc
        // is quoted by %Q.
        sql.Format(
            "insert into Task(ID, DateDue, DateDone, Priority, \t\t\tDesc, RecrDtID) values('%q', '%q', "
            "'%q', %d, %Q, '%q')",
            task.m_ID.c_str(), DbText(task.m_DateDue).c_str(), DbText(task.m_DateDone).c_str(),
            task.m_Priority, task.m_Desc.c_str(), task.m_RecrDtID.c_str());
        // The insert runs in its own exclusive transaction, committed only after Write succeeds.
        ExclusiveTransaction transaction(g_db);
        Write("insert task", sql);
        transaction.Commit();
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

// A single statement with no transaction of its own. It answers true even when no row has the ID,
// since the changed-row count is not examined.
bool CDbDoc::UpdateTask(const CTask& task) {
    try {
        SqlBuffer sql;
        Write("update task",
              sql.Format("update Task set DateDue = '%q', DateDone = '%q', \t\t\tPriority = %d, Desc = "
                         "%Q, RecrDtID = '%q' \t\t\twhere ID = '%q'",
                         DbText(task.m_DateDue).c_str(), DbText(task.m_DateDone).c_str(), task.m_Priority,
                         task.m_Desc.c_str(), task.m_RecrDtID.c_str(), task.m_ID.c_str()));
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

bool CDbDoc::DeleteTask(const CTask& task) {
    try {
        // Deleting the task and possibly its rule share one transaction, so either both are
        // committed or, on an exception, neither.
        ExclusiveTransaction transaction(g_db);
        SqlBuffer sql;
        // The count below is taken after this delete inside the same transaction, so it sees the
        // task already gone.
        Write("delete task", sql.Format("delete from Task where ID = '%q'", task.m_ID.c_str()));
        // The rule goes with the last task of its series.
        if (g_db.ExecScalar(
                sql.Format("select count(*) from Task where RecrDtID = '%q'", task.m_RecrDtID.c_str())) == 0)
            Write("delete rule",
                  sql.Format("delete from RecurringDate where ID = '%q'", task.m_RecrDtID.c_str()));
        // Reached only when both writes and the count succeeded.
        transaction.Commit();
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

namespace {

// The rule of the day's list, for one task: due on the shown day when that is today or later, open
// and due by today (or without a due date) on today, done on the shown day when that is not after
// today.
bool ListedOnDay(const CTask& task, const CDateTime& shown, const CDateTime& today) {
    // Worked cases: on a day after today, only tasks due that day; on today, tasks due today plus
    // open tasks (Priority below kPriorityDone) due on or before it; on a past day, only tasks
    // done that day. An overdue open task therefore appears only on today's list.
    const bool dueThatDay = task.m_DateDue == shown && shown >= today;
    // Open means any priority below kPriorityDone, so a done task never shows here whatever its
    // due date.
    const bool openOnToday = task.m_DateDue <= today && shown == today && task.m_Priority < kPriorityDone;
    // A done task appears on its completion day, not on its due day, unless that day also meets
    // the first test.
    const bool doneThatDay = task.m_DateDone == shown && shown <= today && task.m_Priority == kPriorityDone;
    return dueThatDay || openOnToday || doneThatDay;
}

// Appends the task rows of the query that are listed on the shown day.
void AppendListedOnDay(SqlQuery& query, const CDateTime& shown, const CDateTime& today,
                       std::vector<CTask>& tasks) {
    // Every row the query gives is read and tested; the query may give more rows than the day
    // lists.
    for (; !query.Eof(); query.NextRow()) {
        CTask task;
        ReadTask(query, task);
        if (ListedOnDay(task, shown, today))
            tasks.push_back(task);
    }
}

// The presence of the one named index stands for all of kTaskDayIndexes, which
// EnsureTaskDayIndexes makes together in a single committed transaction.
bool TaskDayIndexesExist() {
    SqlBuffer sql;
    return g_db.ExecScalar(
               sql.Format("select count(*) from sqlite_master where type = 'index' and name = '%q'",
                          Schema::kTaskDayIndexName)) != 0;
}

// The indexes the day's tasks are found through, made once per document; on a large document this
// takes seconds, which the main window tells of. False when they cannot be made (the file is
// read-only, say): the rows are then read one by one.
bool EnsureTaskDayIndexes() {
    // The check runs outside the try, so its exception reaches the caller. GetTasksForDay calls
    // this inside its own try and shows that error.
    if (TaskDayIndexesExist())
        return true;
    try {
        // Constructed before the work starts, so the main window shows the notice while the
        // indexes are being made.
        BusyNotice notice("Preparing the task lists of this document...");
        // All indexes are made in one transaction. A failure answers false, and because the check
        // runs again on every call, the next list tries again.
        ExclusiveTransaction transaction(g_db);
        for (const char* index : Schema::kTaskDayIndexes)
            g_db.ExecDml(index);
        transaction.Commit();
        return true;
    } catch (const SqlException&) {
        // Any failure to make them sends the caller to the row-by-row read instead of an error
        // box.
        return false;
    }
}

} // namespace

// Worked case: for a day after today the text is "select * from Task where rowid in (select rowid
// from Task where DateDue = '<day>' union all select rowid from Task where <odd-row test>) order
// by DateDue, rowid"; for today all three parts appear, and for a past day only the DateDone part.
CString TaskDayQuery(const CDateTime& shown, const CDateTime& today) {
    // A row in its stored form is on the day by one of the three parts of the rule, each a range of
    // the stored texts that an index answers; only the parts that can hold rows on this day are asked
    // for. Every other row may be on any day and is read as well. The rule then decides on each row
    // found, as it does on every row in GetTasksForDayByRows.
    const CString shownText = DbText(shown);
    // Both texts are in the stored form, which the caller guarantees by requiring a valid day from
    // year 1000 on.
    const CString todayText = DbText(today);
    std::vector<CString> parts;
    SqlBuffer part;
    if (shown >= today)
        parts.push_back(part.Format("select rowid from Task where DateDue = '%q'", shownText.c_str()));
    if (shown == today)
        parts.push_back(part.Format("select rowid from Task where Priority < %d and DateDue <= '%q'",
                                    kPriorityDone, todayText.c_str()));
    if (shown <= today)
        parts.push_back(part.Format("select rowid from Task where Priority = %d and DateDone = '%q'",
                                    kPriorityDone, shownText.c_str()));
    // Always included: rows whose texts are not in the stored form cannot be found by the ranges
    // above.
    parts.push_back(CString("select rowid from Task where ") + Schema::kTaskOddRow);
    // Each part searches its own index; the rowid list holds a row found twice once. The order is
    // that of the row-by-row rule.
    CString sql("select * from Task where rowid in (");
    // Parts are joined by " union all " with no separator before the first.
    for (size_t i = 0; i < parts.size(); ++i)
        sql += (i ? " union all " : "") + parts[i];
    // The rowid tie-break keeps rows with equal DateDue in a fixed order.
    sql += ") order by DateDue, rowid";
    return sql;
}

bool CDbDoc::GetTasksForDay(const char* day, std::vector<CTask>& tasks) {
    const CDateTime shown = ParseDbText(day);
    // Today is taken at midnight so it compares equal to a shown day parsed from a midnight text.
    CDateTime today = CDateTime::GetCurrentTime();
    today.SetTime(0, 0, 0);
    // A day the stored texts cannot name is left to the rule applied row by row.
    if (!shown.IsValid() || shown.GetYear() < 1000)
        return GetTasksForDayByRows(day, tasks);
    try {
        // A document whose indexes cannot be made, such as a read-only file, still lists its tasks
        // through the slow read.
        if (!EnsureTaskDayIndexes())
            return GetTasksForDayByRows(day, tasks);
        // The parts only narrow the candidates; the rule applied to each row decides, so this list
        // matches GetTasksForDayByRows.
        SqlQuery query = g_db.ExecQuery(TaskDayQuery(shown, today));
        // On an exception during stepping, the tasks appended so far stay in the vector.
        AppendListedOnDay(query, shown, today, tasks);
        return true;
    } catch (const SqlException& error) {
        MessageBoxA(nullptr, error.errorMessage(), "Error Retrieving Tasks", MB_OK | MB_ICONERROR);
        return false;
    }
}

// No year check here: any day the parser reads is handled, at the cost of reading every Task row.
bool CDbDoc::GetTasksForDayByRows(const char* day, std::vector<CTask>& tasks) {
    const CDateTime shown = ParseDbText(day);
    CDateTime today = CDateTime::GetCurrentTime();
    today.SetTime(0, 0, 0);
    try {
        // Reads every row ordered by DateDue and keeps those ListedOnDay accepts.
        SqlQuery query = g_db.ExecQuery("select * from Task order by DateDue");
        AppendListedOnDay(query, shown, today, tasks);
        return true;
    } catch (const SqlException& error) {
        MessageBoxA(nullptr, error.errorMessage(), "Error Retrieving Tasks", MB_OK | MB_ICONERROR);
        return false;
    }
}

// The bounds are compared as stored texts, so their time part counts: a task due at noon falls
// after a to bound at midnight of the same day. Null bounds become ''.
bool CDbDoc::GetTasksInRange(std::vector<CTask>& tasks, const char* from, const char* to) {
    try {
        SqlBuffer sql;
        ReadTasks(
            sql.Format("select * from Task where DateDue >= '%q' \t\t\tand DateDue <= '%q' order by DateDue",
                       from ? from : "", to ? to : ""),
            tasks);
        // Set only on success. After an error the count keeps its old value, while the rows read
        // so far stay in the vector.
        m_listedTaskCount = static_cast<int>(tasks.size());
        return true;
    } catch (const SqlException&) {
        // Errors give false with neither a message nor a record error.
        return false;
    }
}

// The tasks of one series by due date. A null rule ID is searched as ''.
bool CDbDoc::GetTasksByRecurrence(std::vector<CTask>& tasks, const char* ruleId) {
    try {
        SqlBuffer sql;
        ReadTasks(sql.Format("select * from Task \t\t\twhere RecrDtID= '%q' order by DateDue",
                             ruleId ? ruleId : ""),
                  tasks);
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

// Checked first so an idle-time call makes no query on a closed g_db.
int CDbDoc::GetTaskCount() const {
    if (!IsOpen())
        return 0;
    try {
        return g_db.ExecScalar("select count(*) from Task");
    } catch (const SqlException&) {
        return 0;
    }
}

// Appointments

bool CDbDoc::GetApptsInRange(std::vector<CAppt>& appts, const char* from, const char* to) {
    // Same string comparison of bounds as GetTasksInRange; appointments on one day come in
    // StartTime text order.
    try {
        SqlBuffer sql;
        ReadAppts(
            sql.Format("select * from Appt where DateDue >= '%q' \t\t\tand DateDue <= '%q' order by DateDue, "
                       "StartTime",
                       from ? from : "", to ? to : ""),
            appts);
        // Updated only when the whole read succeeded.
        m_listedApptCount = static_cast<int>(appts.size());
        return true;
    } catch (const SqlException&) {
        return false;
    }
}

// The series' appointments by day and start time; errors are kept as the last record error.
bool CDbDoc::GetApptsByRecurrence(std::vector<CAppt>& appts, const char* ruleId) {
    try {
        SqlBuffer sql;
        ReadAppts(sql.Format("select * from Appt where RecrDtID = '%q' \t\t\torder by DateDue, StartTime",
                             ruleId ? ruleId : ""),
                  appts);
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

// The count rejects a missing ID before reading, leaving the appointment unchanged.
bool CDbDoc::GetAppt(CAppt& appt) {
    try {
        SqlBuffer sql;
        if (g_db.ExecScalar(sql.Format("select count(*) from Appt where ID = '%q'", appt.m_ID.c_str())) == 0)
            return false;
        SqlQuery query =
            g_db.ExecQuery(sql.Format("select * from Appt where ID = '%q' limit 1", appt.m_ID.c_str()));
        if (query.Eof())
            return false;
        ReadAppt(query, appt);
        return true;
    } catch (const SqlException&) {
        return false;
    }
}

// Giving day as both bounds of the inclusive range keeps only rows whose DateDue text equals day
// exactly.
bool CDbDoc::GetDueAlarms(const char* day, const CDateTime& now, std::vector<CAppt>& appts) {
    try {
        // The rows the day planner shows for the day, narrowed to those with an alarm; a row whose
        // Alarm does not read as set is passed over below, as the check does.
        SqlBuffer sql;
        // Rows are read into a separate vector, so appts receives only those that pass; a failure
        // adds nothing to it.
        std::vector<CAppt> withAlarm;
        ReadAppts(sql.Format("select * from Appt where DateDue >= '%q' and DateDue <= '%q' and Alarm <> 0 "
                             "order by DateDue, StartTime",
                             day ? day : "", day ? day : ""),
                  withAlarm);
        // Only consecutive duplicates are skipped. With rows A, A, B, the first A alone decides
        // for its run, even when it does not pass the test below.
        CString previous;
        for (size_t i = 0; i < withAlarm.size(); ++i) {
            const CAppt& appt = withAlarm[i];
            if (i > 0 && appt.m_ID == previous)
                continue;
            previous = appt.m_ID;
            // An AlarmTime that did not parse never fires. Once now reaches the alarm time, the
            // row passes on every later call as well.
            if (appt.m_Alarm && appt.m_AlarmTime.IsValid() && now >= appt.m_AlarmTime)
                appts.push_back(appt);
        }
        return true;
    } catch (const SqlException&) {
        return false;
    }
}

bool CDbDoc::InsertAppt(const CAppt& appt) {
    try {
        SqlBuffer sql;
        // No transaction of its own, unlike InsertTask; the alarm and done flags are stored as 1
        // or 0.
        Write("insert appointment",
              sql.Format("insert into Appt(ID, Alarm, AlarmTime, \t\t\tDone, DateDue, StartTime, EndTime, "
                         "\t\t\tRecrDtID, Desc) values('%q', %d, '%q', %d, \t\t\t'%q', '%q', '%q', '%q', %Q)",
                         appt.m_ID.c_str(), appt.m_Alarm ? 1 : 0, DbText(appt.m_AlarmTime).c_str(),
                         appt.m_Done ? 1 : 0, DbText(appt.m_DateDue).c_str(),
                         DbText(appt.m_StartTime).c_str(), DbText(appt.m_EndTime).c_str(),
                         appt.m_RecrDtID.c_str(), appt.m_Desc.c_str()));
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

bool CDbDoc::UpdateAppt(const CAppt& appt) {
    try {
        SqlBuffer sql;
        // A single statement with the ID last, matching the where clause; true even when no row
        // has the ID.
        Write("update appointment",
              sql.Format("update Appt set Alarm = %d, AlarmTime = '%q', \t\t\tDone = %d, DateDue = '%q', "
                         "StartTime = '%q', \t\t\tEndTime = '%q', RecrDtID = '%q', Desc = %Q \t\t\twhere ID "
                         "= '%q'",
                         appt.m_Alarm ? 1 : 0, DbText(appt.m_AlarmTime).c_str(), appt.m_Done ? 1 : 0,
                         DbText(appt.m_DateDue).c_str(), DbText(appt.m_StartTime).c_str(),
                         DbText(appt.m_EndTime).c_str(), appt.m_RecrDtID.c_str(), appt.m_Desc.c_str(),
                         appt.m_ID.c_str()));
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

bool CDbDoc::DeleteAppt(const CAppt& appt) {
    try {
        // As in DeleteTask, the appointment and its possibly orphaned rule go in one transaction.
        ExclusiveTransaction transaction(g_db);
        SqlBuffer sql;
        Write("delete appointment", sql.Format("delete from Appt where ID = '%q'", appt.m_ID.c_str()));
        // The rule goes with the last appointment of its series.
        if (g_db.ExecScalar(
                sql.Format("select count(*) from Appt where RecrDtID = '%q'", appt.m_RecrDtID.c_str())) == 0)
            Write("delete rule",
                  sql.Format("delete from RecurringDate where ID = '%q'", appt.m_RecrDtID.c_str()));
        transaction.Commit();
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

// Zero without an open document, so idle calls make no query.
int CDbDoc::GetApptCount() const {
    if (!IsOpen())
        return 0;
    try {
        return g_db.ExecScalar("select count(*) from Appt");
    } catch (const SqlException&) {
        return 0;
    }
}

// IsOpen is checked first; exists stops at the first row instead of counting the table.
bool CDbDoc::HasTasks() const {
    return IsOpen() && AnyRow("select exists(select 1 from Task)");
}

bool CDbDoc::HasAppts() const {
    return IsOpen() && AnyRow("select exists(select 1 from Appt)");
}

// Recurrence rules

bool CDbDoc::GetRecurringDate(CRecurItem& rule) {
    try {
        SqlBuffer sql;
        // Copied once and used for both queries.
        const CString id = rule.GetID();
        if (g_db.ExecScalar(sql.Format("select count(*) from RecurringDate where ID = '%q'", id.c_str())) ==
            0)
            return false;
        SqlQuery query =
            g_db.ExecQuery(sql.Format("select * from RecurringDate where ID = '%q' limit 1", id.c_str()));
        if (query.Eof())
            return false;
        // Fields are read into a copy, so an exception part-way leaves rule as it was. It is
        // assigned only after every field is read.
        CRecurItem read(rule);
        // Positions 0 to 34 follow the RecurringDate table's column order.
        read.SetID(query.GetStringField(0, ""));
        read.SetBasicMethod(query.GetIntField(1, 0));
        // Times come back in the 12-hour form "%I:%M %p"; the dates below come back through the
        // rule's date text.
        read.SetStartTime(RuleText(query.GetStringField(2, ""), kRuleTimeFormat));
        read.SetEndTime(RuleText(query.GetStringField(3, ""), kRuleTimeFormat));
        read.SetEndMethod(query.GetIntField(4, 0));
        read.SetStartDate(RuleDateText(query.GetStringField(5, "")));
        read.SetEndDate(RuleDateText(query.GetStringField(6, "")));
        read.SetEndOccurences(query.GetIntField(7, 0));
        read.SetDailyMethod(query.GetIntField(8, 0));
        read.SetEveryXDayCount(query.GetIntField(9, 0));
        read.SetEveryWeekCount(query.GetIntField(10, 0));
        // Each weekday flag is true for any non-zero value.
        read.SetWeeklySunday(query.GetIntField(11, 0) != 0);
        read.SetWeeklyMonday(query.GetIntField(12, 0) != 0);
        read.SetWeeklyTuesday(query.GetIntField(13, 0) != 0);
        read.SetWeeklyWednesday(query.GetIntField(14, 0) != 0);
        read.SetWeeklyThursday(query.GetIntField(15, 0) != 0);
        read.SetWeeklyFriday(query.GetIntField(16, 0) != 0);
        read.SetWeeklySaturday(query.GetIntField(17, 0) != 0);
        read.SetMonthlyMethod(query.GetIntField(18, 0));
        read.SetMonthlyCount1(query.GetIntField(19, 0));
        read.SetMonthlyCount2(query.GetIntField(20, 0));
        read.SetMonthlyTheOption(query.GetIntField(21, 0));
        read.SetMonthlyDayOption(query.GetIntField(22, 0));
        read.SetMonthlyCount3(query.GetIntField(23, 0));
        read.SetMonthlyTheOption1(query.GetIntField(24, 0));
        read.SetMonthlyDayOption1(query.GetIntField(25, 0));
        read.SetMonthlyCount4(query.GetIntField(26, 0));
        read.SetMonthlyMathOp(query.GetIntField(27, 0));
        read.SetMonthlyMathDays(query.GetIntField(28, 0));
        read.SetYearlyMethod(query.GetIntField(29, 0));
        read.SetYearlyMonth1(query.GetIntField(30, 0));
        read.SetYearlyMonthDay(query.GetIntField(31, 0));
        read.SetYearlyTheOption(query.GetIntField(32, 0));
        read.SetYearlyDayOption(query.GetIntField(33, 0));
        read.SetYearlyMonth2(query.GetIntField(34, 0));
        rule = read;
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

bool CDbDoc::InsertRecurringDate(const CRecurItem& rule) {
    try {
        SqlBuffer sql;
        // Placeholders and arguments match by position, 35 each, ID first. A column added must go
        // into the column list, the format and the arguments at the same place.
        sql.Format(
            "insert into RecurringDate(ID, \t\tBasicMethod, StartTime, EndTime, \t\tEndMethod, StartDate, "
            "EndDate, "
            "\t\tEndOccurences, DailyMethod, \t\tEveryXDayCount, EveryWeekCount, \t\tWeeklySunday, "
            "WeeklyMonday, "
            "\t\tWeeklyTuesday, WeeklyWednesday, \t\tWeeklyThursday, WeeklyFriday, \t\tWeeklySaturday, "
            "MonthlyMethod, \t\tMonthlyCount1, MonthlyCount2, \t\tMonthlyTheOption, MonthlyDayOption, "
            "\t\tMonthlyCount3, MonthlyTheOption1, \t\tMonthlyDayOption1, MonthlyCount4, \t\tMonthlyMathOp, "
            "MonthlyMathDays, \t\tYearlyMethod, YearlyMonth1, \t\tYearlyMonthDay, YearlyTheOption, "
            "\t\tYearlyDayOption, YearlyMonth2) \t\tvalues('%q', \t\t%d, '%q', '%q', %d, '%q', '%q', %d, %d, "
            "\t\t%d, %d, \t\t%d, %d, %d, %d, %d, %d, %d, \t\t%d, %d, %d, %d, %d, %d, %d, %d, %d, %d, %d, "
            "\t\t%d, "
            "%d, %d, %d, %d, %d)",
            rule.GetID().c_str(), rule.GetBasicMethod(), RuleDbText(rule.GetStartTime()).c_str(),
            RuleDbText(rule.GetEndTime()).c_str(), rule.GetEndMethod(),
            RuleDbText(rule.GetStartDate()).c_str(), RuleDbText(rule.GetEndDate()).c_str(),
            rule.GetEndOccurences(), rule.GetDailyMethod(), rule.GetEveryXDayCount(),
            rule.GetEveryWeekCount(), rule.GetWeeklySunday() ? 1 : 0, rule.GetWeeklyMonday() ? 1 : 0,
            rule.GetWeeklyTuesday() ? 1 : 0, rule.GetWeeklyWednesday() ? 1 : 0,
            rule.GetWeeklyThursday() ? 1 : 0, rule.GetWeeklyFriday() ? 1 : 0,
            rule.GetWeeklySaturday() ? 1 : 0, rule.GetMonthlyMethod(), rule.GetMonthlyCount1(),
            rule.GetMonthlyCount2(), rule.GetMonthlyTheOption(), rule.GetMonthlyDayOption(),
            rule.GetMonthlyCount3(), rule.GetMonthlyTheOption1(), rule.GetMonthlyDayOption1(),
            rule.GetMonthlyCount4(), rule.GetMonthlyMathOp(), rule.GetMonthlyMathDays(),
            rule.GetYearlyMethod(), rule.GetYearlyMonth1(), rule.GetYearlyMonthDay(),
            rule.GetYearlyTheOption(), rule.GetYearlyDayOption(), rule.GetYearlyMonth2());
        // No transaction of its own; the caller decides whether the rule and its records are
        // grouped.
        Write("insert rule", sql);
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

bool CDbDoc::UpdateRecurringDate(const CRecurItem& rule) {
    try {
        SqlBuffer sql;
        // The 34 settings come first and the ID last, matching the where clause; times and dates
        // are stored through RuleDbText.
        sql.Format(
            "update RecurringDate set BasicMethod = %d, \t\t\tStartTime = '%q', EndTime = '%q', EndMethod = "
            "%d, "
            "\t\t\tStartDate = '%q', EndDate = '%q', EndOccurences = %d, \t\t\tDailyMethod = %d, "
            "EveryXDayCount = "
            "%d, EveryWeekCount = %d, \t\t\tWeeklySunday = %d, WeeklyMonday = %d, \t\t\tWeeklyTuesday = %d, "
            "WeeklyWednesday = %d, \t\t\tWeeklyThursday = %d, WeeklyFriday = %d, \t\t\tWeeklySaturday = %d, "
            "MonthlyMethod = %d, \t\t\tMonthlyCount1 = %d, MonthlyCount2 = %d, \t\t\tMonthlyTheOption = %d, "
            "MonthlyDayOption = %d, \t\t\tMonthlyCount3 = %d, MonthlyTheOption1 = %d, "
            "\t\t\tMonthlyDayOption1 = "
            "%d, MonthlyCount4 = %d, \t\t\tMonthlyMathOp = %d, MonthlyMathDays = %d, \t\t\tYearlyMethod = "
            "%d, "
            "YearlyMonth1 = %d, \t\t\tYearlyMonthDay = %d, YearlyTheOption = %d, \t\t\tYearlyDayOption = %d, "
            "YearlyMonth2 = %d \t\t\twhere ID = '%q'",
            rule.GetBasicMethod(), RuleDbText(rule.GetStartTime()).c_str(),
            RuleDbText(rule.GetEndTime()).c_str(), rule.GetEndMethod(),
            RuleDbText(rule.GetStartDate()).c_str(), RuleDbText(rule.GetEndDate()).c_str(),
            rule.GetEndOccurences(), rule.GetDailyMethod(), rule.GetEveryXDayCount(),
            rule.GetEveryWeekCount(), rule.GetWeeklySunday() ? 1 : 0, rule.GetWeeklyMonday() ? 1 : 0,
            rule.GetWeeklyTuesday() ? 1 : 0, rule.GetWeeklyWednesday() ? 1 : 0,
            rule.GetWeeklyThursday() ? 1 : 0, rule.GetWeeklyFriday() ? 1 : 0,
            rule.GetWeeklySaturday() ? 1 : 0, rule.GetMonthlyMethod(), rule.GetMonthlyCount1(),
            rule.GetMonthlyCount2(), rule.GetMonthlyTheOption(), rule.GetMonthlyDayOption(),
            rule.GetMonthlyCount3(), rule.GetMonthlyTheOption1(), rule.GetMonthlyDayOption1(),
            rule.GetMonthlyCount4(), rule.GetMonthlyMathOp(), rule.GetMonthlyMathDays(),
            rule.GetYearlyMethod(), rule.GetYearlyMonth1(), rule.GetYearlyMonthDay(),
            rule.GetYearlyTheOption(), rule.GetYearlyDayOption(), rule.GetYearlyMonth2(),
            rule.GetID().c_str());
        // Answers true even when no rule has the ID, since the changed-row count is not examined.
        Write("update rule", sql);
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

bool CDbDoc::DeleteRecurringDate(const CRecurItem& rule) {
    try {
        // Removes only the rule row; the tasks and appointments naming it keep their RecrDtID.
        ExclusiveTransaction transaction(g_db);
        SqlBuffer sql;
        Write("delete rule", sql.Format("delete from RecurringDate where ID = '%q'", rule.GetID().c_str()));
        transaction.Commit();
        return true;
    } catch (const SqlException& error) {
        return RecordFailed(error);
    }
}

bool CDbDoc::RecordFailed(const SqlException& error) {
    // Overwrites the previous error. No success clears it, so it describes the latest failure
    // only.
    m_lastRecordError = error.errorMessage();
    return false;
}
