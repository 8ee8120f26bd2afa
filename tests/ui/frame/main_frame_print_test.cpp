/*
 * Tests drive CMainFrame through OnCommand with report command ids and check preview mode,
 * printing, dialogs and the status bar. SetUp creates the frame, sends its printer's output to a
 * PDF file in a temporary directory, and installs a report factory that counts builds, records the
 * ReportInput it was given, and returns a PagedReport with m_pages pages, or nullptr when m_pages
 * is zero. Modal dialogs are answered by callbacks queued with AnswerNextModal before the command
 * that opens them, and ScriptedPrompt answers message boxes and database prompts. Global g_doc
 * state changed by a test is reset in TearDown or at the end of that test.
 */
#include "data/DbDoc.h"
#include "data/Schema.h"
#include "reports/PersonPickerDlg.h"
#include "reports/PrintPreview.h"
#include "reports/Report.h"
#include "reports/ReportSession.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/FrameTestSupport.h"
#include "tests/support/qt/QtTestSupport.h"
#include "ui/app/SplashDlg.h"
#include "ui/frame/CommandIds.h"
#include "ui/frame/MainFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

// The frame's report commands, preview and printing, with no document open.

namespace {

// One numbered line per record, a fixed number of lines per page.
class PagedReport : public CReport {
public:
    // Paginate reports exactly m_pages as the page count, so preview paging and the status text
    // depend only on the number given here.
    PagedReport(QPrinter* printer, int pages) : CReport(printer), m_pages(pages) {}
    // Each page index the preview or printer asks for is appended to drawn, and a one-based label
    // is drawn on the first line of the print rectangle.
    bool PrintPage(QPainter& dc, int page) override {
        drawn.push_back(page);
        dc.setFont(m_boldFont);
        dc.drawText(m_column1, m_printRect.top + m_lineHeight, QStringLiteral("Page %1").arg(page + 1));
        return true;
    }
    // Title, footer and frame are left empty, so PrintPage is the only drawing.
    void DrawTitle() override {}
    void DrawFooter(int) override {}
    void DrawFrame() override {}
    void Paginate() override { m_pageCount = m_pages; }

    // Page indices in the order they were requested; tests clear it before a repaint to see which
    // page is painted.
    std::vector<int> drawn;

private:
    int m_pages;
};

class FramePrinting : public ::testing::Test {
protected:
    void SetUp() override {
        // A one-millisecond splash timeout keeps frame creation from waiting on the splash dialog.
        CSplashDlg::s_timeoutMs = 1;
        // The tests start with no document open; the one test that opens a database closes it
        // again before it ends.
        ASSERT_FALSE(g_doc.IsOpen());
        m_frame = std::make_unique<CMainFrame>();
        ASSERT_TRUE(m_frame->Create());
        // At 300 dpi, font pixel sizes in the built reports follow from point sizes; see the font
        // test below.
        QPrinter& printer = m_frame->Reports().Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromUtf8(m_dir.File("out.pdf").c_str()));
        printer.setResolution(300);
        // The frame owns what the factory returns, so m_report is only an observer and is stale
        // once the preview closes or a print job ends.
        m_frame->Reports().SetFactory(
            [this](QPrinter* p, const ReportInput& input) -> std::unique_ptr<CReport> {
                ++m_built;
                m_input = input;
                // A page count of zero builds no report, which tests the preview and printing
                // paths with nothing to show.
                if (m_pages == 0)
                    return nullptr;
                auto report = std::make_unique<PagedReport>(p, m_pages);
                m_report = report.get();
                return report;
            });
    }
    // Unused modal answers are dropped first so they cannot fire on dialogs shown while the frame
    // is destroyed; the report kind is global and would otherwise carry into the next test.
    void TearDown() override {
        StopAnsweringModals();
        m_frame.reset();
        g_doc.m_reportKind = 0;
    }

    // Reads the first QLabel in the status bar, e.g. "Page 2 of 3" in preview or "Ready"
    // afterwards; an empty string if there is none.
    QString StatusText() const {
        QLabel* label = m_frame->statusBar()->findChildren<QLabel*>().value(0);
        return label ? label->text() : QString();
    }

    FrameEnvironment env;
    TempDir m_dir;
    std::unique_ptr<CMainFrame> m_frame;
    // Three pages by default, so valid preview pages are 0 to 2.
    int m_pages = 3;
    int m_built = 0;
    ReportInput m_input;
    PagedReport* m_report = nullptr;
};

TEST_F(FramePrinting, AReportCommandWithoutADocumentOpensThePreviewWithEmptyLists) {
    QWidget* before = m_frame->ClientView();
    // The session holds two tasks, yet with no document the report input still has empty task and
    // appointment lists.
    m_frame->Reports().m_tasks.resize(2);
    EXPECT_TRUE(m_frame->OnCommand(ID_REPORT_WEEK));
    EXPECT_EQ(g_doc.m_reportKind, kReportWeek);
    EXPECT_TRUE(m_frame->m_previewMode);
    EXPECT_EQ(m_built, 1);
    EXPECT_TRUE(m_input.tasks.empty());
    EXPECT_TRUE(m_input.appts.empty());
    // While previewing, the preview window replaces the client view and the preview toolbar
    // replaces the menu and main toolbar; closing restores them.
    EXPECT_EQ(m_frame->ClientView(), static_cast<QWidget*>(m_frame->PreviewWindow()));
    EXPECT_FALSE(m_frame->menuBar()->isVisibleTo(m_frame.get()));
    EXPECT_FALSE(m_frame->MainToolBar()->isVisibleTo(m_frame.get()));
    EXPECT_TRUE(m_frame->PreviewToolBar()->isVisibleTo(m_frame.get()));
    EXPECT_FALSE(before->isVisibleTo(m_frame.get()));
    EXPECT_EQ(m_frame->m_previewPageCount, 3);

    EXPECT_TRUE(m_frame->OnCommand(ID_FILE_PRINT_CLOSE));
    EXPECT_FALSE(m_frame->m_previewMode);
    EXPECT_EQ(m_frame->ClientView(), before);
    EXPECT_TRUE(before->isVisibleTo(m_frame.get()));
    EXPECT_TRUE(m_frame->menuBar()->isVisibleTo(m_frame.get()));
    EXPECT_FALSE(m_frame->PreviewToolBar()->isVisibleTo(m_frame.get()));
    EXPECT_EQ(m_frame->Reports().Report(), nullptr);
    EXPECT_EQ(StatusText(), QStringLiteral("Ready"));
    // The kind stays for the next preview.
    EXPECT_EQ(g_doc.m_reportKind, kReportWeek);
}

TEST_F(FramePrinting, DailyAndMonthlyCommandsSetTheirKinds) {
    m_frame->OnCommand(ID_REPORT_DAILY);
    EXPECT_EQ(g_doc.m_reportKind, kReportDailyPlan);
    m_frame->OnCommand(ID_FILE_PRINT_CLOSE);
    m_frame->OnCommand(ID_REPORT_MONTH);
    EXPECT_EQ(g_doc.m_reportKind, kReportMonth);
    EXPECT_EQ(m_input.kind, kReportMonth);
    m_frame->OnCommand(ID_FILE_PRINT_CLOSE);
}

TEST_F(FramePrinting, PreviewPagesThroughTheCommandsAndShowsThePageInTheStatusBar) {
    m_frame->show();
    m_frame->OnCommand(ID_REPORT_DAILY);
    CPrintPreviewWindow* preview = m_frame->PreviewWindow();
    EXPECT_EQ(preview->GetPage(), 0);
    // Three steps from page 0 end on page 2: the last step does not pass the final page of three.
    m_frame->OnCommand(ID_NEXT_PANE);
    m_frame->OnCommand(ID_NEXT_PANE);
    m_frame->OnCommand(ID_NEXT_PANE);
    EXPECT_EQ(preview->GetPage(), 2);
    EXPECT_EQ(m_frame->m_previewPage, 2);
    m_frame->OnCommand(ID_PREV_PANE);
    EXPECT_EQ(m_frame->m_previewPage, 1);
    // After a forced repaint, the last page drawn must be 1, shown one-based in the status bar as
    // page 2 of 3.
    m_report->drawn.clear();
    preview->repaint();
    ASSERT_FALSE(m_report->drawn.empty());
    EXPECT_EQ(m_report->drawn.back(), 1);
    EXPECT_EQ(StatusText(), QStringLiteral("Page 2 of 3"));
    SaveScreenshot(m_frame.get(), QStringLiteral("frame_print_preview"));
    m_frame->OnCommand(ID_FILE_PRINT_CLOSE);
}

TEST_F(FramePrinting, ZoomStepsEnableAndDisableTheZoomCommands) {
    m_frame->show();
    m_frame->OnCommand(ID_REPORT_DAILY);
    // Zoom starts at 0 with only zoom-in allowed; each step in doubles from 200 to 800, where
    // zoom-in turns off, and stepping out goes back through 400 and 200 to 0.
    EXPECT_TRUE(m_frame->m_zoomInAllowed);
    EXPECT_FALSE(m_frame->m_zoomOutAllowed);
    const int in[] = {200, 400, 800};
    for (int zoom : in) {
        m_frame->OnCommand(ID_PREVIEW_ZOOM_IN);
        EXPECT_EQ(m_frame->PreviewWindow()->GetZoom(), zoom);
        EXPECT_TRUE(m_frame->m_zoomOutAllowed);
    }
    EXPECT_FALSE(m_frame->m_zoomInAllowed);
    const int out[] = {400, 200, 0};
    for (int zoom : out) {
        m_frame->OnCommand(ID_PREVIEW_ZOOM_OUT);
        EXPECT_EQ(m_frame->PreviewWindow()->GetZoom(), zoom);
        EXPECT_TRUE(m_frame->m_zoomInAllowed);
    }
    EXPECT_FALSE(m_frame->m_zoomOutAllowed);
    m_frame->OnCommand(ID_FILE_PRINT_CLOSE);
}

TEST_F(FramePrinting, PreviewWithoutABuiltReportShowsNoPages) {
    // With no report built, the preview still opens but has zero pages, page 0 is invalid and
    // printing fails.
    m_pages = 0;
    m_frame->OnCommand(ID_REPORT_WEEK);
    EXPECT_TRUE(m_frame->m_previewMode);
    EXPECT_EQ(m_frame->m_previewPageCount, 0);
    EXPECT_FALSE(m_frame->IsValidPage(0));
    EXPECT_FALSE(m_frame->PrintReport());
    m_frame->OnCommand(ID_FILE_PRINT_CLOSE);
    EXPECT_FALSE(m_frame->m_previewMode);
}

TEST_F(FramePrinting, PrintingOutsideThePreviewBuildsTheReportAndDeletesItAfterTheJob) {
    // Outside the preview, printing builds the report from the stored kind, writes the PDF and
    // then deletes the report.
    g_doc.m_reportKind = kReportDailyPlan;
    ASSERT_TRUE(m_frame->PrintReport());
    EXPECT_EQ(m_built, 1);
    EXPECT_EQ(m_frame->Reports().Report(), nullptr);
    EXPECT_TRUE(QFile::exists(QString::fromUtf8(m_dir.File("out.pdf").c_str())));
}

TEST_F(FramePrinting, AJobThatCannotStartSaysSo) {
    g_doc.m_reportKind = kReportDailyPlan;
    // A folder that does not exist stops the job from starting; the frame then shows one message
    // box naming the output file and leaves no report behind.
    const QString blocked = QString::fromUtf8(m_dir.File("no such folder/out.pdf").c_str());
    m_frame->Reports().Printer().setOutputFileName(blocked);
    ScriptedPrompt prompt;
    prompt.AnswerMessageBox(IDOK);
    EXPECT_FALSE(m_frame->PrintReport());
    const auto boxes = prompt.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(
        boxes[0].text,
        CString(QStringLiteral("The report could not be printed on %1.").arg(blocked).toUtf8().constData()));
    EXPECT_EQ(boxes[0].caption, CString("Print"));
    EXPECT_EQ(m_frame->Reports().Report(), nullptr);
}

TEST_F(FramePrinting, CancelInThePersonPickerChangesNothing) {
    g_doc.m_reportKind = kReportWeek;
    // Rejecting the person picker leaves the kind, the preview mode and the build count as they
    // were.
    AnswerNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    m_frame->OnCommand(ID_REPORT_ENVELOPES);
    EXPECT_EQ(g_doc.m_reportKind, kReportWeek);
    EXPECT_FALSE(m_frame->m_previewMode);
    EXPECT_EQ(m_built, 0);
}

TEST_F(FramePrinting, ThePersonPickerOpensWithTheCommandsCaption) {
    QString caption;
    // The caption is read before the dialog is rejected, so no report is built.
    AnswerNextModal([&caption](QWidget* dialog) {
        caption = dialog->windowTitle();
        static_cast<QDialog*>(dialog)->reject();
    });
    m_frame->OnCommand(ID_REPORT_PHONEBOOK);
    EXPECT_EQ(caption, QStringLiteral("Phone Book"));
}

TEST_F(FramePrinting, TheChosenReportFontIsUsedByTheNextReportOnly) {
    m_frame->show();
    m_frame->OnCommand(ID_REPORT_DAILY);
    ASSERT_NE(m_report, nullptr);
    // The font dialog is answered with 12 pt DejaVu Sans; the session keeps the choice, while the
    // report already shown keeps 10 pt.
    AnswerNextModal([](QWidget* dialog) {
        auto* fonts = qobject_cast<QFontDialog*>(dialog);
        ASSERT_NE(fonts, nullptr);
        QFont chosen(QStringLiteral("DejaVu Sans"));
        chosen.setPointSize(12);
        fonts->setCurrentFont(chosen);
        fonts->accept();
    });
    m_frame->OnCommand(ID_REPORT_FONT);
    EXPECT_EQ(m_frame->Reports().m_pointSize, 12);
    EXPECT_EQ(m_frame->Reports().m_faceName, CString("DejaVu Sans"));
    // The open preview keeps its fonts.
    EXPECT_EQ(m_report->PointSize(), 10);
    m_frame->OnCommand(ID_FILE_PRINT_CLOSE);
    m_frame->OnCommand(ID_REPORT_DAILY);
    EXPECT_EQ(m_report->PointSize(), 12);
    EXPECT_EQ(m_report->FaceName(), CString("DejaVu Sans"));
    // 12 pt at 300 dpi is 12 / 72 * 300 = 50 pixels.
    EXPECT_EQ(m_report->BoldFont().pixelSize(), 50);
    m_frame->OnCommand(ID_FILE_PRINT_CLOSE);
}

TEST_F(FramePrinting, PageSetupInThePreviewBuildsTheReportAgainAndCancelChangesNothing) {
    m_frame->show();
    m_frame->OnCommand(ID_REPORT_DAILY);
    m_frame->OnCommand(ID_NEXT_PANE);
    ASSERT_EQ(m_built, 1);
    // Cancelling page setup rebuilds nothing; accepting rebuilds once, and the new report sees the
    // session's margin of 750 as 0.75.
    AnswerNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    m_frame->OnCommand(ID_FILE_PAGE_SETUP);
    EXPECT_EQ(m_built, 1);

    AnswerNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    m_frame->OnCommand(ID_FILE_PAGE_SETUP);
    EXPECT_EQ(m_built, 2);
    EXPECT_EQ(m_frame->Reports().m_marginLeft, 750);
    EXPECT_EQ(m_frame->Reports().m_marginBottom, 750);
    // The preview stays on its page with the new report.
    EXPECT_EQ(m_frame->PreviewWindow()->GetPage(), 1);
    EXPECT_DOUBLE_EQ(m_report->LeftMargin(), 0.75);
    m_frame->OnCommand(ID_FILE_PRINT_CLOSE);
}

TEST_F(FramePrinting, CancelInThePrintDialogPrintsNothing) {
    g_doc.m_reportKind = kReportDailyPlan;
    // Rejecting the print dialog builds no report and writes no file.
    AnswerNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    m_frame->OnCommand(ID_FILE_PRINT);
    EXPECT_EQ(m_built, 0);
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(m_dir.File("out.pdf").c_str())));
}

TEST_F(FramePrinting, EnvelopesTakeTheChosenPersonsOfTheCurrentGroupAndBothFlags) {
    {
        // The scripted answers create a database in the temporary directory; the scope ends them
        // once the document exists.
        ScriptedPrompt creation;
        creation.AnswerCreateDb(CString(m_dir.File("Envelopes")), CString());
        bool error = true;
        ASSERT_TRUE(g_doc.OnFileNew(error));
    }
    ScriptedPrompt quiet;
    // Two persons, P1 and P2, are inserted so the picker has two rows.
    for (const char* id : {"P1", "P2"}) {
        CPerson person;
        person.m_ID = id;
        person.m_FName = "Jane";
        person.m_LName = id;
        person.BuildDisplayName();
        ASSERT_TRUE(g_doc.InsertPerson(person, {}));
    }
    // The all-persons group makes the picker list both persons.
    g_doc.m_currentGroupId = Schema::kGroupAllId;
    AnswerNextModal([](QWidget* dialog) {
        // The picker selects row 1 (P2) and checks ctl1164; the input must then hold only P2, with
        // the business name in the address but not in the return address.
        auto* list = dialog->findChild<QListView*>(QStringLiteral("ctl1054"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->model()->rowCount(), 2);
        list->selectionModel()->select(list->model()->index(1, 0), QItemSelectionModel::Select);
        dialog->findChild<QCheckBox*>(QStringLiteral("ctl1164"))->setChecked(true);
        static_cast<QDialog*>(dialog)->accept();
    });
    m_frame->OnCommand(ID_REPORT_ENVELOPES);
    EXPECT_EQ(g_doc.m_reportKind, kReportEnvelopes);
    EXPECT_TRUE(m_frame->m_previewMode);
    ASSERT_EQ(m_input.persons.size(), 1u);
    EXPECT_EQ(m_input.persons[0].m_ID, CString("P2"));
    EXPECT_TRUE(m_input.businessNameInAddress);
    EXPECT_FALSE(m_input.businessNameInReturnAddress);
    m_frame->OnCommand(ID_FILE_PRINT_CLOSE);
    // The group is cleared and the database closed so the next test starts with no document open,
    // as SetUp asserts.
    g_doc.m_currentGroupId = CString();
    g_db.Close();
}

} // namespace
