// The lists as the user meets them, on the growth documents (keyed, 1k/10k/100k persons with
// 5k/50k/500k appointments and tasks): the main frame shown and painted under the program's own
// settings store, driven by real mouse clicks on the calendar. Timed, each to the frame's next full
// paint, beside the bare SQL of the rows it shows, from the same run:
//   - a later open of the document (OK to paint);
//   - a click on today, whose tasks pane lists every open task due until today;
//   - clicks on days not visited before (each day once; median and worst);
//   - Add Person, OK -> the person list of All painted again, and the resident memory after it.
// Then a line per goal and the growth per tenfold of the document beside the bare SQL's.
//
// Generating the 500k document takes minutes: the documents are kept in a folder ("--keep DIR",
// default a folder under /tmp) and used again by later runs. Run it from a release build under a
// display (DISPLAY=:N, an X server such as Xvfb); without one it falls back to offscreen.
// "lists_bench 2" stops after the second document.
#include "bench/BenchProgram.h"
#include "bench/GrowthDocument.h"
#include "bench/GrowthExchange.h"
#include "data/DbDoc.h"
#include "data/SqlBuffer.h"
#include "platform/core/WinTime.h"
#include "platform/qt/Controls.h"
#include "reports/PersonPickerDlg.h"
#include "ui/addressbook/VwPhbklist.h"
#include "ui/calendar/VwAppts.h"
#include "ui/calendar/VwCalendar.h"
#include "ui/frame/CommandIds.h"
#include "ui/frame/MainFrame.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace growth;

constexpr int kOpenRounds = 15;
constexpr int kTodayRounds = 10;
constexpr int kAddRounds = 5;
// The first visible rows of the person list, for the bare read of what a refill shows.
constexpr int kVisiblePersons = 60;

struct Stats {
    double median = 0, worst = 0;
};

Stats StatsOf(std::vector<double> values) {
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.back()};
}

double TimeMs(const std::function<void()>& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return MsSince(start);
}

double ResidentMb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024;
    return 0;
}

// The calendar's day grid and the cell of a day of the month it shows: the grid runs on from the
// cell of the 1st, found among the first two rows of days.
QTableView* DayGrid(QCalendarWidget* calendar) {
    return calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
}

QModelIndex DayCell(QCalendarWidget* calendar, int day) {
    QTableView* grid = DayGrid(calendar);
    QAbstractItemModel* model = grid->model();
    const int rowStart = calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
    const int columnStart = calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
    for (int row = rowStart; row < rowStart + 2; ++row)
        for (int column = columnStart; column < columnStart + 7; ++column)
            if (model->index(row, column).data().toInt() == 1) {
                const int position = (row - rowStart) * 7 + (column - columnStart) + day - 1;
                return model->index(rowStart + position / 7, columnStart + position % 7);
            }
    return {};
}

// A click on the day as the user makes it, the month's page turned first (untimed) when needed,
// then the frame painted.
double ClickDay(QWidget& frame, QCalendarWidget* calendar, const QDate& date) {
    if (calendar->yearShown() != date.year() || calendar->monthShown() != date.month()) {
        calendar->setCurrentPage(date.year(), date.month());
        QApplication::processEvents();
    }
    QTableView* grid = DayGrid(calendar);
    const QPoint at = grid->visualRect(DayCell(calendar, date.day())).center();
    return TimeMs([&] {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        frame.repaint();
    });
}

// Phone Book as the user starts it: the time from the command to the person picker shown and
// painted, then of Select All to the picker painted again; the picker is then cancelled.
std::pair<double, double> PickerOnce(CMainFrame& frame) {
    std::pair<double, double> times{0, 0};
    const auto start = std::chrono::steady_clock::now();
    QTimer::singleShot(0, [&times, start] {
        auto* picker = dynamic_cast<CPersonPickerDlg*>(QApplication::activeModalWidget());
        if (!picker) {
            std::fprintf(stderr, "no picker\n");
            std::exit(1);
        }
        picker->repaint();
        times.first = MsSince(start);
        times.second = TimeMs([picker] {
            FindControl<QCheckBox>(picker, CPersonPickerDlg::kIdSelectAll)->click();
            picker->repaint();
        });
        picker->reject();
    });
    frame.OnCommand(ID_REPORT_PHONEBOOK);
    return times;
}

std::string Text(const QDate& date) {
    return date.toString(QStringLiteral("yyyy-MM-dd 00:00:00")).toStdString();
}

std::string MembersSql(int limit) {
    SqlBuffer sql;
    std::string text =
        sql.Format("select Person.ID, FName, LName, Company from Person where ID in (select "
                   "PersonID from PersonPhGroup where PhGroupID = '%s') order by LName, FName, "
                   "Company",
                   kAllGroup);
    if (limit > 0)
        text += " limit " + std::to_string(limit);
    return text;
}

struct Row {
    const char* name;
    const char* goal;
    double goalMs;
    bool worstCounts;
    Stats ms[3];
    double base[3] = {0, 0, 0};
    double baseWhole[3] = {0, 0, 0};
    int shown[3] = {0, 0, 0};
};

void PrintRow(const Row& row, int levels) {
    std::printf("%-30s", row.name);
    for (int l = 0; l < levels; ++l)
        std::printf(" | %8.2f %8.2f %8.2f %7d", row.ms[l].median, row.ms[l].worst, row.base[l], row.shown[l]);
    std::printf(" | x10:");
    for (int l = 1; l < levels; ++l)
        std::printf(" x%.1f (bare x%.1f)",
                    row.ms[l - 1].median > 0 ? row.ms[l].median / row.ms[l - 1].median : 0,
                    row.base[l - 1] > 0 ? row.base[l] / row.base[l - 1] : 0);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    QApplication app(argc, argv);
    int levels = 3;
    std::string folder = "/tmp/pelm-lists-bench";
    bool generateOnly = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--keep" && i + 1 < argc)
            folder = argv[++i];
        else if (argument == "--generate")
            generateOnly = true;
        else
            levels = std::clamp(std::atoi(argv[i]), 1, 3);
    }
    std::filesystem::create_directories(folder);
    const FrameConditions conditions;
    SetLocalTimeForTesting(kNow);
    std::printf("platform %s, documents in %s\n", qPrintable(QGuiApplication::platformName()),
                folder.c_str());

    Row open{"later open (OK to paint)", "< 500 ms median", 500, false, {}};
    Row today{"click on today", "< 100 ms worst", 100, true, {}};
    Row days{"click on a day not visited", "< 100 ms worst", 100, true, {}};
    Row add{"Add Person, OK -> list painted", "< 100 ms worst", 100, true, {}};
    // Not among the goals: shown beside the whole person list's bare read, which the picker makes.
    Row picker{"Phone Book -> picker painted", "", 0, false, {}};
    Row pickerAll{"  Select All in the picker", "", 0, false, {}};
    double resident[3] = {0, 0, 0};

    for (int l = 0; l < levels; ++l) {
        const Level& level = kLevels[l];
        const std::string path = folder + "/growth" + std::to_string(l) + ".pgr";
        if (!std::filesystem::exists(path)) {
            const double ms = TimeMs([&] { Generate(path, level); });
            std::printf("level %d: %d persons, %d appointments, %d tasks generated in %.1f s\n", l + 1,
                        level.persons, level.appts, level.tasks, ms / 1000);
            std::fflush(stdout);
        }
        if (generateOnly)
            continue;

        CMainFrame frame;
        ShowWithoutAlarmTicks(frame);

        // The first open makes the indexes the program adds; the rounds after it open the document
        // again as a user does.
        std::vector<double> times;
        for (int round = 0; round <= kOpenRounds; ++round) {
            QApplication::processEvents();
            const double ms = TimeMs([&] { ReopenInFrame(frame, path); });
            if (round > 0)
                times.push_back(ms);
        }
        open.ms[l] = StatsOf(times);
        const std::string visibleMembers = MembersSql(kVisiblePersons);
        times.clear();
        for (int round = 0; round < kOpenRounds; ++round)
            times.push_back(TimeMs([&] {
                g_db.Close();
                g_db.Open(path.c_str());
                g_db.Key(kPassword, static_cast<int>(std::strlen(kPassword)));
                open.shown[l] = BareDay(kToday) + StepAll(visibleMembers.c_str());
                g_db.Close();
            }));
        open.base[l] = StatsOf(times).median;
        SetPasswordBuffer(g_typedPassword, kPassword);
        if (!g_doc.OnOpenDocument(path.c_str()))
            std::exit(1);
        g_doc.NotifyViewsReset();
        QApplication::processEvents();

        QCalendarWidget* calendar = nullptr;
        for (CVwCalendar* pane : Panes<CVwCalendar>(frame))
            if (pane->isVisible())
                calendar = pane->Calendar();

        // Today, each time coming from another day of the same month.
        const QDate todayDate(2026, 6, 15);
        times.clear();
        std::vector<double> bare;
        for (int round = 0; round < kTodayRounds; ++round) {
            ClickDay(frame, calendar, todayDate.addDays(round % 2 ? 1 : -1));
            times.push_back(ClickDay(frame, calendar, todayDate));
            bare.push_back(TimeMs([&] { today.shown[l] = BareDay(kToday); }));
        }
        today.ms[l] = StatsOf(times);
        today.base[l] = StatsOf(bare).median;

        // Days never visited in this run: the rest of June around today, then days of months
        // further back, each once.
        std::vector<QDate> visits;
        for (int day : {3, 8, 12, 20, 22, 25, 28, 30})
            visits.emplace_back(2026, 6, day);
        for (int month = 1; month <= 12; ++month)
            visits.push_back(QDate(2026, 6, 10).addMonths(-month * 7).addDays(month % 5));
        times.clear();
        bare.clear();
        int shown = 0;
        for (const QDate& date : visits) {
            times.push_back(ClickDay(frame, calendar, date));
            bare.push_back(TimeMs([&] { shown += BareDay(Text(date)); }));
        }
        days.ms[l] = StatsOf(times);
        days.base[l] = StatsOf(bare).median;
        days.shown[l] = shown / static_cast<int>(visits.size());
        ClickDay(frame, calendar, todayDate);

        // Add Person in the showing list of All, the sheet answered OK at once.
        CVwPhbklist* list = nullptr;
        for (CVwPhbklist* pane : Panes<CVwPhbklist>(frame))
            if (pane->isVisible() || !list)
                list = pane;
        int added = 0;
        list->SetPersonSheet([&added](QWidget*, const CString&, CPerson& person, std::vector<CPhGroup>&) {
            person.m_FName = "Added";
            person.m_LName = CString(("Name" + std::to_string(added++ * 7717 % 100000)).c_str());
            person.m_Company = "Bench Company";
            return true;
        });
        times.clear();
        for (int round = 0; round < kAddRounds; ++round) {
            QApplication::processEvents();
            times.push_back(TimeMs([&] {
                list->OnAddPerson();
                frame.repaint();
            }));
        }
        add.ms[l] = StatsOf(times);
        add.shown[l] = g_doc.m_listedPersonCount;
        resident[l] = ResidentMb();
        const std::string wholeMembers = MembersSql(0);
        bare.clear();
        std::vector<double> bareWhole;
        for (int round = 0; round < kAddRounds; ++round) {
            SqlBuffer sql;
            const std::string id = "BENCH-" + std::to_string(round) + "-" + std::to_string(l);
            const std::string insert = sql.Format(
                "insert into Person(ID, FName, LName, Company) values('%s', 'Bare', 'Name%d', 'Bench')",
                id.c_str(), round * 7717 % 100000);
            const std::string member =
                sql.Format("insert into PersonPhGroup values('%s', '%s')", id.c_str(), kAllGroup);
            bare.push_back(TimeMs([&] {
                g_db.ExecDml("begin exclusive");
                g_db.ExecDml(insert.c_str());
                g_db.ExecDml(member.c_str());
                g_db.ExecDml("commit");
                StepAll(visibleMembers.c_str());
            }));
        }
        for (int round = 0; round < kAddRounds; ++round)
            bareWhole.push_back(TimeMs([&] { StepAll(wholeMembers.c_str()); }));
        times.clear();
        std::vector<double> selectAll;
        for (int round = 0; round < kAddRounds; ++round) {
            QApplication::processEvents();
            const auto [shownMs, selectAllMs] = PickerOnce(frame);
            times.push_back(shownMs);
            selectAll.push_back(selectAllMs);
        }
        picker.ms[l] = StatsOf(times);
        pickerAll.ms[l] = StatsOf(selectAll);
        picker.shown[l] = pickerAll.shown[l] = g_doc.m_listedPersonCount;
        add.base[l] = StatsOf(bare).median;
        add.baseWhole[l] = StatsOf(bareWhole).median;
        picker.base[l] = pickerAll.base[l] = add.baseWhole[l];
        frame.hide();
        g_db.Close();
        // The document keeps only its generated rows for the next run.
        SqlDb cleanup;
        cleanup.Open(path.c_str());
        cleanup.Key(kPassword, static_cast<int>(std::strlen(kPassword)));
        cleanup.ExecDml("delete from PersonPhGroup where PersonID in (select ID from Person where Company in "
                        "('Bench Company', 'Bench'))");
        cleanup.ExecDml("delete from Person where Company in ('Bench Company', 'Bench')");
        cleanup.Close();
    }
    if (generateOnly)
        return EXIT_SUCCESS;

    std::printf("\n%-30s", "step (ms)");
    for (int l = 0; l < levels; ++l)
        std::printf(" | %8s %8s %8s %7s", "median", "worst", "bare", "rows");
    std::printf(" | growth per x10 (median), bare's\n");
    for (const Row* row : {&open, &today, &days, &add, &picker, &pickerAll})
        PrintRow(*row, levels);
    std::printf("bare SQL of the whole person list of All (the read a list filled whole makes):");
    for (int l = 0; l < levels; ++l)
        std::printf(" %.2f ms;", add.baseWhole[l]);
    std::printf("\nresident after Add Person:");
    for (int l = 0; l < levels; ++l)
        std::printf(" %.0f MB;", resident[l]);
    std::printf("\n");
    const int last = levels - 1;
    for (const Row* row : {&open, &today, &days, &add}) {
        const double figure = row->worstCounts ? row->ms[last].worst : row->ms[last].median;
        std::printf("goal %-30s %-16s at level %d: %8.2f ms  %s\n", row->name, row->goal, levels, figure,
                    figure < row->goalMs ? "met" : "NOT MET");
    }
    SetLocalTimeForTesting(std::nullopt);
    return EXIT_SUCCESS;
}
