/*
 * Tests the report printing stack. A small LinesReport subclass of CReport exercises margins, font
 * metrics, pagination and page drawing. The ReportBase fixture connects a CReportSession to a PDF
 * printer writing into a temp dir, adds a factory that records each ReportInput and builds a
 * LinesReport only for the daily-plan kind, and adds a status callback that collects progress
 * texts. Further fixtures cover the print preview's paging and zoom, the person picker dialog
 * against a records document, and the session's gathering of appointments and tasks for day, week
 * and month ranges. ReportBase saves the global document's report kind in SetUp and restores it in
 * TearDown, because tests set that kind to choose what CreateReport builds.
 */
#include "reports/PersonPickerDlg.h"
#include "reports/PrintPreview.h"
#include "reports/Report.h"
#include "reports/ReportSession.h"

#include "data/Schema.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Help.h"
#include "tests/data/records_document.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/QtTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QListView>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A report of numbered lines under a title, as many lines per page as the print rectangle holds.
class LinesReport : public CReport {
public:
    // The lines argument is the total number of numbered lines spread across all pages. The
    // CReport base keeps the printer, and GetDC hands that printer back.
    LinesReport(QPrinter* printer, int lines) : CReport(printer), m_lines(lines) {}

    bool PrintPage(QPainter& dc, int page) override {
        // The painter is stored so that DrawTitle, DrawFooter and DrawFrame, which take no painter
        // argument, draw onto the same device. Those three may only be called from inside
        // PrintPage.
        m_painter = &dc;
        drawnPages.push_back(page);
        // m_y is the running vertical cursor for the page; each drawn line moves it down by one
        // line height.
        m_y = m_printRect.top;
        DrawTitle();
        dc.setFont(m_normalFont);
        const int first = page * LinesPerPage();
        for (int line = first; line < std::min(m_lines, first + LinesPerPage()); ++line) {
            // The y passed to drawText is a baseline, so each line is drawn at the bottom of its
            // slot, one line height below the cursor.
            dc.drawText(m_column1, m_y + m_lineHeight, QStringLiteral("Line %1").arg(line + 1));
            m_y += m_lineHeight;
        }
        DrawFooter(page);
        DrawFrame();
        return true;
    }
    void DrawTitle() override {
        m_painter->setFont(m_boldFont);
        m_painter->drawText(m_column1, m_y + m_lineHeight, QStringLiteral("Test Report"));
        // The title advances the cursor by two line heights: one for the drawn text and one left
        // blank. These match two of the four lines that LinesPerPage reserves.
        m_y += 2 * m_lineHeight;
    }
    void DrawFooter(int page) override {
        m_painter->setFont(m_normalFont);
        // The footer sits in the second column, half a line above the bottom of the print
        // rectangle, and numbers pages from 1.
        m_painter->drawText(m_column2, m_printRect.bottom - m_lineHeight / 2,
                            QStringLiteral("Page %1").arg(page + 1));
    }
    void DrawFrame() override {
        // Subtracting one from width and height keeps the stroked outline inside the print
        // rectangle, because a one-pixel pen draws one pixel beyond the given size.
        m_painter->drawRect(m_printRect.left, m_printRect.top, m_printRect.Width() - 1,
                            m_printRect.Height() - 1);
    }
    // The tests' pagination counts show that the base calls this after SetMargins, SetFont and
    // SetPointSize. A newly constructed report reports 0 pages until one of these runs.
    void Paginate() override {
        ++paginations;
        const int perPage = LinesPerPage();
        // Uses ceiling division: 100 lines at 60 per page gives (100 + 59) / 60 = 2 pages. A zero
        // line height, or a rectangle shorter than the four reserved lines, makes perPage zero or
        // negative and yields 0 pages.
        m_pageCount = perPage > 0 ? (m_lines + perPage - 1) / perPage : 0;
    }
    // Title (two lines) and footer (two lines) take four lines of every page.
    int LinesPerPage() const { return m_lineHeight > 0 ? m_printRect.Height() / m_lineHeight - 4 : 0; }

    // Every page number passed to PrintPage, in call order. Tests clear it so that a later check
    // sees only the drawing that follows.
    std::vector<int> drawnPages;
    // How many times Paginate has run on this report.
    int paginations = 0;

private:
    int m_lines;
    // Not owned. It is valid only while a PrintPage call is running.
    QPainter* m_painter = nullptr;
};

// A PDF printer into a temp file at 300 dpi, US Letter.
void MakePdf(QPrinter& printer, const QString& file) {
    // PdfFormat makes the printer write to a file. At 300 dpi, US Letter measures 2550 by 3300
    // device pixels, which the margin tests depend on.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::Letter));
}

// Counts page objects by scanning the file's text: each "/Type /Page" match counts unless it
// continues as "/Type /Pages", the page tree node. Returns -1 when the file cannot be opened.
int PdfPageCount(const QString& file) {
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = pdf.readAll();
    int count = 0;
    // Each search restarts one byte past the previous match, so every occurrence is visited once.
    // The 12 bytes taken at a match are exactly the length of "/Type /Pages".
    for (qsizetype at = bytes.indexOf("/Type /Page"); at >= 0; at = bytes.indexOf("/Type /Page", at + 1)) {
        if (bytes.mid(at, 12) != "/Type /Pages")
            ++count;
    }
    return count;
}

class ReportBase : public testing::Test {
protected:
    void SetUp() override {
        TestApp();
        // Every print from this session goes to report.pdf in the temp dir, where PdfPageCount and
        // QFile::exists check it.
        MakePdf(m_session.Printer(), PdfPath());
        // The session calls this to build its report. It records the input of every CreateReport
        // call, including calls that build nothing. While the session owns the report through
        // unique_ptr, the fixture keeps only a raw pointer to it.
        m_session.SetFactory([this](QPrinter* printer, const ReportInput& input) -> std::unique_ptr<CReport> {
            m_lastInput = input;
            // Any other kind yields no report. The envelope test relies on this to inspect the
            // input without printing anything.
            if (input.kind != kReportDailyPlan)
                return nullptr;
            auto report = std::make_unique<LinesReport>(printer, m_lines);
            // m_report aliases the session's report. It is set on each build and goes stale once
            // the session deletes or replaces that report.
            m_report = report.get();
            return report;
        });
        // Collects status texts such as "Page 1 of 3", one per printed page, in order.
        m_session.m_statusText = [this](const QString& text) { m_status.push_back(text); };
        // g_doc is a global shared by all tests, so its report kind is saved here and restored in
        // TearDown.
        m_savedKind = g_doc.m_reportKind;
    }
    void TearDown() override { g_doc.m_reportKind = m_savedKind; }

    // TempDir hands back a std::string path, which is converted from UTF-8 for Qt.
    QString PdfPath() const { return QString::fromUtf8(m_dir.File("report.pdf").c_str()); }

    // The application exists before the printer does.
    struct App {
        // Members are constructed in declaration order, so this runs before TempDir and
        // CReportSession are built. SetUp runs only after every member exists, which is too late
        // for the session's printer.
        App() { TestApp(); }
    } m_app;
    TempDir m_dir;
    CReportSession m_session;
    LinesReport* m_report = nullptr;
    ReportInput m_lastInput;
    // The number of lines for the next LinesReport the factory builds. Tests lower it before
    // calling CreateReport; at the default of 100, the print tests expect at least two pages.
    int m_lines = 100;
    std::vector<QString> m_status;
    // The document's report kind at SetUp, written back in TearDown.
    int m_savedKind = 0;
};

TEST_F(ReportBase, NewReportHasHalfInchMarginsTenPointTimesAndLineMetrics) {
    LinesReport report(&m_session.Printer(), 10);
    EXPECT_EQ(report.GetPageCount(), 0);
    EXPECT_DOUBLE_EQ(report.LeftMargin(), 0.5);
    EXPECT_DOUBLE_EQ(report.BottomMargin(), 0.5);
    EXPECT_EQ(report.PointSize(), 10);
    EXPECT_EQ(report.FaceName(), CString("Times New Roman"));
    // 10 points at 300 dpi, rounded: 41.67 -> 42 pixels.
    EXPECT_EQ(report.NormalFont().pixelSize(), 42);
    EXPECT_EQ(report.BoldFont().pixelSize(), 42);
    EXPECT_EQ(report.BoldFont().weight(), QFont::Bold);
    EXPECT_EQ(report.NormalFont().weight(), QFont::Normal);
    // Line height is compared with at least, not equal, because the font's leading can make a line
    // taller than the 42-pixel font size.
    EXPECT_GE(report.LineHeight(), 42);
    EXPECT_GT(report.AverageCharWidth(), 0);
    // The mini-month size is derived from the line metrics: eight line heights tall and 21 average
    // character widths wide.
    EXPECT_EQ(report.MiniMonthHeight(), 8 * report.LineHeight());
    EXPECT_EQ(report.MiniMonthWidth(), 21 * report.AverageCharWidth());
    EXPECT_EQ(report.GetDC(), &m_session.Printer());
}

// SetMargins takes thousandths of an inch in the order left, top, right, bottom, measured from the
// paper edge and shifted by the printable area's offset. For example, left 750 becomes 0.75 in,
// which is 225 pixels, so left = 225 - offsetX; right 500 gives 2550 - 150 - offsetX.
TEST_F(ReportBase, MarginsGiveThePrintRectangleFromThePaperEdgesAndTheColumns) {
    LinesReport report(&m_session.Printer(), 10);
    const DeviceCaps caps = ReadDeviceCaps(m_session.Printer());
    // These assertions pin the device that MakePdf configured, so the pixel arithmetic below
    // holds.
    ASSERT_EQ(caps.logPixelsX, 300);
    ASSERT_EQ(caps.physicalWidth, 2550); // 8.5 inches
    ASSERT_EQ(caps.physicalHeight, 3300);
    report.SetMargins(750, 1000, 500, 250);
    const PrintRect rect = report.GetPrintRect();
    EXPECT_EQ(rect.left, static_cast<int>(0.75 * 300 - caps.physicalOffsetX));
    EXPECT_EQ(rect.top, static_cast<int>(1.0 * 300 - caps.physicalOffsetY));
    EXPECT_EQ(rect.right, static_cast<int>(2550 - 0.5 * 300 - caps.physicalOffsetX));
    EXPECT_EQ(rect.bottom, static_cast<int>(3300 - 0.25 * 300 - caps.physicalOffsetY));
    EXPECT_DOUBLE_EQ(report.LeftMargin(), 0.75);
    EXPECT_DOUBLE_EQ(report.TopMargin(), 1.0);
    // Column1 is indented one average character width into the rectangle. Column2 starts half the
    // rectangle's width further to the right.
    EXPECT_EQ(report.Column1(), rect.left + report.AverageCharWidth());
    EXPECT_EQ(report.Column2(), report.Column1() + rect.Width() / 2);
    // SetMargins alone has triggered exactly one pagination.
    EXPECT_EQ(report.paginations, 1);
    EXPECT_GT(report.GetPageCount(), 0);
}

TEST_F(ReportBase, PrintRectangleIsRelativeToThePrintableArea) {
    // A page with its own margins moves the printable area's origin in from the paper edge (the
    // session puts the origin on the paper's corner; a printer may have it anywhere).
    m_session.Printer().setFullPage(false);
    // At 300 dpi, quarter-inch side margins and half-inch top and bottom margins move the origin
    // in by 75 and 150 pixels.
    m_session.Printer().setPageMargins(QMarginsF(0.25, 0.5, 0.25, 0.5), QPageLayout::Inch);
    LinesReport report(&m_session.Printer(), 10);
    const DeviceCaps caps = ReadDeviceCaps(m_session.Printer());
    EXPECT_EQ(caps.physicalOffsetX, 75);
    EXPECT_EQ(caps.physicalOffsetY, 150);
    report.SetMargins(750, 750, 750, 750);
    // Each 0.75 in margin is 225 pixels from the paper edge, minus the origin offset. That gives
    // left 150, top 75, right 2550 - 225 - 75 = 2250 and bottom 3300 - 225 - 150 = 2925.
    EXPECT_EQ(report.GetPrintRect(), (PrintRect{225 - 75, 225 - 150, 2550 - 225 - 75, 3300 - 225 - 150}));
}

TEST_F(ReportBase, FontAndPointSizeRemakeBothFontsAndPaginateAgain) {
    // The page counts are compared in one family: which face the default font resolves to depends on
    // the fonts the machine has.
    LinesReport tenPoint(&m_session.Printer(), 200);
    tenPoint.SetMargins(750, 750, 750, 750);
    QFont tenPointFont(QStringLiteral("DejaVu Sans"));
    tenPointFont.setPointSize(10);
    tenPoint.SetFont(tenPointFont);
    const int tenPointPages = tenPoint.GetPageCount();

    LinesReport report(&m_session.Printer(), 200);
    report.SetMargins(750, 750, 750, 750);
    QFont chosen(QStringLiteral("DejaVu Sans"));
    chosen.setPointSize(12);
    report.SetFont(chosen);
    EXPECT_EQ(report.FaceName(), CString("DejaVu Sans"));
    EXPECT_EQ(report.PointSize(), 12);
    // 12 points at 300 dpi: exactly 50 pixels, bold and normal.
    EXPECT_EQ(report.NormalFont().pixelSize(), 50);
    EXPECT_EQ(report.BoldFont().pixelSize(), 50);
    EXPECT_EQ(report.BoldFont().family(), QStringLiteral("DejaVu Sans"));
    // One pagination comes from SetMargins and one from SetFont.
    EXPECT_EQ(report.paginations, 2);
    // A larger font makes each line taller, so fewer lines fit on a page and 200 lines need more
    // pages.
    EXPECT_GT(report.GetPageCount(), tenPointPages);

    report.SetPointSize(7);
    // 7 points at 300 dpi truncated: 29.17 -> 29.
    EXPECT_EQ(report.NormalFont().pixelSize(), 29);
    EXPECT_EQ(report.paginations, 3);
    // SetPointSize paginates again. At 7 points more lines fit on a page than at 10, so the same
    // lines need fewer pages.
    EXPECT_LT(report.GetPageCount(), tenPointPages);
}

// CreateReport chooses the report by g_doc's report kind, which here selects the fixture's factory
// branch that builds a LinesReport.
TEST_F(ReportBase, ReportPrintsEveryPageToPdfThroughThePageCallback) {
    g_doc.m_reportKind = kReportDailyPlan;
    ASSERT_TRUE(m_session.CreateReport(g_doc));
    ASSERT_NE(m_report, nullptr);
    const int pages = m_session.PageCount();
    ASSERT_GE(pages, 2);
    // PrintAll draws each page once, in order, into the PDF and posts one status text per page.
    // The checks below compare the file's page count, the drawn pages and the texts.
    ASSERT_TRUE(m_session.PrintAll());
    EXPECT_EQ(PdfPageCount(PdfPath()), pages);
    std::vector<int> expected;
    for (int page = 0; page < pages; ++page)
        expected.push_back(page);
    EXPECT_EQ(m_report->drawnPages, expected);
    ASSERT_EQ(m_status.size(), static_cast<size_t>(pages));
    EXPECT_EQ(m_status.front(), QStringLiteral("Page 1 of %1").arg(pages));
    EXPECT_EQ(m_status.back(), QStringLiteral("Page %1 of %1").arg(pages));
}

// The session's font and margin fields are handed to the report when it is created. A left margin
// of 1000 thousandths reads back as 1.0 in, while the untouched right margin stays at the
// session's 0.75.
TEST_F(ReportBase, ReportGetsTheSessionsFontAndMargins) {
    g_doc.m_reportKind = kReportDailyPlan;
    m_session.m_faceName = "DejaVu Serif";
    m_session.m_pointSize = 12;
    m_session.m_marginLeft = 1000;
    ASSERT_TRUE(m_session.CreateReport(g_doc));
    EXPECT_EQ(m_report->FaceName(), CString("DejaVu Serif"));
    EXPECT_EQ(m_report->PointSize(), 12);
    EXPECT_DOUBLE_EQ(m_report->LeftMargin(), 1.0);
    EXPECT_DOUBLE_EQ(m_report->RightMargin(), 0.75);
}

TEST_F(ReportBase, PagesOutsideTheReportAreRefusedAndNothingIsDrawn) {
    g_doc.m_reportKind = kReportDailyPlan;
    // Five lines fit on a single page.
    m_lines = 5;
    ASSERT_TRUE(m_session.CreateReport(g_doc));
    ASSERT_EQ(m_session.PageCount(), 1);
    EXPECT_TRUE(m_session.IsValidPage(0));
    EXPECT_FALSE(m_session.IsValidPage(1));
    // Casting -1 to unsigned gives the largest unsigned value, and it is rejected like any page at
    // or past the count.
    EXPECT_FALSE(m_session.IsValidPage(static_cast<unsigned>(-1)));
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter painter(&image);
    // A refused page neither reaches the report's PrintPage nor posts a status text.
    EXPECT_FALSE(m_session.PrintPage(1, painter));
    EXPECT_TRUE(m_report->drawnPages.empty());
    EXPECT_TRUE(m_status.empty());
}

// Without a report kind there is nothing to build. Every later call fails or returns zero, and no
// PDF file is created.
TEST_F(ReportBase, NoKindBuildsNothingAndUnknownKindsGiveNoReport) {
    g_doc.m_reportKind = kReportNone;
    EXPECT_FALSE(m_session.CreateReport(g_doc));
    EXPECT_EQ(m_session.Report(), nullptr);
    EXPECT_FALSE(m_session.PrintAll());
    EXPECT_FALSE(QFile::exists(PdfPath()));
    EXPECT_EQ(m_session.PageCount(), 0);

    // Checks both ends of the kind range, kReportNone and the value just past kReportMonth.
    // CreateReportOfKind, called here without a session, returns no report for either.
    for (int kind : {static_cast<int>(kReportNone), kReportMonth + 1}) {
        ReportInput input;
        input.kind = kind;
        EXPECT_EQ(CreateReportOfKind(&m_session.Printer(), input), nullptr) << kind;
    }
}

TEST_F(ReportBase, BuildingAgainReplacesTheReportAndKindZeroKeepsIt) {
    g_doc.m_reportKind = kReportDailyPlan;
    ASSERT_TRUE(m_session.CreateReport(g_doc));
    // Building a second time replaces the report, so the session's report is the one the factory
    // built most recently.
    ASSERT_TRUE(m_session.CreateReport(g_doc));
    EXPECT_EQ(m_session.Report(), m_report);
    g_doc.m_reportKind = kReportNone;
    // With kReportNone an existing report is kept and the call succeeds. In contrast, with no
    // report yet the same kind makes CreateReport fail.
    EXPECT_TRUE(m_session.CreateReport(g_doc));
    EXPECT_EQ(m_session.Report(), m_report);
    m_session.DeleteReport();
    EXPECT_EQ(m_session.Report(), nullptr);
}

// The factory sees which of the session's lists each kind receives. For envelopes that means the
// persons and the business-name flags but not the tasks; for the month plan it means the tasks
// plus the month and year of the document's current date.
TEST_F(ReportBase, TheReportCopiesTheListsOfItsKind) {
    CTask task;
    task.m_Desc = "Call Jane";
    m_session.m_tasks = {task};
    CPerson person;
    person.m_ID = "P1";
    m_session.m_persons = {person};
    m_session.m_businessNameInAddress = true;
    g_doc.m_reportKind = kReportEnvelopes;
    // The envelope kind gets no report from the factory, so CreateReport fails, but m_lastInput
    // still shows what was passed.
    EXPECT_FALSE(m_session.CreateReport(g_doc));
    EXPECT_EQ(m_lastInput.kind, kReportEnvelopes);
    ASSERT_EQ(m_lastInput.persons.size(), 1u);
    EXPECT_TRUE(m_lastInput.businessNameInAddress);
    EXPECT_FALSE(m_lastInput.businessNameInReturnAddress);
    EXPECT_TRUE(m_lastInput.tasks.empty());

    g_doc.m_reportKind = kReportMonth;
    g_doc.SetCurrentDate(CDateTime(2024, 2, 10, 9, 0, 0));
    // The result is not checked, because only the recorded input matters here.
    m_session.CreateReport(g_doc);
    EXPECT_EQ(m_lastInput.month, 2);
    EXPECT_EQ(m_lastInput.year, 2024);
    ASSERT_EQ(m_lastInput.tasks.size(), 1u);
    EXPECT_EQ(m_lastInput.tasks[0].m_Desc, CString("Call Jane"));
}

// One current time and the range texts it should produce.
struct RangeCase {
    CDateTime current;
    const char* first;
    const char* last;
};

// A week runs from the Sunday on or before the current day to the Saturday after that Sunday,
// keeping the current time of day. A Wednesday reaches back three days, and the last case crosses
// into the next year.
TEST(ReportRanges, WeekRunsSundayToSaturdayAtTheCurrentTime) {
    const RangeCase cases[] = {
        {CDateTime(2026, 12, 9, 14, 30, 0), "2026-12-06 14:30:00", "2026-12-12 14:30:00"}, // a Wednesday
        {CDateTime(2026, 12, 6, 8, 0, 0), "2026-12-06 08:00:00", "2026-12-12 08:00:00"},   // a Sunday
        {CDateTime(2026, 12, 12, 0, 0, 0), "2026-12-06 00:00:00", "2026-12-12 00:00:00"},  // a Saturday
        {CDateTime(2026, 12, 31, 9, 0, 0), "2026-12-27 09:00:00", "2027-01-02 09:00:00"},  // across the year
    };
    for (const RangeCase& c : cases) {
        const ReportRange range = WeeklyRange(c.current);
        EXPECT_EQ(range.FirstText(), CString(c.first));
        EXPECT_EQ(range.LastText(), CString(c.last));
    }
}

// A month runs from its day 1 to its last day, keeping the time of day. That gives 29 days in a
// leap February and 28 otherwise.
TEST(ReportRanges, MonthRunsFromItsFirstToItsLastDay) {
    const RangeCase cases[] = {
        {CDateTime(2024, 2, 14, 10, 5, 0), "2024-02-01 10:05:00", "2024-02-29 10:05:00"}, // leap year
        {CDateTime(2026, 2, 14, 10, 5, 0), "2026-02-01 10:05:00", "2026-02-28 10:05:00"},
        {CDateTime(2026, 12, 31, 23, 0, 0), "2026-12-01 23:00:00", "2026-12-31 23:00:00"}, // December
        {CDateTime(2026, 4, 1, 0, 0, 0), "2026-04-01 00:00:00", "2026-04-30 00:00:00"},
    };
    for (const RangeCase& c : cases) {
        const ReportRange range = MonthlyRange(c.current);
        EXPECT_EQ(range.FirstText(), CString(c.first));
        EXPECT_EQ(range.LastText(), CString(c.last));
    }
}

// A day runs from its midnight to one second before the next midnight, whatever time the current
// date holds.
TEST(ReportRanges, DayRunsFromItsMidnightToItsLastSecond) {
    const ReportRange range = DailyRange(CDateTime(2026, 12, 31, 15, 45, 10));
    EXPECT_EQ(range.FirstText(), CString("2026-12-31 00:00:00"));
    EXPECT_EQ(range.LastText(), CString("2026-12-31 23:59:59"));
}

// With no document open, each Gather call empties the lists it fills and still returns its report
// kind. One list is refilled before each call so that the call is seen clearing it.
TEST(ReportCommands, WithoutADocumentTheListsAreEmptiedAndTheKindIsAnswered) {
    ASSERT_FALSE(g_doc.IsOpen());
    TestApp();
    CReportSession session;
    session.m_tasks.resize(2);
    session.m_appts.resize(3);
    EXPECT_EQ(session.GatherDaily(g_doc), kReportDailyPlan);
    EXPECT_TRUE(session.m_tasks.empty());
    EXPECT_TRUE(session.m_appts.empty());
    session.m_tasks.resize(1);
    EXPECT_EQ(session.GatherWeekly(g_doc), kReportWeek);
    EXPECT_TRUE(session.m_tasks.empty());
    session.m_appts.resize(1);
    EXPECT_EQ(session.GatherMonthly(g_doc), kReportMonth);
    EXPECT_TRUE(session.m_appts.empty());
}

class Preview : public ReportBase {
protected:
    void SetUp() override {
        ReportBase::SetUp();
        g_doc.m_reportKind = kReportDailyPlan;
        // The preview needs a built report and its page count before the print job range can be
        // set.
        ASSERT_TRUE(m_session.CreateReport(g_doc));
        m_preview.resize(400, 500);
        // The range covers every page, from 0 to the last.
        m_preview.SetPrintJob(&m_session.Printer(), &m_session, 0, m_session.PageCount() - 1);
        m_preview.show();
        // Processing events lets the window show and lay out before the tests read its page and
        // scroll bars.
        QApplication::processEvents();
    }

    CPrintPreviewWindow m_preview;
};

// Paging stops at both ends of the range. PrevPage on the first page and NextPage on the last page
// return false and leave the page unchanged.
TEST_F(Preview, PagesStepWithinTheRange) {
    const int last = m_session.PageCount() - 1;
    ASSERT_GE(last, 1);
    EXPECT_EQ(m_preview.GetPage(), 0);
    EXPECT_FALSE(m_preview.PrevPage());
    for (int page = 1; page <= last; ++page) {
        EXPECT_TRUE(m_preview.NextPage());
        EXPECT_EQ(m_preview.GetPage(), page);
    }
    EXPECT_FALSE(m_preview.NextPage());
    EXPECT_EQ(m_preview.GetPage(), last);
    EXPECT_TRUE(m_preview.PrevPage());
    EXPECT_EQ(m_preview.GetPage(), last - 1);
}

// Taking the screenshot paints the preview, which draws the shown page through the report and
// posts its status text. The lists are cleared first, so only that paint is checked; page index 1
// is the second page.
TEST_F(Preview, PaintingDrawsTheShownPageThroughTheCallback) {
    m_preview.NextPage();
    m_report->drawnPages.clear();
    m_status.clear();
    const QString path = SaveScreenshot(&m_preview, QStringLiteral("report_preview_page2"));
    EXPECT_FALSE(path.isEmpty());
    ASSERT_FALSE(m_report->drawnPages.empty());
    EXPECT_EQ(m_report->drawnPages.back(), 1);
    EXPECT_EQ(m_status.back(), QStringLiteral("Page 2 of %1").arg(m_session.PageCount()));
}

// Zoom moves along the steps 0, 200, 400 and 800. Zooming in from 0 gives 200 and each later step
// doubles. Values at the ends, or off the steps such as 300, stay unchanged.
TEST(PreviewZoom, StepsInAndOut) {
    const int in[][2] = {{0, 200}, {200, 400}, {400, 800}, {800, 800}, {300, 300}};
    for (const auto& step : in)
        EXPECT_EQ(CPrintPreviewWindow::ZoomInStep(step[0]), step[1]) << step[0];
    const int out[][2] = {{800, 400}, {400, 200}, {200, 0}, {0, 0}, {300, 300}};
    for (const auto& step : out)
        EXPECT_EQ(CPrintPreviewWindow::ZoomOutStep(step[0]), step[1]) << step[0];
}

// Zooming to 200 gives the horizontal bar a maximum of 200 and puts it in the middle at 100. After
// that, each zoom doubles both bars' values: vertical 50 becomes 100, then 200. Zoom 0 resets the
// bars and returns the sheet rectangle to its size before zooming.
TEST_F(Preview, ZoomGrowsTheScrollAreaAndKeepsTheRelativePosition) {
    QScrollBar* horizontal = m_preview.horizontalScrollBar();
    QScrollBar* vertical = m_preview.verticalScrollBar();
    const QRect whole = m_preview.SheetRect();
    m_preview.SetZoom(200);
    EXPECT_EQ(m_preview.GetZoom(), 200);
    EXPECT_EQ(horizontal->maximum(), 200);
    EXPECT_EQ(horizontal->value(), 100);
    EXPECT_EQ(vertical->value(), 0);
    EXPECT_GT(m_preview.SheetRect().width(), whole.width());
    vertical->setValue(50);
    m_preview.SetZoom(400);
    EXPECT_EQ(horizontal->value(), 200);
    EXPECT_EQ(vertical->value(), 100);
    m_preview.SetZoom(800);
    EXPECT_EQ(horizontal->value(), 400);
    EXPECT_EQ(vertical->value(), 200);
    QApplication::processEvents();
    SaveScreenshot(&m_preview, QStringLiteral("report_preview_zoom800"));
    m_preview.SetZoom(0);
    EXPECT_EQ(horizontal->maximum(), 0);
    EXPECT_EQ(horizontal->value(), 0);
    EXPECT_EQ(vertical->value(), 0);
    QApplication::processEvents();
    EXPECT_EQ(m_preview.SheetRect(), whole);
}

// The picker against a real document with three persons.
class PersonPicker : public RecordsDocument {
protected:
    void SetUp() override {
        RecordsDocument::SetUp();
        TestApp();
        // P1 and P3 share a name, and only P1 has a company, so the list shows one plain "Doe,
        // Jane" and one with "(Acme)".
        Add("P1", "Jane", "Doe", "Acme");
        Add("P2", "Al", "Zorn", "");
        Add("P3", "Jane", "Doe", "");
        // All three persons are offered in the document's sort order 0 from the all-persons group.
        ASSERT_TRUE(g_doc.GetGroupMemberEntries(m_offered, 0, Schema::kGroupAllId));
        ASSERT_EQ(m_offered.size(), 3u);
    }

    // Gives each person a display name before inserting. The shared city lets the tests see that
    // whole records come back, not only the listed fields.
    void Add(const char* id, const char* first, const char* last, const char* company) {
        CPerson person;
        person.m_ID = id;
        person.m_FName = first;
        person.m_LName = last;
        person.m_Company = company;
        person.m_City = "Springfield";
        person.BuildDisplayName();
        ASSERT_TRUE(g_doc.InsertPerson(person, {}));
    }

    // These helpers find the dialog's controls by their numeric ids.
    static QListView* List(CPersonPickerDlg& dlg) { return FindControl<QListView>(&dlg, 1054); }
    static QString Text(QListView* list, int row) { return list->model()->index(row, 0).data().toString(); }
    static void Select(QListView* list, int row) {
        list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::Select);
    }
    static QPushButton* Ok(CPersonPickerDlg& dlg) { return FindControl<QPushButton>(&dlg, 1); }
    static QCheckBox* Box(CPersonPickerDlg& dlg, int id) { return FindControl<QCheckBox>(&dlg, id); }

    std::vector<CPersonListEntry> m_offered;
};

// Each row is "Last, First", followed by " (Company)" when a company is set. Rows are sorted by
// that text, so "Doe, Jane" comes before its longer form with "(Acme)".
TEST_F(PersonPicker, EntriesShowNameAndCompanySortedByTheirText) {
    CPersonPickerDlg dlg(g_doc, m_offered, "Phone Book", false);
    QListView* list = List(dlg);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(Text(list, 0), QStringLiteral("Doe, Jane"));
    EXPECT_EQ(Text(list, 1), QStringLiteral("Doe, Jane (Acme)"));
    EXPECT_EQ(Text(list, 2), QStringLiteral("Zorn, Al"));
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Phone Book"));
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
}

// The fourth constructor argument decides whether box 1165 is shown; box 1164 is visible either
// way.
TEST_F(PersonPicker, PhoneBookHidesTheReturnAddressBoxEnvelopesShowBoth) {
    CPersonPickerDlg phoneBook(g_doc, m_offered, "Phone Book", false);
    phoneBook.show();
    EXPECT_TRUE(Box(phoneBook, 1164)->isVisible());
    EXPECT_FALSE(Box(phoneBook, 1165)->isVisible());
    CPersonPickerDlg envelopes(g_doc, m_offered, "Envelopes", true);
    envelopes.show();
    EXPECT_TRUE(Box(envelopes, 1164)->isVisible());
    EXPECT_TRUE(Box(envelopes, 1165)->isVisible());
    EXPECT_EQ(Box(envelopes, 1165)->text(), QStringLiteral("Use business name in return address"));
}

// OK follows the selection, whether made by hand or through box 1056. Clicking that box a second
// time clears the selection and disables OK.
TEST_F(PersonPicker, OkIsEnabledExactlyWhileEntriesAreSelected) {
    CPersonPickerDlg dlg(g_doc, m_offered, "Phone Book", false);
    QListView* list = List(dlg);
    EXPECT_FALSE(Ok(dlg)->isEnabled());
    Select(list, 1);
    EXPECT_TRUE(Ok(dlg)->isEnabled());
    list->clearSelection();
    EXPECT_FALSE(Ok(dlg)->isEnabled());

    QCheckBox* all = Box(dlg, 1056);
    all->click();
    EXPECT_EQ(list->selectionModel()->selectedRows().size(), 3);
    EXPECT_TRUE(Ok(dlg)->isEnabled());
    all->click();
    EXPECT_FALSE(list->selectionModel()->hasSelection());
    EXPECT_FALSE(Ok(dlg)->isEnabled());
}

// Rows 2 and 0 are chosen in that order, but the result follows list order. Row 0 is "Doe, Jane",
// which is P3; row 2 is "Zorn, Al", which is P2.
TEST_F(PersonPicker, OkReadsTheSelectedPersonsWholeInListOrderWithTheChecks) {
    CPersonPickerDlg dlg(g_doc, m_offered, "Envelopes", true);
    QListView* list = List(dlg);
    Select(list, 2);
    Select(list, 0);
    Box(dlg, 1165)->setChecked(true);
    Ok(dlg)->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(dlg.Chosen().size(), 2u);
    EXPECT_EQ(dlg.Chosen()[0].m_ID, CString("P3"));
    EXPECT_EQ(dlg.Chosen()[1].m_ID, CString("P2"));
    // The whole record, not just the listed fields.
    EXPECT_EQ(dlg.Chosen()[0].m_City, CString("Springfield"));
    EXPECT_FALSE(dlg.BusinessNameInAddress());
    EXPECT_TRUE(dlg.BusinessNameInReturnAddress());
}

// OK reads each selected person from the document when clicked. P2, deleted after the selection,
// is therefore missing, and the rest keep list order.
TEST_F(PersonPicker, APersonDeletedMeanwhileIsLeftOut) {
    CPersonPickerDlg dlg(g_doc, m_offered, "Phone Book", false);
    Box(dlg, 1056)->click();
    CPerson zorn;
    zorn.m_ID = "P2";
    ASSERT_TRUE(g_doc.DeletePerson(zorn));
    Ok(dlg)->click();
    ASSERT_EQ(dlg.Chosen().size(), 2u);
    EXPECT_EQ(dlg.Chosen()[0].m_ID, CString("P3"));
    EXPECT_EQ(dlg.Chosen()[1].m_ID, CString("P1"));
}

TEST_F(PersonPicker, CancelChoosesNobody) {
    CPersonPickerDlg dlg(g_doc, m_offered, "Phone Book", false);
    Box(dlg, 1056)->click();
    FindControl<QPushButton>(&dlg, 2)->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_TRUE(dlg.Chosen().empty());
}

TEST_F(PersonPicker, HelpOpensThePickersPage) {
    CPersonPickerDlg dlg(g_doc, m_offered, "Phone Book", false);
    ClearLastHelpRequest();
    FindControl<QPushButton>(&dlg, 1057)->click();
    EXPECT_EQ(LastHelpRequest().command, static_cast<unsigned>(HH_DISPLAY_TOPIC));
    EXPECT_TRUE(QString::fromUtf8(LastHelpRequest().url.c_str())
                    .endsWith(QStringLiteral("::/html/dlgpraddr.htm>topic")))
        << LastHelpRequest().url.c_str();
    // Closes the help window if one opened, so it does not stay open after this test.
    if (QWidget* help = HelpWindow())
        help->close();
}

TEST_F(PersonPicker, SelectAllOnAnEmptyOfferChoosesNobody) {
    // Nothing is offered, so the list is empty.
    CPersonPickerDlg dlg(g_doc, {}, "Envelopes", true);
    EXPECT_EQ(List(dlg)->model()->rowCount(), 0);
    Box(dlg, 1056)->click();
    EXPECT_TRUE(Box(dlg, 1056)->isChecked());
    // Select All enables OK as it is checked, but OK then chooses nobody.
    Ok(dlg)->click();
    EXPECT_TRUE(dlg.Chosen().empty());
}

// What OK returns for the user's choices: the chosen persons in the order the list shows them, by
// their text (case and punctuation counting as they are, persons of one text in the order offered),
// whatever order the persons were offered in.
TEST_F(PersonPicker, ChoicesReturnTheChosenPersonsInTheListsOrder) {
    // The offer now holds seven persons. The rows sort by plain character order: the leading space
    // puts " (Zeta Co)" first, the space before the comma puts "Doe Smith, Ann" ahead of "Doe,
    // Jane", and lowercase "adams" falls after "Zorn". The two "Doe, Jane" rows keep P3 before P6.
    Add("P4", "Ann", "Doe Smith", "");
    Add("P5", "", "", "Zeta Co");
    Add("P6", "Jane", "Doe", "");
    Add("P7", "bob", "adams", "");
    const std::vector<QString> shown = {QStringLiteral(" (Zeta Co)"),       QStringLiteral("Doe Smith, Ann"),
                                        QStringLiteral("Doe, Jane"),        QStringLiteral("Doe, Jane"),
                                        QStringLiteral("Doe, Jane (Acme)"), QStringLiteral("Zorn, Al"),
                                        QStringLiteral("adams, bob")};
    struct Click {
        int row;
        Qt::KeyboardModifiers modifiers;
    };
    struct Choice {
        const char* name;
        std::vector<Click> clicks;
        int selectAllClicks;
        std::vector<const char*> chosen;
    };
    // The rows are P5, P4, P3, P6, P1, P2, P7. So Shift from row 1 to row 3 gives P4, P3, P6; Ctrl
    // on row 5 and then row 1 gives P4, P2; and Ctrl on row 2 after Select All drops P3.
    const Choice choices[] = {
        {"one row", {{4, {}}}, 0, {"P1"}},
        {"a row added with Ctrl above it", {{5, {}}, {1, Qt::ControlModifier}}, 0, {"P4", "P2"}},
        {"a range with Shift", {{1, {}}, {3, Qt::ShiftModifier}}, 0, {"P4", "P3", "P6"}},
        {"Select All", {}, 1, {"P5", "P4", "P3", "P6", "P1", "P2", "P7"}},
        {"Select All, one row taken out with Ctrl",
         {{2, Qt::ControlModifier}},
         1,
         {"P5", "P4", "P6", "P1", "P2", "P7"}},
        {"Select All cleared again", {}, 2, {}},
    };
    // Both sort orders the document offers must produce the same list and the same choices.
    for (const int sortOrder : {0, 1}) {
        std::vector<CPersonListEntry> offered;
        ASSERT_TRUE(g_doc.GetGroupMemberEntries(offered, sortOrder, Schema::kGroupAllId));
        for (const Choice& choice : choices) {
            SCOPED_TRACE(std::string(choice.name) + " order " + std::to_string(sortOrder));
            CPersonPickerDlg dlg(g_doc, offered, "Phone Book", false);
            dlg.show();
            auto* list = FindControl<QAbstractItemView>(&dlg, CPersonPickerDlg::kIdList);
            ASSERT_EQ(list->model()->rowCount(), static_cast<int>(shown.size()));
            for (int row = 0; row < list->model()->rowCount(); ++row)
                EXPECT_EQ(list->model()->index(row, 0).data().toString(), shown[static_cast<size_t>(row)]);
            for (int i = 0; i < choice.selectAllClicks; ++i)
                Box(dlg, CPersonPickerDlg::kIdSelectAll)->click();
            for (const Click& click : choice.clicks) {
                const QModelIndex index = list->model()->index(click.row, 0);
                // Real mouse clicks at row centres go through the view's own selection handling,
                // so Ctrl and Shift act as they would for the user.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, click.modifiers,
                                  list->visualRect(index).center());
            }
            EXPECT_EQ(Ok(dlg)->isEnabled(), !choice.chosen.empty());
            // The dialog is accepted directly instead of by clicking OK, so the cleared case,
            // where OK is disabled, still yields Chosen.
            dlg.accept();
            std::vector<std::string> ids;
            for (const CPerson& person : dlg.Chosen())
                ids.push_back(person.m_ID.str());
            EXPECT_EQ(ids, std::vector<std::string>(choice.chosen.begin(), choice.chosen.end()));
        }
    }
}

// Every text of a person, the display name included.
static std::vector<CString> AllFields(const CPerson& p) {
    return {p.m_ID,       p.m_Title,   p.m_FName,      p.m_LName,   p.m_DisplayName, p.m_Addr1,
            p.m_Addr2,    p.m_City,    p.m_State,      p.m_Zip,     p.m_HmPhone,     p.m_HmFax,
            p.m_CelPhone, p.m_Pager,   p.m_Email,      p.m_WebPage, p.m_Company,     p.m_Position,
            p.m_WkAddr1,  p.m_WkAddr2, p.m_WkCity,     p.m_WkState, p.m_WkZip,       p.m_WkPhone,
            p.m_WkExt,    p.m_WkFax,   p.m_WkCelPhone, p.m_WkPager, p.m_WkEmail,     p.m_WkWebPage,
            p.m_Notes};
}

// What the address book prints comes from the chosen persons: choosing all members of a group gives,
// in list order, each person exactly as it reads alone, over rows that tie in the list, rows with
// NULL columns, a second row sharing an ID and members of other groups.
TEST_F(PersonPicker, ChoosingAGroupReadsEveryPersonAsItReadsAlone) {
    const char* const friends = "0F0F0F0F-0000-1111-2222-333344445555";
    CPhGroup group;
    group.m_ID = friends;
    group.m_Desc = "Friends";
    ASSERT_TRUE(g_doc.InsertGroup(group));
    // Raw SQL stores NULL columns that InsertPerson would not. F1 and F2 tie in the list as "Doe,
    // Jane (Acme)", and F3 gets two rows under one ID.
    g_db.ExecDml("insert into Person(ID, FName, LName, Company, City, WkExt, Notes) values('F1', 'Jane', "
                 "'Doe', 'Acme', NULL, '12', NULL)");
    g_db.ExecDml("insert into Person(ID, FName, LName, Company) values('F2', 'Jane', 'Doe', 'Acme')");
    g_db.ExecDml(
        "insert into Person(ID, FName, LName, Addr2, Zip) values('F3', NULL, 'O''Hara', NULL, '02134')");
    g_db.ExecDml("insert into Person(ID, FName, LName) values('F3', 'Second', 'Row')");
    // P2 from the fixture also joins the group. The single membership row for F3 matches both of
    // its person rows, which gives five entries.
    for (const char* id : {"F1", "F2", "F3", "P2"}) {
        SqlBuffer sql;
        g_db.ExecDml(sql.Format("insert into PersonPhGroup values('%q', '%q')", id, friends));
    }
    for (int sortOrder : {0, 1}) {
        std::vector<CPersonListEntry> offered;
        ASSERT_TRUE(g_doc.GetGroupMemberEntries(offered, sortOrder, friends));
        ASSERT_EQ(offered.size(), 5u) << "F3 has two rows";
        CPersonPickerDlg dlg(g_doc, offered, "Phone Book", false);
        Box(dlg, 1056)->click();
        std::vector<CPerson> expected;
        for (int row = 0; row < List(dlg)->model()->rowCount(); ++row) {
            CPerson person;
            // Qt::UserRole on each row holds the person's ID. The expected person is read alone
            // through GetPerson, for comparison with what OK returns.
            person.m_ID =
                List(dlg)->model()->index(row, 0).data(Qt::UserRole).toString().toUtf8().constData();
            ASSERT_TRUE(g_doc.GetPerson(person));
            expected.push_back(person);
        }
        Ok(dlg)->click();
        const std::vector<CPerson>& chosen = dlg.Chosen();
        ASSERT_EQ(chosen.size(), expected.size()) << sortOrder;
        for (size_t i = 0; i < chosen.size(); ++i) {
            EXPECT_EQ(AllFields(chosen[i]), AllFields(expected[i]))
                << "sort order " << sortOrder << ", entry " << i;
        }
        // Of F3's two rows both entries print the first, as a read of F3 alone gives it.
        EXPECT_EQ(std::count_if(chosen.begin(), chosen.end(),
                                [](const CPerson& p) {
                                    return p.m_ID == CString("F3") && p.m_LName == CString("O'Hara");
                                }),
                  2);
    }
}

// The report commands' reads against a real document.
class ReportGathering : public RecordsDocument {
protected:
    // Each appointment is due at its day's midnight, runs from nine to ten, and has its alarm at
    // its start.
    void AddAppt(const char* id, int year, int month, int day) {
        CAppt appt;
        appt.m_ID = id;
        appt.m_Desc = id;
        appt.m_DateDue = CDateTime(year, month, day);
        appt.m_StartTime = CDateTime(year, month, day, 9, 0, 0);
        appt.m_EndTime = CDateTime(year, month, day, 10, 0, 0);
        appt.m_AlarmTime = appt.m_StartTime;
        ASSERT_TRUE(g_doc.InsertAppt(appt));
    }
    void AddTask(const char* id, int year, int month, int day) {
        CTask task;
        task.m_ID = id;
        task.m_Desc = id;
        task.m_DateDue = CDateTime(year, month, day);
        ASSERT_TRUE(g_doc.InsertTask(task));
    }
    static std::vector<CString> Ids(const std::vector<CAppt>& appts) {
        std::vector<CString> ids;
        for (const CAppt& appt : appts)
            ids.push_back(appt.m_ID);
        return ids;
    }
    static std::vector<CString> Ids(const std::vector<CTask>& tasks) {
        std::vector<CString> ids;
        for (const CTask& task : tasks)
            ids.push_back(task.m_ID);
        return ids;
    }
};

// The current day is a Wednesday, so the Saturday before and the Sunday after fall outside the
// week. Both appointments and tasks are returned in date order.
TEST_F(ReportGathering, TheWeeklyPlanOfAWednesdayRunsFromSundayToSaturday) {
    TestApp();
    for (const auto& [id, day] : std::vector<std::pair<const char*, int>>{
             {"Sat05", 5}, {"Sun06", 6}, {"Wed09", 9}, {"Sat12", 12}, {"Sun13", 13}}) {
        AddAppt(id, 2026, 12, day);
        AddTask(id, 2026, 12, day);
    }
    g_doc.SetCurrentDate(CDateTime(2026, 12, 9));
    CReportSession session;
    EXPECT_EQ(session.GatherWeekly(g_doc), kReportWeek);
    EXPECT_EQ(Ids(session.m_appts), (std::vector<CString>{"Sun06", "Wed09", "Sat12"}));
    EXPECT_EQ(Ids(session.m_tasks), (std::vector<CString>{"Sun06", "Wed09", "Sat12"}));
}

// The last day of January and the first day of March fall outside, while the leap day is included.
TEST_F(ReportGathering, TheMonthlyPlanOfALeapFebruaryIncludesThe29th) {
    TestApp();
    AddAppt("Jan31", 2024, 1, 31);
    AddAppt("Feb01", 2024, 2, 1);
    AddAppt("Feb29", 2024, 2, 29);
    AddAppt("Mar01", 2024, 3, 1);
    g_doc.SetCurrentDate(CDateTime(2024, 2, 10));
    CReportSession session;
    EXPECT_EQ(session.GatherMonthly(g_doc), kReportMonth);
    EXPECT_EQ(Ids(session.m_appts), (std::vector<CString>{"Feb01", "Feb29"}));
}

TEST_F(ReportGathering, TheDailyPlanTakesOnlyTheDaysAppointments) {
    TestApp();
    AddAppt("Day", 2026, 12, 9);
    AddAppt("Next", 2026, 12, 10);
    AddAppt("After", 2026, 12, 11);
    // The current time is mid-afternoon, but the daily range still starts at that day's midnight.
    g_doc.SetCurrentDate(CDateTime(2026, 12, 9, 15, 0, 0));
    CReportSession session;
    EXPECT_EQ(session.GatherDaily(g_doc), kReportDailyPlan);
    // The next day's appointments are due at the next midnight and stay out.
    EXPECT_EQ(Ids(session.m_appts), (std::vector<CString>{"Day"}));
}

} // namespace
