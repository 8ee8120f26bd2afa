#include "reports/AddressBookReport.h"

#include "reports/ReportDraw.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

using namespace report_draw;

namespace {
// The least lines a person takes: seven lines of the right column and the rule under them.
constexpr int kPersonLines = 8;
} // namespace

CAddressBookReport::CAddressBookReport(QPrinter* printer, std::vector<CPerson> persons)
    : CListReport(printer, QStringLiteral("ADDRESS BOOK"), true), m_persons(std::move(persons)) {}

std::vector<CAddressBookReport::PersonLine> CAddressBookReport::LeftLines(const CPerson& p) {
    std::vector<PersonLine> lines;
    lines.push_back(
        {p.m_FName.IsEmpty() ? Text(p.m_LName) : Text(p.m_FName) + ' ' + Text(p.m_LName), true, 0});
    lines.push_back({QStringLiteral("Company: %1").arg(Text(p.m_Company)), false, 0});
    lines.push_back({QStringLiteral("Position: %1").arg(Text(p.m_Position)), false, 0});
    lines.push_back({Text(p.m_Addr1), false, 0});
    if (!p.m_Addr2.IsEmpty())
        lines.push_back({Text(p.m_Addr2), false, 0});
    const QString cityState =
        p.m_City.IsEmpty() ? Text(p.m_State) : Text(p.m_City) + QStringLiteral(", ") + Text(p.m_State);
    lines.push_back({cityState + ' ' + Text(p.m_Zip), false, 0});
    return lines;
}

std::vector<CAddressBookReport::PersonLine> CAddressBookReport::RightLines(const CPerson& p) {
    const auto phone = [](const char* label, const QString& number) {
        const QString text = QString::fromLatin1(label) + number;
        return PersonLine{text, true, static_cast<qsizetype>(qstrlen(label))};
    };
    const QString work = p.m_WkExt.IsEmpty()
                             ? Text(p.m_WkPhone)
                             : QStringLiteral("%1 Ext. %2").arg(Text(p.m_WkPhone), Text(p.m_WkExt));
    return {
        phone("Home Phone: ", Text(p.m_HmPhone)),
        phone("Work Phone: ", work),
        phone("Fax: ", Text(p.m_WkFax)),
        {QStringLiteral("E-Mail: %1").arg(Text(p.m_Email)), false, 0},
        phone("Pager: ", Text(p.m_Pager)),
        phone("CelPhone: ", Text(p.m_CelPhone)),
        {QStringLiteral("Web Page: %1").arg(Text(p.m_WebPage)), false, 0},
    };
}

QString CAddressBookReport::Laid(const PersonLine& line, int width) const {
    // A phone line too long for its column keeps the number whole on the line under its label.
    if (line.label == 0 || QFontMetrics(m_normalFont, m_printer).horizontalAdvance(line.text) <= width)
        return line.text;
    return line.text.left(line.label).trimmed() + '\n' + line.text.mid(line.label);
}

int CAddressBookReport::LinesOf(const PersonLine& line, int width) const {
    if (!line.wraps)
        return 1;
    return std::max(1, static_cast<int>(WrapLines(m_printer, m_normalFont, width, Laid(line, width)).size()));
}

int CAddressBookReport::LinesOfPerson(const CPerson& p) const {
    int left = 0;
    for (const PersonLine& line : LeftLines(p))
        left += LinesOf(line, LeftWidth());
    int right = 0;
    for (const PersonLine& line : RightLines(p))
        right += LinesOf(line, RightWidth());
    return std::max(kPersonLines, std::max(left, right) + 1);
}

void CAddressBookReport::Paginate() {
    // On narrow paper the address book prints at 8 points as the daily reports do.
    ShrinkOnNarrowPaper();
    m_personLines.clear();
    for (const CPerson& p : m_persons)
        m_personLines.push_back(LinesOfPerson(p));
    m_pages = PaginateLines(m_personLines, m_lineHeight, m_printRect.top, m_printRect.bottom);
    // An empty address book still prints its title page.
    m_pageCount = m_pages.empty() ? 1 : static_cast<int>(m_pages.size());
}

QString CAddressBookReport::FooterText(int page) const {
    return QStringLiteral("Page %1 of %2").arg(page + 1).arg(m_pageCount);
}

void CAddressBookReport::DrawRecords(int page) {
    if (page < 0 || page >= static_cast<int>(m_pages.size()))
        return;
    for (int index : m_pages[static_cast<size_t>(page)]) {
        const auto i = static_cast<size_t>(index);
        DrawPerson(m_persons[i], m_personLines[i]);
        m_y += m_personLines[i] * m_lineHeight;
    }
}

void CAddressBookReport::DrawColumn(const std::vector<PersonLine>& lines, int x, int width, int bottom) {
    int y = m_y;
    int left = 0;
    for (const PersonLine& line : lines)
        left += LinesOf(line, width);
    for (size_t i = 0; i < lines.size(); ++i) {
        const PersonLine& line = lines[i];
        const int count = LinesOf(line, width);
        // A column taller than the page's room goes on down to the footer's line: from the line
        // that would leave no room for the next, the rest of the column shares what is left and
        // its last drawn line ends in an ellipsis.
        if (y + left * m_lineHeight > bottom && y + (count + 1) * m_lineHeight > bottom) {
            QStringList rest;
            for (size_t j = i; j < lines.size(); ++j)
                rest << Laid(lines[j], width);
            DrawWrapped(*m_dc, QRect(x, y, width, bottom - y), rest.join(QChar('\n')), true);
            return;
        }
        left -= count;
        // The name and the phone numbers go on over further lines of their column; the other texts
        // end in an ellipsis before the other column or the frame.
        if (line.wraps)
            DrawWrapped(*m_dc, QRect(x, y, width, count * m_lineHeight), Laid(line, width), true);
        else
            TextOutFitted(*m_dc, x, y, x + width, line.text);
        y += count * m_lineHeight;
    }
}

void CAddressBookReport::DrawPerson(const CPerson& p, int lines) {
    // A person taller than a page has it alone and ends above the footer, without its rule.
    const int footer = m_printRect.bottom - m_lineHeight;
    DrawColumn(LeftLines(p), m_column1, LeftWidth(), footer);
    DrawColumn(RightLines(p), m_column2, RightWidth(), footer);
    const int rule = m_y + (lines - 1) * m_lineHeight;
    if (rule < footer)
        Line(*m_dc, m_column1, rule, m_printRect.right, rule);
}
