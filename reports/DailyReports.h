#pragma once

#include "data/Records.h"
#include "reports/ListReport.h"
#include "reports/ReportDraw.h"

#include <vector>

// One list of a daily report: its column heads, its columns and each record's texts. The
// description column wraps, so a record takes as many lines as its description needs.
struct DailyList {
    QStringList heads;
    report_draw::ColumnRow row;
    std::vector<QStringList> records;
    size_t description = 0;
};

// The common part of the daily reports: their lists laid out in columns, paged by lines, a "Page %d"
// footer.
class CDailyReport : public CListReport {
public:
    void Paginate() override;

protected:
    CDailyReport(QPrinter* printer, QString title);
    // The report's lists side by side, each across its own part of the width, or one below the
    // other across the whole width.
    struct Layout {
        std::vector<DailyList> lists;
        bool sideBySide = false;
    };
    virtual Layout MakeLayout() const = 0;
    QString FooterText(int page) const override;
    void DrawHeads() override;
    void DrawRecords(int page) override;
    // The pages of each list side by side, or of all lists when they run one below the other.
    const std::vector<std::vector<std::vector<report_draw::FlowItem>>>& Flows() const { return m_flows; }
    // The pages that hold records of the list.
    int PagesOfList(int list) const;

private:
    void DrawRecord(const DailyList& list, const QStringList& record, int y, int lines);

    Layout m_layout;
    std::vector<std::vector<std::vector<report_draw::FlowItem>>> m_flows;
};

// "DAILY PLAN": the day's appointments on the left half, its tasks on the right, each half paged
// on its own; the report has as many pages as the longer half. When a half is too narrow for its
// columns, the appointments print above the tasks across the whole width.
class CDailyPlanReport : public CDailyReport {
public:
    CDailyPlanReport(QPrinter* printer, std::vector<CTask> tasks, std::vector<CAppt> appts);
    void DrawFrame() override;
    int ApptPageCount() const { return PagesOfList(0); }
    int TaskPageCount() const { return PagesOfList(1); }
    bool SideBySide() const { return Flows().size() == 2; }

protected:
    Layout MakeLayout() const override;

private:
    std::vector<CTask> m_tasks;
    std::vector<CAppt> m_appts;
};

// "DAILY TASKS": a task a record with its priority and due date.
class CDailyTasksReport : public CDailyReport {
public:
    CDailyTasksReport(QPrinter* printer, std::vector<CTask> tasks);

protected:
    Layout MakeLayout() const override;

private:
    std::vector<CTask> m_tasks;
};

// "DAILY APPOINTMENTS": an appointment a record with its start and end.
class CDailyApptsReport : public CDailyReport {
public:
    CDailyApptsReport(QPrinter* printer, std::vector<CAppt> appts);

protected:
    Layout MakeLayout() const override;

private:
    std::vector<CAppt> m_appts;
};
