// The frame's report commands, print preview, Page Setup, Print and the report font.
#include "ui/frame/MainFrame.h"

#include "data/DbDoc.h"
#include "platform/core/Prompt.h"
#include "reports/PersonPickerDlg.h"
#include "reports/PrintPreview.h"
#include "ui/frame/CommandIds.h"

#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QToolBar>

namespace {
QWidget* ActiveOwner(QWidget* frame) {
    QWidget* active = QApplication::activeWindow();
    return active ? active : frame;
}

// The first control of a view that the Tab key would reach.
QWidget* FirstTabStop(QWidget* view) {
    for (QWidget* child : view->findChildren<QWidget*>())
        if ((child->focusPolicy() & Qt::TabFocus) && child->isEnabled() && child->isVisibleTo(view))
            return child;
    return nullptr;
}
} // namespace

// Both page callbacks pass straight to the report session, so they answer for whatever report it
// currently holds; the preview and the print job call them page by page.
bool CMainFrame::IsValidPage(unsigned page) {
    return m_reports->IsValidPage(page);
}

bool CMainFrame::PrintPage(unsigned page, QPainter& dc) {
    return m_reports->PrintPage(page, dc);
}

// Before the status bar is built the label is null, and the text is then dropped.
void CMainFrame::SetPageStatus(const QString& text) {
    if (m_statusText)
        m_statusText->setText(text);
}

void CMainFrame::OnDailyReport() {
    // The gathered report kind is stored on the document first, and the preview command then runs
    // through OnCommand like the menu entry.
    g_doc.m_reportKind = m_reports->GatherDaily(g_doc);
    OnCommand(ID_FILE_PRINT_PREVIEW);
}

void CMainFrame::OnWeeklyPlan() {
    g_doc.m_reportKind = m_reports->GatherWeekly(g_doc);
    OnCommand(ID_FILE_PRINT_PREVIEW);
}

void CMainFrame::OnMonthlyPlan() {
    g_doc.m_reportKind = m_reports->GatherMonthly(g_doc);
    OnCommand(ID_FILE_PRINT_PREVIEW);
}

bool CMainFrame::PickPersons(bool envelopes) {
    std::vector<CPersonListEntry> offered;
    // With no document open the dialog is offered an empty list; otherwise it gets the current
    // group's members in the document's person sort order.
    if (g_doc.IsOpen())
        g_doc.GetGroupMemberEntries(offered, g_doc.m_personSortOrder, g_doc.m_currentGroupId);
    CPersonPickerDlg dialog(g_doc, offered, envelopes ? "Envelopes" : "Phone Book", envelopes, this);
    // Cancel leaves the session's person list and envelope flags untouched, and the calling report
    // command then stops.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    m_reports->m_persons = dialog.Chosen();
    // The business-name flags are only read from the dialog for envelopes, so a phone book run
    // keeps the last envelope choices.
    if (envelopes) {
        m_reports->m_businessNameInAddress = dialog.BusinessNameInAddress();
        m_reports->m_businessNameInReturnAddress = dialog.BusinessNameInReturnAddress();
    }
    return true;
}

void CMainFrame::OnPhoneBookReport() {
    if (!PickPersons(false))
        return;
    g_doc.m_reportKind = kReportAddressBook;
    OnCommand(ID_FILE_PRINT_PREVIEW);
}

void CMainFrame::OnEnvelopes() {
    if (!PickPersons(true))
        return;
    g_doc.m_reportKind = kReportEnvelopes;
    OnCommand(ID_FILE_PRINT_PREVIEW);
}

void CMainFrame::GivePreviewTheReport() {
    // The preview gets pages 0 through count-1: a report of 5 pages gives 0..4, and an empty
    // report gives 0..-1.
    m_previewPageCount = m_reports->PageCount();
    m_previewWindow->SetPrintJob(&m_reports->Printer(), this, 0, m_previewPageCount - 1);
}

void CMainFrame::TogglePrintPreview() {
    if (!m_previewMode) {
        // The shown view and the focused control are remembered so that leaving the preview can
        // restore them; zoom starts at 0, where only zoom-in is allowed.
        m_viewBeforePreview = m_client;
        m_focusBeforePreview = focusWidget();
        m_zoomInAllowed = true;
        m_zoomOutAllowed = false;
        m_client = m_previewWindow;
        // The report is built on entering and deleted on leaving, so it lives as long as the
        // preview does.
        m_reports->CreateReport(g_doc);
        GivePreviewTheReport();
        menuBar()->hide();
        m_mainToolBar->hide();
        m_previewToolBar->show();
        m_previewWindow->show();
        // The keys go to the preview from now on: the panes behind it are hidden and must not
        // move the document's date or selection.
        m_previewWindow->setFocus(Qt::OtherFocusReason);
        if (m_viewBeforePreview)
            m_viewBeforePreview->hide();
        m_previewWindow->SetPage(0);
        m_previewPage = 0;
        m_previewWindow->SetZoom(0);
        m_previewMode = true;
    } else {
        menuBar()->show();
        m_mainToolBar->setVisible(s_toolbarVisible);
        m_previewToolBar->hide();
        m_previewWindow->hide();
        // The job is cleared with the empty range 0..-1 before the report is deleted below, so the
        // preview holds no job on a deleted report.
        m_previewWindow->SetPrintJob(nullptr, nullptr, 0, -1);
        m_client = m_viewBeforePreview;
        if (m_client) {
            m_client->show();
            // The remembered control gets focus back only if it still exists, since the QPointer
            // is cleared on its destruction, and still lies inside the restored view; otherwise
            // the view's first tab stop gets it.
            if (m_focusBeforePreview && m_client->isAncestorOf(m_focusBeforePreview))
                m_focusBeforePreview->setFocus(Qt::OtherFocusReason);
            else if (QWidget* first = FirstTabStop(m_client))
                first->setFocus(Qt::OtherFocusReason);
        }
        m_focusBeforePreview.clear();
        m_reports->DeleteReport();
        SetPageStatus(QStringLiteral("Ready"));
        m_previewMode = false;
    }
    updateGeometry();
}

void CMainFrame::OnPreviewPage(bool next) {
    // Page commands act only while the preview is the client, and the page number is read back
    // from the window so that it matches the page the window ended on.
    if (m_client != m_previewWindow)
        return;
    if (next)
        m_previewWindow->NextPage();
    else
        m_previewWindow->PrevPage();
    m_previewPage = m_previewWindow->GetPage();
}

void CMainFrame::OnPreviewKeyCommand(CPrintPreviewWindow::KeyCommand command) {
    using KeyCommand = CPrintPreviewWindow::KeyCommand;
    // Each key goes through OnCommand so it acts like the preview toolbar's command; a zoom key is
    // dropped while its allowed flag is false.
    if (!m_previewMode)
        return;
    switch (command) {
    case KeyCommand::NextPage:
        OnCommand(ID_NEXT_PANE);
        break;
    case KeyCommand::PreviousPage:
        OnCommand(ID_PREV_PANE);
        break;
    case KeyCommand::ZoomIn:
        if (m_zoomInAllowed)
            OnCommand(ID_PREVIEW_ZOOM_IN);
        break;
    case KeyCommand::ZoomOut:
        if (m_zoomOutAllowed)
            OnCommand(ID_PREVIEW_ZOOM_OUT);
        break;
    case KeyCommand::Close:
        OnCommand(ID_FILE_PRINT_CLOSE);
        break;
    case KeyCommand::None:
        break;
    }
}

void CMainFrame::OnZoom(bool in) {
    if (!m_previewMode)
        return;
    // The window gives the next step, and the flags follow the new zoom: any zoom-in allows
    // zoom-out, reaching kMaxZoom forbids zoom-in, and coming back to 0 forbids zoom-out.
    const int zoom = m_previewWindow->GetZoom();
    m_previewWindow->SetZoom(in ? CPrintPreviewWindow::ZoomInStep(zoom)
                                : CPrintPreviewWindow::ZoomOutStep(zoom));
    if (in) {
        m_zoomOutAllowed = true;
        if (m_previewWindow->GetZoom() == CPrintPreviewWindow::kMaxZoom)
            m_zoomInAllowed = false;
    } else {
        m_zoomInAllowed = true;
        if (m_previewWindow->GetZoom() == 0)
            m_zoomOutAllowed = false;
    }
}

void CMainFrame::OnFilePageSetup() {
    // Cancel in Page Setup changes nothing; on OK an open preview is laid out again on the new
    // page.
    if (!m_reports->RunPageSetup(ActiveOwner(this)))
        return;
    if (m_previewMode)
        RebuildPreviewReport();
}

void CMainFrame::RebuildPreviewReport() {
    m_reports->CreateReport(g_doc);
    GivePreviewTheReport();
    // Setting the current page number again shows that page of the freshly built report, and the
    // update repaints it.
    m_previewWindow->SetPage(m_previewWindow->GetPage());
    m_previewWindow->viewport()->update();
}

void CMainFrame::OnFilePrint() {
    // The printer state is saved before the dialog so that No to the page-change question can put
    // it back.
    const CReportSession::PrinterState before = m_reports->SavePrinterState();
    bool pageChanged = false;
    if (!m_reports->RunPrintDialog(ActiveOwner(this), &pageChanged)) {
        // The printer is back as it was; anything the preview painted while the dialog had another
        // printer on it is painted again.
        if (m_previewMode)
            m_previewWindow->viewport()->update();
        return;
    }
    // The preview's report was laid out on the page before the dialog; the job and the preview
    // show the one laid out on the page it prints on.
    if (m_previewMode && pageChanged)
        RebuildPreviewReport();
    // A job on other paper than the user saw goes only once the user has been told, with the
    // rebuilt preview in view; No leaves everything as it was before Print.
    const QString question = m_reports->PageChangeQuestion(before.layout, m_previewMode);
    // An empty question means there is nothing to ask, and printing goes ahead.
    if (!question.isEmpty() &&
        MessageBoxA(this, question.toUtf8().constData(), "Print", MB_YESNO | MB_ICONQUESTION) != IDYES) {
        m_reports->RestorePrinterState(before);
        if (m_previewMode && pageChanged)
            RebuildPreviewReport();
        return;
    }
    PrintReport();
}

bool CMainFrame::PrintReport() {
    // Outside the preview the report is built for this job alone and deleted after; in the preview
    // the shown report is handed to the preview again before printing.
    if (!m_previewMode)
        m_reports->CreateReport(g_doc);
    if (m_previewMode)
        GivePreviewTheReport();
    const bool hasPages = m_reports->PageCount() > 0;
    const bool printed = m_reports->PrintAll();
    if (!m_previewMode)
        m_reports->DeleteReport();
    // An empty report that prints nothing gives no message; on a failure the message names the
    // output file for PDF output, else the printer, and falls back to a plain sentence when that
    // name is empty.
    if (hasPages && !printed) {
        const QPrinter& printer = m_reports->Printer();
        const QString where =
            printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : printer.printerName();
        const QString text = where.isEmpty()
                                 ? QStringLiteral("The report could not be printed.")
                                 : QStringLiteral("The report could not be printed on %1.").arg(where);
        MessageBoxA(this, text.toUtf8().constData(), "Print", MB_OK | MB_ICONEXCLAMATION);
    }
    return printed;
}

void CMainFrame::OnReportFont() {
    // The font dialog is owned by the active window, as Page Setup and Print are.
    m_reports->RunFontDialog(ActiveOwner(this));
}
