#pragma once

#include "data/Records.h"
#include "reports/ListReport.h"

#include <vector>

// "ADDRESS BOOK": a person a block of at least eight lines, name and address on the left, phones
// and addresses of the net on the right, a rule under each. The name and the phone numbers wrap
// onto further lines of their column where it is too narrow for them, and the block grows.
class CAddressBookReport : public CListReport {
public:
    CAddressBookReport(QPrinter* printer, std::vector<CPerson> persons);
    void Paginate() override;
    const std::vector<std::vector<int>>& Pages() const { return m_pages; }
    // The lines each person's block takes, its rule included.
    const std::vector<int>& PersonLines() const { return m_personLines; }

protected:
    QString FooterText(int page) const override;
    void DrawRecords(int page) override;

private:
    struct PersonLine {
        QString text;
        bool wraps;
        // The length of the label before a phone number, 0 for a line without one.
        qsizetype label;
    };
    static std::vector<PersonLine> LeftLines(const CPerson& person);
    static std::vector<PersonLine> RightLines(const CPerson& person);
    int LeftWidth() const { return m_column2 - m_avgCharWidth - m_column1; }
    int RightWidth() const { return m_printRect.right - m_avgCharWidth - m_column2; }
    // The line's text as it is wrapped in a column of the width.
    QString Laid(const PersonLine& line, int width) const;
    int LinesOf(const PersonLine& line, int width) const;
    int LinesOfPerson(const CPerson& person) const;
    // The column's lines from the current y, none below `bottom`.
    void DrawColumn(const std::vector<PersonLine>& lines, int x, int width, int bottom);
    void DrawPerson(const CPerson& person, int lines);

    std::vector<CPerson> m_persons;
    std::vector<int> m_personLines;
    std::vector<std::vector<int>> m_pages;
};
