#pragma once

// The growth documents: keyed documents of 1k/10k/100k persons with 5k/50k/500k appointments and
// tasks, spread over eleven years (so a day holds about 1, 12 and 123 of each), keyed as users'
// documents are.
#include "bench/BenchProgram.h"
#include "bench/GrowthExchange.h"
#include "data/DbDoc.h"
#include "data/SqlBuffer.h"
#include "platform/core/WinTime.h"
#include "ui/calendar/VwAppts.h"
#include "ui/frame/MainFrame.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace growth {

inline constexpr const char* kAllGroup = "04E27641-0068-11da-BBFB-9C5F0D33683A";
inline constexpr const char* kPassword = "growth password";
inline constexpr int kSpanDays = 4000;
inline constexpr int kFutureDays = 60;

struct Level {
    int persons, appts, tasks;
};
inline const Level kLevels[] = {{1000, 5000, 5000}, {10000, 50000, 50000}, {100000, 500000, 500000}};

// Today in the bench: 15 June 2026, 09:00; every alarm lies at 09:50 or later.
inline const SYSTEMTIME kNow{2026, 6, 1, 15, 9, 0, 0, 0};
inline constexpr const char* kToday = "2026-06-15 00:00:00";

inline std::string DayText(int offset) {
    CDateTime day(2026, 6, 15);
    day += CDateTimeSpan(offset, 0, 0, 0);
    return day.Format("%Y-%m-%d %H:%M:%S").str();
}

// Every row in a few statements of one transaction: counted rows from a recursive CTE. Days run
// from kSpanDays before today to kFutureDays after; past tasks are done but one in 200.
inline void Generate(const std::string& path, const Level& level) {
    std::filesystem::remove(path);
    BeginBenchDocument(path, kPassword);
    SqlBuffer sql;
    g_db.ExecDml(sql.Format(
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < %d) "
        "insert into Person(ID, FName, LName, Company, HmPhone, Email, Addr1, City, State, Zip) "
        "select printf('%%08X-0000-4000-8000-%%012X', i, i * 7919), "
        "substr('AnnaBertClaraDavidEvaFrankGinaHugo', 1 + (i %% 8) * 4, 4), printf('Name%%d', (i * 7919) %% "
        "%d), "
        "printf('Company %%d', i %% 700), printf('555-%%04d', i %% 10000), printf('p%%d@example.org', i), "
        "'1 Main St', 'Springfield', 'IL', '62701' from n",
        level.persons - 1, level.persons));
    g_db.ExecDml(sql.Format("insert into PersonPhGroup select ID, '%s' from Person", kAllGroup));
    CString day;
    day.Format("julianday('2026-06-15') + ((i * 7919) %% %d) - %d", kSpanDays + kFutureDays, kSpanDays);
    g_db.ExecDml(sql.Format(
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < %d), "
        "d(i, day, hour) as (select i, %s, 10 + i %% 9 from n) "
        "insert into Appt(ID, Alarm, AlarmTime, Done, DateDue, StartTime, EndTime, RecrDtID, Desc) "
        "select printf('A%%08X-0000-4000-8000-%%011X', i, i), i %% 5 = 0, "
        "datetime(day + (hour - 1) / 24.0 + 50 / 1440.0), 0, datetime(day), datetime(day + hour / 24.0), "
        "datetime(day + hour / 24.0 + 45 / 1440.0), case when i %% 10 = 0 then printf('RULE-%%d', i / 100) "
        "else '' end, printf('Meeting %%d', i) from d",
        level.appts - 1, day.c_str()));
    g_db.ExecDml(sql.Format(
        "with recursive n(i) as (select 0 union all select i + 1 from n where i < %d), "
        "d(i, day) as (select i, %s from n) "
        "insert into Task(ID, DateDone, DateDue, Priority, RecrDtID, Desc) "
        "select printf('T%%08X-0000-4000-8000-%%011X', i, i), "
        "case when day < julianday('2026-06-15') and i %% 200 <> 0 then datetime(day) else '' end, "
        "datetime(day), case when day < julianday('2026-06-15') and i %% 200 <> 0 then 3 else i %% 3 end, "
        "case when i %% 10 = 0 then printf('RULE-%%d', i / 100) else '' end, printf('Task %%d', i) from d",
        level.tasks - 1, day.c_str()));
    g_db.ExecDml("commit");
    g_db.Close();
}

inline constexpr const char* kBareTasks =
    "select * from Task where rowid in (select rowid from Task where DateDue = '%s' union all select rowid "
    "from Task where Priority < 3 and DateDue <= '%s' union all select rowid from Task where Priority = 3 "
    "and DateDone = '%s') order by DateDue, rowid";

// The bare SQL of a day as the frame shows it: its appointments and its tasks (today's as the
// program asks for them; a later day's due that day; an earlier day's done that day).
inline int BareDay(const std::string& day) {
    SqlBuffer sql;
    int rows = StepAll(sql.Format("select * from Appt where DateDue >= '%s' and DateDue <= '%s' order by "
                                  "DateDue, StartTime",
                                  day.c_str(), day.c_str()));
    // The rows found through the index of their part of the day's rule, then ordered, as the
    // program's query does.
    if (day == kToday)
        rows += StepAll(sql.Format(kBareTasks, kToday, kToday, kToday));
    else if (day > kToday)
        rows += StepAll(sql.Format("select * from Task where rowid in (select rowid from Task where DateDue "
                                   "= '%s') order by DateDue, rowid",
                                   day.c_str()));
    else
        rows += StepAll(
            sql.Format("select * from Task where rowid in (select rowid from Task where Priority = 3 and "
                       "DateDone = '%s') order by DateDue, rowid",
                       day.c_str()));
    return rows;
}

// The frame's widgets of one pane class (the panes carry no meta-object of their own).
template <class Pane> inline std::vector<Pane*> Panes(QWidget& frame) {
    std::vector<Pane*> panes;
    for (QWidget* widget : frame.findChildren<QWidget*>())
        if (auto* pane = dynamic_cast<Pane*>(widget))
            panes.push_back(pane);
    return panes;
}

// Creates the main frame at a desktop size and shows it, its appointments panes' one-minute alarm
// checks stopped so that no tick falls into a timed step.
inline void ShowWithoutAlarmTicks(CMainFrame& frame) {
    frame.resize(1024, 740);
    frame.Create();
    for (CVwAppts* pane : Panes<CVwAppts>(frame))
        pane->AlarmTimer()->stop();
    frame.show();
    QApplication::processEvents();
}

// Opens the document again in the shown frame as the user does after the password's OK, on the
// bench's today, and paints the frame with it.
inline void ReopenInFrame(CMainFrame& frame, const std::string& path) {
    g_db.Close();
    SetPasswordBuffer(g_typedPassword, kPassword);
    g_doc.SetCurrentDate(CDateTime(2026, 6, 15));
    if (!g_doc.OnOpenDocument(path.c_str()))
        std::exit(1);
    g_doc.NotifyViewsReset();
    frame.repaint();
}

} // namespace growth
