#include "reports/DailyReports.h"

#include "reports/ReportDraw.h"

#include <QPainter>
#include <QPrinter>

#include <algorithm>

using namespace report_draw;

namespace {
const QStringList kApptHeads = {QStringLiteral("START"), QStringLiteral("END"),
                                QStringLiteral("APPOINTMENT")};
const QStringList kTaskHeads = {QStringLiteral("TASK"), QStringLiteral("PRIORITY"),
                                QStringLiteral("DUE DATE")};

QStringList ApptLine(const CAppt& appt) {
    return {ShortTime(appt.m_StartTime), ShortTime(appt.m_EndTime), Text(appt.m_Desc)};
}

QStringList TaskLine(const CTask& task) {
    return {Text(task.m_Desc), PriorityWord(task.m_Priority), ShortDate(task.m_DateDue)};
}

// The widths a column of the report needs for every value of its records and for its head.
template <typename Record>
std::pair<int, int> ColumnNeeds(const CReport& report, const QString& head,
                                const std::vector<Record>& records, QStringList (*line)(const Record&),
                                qsizetype column) {
    QStringList values;
    for (const Record& record : records)
        values << line(record).value(column);
    const int gap = report.AverageCharWidth() / 2;
    return {WidestText(report.GetDC(), report.NormalFont(), values) + gap,
            WidestText(report.GetDC(), report.BoldFont(), {head}) + gap};
}

// The smallest size of the column heads: 8 points, or the report's own size when that is smaller.
int SmallestHead(const CReport& report) {
    const int eightPoints = static_cast<int>(ReadDeviceCaps(*report.GetDC()).logPixelsY * 8 / 72);
    return std::min(eightPoints, report.BoldFont().pixelSize());
}

// The row fitted to its values first and then to its heads; the description keeps room for ten
// average characters for the values and eight for the heads, so a short one prints whole. The row
// fits when every value prints whole and every head fits its column at its smallest size.
ColumnRow FittedRowFrom(const CReport& report, std::vector<int> starts, int end,
                        const std::vector<std::pair<int, int>>& needs, size_t flexible) {
    ColumnRow row{std::move(starts), end, report.AverageCharWidth() / 2};
    std::vector<int> values;
    std::vector<int> heads;
    for (size_t i = 0; i < needs.size(); ++i) {
        values.push_back(i == flexible ? 0 : needs[i].first);
        heads.push_back(i == flexible ? 0 : std::max(needs[i].first, needs[i].second));
    }
    const int A = report.AverageCharWidth();
    row.Fit(values, flexible, 10 * A);
    const bool valuesFit = row.fits;
    // The heads may narrow the description a little further, down to its own head.
    row.Fit(heads, flexible, std::max(needs[flexible].second, 8 * A));
    const double headScale =
        std::min(1.0, static_cast<double>(SmallestHead(report)) / std::max(1, report.BoldFont().pixelSize()));
    bool headsFit = true;
    for (size_t i = 0; i < needs.size(); ++i)
        headsFit = headsFit && (needs[i].second - row.gap) * headScale <= row.Room(i);
    row.fits = valuesFit && headsFit;
    return row;
}

// The row fitted from the report's column starts; where those leave a column too little room, the
// fixed columns are packed beside the description, each as wide as it needs.
ColumnRow FittedRow(const CReport& report, const std::vector<int>& starts, int end,
                    const std::vector<std::pair<int, int>>& needs, size_t flexible) {
    ColumnRow row = FittedRowFrom(report, starts, end, needs, flexible);
    if (row.fits)
        return row;
    std::vector<int> packed;
    for (size_t i = 0; i < starts.size(); ++i)
        packed.push_back(i <= flexible ? starts.front() : end);
    return FittedRowFrom(report, packed, end, needs, flexible);
}

// START, END and APPOINTMENT from the given starts to the end: the times print whole, the
// description takes what is left.
ColumnRow ApptRow(const CReport& report, const std::vector<CAppt>& appts, std::vector<int> starts, int end) {
    return FittedRow(report, starts, end,
                     {ColumnNeeds(report, kApptHeads[0], appts, ApptLine, 0),
                      ColumnNeeds(report, kApptHeads[1], appts, ApptLine, 1),
                      ColumnNeeds(report, kApptHeads[2], {}, ApptLine, 2)},
                     2);
}

// TASK, PRIORITY and DUE DATE from the given starts to the end: priority and date print whole, the
// description takes what is left.
ColumnRow TaskRow(const CReport& report, const std::vector<CTask>& tasks, std::vector<int> starts, int end) {
    return FittedRow(report, starts, end,
                     {ColumnNeeds(report, kTaskHeads[0], {}, TaskLine, 0),
                      ColumnNeeds(report, kTaskHeads[1], tasks, TaskLine, 1),
                      ColumnNeeds(report, kTaskHeads[2], tasks, TaskLine, 2)},
                     0);
}

template <typename Record>
DailyList ListOf(ColumnRow row, const QStringList& heads, const std::vector<Record>& records,
                 QStringList (*line)(const Record&), size_t description) {
    DailyList list{heads, std::move(row), {}, description};
    for (const Record& record : records)
        list.records.push_back(line(record));
    return list;
}

DailyList ApptList(const CReport& report, const std::vector<CAppt>& appts, std::vector<int> starts, int end) {
    return ListOf(ApptRow(report, appts, std::move(starts), end), kApptHeads, appts, ApptLine, 2);
}

DailyList TaskList(const CReport& report, const std::vector<CTask>& tasks, std::vector<int> starts, int end) {
    return ListOf(TaskRow(report, tasks, std::move(starts), end), kTaskHeads, tasks, TaskLine, 0);
}
} // namespace

CDailyReport::CDailyReport(QPrinter* printer, QString title) : CListReport(printer, std::move(title), true) {}

void CDailyReport::Paginate() {
    ShrinkOnNarrowPaper();
    m_layout = MakeLayout();
    const int L = m_lineHeight;
    const int linesPerPage = L > 0 ? (m_printRect.bottom - L - (m_printRect.top + 2 * L)) / L : 0;
    std::vector<std::vector<int>> heights;
    for (const DailyList& list : m_layout.lists) {
        heights.emplace_back();
        const int room = list.row.Room(list.description);
        for (const QStringList& record : list.records) {
            const qsizetype lines = WrapLines(m_printer, m_normalFont, room,
                                              record.value(static_cast<qsizetype>(list.description)))
                                        .size();
            heights.back().push_back(std::max(1, static_cast<int>(lines)));
        }
    }
    m_flows.clear();
    if (m_layout.sideBySide) {
        for (const auto& list : heights)
            m_flows.push_back(FlowLists({list}, linesPerPage));
    } else {
        m_flows.push_back(FlowLists(heights, linesPerPage));
    }
    m_pageCount = 0;
    for (const auto& flow : m_flows)
        m_pageCount = std::max(m_pageCount, static_cast<int>(flow.size()));
}

int CDailyReport::PagesOfList(int list) const {
    const size_t flow = m_layout.sideBySide ? static_cast<size_t>(list) : 0;
    const int listInFlow = m_layout.sideBySide ? 0 : list;
    if (flow >= m_flows.size())
        return 0;
    return static_cast<int>(std::count_if(m_flows[flow].begin(), m_flows[flow].end(), [&](const auto& page) {
        return std::any_of(page.begin(), page.end(),
                           [&](const FlowItem& item) { return item.record >= 0 && item.list == listInFlow; });
    }));
}

QString CDailyReport::FooterText(int page) const {
    return QStringLiteral("Page %1").arg(page + 1);
}

void CDailyReport::DrawHeads() {
    // Lists side by side show their heads on every page, also below a list that has ended; lists
    // one below the other show them where the page's lines put them.
    if (!m_layout.sideBySide)
        return;
    for (const DailyList& list : m_layout.lists)
        report_draw::DrawHeads(*m_dc, list.row, m_printRect.top + 2 * m_lineHeight, list.heads, m_boldFont,
                               SmallestHead(*this));
}

void CDailyReport::DrawRecords(int page) {
    const int top = m_printRect.top + 2 * m_lineHeight;
    for (size_t f = 0; f < m_flows.size(); ++f) {
        const auto& flow = m_flows[f];
        if (page < 0 || page >= static_cast<int>(flow.size()))
            continue;
        for (const FlowItem& item : flow[static_cast<size_t>(page)]) {
            const DailyList& list = m_layout.lists[m_layout.sideBySide ? f : static_cast<size_t>(item.list)];
            const int y = top + item.line * m_lineHeight;
            if (item.record >= 0)
                DrawRecord(list, list.records[static_cast<size_t>(item.record)], y, item.lines);
            else if (!m_layout.sideBySide)
                report_draw::DrawHeads(*m_dc, list.row, y, list.heads, m_boldFont, SmallestHead(*this));
        }
    }
}

void CDailyReport::DrawRecord(const DailyList& list, const QStringList& record, int y, int lines) {
    const ColumnRow& row = list.row;
    for (size_t i = 0; i < row.starts.size() && i < static_cast<size_t>(record.size()); ++i) {
        const QString& text = record[static_cast<qsizetype>(i)];
        if (i == list.description)
            DrawWrapped(*m_dc, QRect(row.starts[i], y, std::max(0, row.Room(i)), lines * m_lineHeight), text,
                        true);
        else
            TextOutFitted(*m_dc, row.starts[i], y, row.starts[i] + row.Room(i), text);
    }
}

CDailyPlanReport::CDailyPlanReport(QPrinter* printer, std::vector<CTask> tasks, std::vector<CAppt> appts)
    : CDailyReport(printer, QStringLiteral("DAILY PLAN")), m_tasks(std::move(tasks)),
      m_appts(std::move(appts)) {}

CDailyReport::Layout CDailyPlanReport::MakeLayout() const {
    const int q = m_printRect.Width() / 4;
    const int xs = m_avgCharWidth / 2 + m_printRect.left;
    const int xt = m_avgCharWidth / 2 + m_column2;
    Layout halves{{ApptList(*this, m_appts, {xs, xs + q / 2, xs + q}, m_column2),
                   TaskList(*this, m_tasks, {xt, xt + q, xt + q + q / 2}, m_printRect.right)},
                  true};
    // A half keeps its list when its values fit and its description has room for words of
    // fourteen average characters; a narrower column would break most words.
    const bool halvesHold =
        std::all_of(halves.lists.begin(), halves.lists.end(), [this](const DailyList& list) {
            return list.row.fits && list.row.Room(list.description) >= 14 * m_avgCharWidth;
        });
    if (halvesHold)
        return halves;
    // Across the whole width each list keeps its half's proportions.
    const int w = m_printRect.Width() / 2;
    return {{ApptList(*this, m_appts, {xs, xs + w / 2, xs + w}, m_printRect.right),
             TaskList(*this, m_tasks, {xs, xs + w, xs + w + w / 2}, m_printRect.right)},
            false};
}

void CDailyPlanReport::DrawFrame() {
    CListReport::DrawFrame();
    if (SideBySide())
        Line(*m_dc, m_column2, m_printRect.top + 2 * m_lineHeight, m_column2,
             m_printRect.bottom - m_lineHeight);
}

CDailyTasksReport::CDailyTasksReport(QPrinter* printer, std::vector<CTask> tasks)
    : CDailyReport(printer, QStringLiteral("DAILY TASKS")), m_tasks(std::move(tasks)) {}

CDailyReport::Layout CDailyTasksReport::MakeLayout() const {
    return {{TaskList(*this, m_tasks, {m_column1, m_column2, m_column2 + (m_column2 - m_column1) / 2},
                      m_printRect.right)},
            false};
}

CDailyApptsReport::CDailyApptsReport(QPrinter* printer, std::vector<CAppt> appts)
    : CDailyReport(printer, QStringLiteral("DAILY APPOINTMENTS")), m_appts(std::move(appts)) {}

CDailyReport::Layout CDailyApptsReport::MakeLayout() const {
    // END a quarter of the print width from the paper's left edge, wherever the printer's page
    // area starts; with a wide left margin that is inside START, and fitting the times moves it
    // right of them.
    const int end = m_printRect.Width() / 4 + m_avgCharWidth -
                    static_cast<int>(ReadDeviceCaps(*m_printer).physicalOffsetX);
    return {{ApptList(*this, m_appts, {m_column1, end, m_column2}, m_printRect.right)}, false};
}
