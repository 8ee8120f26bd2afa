/*
 * Checks how the report session runs its Page Setup, Print and Report Font dialogs. The fixture
 * points the session's printer at a 300 dpi Letter PDF with 0.17 in printer margins, gives it
 * twelve persons, and sets the shared document's report kind to the address book. Each test queues
 * an answer with AnswerNextModal before the session call that opens a modal dialog, and the answer
 * inspects and closes it. Printout prints the whole report into the PDF and reads back each page's
 * words and boxes, which SameWords compares exactly.
 */
#include "data/DbDoc.h"
#include "reports/PageSetupDlg.h"
#include "reports/PrintPreview.h"
#include "reports/ReportSession.h"

#include "tests/reports/report_pdf.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/QtTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QPrintDialog>
#include <QSpinBox>

#include <gtest/gtest.h>

// Page Setup, Print and Report Font as the session runs them for the frame.

namespace {

class ReportDialogs : public testing::Test {
protected:
    // The printer is set up before any report is created, so every layout and printout in a test
    // uses the same paper, resolution and PDF file.
    void SetUp() override {
        QPrinter& printer = m_session.Printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PdfPath());
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        // A printer's own unprintable edge, narrower than the report margins.
        printer.setPageMargins(QMarginsF(0.17, 0.17, 0.17, 0.17), QPageLayout::Inch);
        // Twelve persons with distinct last names (Doe0 to Doe11) give the address book at least
        // one page to print and compare.
        for (int i = 0; i < 12; ++i) {
            CPerson person;
            person.m_FName = "Jane";
            person.m_LName = QStringLiteral("Doe%1").arg(i).toUtf8().constData();
            person.m_Addr1 = "1 Main St";
            m_session.m_persons.push_back(person);
        }
        // g_doc is shared by every test, so the kind it had is saved here and put back in
        // TearDown.
        m_savedKind = g_doc.m_reportKind;
        g_doc.m_reportKind = kReportAddressBook;
    }
    void TearDown() override {
        // Drops any queued modal answer that was not used, so it cannot close a dialog in a later
        // test.
        StopAnsweringModals();
        g_doc.m_reportKind = m_savedKind;
    }

    // Every Printout writes to this same file, so it is read back before the next print replaces
    // it.
    QString PdfPath() const { return QString::fromUtf8(m_dir.File("report.pdf").c_str()); }

    // The words of the report printed on the session's printer.
    std::vector<std::vector<PdfWord>> Printout() {
        // EXPECT rather than ASSERT because this helper returns a value; a failed print then shows
        // up as an empty or different word list.
        EXPECT_TRUE(m_session.PrintAll());
        return PdfWordBoxes(PdfPath());
    }

    // Declared first so TestApp runs before m_dir and m_session are built, since members are
    // constructed in declaration order.
    struct App {
        App() { TestApp(); }
    } m_app;
    TempDir m_dir;
    CReportSession m_session;
    int m_savedKind = 0;
};

// Equal only when both hold the same number of pages, each page has the same number of words, and
// each word matches in text and box in the same order. One word moved by any amount makes the
// result false.
bool SameWords(const std::vector<std::vector<PdfWord>>& a, const std::vector<std::vector<PdfWord>>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t page = 0; page < a.size(); ++page) {
        if (a[page].size() != b[page].size())
            return false;
        for (size_t i = 0; i < a[page].size(); ++i) {
            if (a[page][i].text != b[page][i].text || a[page][i].box != b[page][i].box)
                return false;
        }
    }
    return true;
}

TEST_F(ReportDialogs, PageSetupCancelLeavesThePreviewAndThePrintoutAsTheyWere) {
    ASSERT_TRUE(m_session.CreateReport(g_doc));
    CPrintPreviewWindow preview;
    preview.resize(510, 660);
    // The preview covers pages 0 to PageCount() - 1, which is the whole report.
    preview.SetPrintJob(&m_session.Printer(), &m_session, 0, m_session.PageCount() - 1);
    preview.show();
    // Lets the shown preview paint before the grab, so the grab can be compared with the one taken
    // after the dialog.
    QApplication::processEvents();
    const QImage before = preview.grab().toImage();
    const QPageLayout layoutBefore = m_session.Printer().pageLayout();
    const auto printedBefore = Printout();
    ASSERT_FALSE(printedBefore.empty());

    bool shown = false;
    // The answer records whether the modal really was the Page Setup dialog, then cancels it.
    AnswerNextModal([&shown](QWidget* dialog) {
        shown = dynamic_cast<CPageSetupDlg*>(dialog) != nullptr;
        static_cast<QDialog*>(dialog)->reject();
    });
    // On Cancel, RunPageSetup returns false.
    EXPECT_FALSE(m_session.RunPageSetup(&preview));
    EXPECT_TRUE(shown);
    QApplication::processEvents();
    const QImage after = preview.grab().toImage();
    EXPECT_TRUE(after == before)
        << "the preview changed: "
        << SaveScreenshot(&preview, QStringLiteral("page_setup_cancel")).toStdString();
    EXPECT_TRUE(m_session.Printer().pageLayout().isEquivalentTo(layoutBefore));
    EXPECT_EQ(m_session.Printer().pageLayout().orientation(), layoutBefore.orientation());
    // The margins the session started with are still 750 on each side checked here.
    EXPECT_EQ(m_session.m_marginLeft, 750);
    EXPECT_EQ(m_session.m_marginBottom, 750);
    EXPECT_TRUE(SameWords(Printout(), printedBefore));

    // OK without a change keeps the margins, and the report built again prints where it did.
    AnswerNextModal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); });
    // OK returns true even when nothing was changed.
    EXPECT_TRUE(m_session.RunPageSetup(&preview));
    EXPECT_EQ(m_session.m_marginLeft, 750);
    EXPECT_EQ(m_session.m_marginTop, 750);
    EXPECT_EQ(m_session.m_marginRight, 750);
    EXPECT_EQ(m_session.m_marginBottom, 750);
    EXPECT_EQ(m_session.Printer().pageLayout().pageSize().id(), QPageSize::Letter);
    // The report is built again after OK, and words are compared only by left and top within 0.25,
    // not exactly as after Cancel.
    ASSERT_TRUE(m_session.CreateReport(g_doc));
    const auto printedAfterOk = Printout();
    ASSERT_EQ(printedAfterOk.size(), printedBefore.size());
    for (size_t page = 0; page < printedBefore.size(); ++page) {
        ASSERT_EQ(printedAfterOk[page].size(), printedBefore[page].size());
        for (size_t i = 0; i < printedBefore[page].size(); ++i) {
            EXPECT_NEAR(printedAfterOk[page][i].box.left(), printedBefore[page][i].box.left(), 0.25);
            EXPECT_NEAR(printedAfterOk[page][i].box.top(), printedBefore[page][i].box.top(), 0.25);
        }
    }
}

// Margins that leave less than the least print area (2.75 in across, 3.5 in down, on the paper
// turned as chosen) are refused with a message that names it, and the dialog stays open with its
// values.
TEST_F(ReportDialogs, PageSetupRefusesMarginsThatLeaveTooLittleToPrintOn) {
    // Margins are in inches. taken says whether the dialog is expected to accept them.
    struct Case {
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        double left, right, top, bottom;
        bool taken;
    };
    // A5 is 5.83 by 8.27 in: 1.54 in at each side leaves 2.75 in across; 2.38 in above and below
    // leaves 3.5 in down.
    const Case cases[] = {
        {QPageSize::A5, QPageLayout::Portrait, 1.5, 1.5, 1.5, 1.5, true},
        {QPageSize::A5, QPageLayout::Portrait, 1.54, 1.54, 2.38, 2.38, true},
        {QPageSize::A5, QPageLayout::Portrait, 1.55, 1.54, 0.5, 0.5, false},
        {QPageSize::A5, QPageLayout::Portrait, 0.5, 0.5, 2.39, 2.39, false},
        {QPageSize::A5, QPageLayout::Portrait, 2.0, 2.0, 0.5, 0.5, false},
        {QPageSize::A5, QPageLayout::Portrait, 2.65, 2.65, 0.5, 0.5, false},
        {QPageSize::A5, QPageLayout::Landscape, 0.5, 0.5, 2.0, 2.0, false},
        {QPageSize::A5, QPageLayout::Landscape, 2.38, 2.38, 1.16, 1.16, true},
        {QPageSize::A5, QPageLayout::Landscape, 0.5, 0.5, 1.17, 1.17, false},
        {QPageSize::Letter, QPageLayout::Portrait, 0.5, 0.5, 5.0, 5.0, false},
        {QPageSize::Letter, QPageLayout::Portrait, 2.87, 2.88, 3.75, 3.75, true},
    };
    // Worked numbers: A5 portrait with 1.55 and 1.54 leaves 5.83 - 3.09 = 2.74 in across, which is
    // refused. A5 landscape is 5.83 in down, so 1.16 in above and below leaves 3.51 (taken), while
    // 1.17 leaves 3.49 (refused). Letter with 2.87 + 2.88 leaves exactly 2.75 across and 11 - 7.5
    // = 3.5 down, so it is taken.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.paper << " " << c.orientation << " " << c.left << " " << c.top);
        // The dialog offers Letter and A5 and opens on the case's paper and orientation.
        CPageSetupDlg dialog({QPageSize(QPageSize::Letter), QPageSize(QPageSize::A5)}, QPageSize(c.paper),
                             c.orientation, {});
        const auto box = [&dialog](const char* name) {
            return dialog.findChild<QDoubleSpinBox*>(QString::fromLatin1(name));
        };
        box("leftMargin")->setValue(c.left);
        box("rightMargin")->setValue(c.right);
        box("topMargin")->setValue(c.top);
        box("bottomMargin")->setValue(c.bottom);
        // The prompt answers the refusal message with IDOK and records each message box shown, so
        // refused cases expect exactly one and accepted cases none.
        ScriptedPrompt prompt;
        prompt.AnswerMessageBox(IDOK);
        // accept() runs the dialog's area check. When the margins are refused, the result stays
        // not Accepted.
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.taken);
        ASSERT_EQ(prompt.MessageBoxes().size(), c.taken ? 0u : 1u);
        if (!c.taken) {
            EXPECT_EQ(std::string(prompt.MessageBoxes()[0].text.c_str()),
                      "The margins leave too little of the paper to print on. The reports need at least "
                      "2.75 in across and 3.50 in down.");
        }
        // Margins come back in thousandths of an inch, ordered left, top, right, bottom. For
        // example, 1.5 in becomes 1500.
        if (c.taken) {
            EXPECT_EQ(dialog.PageMargins(),
                      (CPageSetupDlg::Margins{int(c.left * 1000), int(c.top * 1000), int(c.right * 1000),
                                              int(c.bottom * 1000)}));
            EXPECT_EQ(dialog.Paper().id(), c.paper);
            EXPECT_EQ(dialog.Orientation(), c.orientation);
        } else {
            // A refused dialog reports empty Margins, not the values typed into it.
            EXPECT_EQ(dialog.PageMargins(), CPageSetupDlg::Margins{});
        }
    }
}

// The answer checks the dialog's option flags, opens its options pane, and then checks which
// controls are visible before cancelling.
TEST_F(ReportDialogs, ThePrintDialogOffersOnlyWhatTheJobHonours) {
    bool checked = false;
    AnswerNextModal([&checked](QWidget* widget) {
        auto* dialog = qobject_cast<QPrintDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintCurrentPage));
        EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
        EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintCollateCopies));
        // The options pane open, as the user sees it after "Options >>".
        for (auto* button : dialog->findChildren<QAbstractButton*>()) {
            if (button->text().contains(QStringLiteral("Options")))
                button->click();
        }
        QApplication::processEvents();
        // Removes the '&' mnemonic markers from button texts and counts a button only if it is
        // visible within the dialog.
        const auto shows = [dialog](const QString& text) {
            for (auto* button : dialog->findChildren<QAbstractButton*>()) {
                if (button->text().remove('&') == text && button->isVisibleTo(dialog))
                    return true;
            }
            return false;
        };
        // Paper, orientation and margins come from Page Setup only, so no printer Properties.
        for (const char* text : {"Pages from", "Pages", "Current Page", "Selection", "Reverse", "Properties"})
            EXPECT_FALSE(shows(QString::fromLatin1(text))) << text;
        // A visible combo box must offer neither odd/even page choices nor any item naming a file.
        for (auto* combo : dialog->findChildren<QComboBox*>()) {
            for (int i = 0; i < combo->count(); ++i) {
                EXPECT_FALSE(combo->isVisibleTo(dialog) &&
                             combo->itemText(i).contains(QStringLiteral("Odd Pages")));
                EXPECT_FALSE(combo->isVisibleTo(dialog) &&
                             combo->itemText(i).contains(QStringLiteral("File"), Qt::CaseInsensitive));
            }
        }
        EXPECT_TRUE(shows(QStringLiteral("Collate")));
        bool copies = false;
        // The copies field is found by its object name "copies" and must be visible.
        for (auto* spin : dialog->findChildren<QSpinBox*>())
            copies = copies || (spin->objectName() == QLatin1String("copies") && spin->isVisibleTo(dialog));
        EXPECT_TRUE(copies);
        checked = true;
        dialog->reject();
    });
    // With a null parent and the dialog rejected, RunPrintDialog returns false; checked proves the
    // answer ran.
    EXPECT_FALSE(m_session.RunPrintDialog(nullptr));
    EXPECT_TRUE(checked);
}

TEST_F(ReportDialogs, TheFontDialogOpensOnTheFaceTheReportUsesAndOkWithoutAChoiceChangesNothing) {
    // The report's face names resolve, through the fonts the scripts install, to metric-compatible
    // families of the font list.
    const QStringList families = QFontDatabase::families();
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Times New Roman"))).family(),
              QStringLiteral("Liberation Serif"));
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));

    for (const char* face : {"Times New Roman", "Arial", "DejaVu Serif"}) {
        SCOPED_TRACE(face);
        m_session.m_faceName = face;
        m_session.m_pointSize = 12;
        // resolved is the family the face name actually maps to, and the dialog is expected to
        // open on that family rather than on the typed name.
        const QString resolved = QFontInfo(QFont(QString::fromLatin1(face))).family();
        ASSERT_TRUE(families.contains(resolved)) << resolved.toStdString();
        QString opened;
        AnswerNextModal([&opened](QWidget* widget) {
            auto* dialog = qobject_cast<QFontDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            opened = dialog->currentFont().family();
            dialog->accept();
        });
        // OK with no new choice returns true and keeps the face name as the report stored it, not
        // the resolved family, along with its size.
        EXPECT_TRUE(m_session.RunFontDialog(nullptr));
        EXPECT_EQ(opened.toStdString(), resolved.toStdString());
        EXPECT_EQ(m_session.m_faceName, CString(face));
        EXPECT_EQ(m_session.m_pointSize, 12);
    }

    // A face chosen in the dialog is taken with its size.
    m_session.m_faceName = "Times New Roman";
    AnswerNextModal([](QWidget* widget) {
        // static_cast is enough here because the loop above already confirmed that RunFontDialog
        // opens a QFontDialog.
        auto* dialog = static_cast<QFontDialog*>(widget);
        QFont chosen(QStringLiteral("DejaVu Sans"));
        chosen.setPointSize(9);
        dialog->setCurrentFont(chosen);
        dialog->accept();
    });
    EXPECT_TRUE(m_session.RunFontDialog(nullptr));
    EXPECT_EQ(m_session.m_faceName, CString("DejaVu Sans"));
    EXPECT_EQ(m_session.m_pointSize, 9);

    // Cancel returns false and keeps the face chosen before it.
    AnswerNextModal([](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); });
    EXPECT_FALSE(m_session.RunFontDialog(nullptr));
    EXPECT_EQ(m_session.m_faceName, CString("DejaVu Sans"));
}

} // namespace
