/*
 * Keeps the printer, the page and the one report that the frame prints and previews, and builds
 * that report from record lists gathered out of the document. A Gather call clears and fills
 * m_tasks and m_appts for a date range derived from the document's current date, and answers the
 * report kind. CreateReport then copies those lists, with the persons and envelope options, into a
 * ReportInput and hands it to the factory, which is CreateReportOfKind unless another is set.
 * ReopenPrinter and both page dialogs end in PutPageOnPrinter, and a paper chosen in Page Setup is
 * carried over to each printer opened later when that printer has it. The print job and the
 * preview draw pages through IsValidPage and PrintPage.
 */
#include "reports/ReportSession.h"

#include "data/DbDoc.h"
#include "reports/AddressBookReport.h"
#include "reports/CalendarReports.h"
#include "reports/DailyReports.h"
#include "reports/EnvelopeReport.h"
#include "reports/PageSetupDlg.h"

#include <QCoreApplication>
#include <QFontDialog>
#include <QFontInfo>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinterInfo>

ReportRange DailyRange(const CDateTime& current) {
    ReportRange range;
    range.first = CDateTime(current.GetYear(), current.GetMonth(), current.GetDay());
    // The appointment read includes both bounds and every appointment is due at its day's
    // midnight, so the range ends one second before the next day to keep tomorrow's out.
    range.last = CDateTime(current.GetYear(), current.GetMonth(), current.GetDay(), 23, 59, 59);
    return range;
}

ReportRange WeeklyRange(const CDateTime& current) {
    ReportRange range;
    // GetDayOfWeek counts from 1 for Sunday here, matching the header's Sunday to Saturday week. A
    // Wednesday (4) steps back 3 days to Sunday, and last is Sunday plus 6 days, the Saturday.
    // Both bounds keep the current time of day.
    range.first = current - CDateTimeSpan(current.GetDayOfWeek() - 1, 0, 0, 0);
    range.last = range.first + CDateTimeSpan(6, 0, 0, 0);
    return range;
}

ReportRange MonthlyRange(const CDateTime& current) {
    const int hour = current.GetHour();
    const int minute = current.GetMinute();
    const int second = current.GetSecond();
    // The month's first day and the next month's first day share the same time of day, so their
    // difference is a whole number of days. December rolls over to January of the next year.
    const CDateTime first(current.GetYear(), current.GetMonth(), 1, hour, minute, second);
    const int nextMonth = current.GetMonth() == 12 ? 1 : current.GetMonth() + 1;
    const int nextYear = current.GetMonth() == 12 ? current.GetYear() + 1 : current.GetYear();
    const CDateTime next(nextYear, nextMonth, 1, hour, minute, second);
    // The span's value, rounded to the nearest whole number by adding 0.5 before truncating, is
    // taken as the month's day count and then used as the last day's number. For February 2024 the
    // span is 29, so last is 29 February.
    const int length = static_cast<int>((next - first).GetValue() + 0.5);
    ReportRange range;
    range.first = first;
    range.last = CDateTime(current.GetYear(), current.GetMonth(), length, hour, minute, second);
    return range;
}

// Maps each kind to its report class and passes the printer plus only the input fields that class
// takes. kReportNone and any unknown kind fall to the default and give no report, which
// CreateReport turns into false.
std::unique_ptr<CReport> CreateReportOfKind(QPrinter* printer, const ReportInput& input) {
    switch (input.kind) {
    case kReportAddressBook:
        return std::make_unique<CAddressBookReport>(printer, input.persons);
    case kReportEnvelopes:
        return std::make_unique<CEnvelopeReport>(printer, input.user, input.persons,
                                                 input.businessNameInAddress,
                                                 input.businessNameInReturnAddress);
    case kReportDailyPlan:
        return std::make_unique<CDailyPlanReport>(printer, input.tasks, input.appts);
    case kReportDailyTasks:
        return std::make_unique<CDailyTasksReport>(printer, input.tasks);
    case kReportDailyAppts:
        return std::make_unique<CDailyApptsReport>(printer, input.appts);
    case kReportWeek:
        return std::make_unique<CWeekReport>(printer, input.tasks, input.appts, input.weekFirst,
                                             input.weekLast);
    case kReportMonth:
        return std::make_unique<CMonthReport>(printer, input.tasks, input.appts, input.month, input.year);
    default:
        return nullptr;
    }
}

namespace {
// The papers offered when the printer names none (a PDF printer, a queue without a driver).
std::vector<QPageSize> CommonPapers() {
    std::vector<QPageSize> papers;
    for (const QPageSize::PageSizeId id : {QPageSize::Letter, QPageSize::Legal, QPageSize::Executive,
                                           QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5})
        papers.emplace_back(id);
    return papers;
}

// The printer's own paper of that size, or none when it has no such paper. A printer that names no
// papers takes any.
QPageSize PrinterPaperLike(const QString& printerName, const QPageSize& paper) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printerName);
    if (info.isNull() || info.supportedPageSizes().isEmpty())
        return paper;
    for (const QPageSize& offered : info.supportedPageSizes()) {
        if (offered.isEquivalentTo(paper))
            return offered;
    }
    // An invalid page size stands for no match; callers test it with isValid and fall back to the
    // printer's default paper.
    return QPageSize();
}
} // namespace

// HighResolution gives the printer its device resolution. With an empty name the QPrinter keeps
// the system's default printer. The page starts as that printer's default paper in portrait, with
// no Page Setup choice recorded.
CReportSession::CReportSession(const QString& printerName)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    if (!printerName.isEmpty())
        m_printer->setPrinterName(printerName);
    TakePrinterPaper(QPageLayout::Portrait);
}

CReportSession::~CReportSession() = default;

// An empty name, or the printer already open, changes nothing and answers false, so callers
// rebuild the report only when another printer really was opened. After a Page Setup choice, the
// chosen paper and orientation are tried on the new printer; without one, the new printer's
// default paper is taken in portrait.
bool CReportSession::ReopenPrinter(const QString& printerName) {
    if (printerName.isEmpty() || printerName == m_printer->printerName())
        return false;
    m_printer->setPrinterName(printerName);
    if (m_pageChosen)
        KeepPageOnNewPrinter(m_chosenPaper, m_chosenOrientation);
    else
        TakePrinterPaper(QPageLayout::Portrait);
    return true;
}

void CReportSession::TakePrinterPaper(QPageLayout::Orientation orientation) {
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_printer->printerName());
    // When the printer has no info or names no valid default, the paper already on the printer is
    // kept and only the orientation is applied.
    const QPageSize paper = !info.isNull() && info.defaultPageSize().isValid()
                                ? info.defaultPageSize()
                                : m_printer->pageLayout().pageSize();
    PutPageOnPrinter(paper, orientation);
}

void CReportSession::KeepPageOnNewPrinter(const QPageSize& paper, QPageLayout::Orientation orientation) {
    // Orientation is kept even when the paper is not: a landscape A4 choice on a printer without
    // A4 becomes that printer's default paper in landscape.
    const QPageSize same = PrinterPaperLike(m_printer->printerName(), paper);
    if (same.isValid())
        PutPageOnPrinter(same, orientation);
    else
        TakePrinterPaper(orientation);
}

void CReportSession::PutPageOnPrinter(const QPageSize& paper, QPageLayout::Orientation orientation) {
    QPrinter& printer = *m_printer;
    // An invalid paper leaves the current page size on the printer; the orientation and the
    // full-page origin are still set.
    if (paper.isValid())
        printer.setPageSize(paper);
    printer.setPageOrientation(orientation);
    // The report measures its rectangle from the paper's edges; with the page origin on the paper's
    // corner the printer's own margins can never move it between the layout and the job.
    printer.setFullPage(true);
}

bool CReportSession::PrinterHasPaper(const QString& printerName, const QPageSize& paper) {
    return PrinterPaperLike(printerName, paper).isValid();
}

// Captures by value every setting RestorePrinterState writes back, so a cancelled dialog can undo
// whatever it opened on the printer.
CReportSession::PrinterState CReportSession::SavePrinterState() const {
    const QPrinter& printer = *m_printer;
    return {printer.printerName(), printer.resolution(), printer.pageLayout(),
            printer.fullPage(),    printer.copyCount(),  printer.collateCopies(),
            printer.colorMode(),   printer.duplex(),     printer.pageOrder()};
}

void CReportSession::RestorePrinterState(const PrinterState& state) {
    QPrinter& printer = *m_printer;
    // Another printer takes its own resolution and, when it lacks the paper, its own page: the
    // printer goes first, the rest is put back on it.
    if (printer.printerName() != state.printerName)
        printer.setPrinterName(state.printerName);
    printer.setResolution(state.resolution);
    // setPageLayout puts back paper, orientation and margins in one call, after the resolution
    // they depend on.
    printer.setPageLayout(state.layout);
    printer.setFullPage(state.fullPage);
    printer.setCopyCount(state.copyCount);
    printer.setCollateCopies(state.collateCopies);
    printer.setColorMode(state.colorMode);
    printer.setDuplex(state.duplex);
    printer.setPageOrder(state.pageOrder);
}

// Copies the printer's supported sizes into a vector. An unknown printer, or one that names no
// sizes, gets the seven common sizes instead.
std::vector<QPageSize> CReportSession::OfferedPapers() const {
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_printer->printerName());
    if (info.isNull() || info.supportedPageSizes().isEmpty())
        return CommonPapers();
    const QList<QPageSize> papers = info.supportedPageSizes();
    return {papers.begin(), papers.end()};
}

// Tasks are read for the day by its start alone, and appointments between midnight and 23:59:59.
// The lists are cleared first, so a closed document leaves them empty rather than holding an
// earlier report's rows. The kind is answered whether or not anything was read.
int CReportSession::GatherDaily(CDbDoc& doc) {
    m_tasks.clear();
    m_appts.clear();
    if (doc.IsOpen()) {
        const ReportRange range = DailyRange(doc.GetCurrentDate());
        doc.GetTasksForDay(range.FirstText(), m_tasks);
        doc.GetApptsInRange(m_appts, range.FirstText(), range.LastText());
    }
    return kReportDailyPlan;
}

int CReportSession::GatherWeekly(CDbDoc& doc) {
    m_tasks.clear();
    m_appts.clear();
    if (doc.IsOpen()) {
        const ReportRange range = WeeklyRange(doc.GetCurrentDate());
        // Each read goes into a local list that is appended only when the read answers true, so a
        // failed read adds nothing to the just-cleared members.
        std::vector<CTask> tasks;
        if (doc.GetTasksInRange(tasks, range.FirstText(), range.LastText()))
            m_tasks.insert(m_tasks.end(), tasks.begin(), tasks.end());
        std::vector<CAppt> appts;
        if (doc.GetApptsInRange(appts, range.FirstText(), range.LastText()))
            m_appts.insert(m_appts.end(), appts.begin(), appts.end());
    }
    return kReportWeek;
}

int CReportSession::GatherMonthly(CDbDoc& doc) {
    m_tasks.clear();
    m_appts.clear();
    if (doc.IsOpen()) {
        const ReportRange range = MonthlyRange(doc.GetCurrentDate());
        // Unlike the weekly gather, these read straight into the members whatever the reads
        // answer.
        doc.GetTasksInRange(m_tasks, range.FirstText(), range.LastText());
        doc.GetApptsInRange(m_appts, range.FirstText(), range.LastText());
    }
    return kReportMonth;
}

bool CReportSession::CreateReport(CDbDoc& doc) {
    // Kind 0 builds nothing, keeps any earlier report and answers whether one exists. Every other
    // kind deletes the old report before building, so a failed build leaves none.
    if (doc.m_reportKind == kReportNone)
        return m_report != nullptr;
    m_report.reset();
    ReportInput input;
    input.kind = doc.m_reportKind;
    switch (input.kind) {
    case kReportAddressBook:
        input.persons = m_persons;
        break;
    case kReportEnvelopes:
        if (doc.IsOpen())
            doc.LoadUser(input.user);
        input.persons = m_persons;
        input.businessNameInAddress = m_businessNameInAddress;
        input.businessNameInReturnAddress = m_businessNameInReturnAddress;
        break;
    case kReportWeek: {
        // The week's bounds are derived again from the document's current date, the same way
        // GatherWeekly derived the range its lists were read for.
        const ReportRange range = WeeklyRange(doc.GetCurrentDate());
        input.weekFirst = range.first;
        input.weekLast = range.last;
        input.tasks = m_tasks;
        input.appts = m_appts;
        break;
    }
    case kReportMonth:
        input.month = doc.GetCurrentDate().GetMonth();
        input.year = doc.GetCurrentDate().GetYear();
        input.tasks = m_tasks;
        input.appts = m_appts;
        break;
    // The daily kinds, and any other kind, take the gathered task and appointment lists; the
    // factory ignores the fields its kind does not use.
    default:
        input.tasks = m_tasks;
        input.appts = m_appts;
        break;
    }
    // A cleared factory gives no report, the same as an unknown kind.
    m_report = m_factory ? m_factory(m_printer.get(), input) : nullptr;
    if (!m_report)
        return false;
    // The stored point size falls back to 10 when zero or negative. The face name is used as
    // stored, not resolved as it is for the font dialog.
    QFont font(QString::fromUtf8(m_faceName.c_str()));
    font.setPointSize(m_pointSize > 0 ? m_pointSize : 10);
    font.setWeight(QFont::Normal);
    m_report->SetFont(font);
    // Margins are passed in the thousandths of an inch the members hold, so the default 750 is
    // three quarters of an inch.
    m_report->SetMargins(m_marginLeft, m_marginTop, m_marginRight, m_marginBottom);
    return true;
}

bool CReportSession::IsValidPage(unsigned page) {
    // Pages count from 0, so with 3 pages only 0, 1 and 2 are valid; without a report none is.
    return m_report && page < static_cast<unsigned>(m_report->GetPageCount());
}

bool CReportSession::PrintPage(unsigned page, QPainter& dc) {
    if (!IsValidPage(page))
        return false;
    if (m_statusText)
        m_statusText(QStringLiteral("Page %1 of %2").arg(page + 1).arg(m_report->GetPageCount()));
    m_report->PrintPage(dc, static_cast<int>(page));
    return true;
}

bool CReportSession::PrintAll() {
    // An empty report starts no job. Otherwise pages 0 to count - 1 are sent (0 to 4 for 5 pages),
    // with this session as the page callback and a title built from the program's name.
    if (!m_report || m_report->GetPageCount() <= 0)
        return false;
    const unsigned last = static_cast<unsigned>(m_report->GetPageCount() - 1);
    return RunPrintJob(*m_printer, *this, 0, last,
                       QStringLiteral("%1 Document").arg(QStringLiteral("Pelmora")));
}

bool CReportSession::RunPageSetup(QWidget* owner) {
    const QPageLayout layout = m_printer->pageLayout();
    // The dialog is offered the printer's own papers, or the common ones, and opens on the current
    // paper, orientation and margins.
    CPageSetupDlg dialog(OfferedPapers(), layout.pageSize(), layout.orientation(),
                         {m_marginLeft, m_marginTop, m_marginRight, m_marginBottom}, owner);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The page goes on the printer first and is then recorded with m_pageChosen set. Every printer
    // opened afterwards is given this paper and orientation when it has the paper.
    PutPageOnPrinter(dialog.Paper(), dialog.Orientation());
    m_chosenPaper = dialog.Paper();
    m_chosenOrientation = dialog.Orientation();
    const CPageSetupDlg::Margins& margins = dialog.PageMargins();
    m_marginLeft = margins.left;
    m_marginTop = margins.top;
    m_marginRight = margins.right;
    m_marginBottom = margins.bottom;
    m_pageChosen = true;
    return true;
}

namespace {
// Qt's print dialog without the choices the print job does not follow: it prints every page of the
// report, in order, so the print range (shown whatever the options say), the page set and the
// reverse order are hidden each time the dialog shows.
class ReportPrintDialog : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;

    void setVisible(bool visible) override {
        // The base class shows the dialog first. The controls are then looked up by object name
        // each time and hidden; a name the dialog lacks is skipped.
        QPrintDialog::setVisible(visible);
        if (!visible)
            return;
        for (const char* name : {"gbPrintRange", "pageSetLabel", "pageSetCombo", "reverse"}) {
            if (QWidget* control = findChild<QWidget*>(QString::fromLatin1(name)))
                control->hide();
        }
    }
};
} // namespace

bool CReportSession::RunPrintDialog(QWidget* owner, bool* pageChanged) {
    QPrinter& printer = *m_printer;
    // Saved before the dialog exists, because the dialog changes the printer object directly.
    const PrinterState before = SavePrinterState();
    ReportPrintDialog dialog(&printer, owner);
    // Only the options the print job honours; setMinMax would turn the page range back on. Without
    // PrintShowPageSize Qt hides the printer's Properties, whose page settings would pass by Page
    // Setup and the preview.
    dialog.setOptions(QAbstractPrintDialog::PrintCollateCopies);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Reset before the Cancel path returns, so a cancelled dialog reports no change.
    if (pageChanged)
        *pageChanged = false;
    // The dialog opens each printer picked in it on the printer object, cancelled or not.
    if (!accepted) {
        RestorePrinterState(before);
        return false;
    }
    // It also puts the queue's default paper and margins on the printer whatever was chosen before;
    // the page stays the one Page Setup and the preview show, on another printer as far as that
    // printer has the paper.
    if (printer.printerName() == before.printerName)
        PutPageOnPrinter(before.layout.pageSize(), before.layout.orientation());
    else if (m_pageChosen)
        KeepPageOnNewPrinter(m_chosenPaper, m_chosenOrientation);
    else
        KeepPageOnNewPrinter(before.layout.pageSize(), before.layout.orientation());
    // Compared against the saved state. A different printer or resolution, a paper not equivalent
    // to the old one, or a new orientation means a report laid out before no longer matches the
    // page.
    if (pageChanged) {
        const QPageLayout now = printer.pageLayout();
        *pageChanged = printer.printerName() != before.printerName ||
                       printer.resolution() != before.resolution ||
                       !now.pageSize().isEquivalentTo(before.layout.pageSize()) ||
                       now.orientation() != before.layout.orientation();
    }
    return true;
}

QString CReportSession::PageChangeQuestion(const QPageLayout& before, bool inPreview) const {
    // Outside the preview with no Page Setup choice there is no page the user saw, so nothing is
    // asked.
    if (!inPreview && !m_pageChosen)
        return {};
    const QPageSize seenPaper = inPreview ? before.pageSize() : m_chosenPaper;
    const QPageLayout::Orientation seenOrientation = inPreview ? before.orientation() : m_chosenOrientation;
    const QPageLayout now = m_printer->pageLayout();
    // Papers are compared by isEquivalentTo, so the same size under another identifier asks
    // nothing.
    if (now.pageSize().isEquivalentTo(seenPaper) && now.orientation() == seenOrientation)
        return {};
    const QString printerName = m_printer->printerName();
    QString text;
    // The printer is named only when it lacks the seen paper. For example, a Legal choice on a
    // printer without Legal starts the text with that printer's name and the missing paper.
    if (!PrinterHasPaper(printerName, seenPaper))
        text = QStringLiteral("\"%1\" has no %2 paper. ").arg(printerName, seenPaper.name());
    const QString paper = now.pageSize().name();
    const QString orientation = now.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                            : QStringLiteral("portrait");
    const QString laidOut =
        inPreview ? QStringLiteral("The preview now shows the report laid out again on %1 paper, %2.")
                  : QStringLiteral("The report is laid out again on %1 paper, %2.");
    // The result is an optional first sentence, the laid-out sentence, a blank line and the
    // question. For example: The report is laid out again on A4 paper, portrait. followed by Print
    // it on A4 paper?
    return text + laidOut.arg(paper, orientation) + QStringLiteral("\n\nPrint it on %1 paper?").arg(paper);
}

QFont CReportSession::InitialReportFont() const {
    // The face name is cut to 31 characters and resolved through QFontInfo, so the dialog opens on
    // the family the system really uses for it.
    QFont face(QString::fromUtf8(m_faceName.c_str()).left(31));
    QFont initial(QFontInfo(face).family());
    initial.setPointSize(m_pointSize > 0 ? m_pointSize : 10);
    initial.setWeight(QFont::Normal);
    return initial;
}

void CReportSession::TakeReportFont(const QFont& chosen) {
    // Multiplying by 10, truncating and dividing by 10 in integers keeps whole points only: 10.5
    // becomes 105 and then 10; 11.9 becomes 119 and then 11.
    m_pointSize = static_cast<int>(chosen.pointSizeF() * 10.0) / 10;
    // The face changes only when the chosen family differs from the resolved initial one.
    // Accepting the dialog unchanged keeps the stored name even when the system resolves it to
    // another family.
    if (chosen.family() != InitialReportFont().family())
        m_faceName = chosen.family().toUtf8().constData();
}

bool CReportSession::RunFontDialog(QWidget* owner) {
    QFontDialog dialog(InitialReportFont(), owner);
    // The dialog lists only scalable fonts.
    dialog.setOption(QFontDialog::ScalableFonts);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    TakeReportFont(dialog.selectedFont());
    return true;
}
