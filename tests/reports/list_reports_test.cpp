/*
 * Builds list reports (address book, envelopes, daily plan, daily tasks and daily appointments)
 * from a ReportInput through PdfReport and writes them as PDF into a temporary directory. It
 * checks both the report's own page split and the text read back from the written pages. Helpers
 * make filled-in persons, tasks and appointments on one fixed date, so each test changes only the
 * fields it examines. The layout tests also render a page image and test rectangles for ink, to
 * show that text stays inside its column or above the footer. Those rectangles are computed from
 * the report's print rect, line height, average character width and column positions.
 */
#include "reports/AddressBookReport.h"
#include "reports/DailyReports.h"
#include "reports/EnvelopeReport.h"
#include "reports/ReportDraw.h"

#include "tests/reports/report_pdf.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/QtTestSupport.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Leaves Addr2, the work extension, fax, pager, cell phone and web page unset, so tests can set
// them or see how blank fields print.
CPerson Person(const char* first, const char* last) {
    CPerson person;
    person.m_FName = first;
    person.m_LName = last;
    person.m_Company = "Acme";
    person.m_Position = "Clerk";
    person.m_Addr1 = "1 Main St";
    person.m_City = "Springfield";
    person.m_State = "IL";
    person.m_Zip = "62701";
    person.m_HmPhone = "555-0100";
    person.m_WkPhone = "555-0199";
    return person;
}

// Every task gets the same due date, so only the description and the priority vary. In these tests
// priority 0 prints High, 1 Medium, 2 Low and 3 Done.
CTask Task(const char* desc, int priority) {
    CTask task;
    task.m_Desc = desc;
    task.m_Priority = priority;
    task.m_DateDue = CDateTime(2026, 3, 4);
    return task;
}

// Runs from hour:30 to hour+1:00 on the same day, so hour must stay below 23.
CAppt Appt(const char* desc, int hour) {
    CAppt appt;
    appt.m_Desc = desc;
    appt.m_DateDue = CDateTime(2026, 3, 4);
    appt.m_StartTime = CDateTime(2026, 3, 4, hour, 30);
    appt.m_EndTime = CDateTime(2026, 3, 4, hour + 1, 0);
    return appt;
}

// Lines of the page text without the spaces of the layout.
QString Squeezed(const QString& text) {
    // simplified collapses every run of whitespace, newlines included, into one space, so
    // expectations can be written as one line of words whatever the column layout.
    return text.simplified();
}

class ListReports : public testing::Test {
protected:
    void SetUp() override { TestApp(); }

    // Full path of a file inside this test's temporary directory.
    QString Pdf(const char* name) const { return QString::fromUtf8(m_dir.File(name).c_str()); }

    // Each test has its own directory, so file names can repeat across tests.
    TempDir m_dir;
};

TEST_F(ListReports, AddressBookPrintsEachPersonsLinesInTheirColumns) {
    ReportInput input;
    input.kind = kReportAddressBook;
    // The extension must follow the work phone as "Ext. 42", and Addr2 gets its own line.
    CPerson withExt = Person("Jane", "Doe");
    withExt.m_WkExt = "42";
    withExt.m_Addr2 = "Suite 5";
    // No first name and no city: the name prints once, and the city line starts with the state.
    CPerson noFirst = Person("", "Solo");
    noFirst.m_City = "";
    input.persons = {withExt, noFirst};
    PdfReport pdf(input, PdfReport::Letter(), Pdf("book.pdf"));
    ASSERT_TRUE(pdf.Write());
    const QStringList pages = PdfPages(Pdf("book.pdf"));
    ASSERT_EQ(pages.size(), 1);
    const QString text = Squeezed(pages[0]);
    // Labels of empty fields such as Fax, Pager and Web Page still print, with nothing after them.
    for (const char* expected :
         {"ADDRESS BOOK", "Jane Doe Home Phone: 555-0100", "Company: Acme Work Phone: 555-0199 Ext. 42",
          "Position: Clerk Fax:", "1 Main St E-Mail:", "Suite 5 Pager:", "Springfield, IL 62701 CelPhone:",
          "Web Page:", "Solo Home Phone:", "Company: Acme Work Phone: 555-0199 Position", "IL 62701",
          "Page 1 of 1"}) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    }
    // A person with only a last name prints it once, not twice.
    EXPECT_FALSE(text.contains(QStringLiteral("Solo Solo")));
    // With no Addr2, the city line moves up to sit beside the Pager label. With no city, it begins
    // at the state with no leading comma.
    EXPECT_TRUE(text.contains(QStringLiteral("1 Main St E-Mail: IL 62701 Pager:")));
    // Persons print in input order.
    EXPECT_LT(text.indexOf(QStringLiteral("Jane Doe")), text.indexOf(QStringLiteral("Solo")));
    KeepArtifact(Pdf("book.pdf"), QStringLiteral("report_address_book.pdf"));
}

// Every page prints the title above its persons and the footer below them, so every page holds as
// many persons as the first, and the last one's rule stays above the footer's line.
TEST_F(ListReports, AddressBookReservesTheTitleAndTheFooterOnEveryPage) {
    ReportInput input;
    input.kind = kReportAddressBook;
    for (int i = 0; i < 60; ++i)
        input.persons.push_back(
            Person("P", QStringLiteral("Person%1").arg(i, 2, 10, QChar('0')).toUtf8().constData()));
    for (int points = 8; points <= 16; ++points) {
        PdfReport pdf(input, PdfReport::Letter(), Pdf("many.pdf"), points);
        auto& report = static_cast<CAddressBookReport&>(pdf.Report());
        const PrintRect r = report.GetPrintRect();
        const int L = report.LineHeight();
        // Two lines are reserved for the title and footer, and each person's block takes eight
        // lines. For example, L = 50 and a height of 3000 give (3000 - 100 - 1) / 400 = 7 persons
        // per page.
        const int perPage = (r.Height() - 2 * L - 1) / (8 * L);
        const auto& pages = report.Pages();
        // At every size, 60 persons must need at least three pages, so that at least two full
        // pages are checked.
        ASSERT_GE(pages.size(), 3u) << points;
        // Every page but the last must hold exactly perPage persons.
        for (size_t page = 0; page + 1 < pages.size(); ++page)
            EXPECT_EQ(static_cast<int>(pages[page].size()), perPage) << points << " pt, page " << page + 1;
        // The last block's rule, one line above its end, must lie on or above the footer's line.
        EXPECT_LE(r.top + 2 * L + perPage * 8 * L - L, r.bottom - L) << points;
        size_t total = 0;
        for (const auto& page : pages)
            total += page.size();
        EXPECT_EQ(total, input.persons.size());
        EXPECT_EQ(report.GetPageCount(), static_cast<int>(pages.size()));
    }

    // Written at the default size, so the PDF is checked against the same split the report
    // computes.
    PdfReport pdf(input, PdfReport::Letter(), Pdf("many.pdf"));
    ASSERT_TRUE(pdf.Write());
    const QStringList pages = PdfPages(Pdf("many.pdf"));
    ASSERT_EQ(pages.size(), pdf.Report().GetPageCount());
    const auto& split = static_cast<CAddressBookReport&>(pdf.Report()).Pages();
    for (int page = 0; page < pages.size(); ++page) {
        EXPECT_TRUE(pages[page].contains(QStringLiteral("ADDRESS BOOK"))) << page;
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages.size())))
            << page;
        // Pages() holds person indexes per page. The first person of each page must appear on that
        // PDF page, so the written pages follow the split.
        const int firstOnPage = split[static_cast<size_t>(page)].front();
        EXPECT_TRUE(pages[page].contains(QStringLiteral("P Person%1").arg(firstOnPage, 2, 10, QChar('0'))))
            << page;
    }
}

// With no persons, the report still has one page carrying the title and the footer.
TEST_F(ListReports, EmptyAddressBookPrintsATitlePage) {
    ReportInput input;
    input.kind = kReportAddressBook;
    PdfReport pdf(input, PdfReport::Letter(), Pdf("empty.pdf"));
    EXPECT_EQ(pdf.Report().GetPageCount(), 1);
    ASSERT_TRUE(pdf.Write());
    const QStringList pages = PdfPages(Pdf("empty.pdf"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("ADDRESS BOOK")));
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Page 1 of 1")));
}

TEST_F(ListReports, EnvelopesHaveTheReturnAddressAndTheRecipientOnePageAPerson) {
    struct Case {
        bool businessInAddress;
        bool businessInReturn;
        const char* addr2;
        QStringList recipient;
        QStringList sender;
    };
    // The owner has no city, so the sender's last line begins with ", ". A non-empty Addr2 adds
    // its own line to the recipient's address.
    const Case cases[] = {
        {false,
         false,
         "",
         {"Jane Doe", "1 Main St", "Springfield, IL 62701"},
         {"Olga Owner", "9 Home Rd", ", NY 10001"}},
        {true,
         true,
         "",
         {"Jane Doe", "Acme", "1 Main St", "Springfield, IL 62701"},
         {"Olga Owner", "Owner Inc", "9 Home Rd", ", NY 10001"}},
        {true,
         false,
         "Apt 2",
         {"Jane Doe", "Acme", "1 Main St", "Apt 2", "Springfield, IL 62701"},
         {"Olga Owner", "9 Home Rd", ", NY 10001"}},
    };
    CUser owner;
    owner.m_FName = "Olga";
    owner.m_LName = "Owner";
    owner.m_Company = "Owner Inc";
    owner.m_Addr1 = "9 Home Rd";
    owner.m_State = "NY";
    owner.m_Zip = "10001";
    for (const Case& c : cases) {
        CPerson person = Person("Jane", "Doe");
        person.m_Addr2 = c.addr2;
        CEnvelopeReport report(nullptr, owner, {person, Person("", "Solo")}, c.businessInAddress,
                               c.businessInReturn);
        // Each case flips whether the company joins the recipient's and the sender's lines. Two
        // persons give two pages whatever the flags.
        EXPECT_EQ(report.RecipientLines(person), c.recipient);
        EXPECT_EQ(report.ReturnAddressLines(), c.sender);
        EXPECT_EQ(report.GetPageCount(), 2);
    }

    ReportInput input;
    input.kind = kReportEnvelopes;
    input.user = owner;
    input.persons = {Person("Jane", "Doe"), Person("", "Solo")};
    input.businessNameInAddress = true;
    PdfReport pdf(input, PdfReport::Letter(), Pdf("envelopes.pdf"));
    ASSERT_TRUE(pdf.Write());
    const QStringList pages = PdfPages(Pdf("envelopes.pdf"));
    ASSERT_EQ(pages.size(), 2);
    const QString first = Squeezed(pages[0]);
    // The return address prints before the recipient, with the company included because
    // businessNameInAddress is set.
    EXPECT_TRUE(first.contains(
        QStringLiteral("Olga Owner 9 Home Rd , NY 10001 Jane Doe Acme 1 Main St Springfield, IL 62701")))
        << first.toStdString();
    EXPECT_TRUE(Squeezed(pages[1]).contains(QStringLiteral("Solo Acme 1 Main St")));
    // Envelopes carry no page footer.
    EXPECT_FALSE(first.contains(QStringLiteral("Page")));
    KeepArtifact(Pdf("envelopes.pdf"), QStringLiteral("report_envelopes.pdf"));

    // A copy of the input with the persons cleared gives zero pages, unlike the address book's
    // title page.
    ReportInput none = input;
    none.persons.clear();
    PdfReport nobody(none, PdfReport::Letter(), Pdf("nobody.pdf"));
    EXPECT_EQ(nobody.Report().GetPageCount(), 0);
}

TEST_F(ListReports, DailyPlanPagesFollowTheLongerListAndLaterPagesShowOnlyTasks) {
    ReportInput input;
    input.kind = kReportDailyPlan;
    input.appts = {Appt("Breakfast meeting", 8), Appt("Dentist", 10), Appt("Review", 15)};
    // Seventy tasks with priorities cycling 0 to 3 overflow one page at the default size.
    for (int i = 0; i < 70; ++i)
        input.tasks.push_back(
            Task(QStringLiteral("Task%1").arg(i, 2, 10, QChar('0')).toUtf8().constData(), i % 4));
    PdfReport pdf(input, PdfReport::Letter(), Pdf("daily.pdf"));
    auto& report = static_cast<CDailyPlanReport&>(pdf.Report());
    EXPECT_EQ(report.ApptPageCount(), 1);
    ASSERT_GE(report.TaskPageCount(), 2);
    // The three appointments fit on one page, so the task pages set the page count.
    EXPECT_EQ(report.GetPageCount(), report.TaskPageCount());
    ASSERT_TRUE(pdf.Write());
    const QStringList pages = PdfPages(Pdf("daily.pdf"));
    ASSERT_EQ(pages.size(), report.GetPageCount());
    const QString first = Squeezed(pages[0]);
    EXPECT_TRUE(first.contains(QStringLiteral("DAILY PLAN START END APPOINTMENT TASK PRIORITY DUE DATE")))
        << first.toStdString();
    // Row n pairs the nth appointment with the nth task: the 8:30 appointment sits beside Task00,
    // whose priority 0 prints High. Times end in A or P.
    EXPECT_TRUE(first.contains(QStringLiteral("8:30 A 9:00 A Breakfast meeting Task00 High")));
    EXPECT_TRUE(first.contains(QStringLiteral("3:30 P 4:00 P Review Task02 Low")));
    EXPECT_TRUE(first.contains(QStringLiteral("Task03 Done")));
    EXPECT_TRUE(first.contains(QStringLiteral("Page 1")));
    EXPECT_LT(first.indexOf(QStringLiteral("Task00")), first.indexOf(QStringLiteral("Task01")));
    // The last line of a full page stays above the footer.
    const QImage full = pdf.PageImage(0);
    const PrintRect r = report.GetPrintRect();
    // Rows begin three lines below the top, below the title and the column heads. The count is
    // case-sensitive, so the "TASK" head is not counted, and lastTop is the top of the last task
    // row.
    const int lastTop = r.top + 3 * report.LineHeight() +
                        (static_cast<int>(pages[0].count(QStringLiteral("Task"))) - 1) * report.LineHeight();
    // The last row's bottom must stay at or above the footer's line.
    EXPECT_LE(lastTop + report.LineHeight(), r.bottom - report.LineHeight());
    // Right of the centred footer nothing is drawn on the footer's line.
    const int rightOfFooter = report.Column2() + r.Width() / 8;
    EXPECT_FALSE(HasInk(full, QRect(rightOfFooter, r.bottom - report.LineHeight(),
                                    r.right - rightOfFooter - 4, report.LineHeight() - 2)));
    const QString second = Squeezed(pages[1]);
    EXPECT_TRUE(second.contains(QStringLiteral("DAILY PLAN")));
    // Appointments from the first page are not repeated on later pages.
    EXPECT_FALSE(second.contains(QStringLiteral("Dentist")));
    EXPECT_TRUE(second.contains(QStringLiteral("Task69")));
    EXPECT_TRUE(second.contains(QStringLiteral("Page 2")));
    KeepArtifact(Pdf("daily.pdf"), QStringLiteral("report_daily_plan.pdf"));
}

TEST_F(ListReports, DailyTasksAndAppointmentsListTheirRecordsUnderTheirHeads) {
    ReportInput tasks;
    tasks.kind = kReportDailyTasks;
    // Priority 7 is outside the worded range and prints as the number itself.
    tasks.tasks = {Task("Pay rent", 0), Task("Water plants", 3), Task("Odd import", 7)};
    PdfReport taskPdf(tasks, PdfReport::Letter(), Pdf("tasks.pdf"));
    ASSERT_TRUE(taskPdf.Write());
    const QString taskText = Squeezed(PdfPages(Pdf("tasks.pdf")).value(0));
    EXPECT_TRUE(taskText.contains(QStringLiteral("DAILY TASKS TASK PRIORITY DUE DATE Pay rent High")))
        << taskText.toStdString();
    EXPECT_TRUE(taskText.contains(QStringLiteral("Water plants Done")));
    EXPECT_TRUE(taskText.contains(QStringLiteral("Odd import 7")));
    // The date is formatted with the report's own ShortDate, so the check does not depend on a
    // fixed date format.
    EXPECT_TRUE(taskText.contains(report_draw::ShortDate(CDateTime(2026, 3, 4))));
    KeepArtifact(Pdf("tasks.pdf"), QStringLiteral("report_daily_tasks.pdf"));

    ReportInput appts;
    appts.kind = kReportDailyAppts;
    appts.appts = {Appt("Call Bob", 9), Appt("Gym", 17)};
    PdfReport apptPdf(appts, PdfReport::Letter(), Pdf("appts.pdf"));
    ASSERT_TRUE(apptPdf.Write());
    const QString apptText = Squeezed(PdfPages(Pdf("appts.pdf")).value(0));
    EXPECT_TRUE(
        apptText.contains(QStringLiteral("DAILY APPOINTMENTS START END APPOINTMENT 9:30 A 10:00 A Call Bob")))
        << apptText.toStdString();
    // The last appointment row is followed directly by the footer's text.
    EXPECT_TRUE(apptText.contains(QStringLiteral("5:30 P 6:00 P Gym Page 1")));
    KeepArtifact(Pdf("appts.pdf"), QStringLiteral("report_daily_appts.pdf"));

    ReportInput empty;
    empty.kind = kReportDailyTasks;
    // A tasks report with no tasks has zero pages.
    EXPECT_EQ(PdfReport(empty, PdfReport::Letter(), Pdf("none.pdf")).Report().GetPageCount(), 0);
}

TEST_F(ListReports, NarrowPaperPrintsTheDailyReportsAndTheAddressBookAtEightPoints) {
    struct Case {
        int kind;
        int letterPoints;
        int narrowPoints;
    };
    // Letter paper prints every kind at 10 pt. Six-inch paper drops the list reports to 8 pt,
    // while envelopes stay at 10.
    const Case cases[] = {{kReportDailyPlan, 10, 8},
                          {kReportDailyTasks, 10, 8},
                          {kReportDailyAppts, 10, 8},
                          {kReportAddressBook, 10, 8},
                          {kReportEnvelopes, 10, 10}};
    for (const Case& c : cases) {
        ReportInput input;
        input.kind = c.kind;
        input.persons = {Person("Jane", "Doe")};
        input.tasks = {Task("Pay rent", 1)};
        input.appts = {Appt("Call Bob", 9)};
        PdfReport letter(input, PdfReport::Letter(), Pdf("letter.pdf"));
        EXPECT_EQ(letter.Report().PointSize(), c.letterPoints) << c.kind;
        PdfReport narrow(input, PdfReport::SixInchPaper(), Pdf("narrow.pdf"));
        ASSERT_TRUE(narrow.Write()) << c.kind;
        EXPECT_EQ(narrow.Report().PointSize(), c.narrowPoints) << c.kind;
        // value(0) gives an empty string when there is no page, so an empty PDF also fails here.
        EXPECT_FALSE(PdfPages(Pdf("narrow.pdf")).value(0).trimmed().isEmpty()) << c.kind;
        KeepArtifact(Pdf("narrow.pdf"), QStringLiteral("report_kind%1_6inch.pdf").arg(c.kind));
    }
}

// On paper wider than 6 inches the chosen size holds whatever the margins: long descriptions wrap
// in their column instead of the report printing smaller.
TEST_F(ListReports, WidePaperKeepsTheChosenSize) {
    // Margins are in thousandths of an inch, so 750 is 0.75 in and 1500 is 1.5 in.
    const struct {
        int kind;
        int points;
        int margin;
    } cases[] = {{kReportDailyPlan, 20, 750},
                 {kReportDailyPlan, 16, 1500},
                 {kReportDailyTasks, 20, 1500},
                 {kReportDailyAppts, 20, 1500},
                 {kReportAddressBook, 16, 1500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", " << c.points << " pt, " << c.margin);
        ReportInput input;
        input.kind = c.kind;
        input.persons = {Person("Jane", "Doe")};
        input.tasks = {Task("Call the landlord about the broken heating in the back bedroom", 1)};
        input.appts = {Appt("Quarterly budget review with the regional accounts team", 9)};
        PdfReport pdf(input,
                      ReportLayout{PdfReport::Letter(), QPageLayout::Portrait,
                                   QStringLiteral("Times New Roman"), c.points, c.margin},
                      Pdf("wide.pdf"));
        ASSERT_TRUE(pdf.Write());
        EXPECT_EQ(pdf.Report().PointSize(), c.points);
        // A point is 1/72 inch, so the font's pixel size is the point size scaled to the report's
        // dpi.
        EXPECT_EQ(pdf.Report().NormalFont().pixelSize(), c.points * PdfReport::kDpi / 72);
    }
}

TEST_F(ListReports, LongTextsStayInsideTheirCells) {
    // "Lorem ipsum dolor " repeated 112 times gives 2016 characters, enough to wrap over several
    // lines in any column.
    const QString longText = QString(QStringLiteral("Lorem ipsum dolor ")).repeated(112);
    ReportInput input;
    input.kind = kReportDailyPlan;
    input.tasks = {Task(longText.toUtf8().constData(), 1)};
    input.appts = {Appt(longText.toUtf8().constData(), 9)};
    PdfReport pdf(input, PdfReport::Letter(), Pdf("long.pdf"));
    const QImage image = pdf.PageImage(0);
    CReport& report = pdf.Report();
    const PrintRect r = report.GetPrintRect();
    const int L = report.LineHeight();
    const int A = report.AverageCharWidth();
    // q is a quarter of the print width. xt, half an average character right of Column2, is where
    // the task's description begins.
    const int q = r.Width() / 4;
    const int xt = A / 2 + report.Column2();
    // The first record row, below the title and the column heads.
    const int row = r.top + 3 * L;
    // The task's description stops before the priority and the appointment's before the divider,
    // on the record's first line and on the lines it wraps onto.
    for (int line = 0; line < 3; ++line) {
        const int y = row + line * L;
        // Ink at the description's start on each of the first three lines shows that the text
        // wraps instead of being cut.
        EXPECT_TRUE(HasInk(image, QRect(xt, y, q / 2, L))) << line;
        // The strip just before xt + q must be blank: that is the gap between the description and
        // the priority.
        EXPECT_FALSE(HasInk(image, QRect(xt + q - A / 2 + 1, y, A / 2 - 2, L))) << line;
        // The strip just right of Column2 must be blank, so the appointment's text never crosses
        // the divider.
        EXPECT_FALSE(HasInk(image, QRect(report.Column2() + 2, y, A / 2 - 3, L))) << line;
    }
    // Under the first line nothing is drawn in the task's priority and due-date columns.
    EXPECT_FALSE(HasInk(image, QRect(xt + q + 2, row + L + 2, r.right - xt - q - 4, L)));

    ReportInput book;
    book.kind = kReportAddressBook;
    CPerson person = Person("Jane", "Doe");
    person.m_Addr1 = longText.toUtf8().constData();
    person.m_WebPage = longText.toUtf8().constData();
    book.persons = {person, Person("Next", "Person")};
    PdfReport bookPdf(book, PdfReport::Letter(), Pdf("longbook.pdf"));
    const QImage bookImage = bookPdf.PageImage(0);
    CReport& bookReport = bookPdf.Report();
    const int bookL = bookReport.LineHeight();
    // The address is the fourth line of the person's block, below the two-line title.
    const int addressRow = bookReport.GetPrintRect().top + 2 * bookL + 3 * bookL;
    EXPECT_TRUE(HasInk(bookImage, QRect(bookReport.Column1(), addressRow, 100, bookL)));
    // The left column's text must end a character before Column2.
    EXPECT_FALSE(HasInk(bookImage, QRect(bookReport.Column2() - bookReport.AverageCharWidth() + 1, addressRow,
                                         bookReport.AverageCharWidth() - 2, bookL)));
    // The web page is the seventh line of the block, in the right column.
    const int webRow = bookReport.GetPrintRect().top + 2 * bookL + 6 * bookL;
    // It must end a character before the right edge of the print rect.
    EXPECT_FALSE(HasInk(bookImage, QRect(bookReport.GetPrintRect().right - bookReport.AverageCharWidth() + 1,
                                         webRow, bookReport.AverageCharWidth() - 2, bookL)));
}

// On narrow paper and with wide margins the daily reports keep their columns in the frame: times,
// priority words and dates print whole, and the description wraps onto further lines in what is
// left, so every word of it prints.
TEST_F(ListReports, NarrowLayoutsPrintFixedValuesAndWholeDescriptions) {
    const QString longDesc = QStringLiteral("Quarterly budget review with the regional accounts team");
    const struct {
        const char* name;
        ReportLayout layout;
    } layouts[] = {
        {"A5 portrait",
         {QPageSize(QPageSize::A5), QPageLayout::Portrait, QStringLiteral("Times New Roman"), 10, 750}},
        {"Letter, 1.5 in margins",
         {QPageSize(QPageSize::Letter), QPageLayout::Portrait, QStringLiteral("DejaVu Serif"), 12, 1500}},
        {"A5 portrait, 1.5 in margins",
         {QPageSize(QPageSize::A5), QPageLayout::Portrait, QStringLiteral("DejaVu Serif"), 12, 1500}},
    };
    for (int kind : {kReportDailyPlan, kReportDailyTasks, kReportDailyAppts}) {
        ReportInput input;
        input.kind = kind;
        CTask task = Task(longDesc.toUtf8().constData(), 1);
        task.m_DateDue = CDateTime(2027, 12, 31);
        input.tasks = {task};
        input.appts = {Appt(longDesc.toUtf8().constData(), 10)};
        for (const auto& row : layouts) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << row.name);
            PdfReport pdf(input, row.layout, Pdf("narrow.pdf"));
            ASSERT_TRUE(pdf.Write());
            const QString text = PdfPages(Pdf("narrow.pdf")).value(0);
            // pdftotext spells an ellipsis as three dots.
            EXPECT_FALSE(text.contains(QStringLiteral("..."))) << text.toStdString();
            // Splitting on whitespace means a word broken across lines would not be counted as
            // whole.
            const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")));
            for (const QString& word : longDesc.split(' '))
                EXPECT_EQ(words.count(word), kind == kReportDailyPlan ? 2 : 1) << word.toStdString();
            QStringList whole;
            // Reports with tasks must print the priority word (priority 1 is Medium) and the due
            // date whole, and reports with appointments the start and end times.
            if (kind != kReportDailyAppts)
                whole << QStringLiteral("Medium") << report_draw::ShortDate(task.m_DateDue);
            if (kind != kReportDailyTasks)
                whole << QStringLiteral("10:30 A") << QStringLiteral("11:00 A");
            for (const QString& value : whole)
                EXPECT_TRUE(text.contains(value)) << value.toStdString() << "\n" << text.toStdString();
        }
    }
}

// In a column too narrow for a phone line the number goes on over the next line of the column, and
// the person's block grows by those lines, its rule staying under them.
TEST_F(ListReports, AddressBookWrapsPhoneNumbersInNarrowColumns) {
    ReportInput input;
    input.kind = kReportAddressBook;
    // Twelve persons with long numbers in every phone field make the right column's lines as wide
    // as possible.
    for (int i = 0; i < 12; ++i) {
        CPerson person = Person("Bartholomew", QStringLiteral("Person%1").arg(i).toUtf8().constData());
        person.m_HmPhone = "(555) 555-0100";
        person.m_WkPhone = "(555) 555-0199";
        person.m_WkExt = "12345";
        person.m_WkFax = "(555) 555-0198";
        person.m_Pager = "(555) 555-0197";
        person.m_CelPhone = "(555) 555-0196";
        input.persons.push_back(person);
    }
    // Letter with 0.75 in margins fits a number on one line. The A5 layout and Letter with 2.875
    // in margins (8.5 - 2 * 2.875 = 2.75 in across) must wrap.
    const struct {
        const char* name;
        ReportLayout layout;
        bool wraps;
    } layouts[] = {
        {"Letter",
         {PdfReport::Letter(), QPageLayout::Portrait, QStringLiteral("Times New Roman"), 10, 750},
         false},
        {"A5 portrait, 1.5 in margins",
         {QPageSize(QPageSize::A5), QPageLayout::Portrait, QStringLiteral("Times New Roman"), 10, 1500},
         true},
        {"Letter, 2.75 in across, 12 pt",
         {PdfReport::Letter(), QPageLayout::Portrait, QStringLiteral("Times New Roman"), 12, 2875},
         true},
    };
    for (const auto& row : layouts) {
        SCOPED_TRACE(row.name);
        PdfReport pdf(input, row.layout, Pdf("phones.pdf"));
        ASSERT_TRUE(pdf.Write());
        auto& report = static_cast<CAddressBookReport&>(pdf.Report());
        // PersonLines gives each block's line count, and anything above the base eight lines means
        // a number wrapped.
        for (int lines : report.PersonLines())
            EXPECT_EQ(lines > 8, row.wraps);
        // The pages are joined, so each number must appear once per person, 12 times in all,
        // whatever the page split.
        const QString text = PdfPages(Pdf("phones.pdf")).join(' ');
        for (const char* number : {"(555) 555-0100", "(555) 555-0199", "12345", "(555) 555-0198",
                                   "(555) 555-0197", "(555) 555-0196"})
            EXPECT_EQ(text.count(QString::fromLatin1(number)), 12) << number;
        // A number cut short would show as digits followed by dots.
        EXPECT_FALSE(text.contains(QStringLiteral("55..."))) << text.toStdString();
    }
}

TEST_F(ListReports, NamesOutsideAsciiPrintWithTheirGlyphs) {
    ReportInput input;
    input.kind = kReportAddressBook;
    // Latin, Cyrillic and Greek letters, which must come back unchanged from the PDF's text.
    input.persons = {Person("Zoë", "Ångström"), Person("Łukasz", "Żółć"), Person("Иван", "Петров"),
                     Person("Νίκος", "Παππάς")};
    PdfReport pdf(input, PdfReport::Letter(), Pdf("names.pdf"));
    ASSERT_TRUE(pdf.Write());
    const QString text = PdfPages(Pdf("names.pdf")).value(0);
    for (const char* name : {"Zoë Ångström", "Łukasz Żółć", "Иван Петров", "Νίκος Παππάς"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(name))) << name;
}

} // namespace
