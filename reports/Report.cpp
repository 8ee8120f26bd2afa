/*
 * Turns a printer's resolution and geometry into a report's layout: margins become a print
 * rectangle in page coordinates, the point size becomes a pixel height at the printer's
 * resolution, and the normal font's metrics give the line height and character width that the
 * columns, the size limit and pagination build on. Each setter remakes what depends on it and ends
 * in Paginate.
 */
#include "reports/Report.h"

#include <QFontMetrics>
#include <QPrinter>

#include <algorithm>
#include <cmath>

DeviceCaps ReadDeviceCaps(const QPrinter& printer) {
    DeviceCaps caps;
    caps.logPixelsX = printer.resolution();
    caps.logPixelsY = printer.resolution();
    const QRectF paper = printer.paperRect(QPrinter::DevicePixel);
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    caps.physicalWidth = paper.width();
    caps.physicalHeight = paper.height();
    // Subtracting this offset turns a margin measured from the paper's edge into page coordinates.
    caps.physicalOffsetX = page.left() - paper.left();
    caps.physicalOffsetY = page.top() - paper.top();
    return caps;
}

CReport::CReport(QPrinter* printer) : m_printer(printer) {
    // Only construction rounds the pixel height; later changes truncate it.
    MakeFonts(true);
}

CReport::~CReport() = default;

void CReport::MakeFonts(bool roundHeight) {
    const double logPixelsY = m_printer ? ReadDeviceCaps(*m_printer).logPixelsY : 96.0;
    const double exact = logPixelsY * m_pointSize / 72.0;
    // At 96 pixels per inch, 11 points are 14.67 pixels: 15 rounded, 14 truncated; the height is
    // never less than 1.
    int height = roundHeight ? static_cast<int>(std::lround(exact)) : static_cast<int>(exact);
    if (height < 1)
        height = 1;
    for (QFont* font : {&m_boldFont, &m_normalFont}) {
        *font = QFont(QString::fromUtf8(m_faceName.c_str()));
        font->setPixelSize(height);
        font->setItalic(false);
        font->setUnderline(false);
        font->setStrikeOut(false);
    }
    m_boldFont.setWeight(QFont::Bold);
    m_normalFont.setWeight(QFont::Normal);
    const QFontMetrics metrics =
        m_printer ? QFontMetrics(m_normalFont, m_printer) : QFontMetrics(m_normalFont);
    m_lineHeight = metrics.height() + metrics.leading();
    m_avgCharWidth = metrics.averageCharWidth();
}

void CReport::SetMargins(int left, int top, int right, int bottom) {
    m_leftMargin = left / 1000.0;
    m_topMargin = top / 1000.0;
    m_rightMargin = right / 1000.0;
    m_bottomMargin = bottom / 1000.0;
    const DeviceCaps caps = m_printer ? ReadDeviceCaps(*m_printer) : DeviceCaps{};
    const auto x = static_cast<float>(caps.logPixelsX);
    const auto y = static_cast<float>(caps.logPixelsY);
    const auto width = static_cast<float>(caps.physicalWidth);
    const auto height = static_cast<float>(caps.physicalHeight);
    const auto offsetX = static_cast<float>(caps.physicalOffsetX);
    const auto offsetY = static_cast<float>(caps.physicalOffsetY);
    // At 600 pixels per inch a 500 margin is 300 pixels; with a 100 pixel offset the left edge is
    // 200. With no printer every cap is 0.
    const int rectLeft = static_cast<int>(x * static_cast<float>(m_leftMargin) - offsetX);
    const int rectTop = static_cast<int>(y * static_cast<float>(m_topMargin) - offsetY);
    const int rectRight = static_cast<int>(width - x * static_cast<float>(m_rightMargin) - offsetX);
    const int rectBottom = static_cast<int>(height - y * static_cast<float>(m_bottomMargin) - offsetY);
    m_printRect = {rectLeft, rectTop, rectRight, rectBottom};
    // Clamping comes before the columns, since it can remake the fonts and so change the average
    // character width they use.
    KeepSizeInArea();
    m_column1 = rectLeft + m_avgCharWidth;
    m_column2 = m_column1 + (rectRight - rectLeft) / 2;
    Paginate();
}

void CReport::SetPointSize(int points) {
    m_pointSize = points;
    MakeFonts(false);
    Paginate();
}

void CReport::SetFont(const QFont& font) {
    m_faceName = font.family().toUtf8().constData();
    // A font given in pixels has point size -1, which keeps the current size.
    if (font.pointSize() > 0)
        m_pointSize = font.pointSize();
    MakeFonts(false);
    KeepSizeInArea();
    Paginate();
}

int CReport::LargestPointSize() const {
    const DeviceCaps caps = m_printer ? ReadDeviceCaps(*m_printer) : DeviceCaps{};
    if (caps.logPixelsX <= 0 || caps.logPixelsY <= 0 || m_printRect.Width() <= 0 || m_printRect.Height() <= 0)
        return 0;
    // Each side is compared in thousandths of an inch with the least area's: 7.5 by 10 inches
    // gives 2.73 and 2.86, and 12 times the smaller gives 32 points.
    const double across = m_printRect.Width() / caps.logPixelsX * 1000.0 / kLeastPrintWidth;
    const double down = m_printRect.Height() / caps.logPixelsY * 1000.0 / kLeastPrintHeight;
    return std::max(1, static_cast<int>(kLargestPointsInLeastArea * std::min(across, down)));
}

void CReport::KeepSizeInArea() {
    // A size the font dialog offers may be taller than the whole page or wider than a column: then
    // the title, the footer and a record could not share a page, and words would leave the frame.
    const int largest = LargestPointSize();
    // A limit of 0 leaves the size as it is.
    if (largest > 0 && m_pointSize > largest) {
        m_pointSize = largest;
        MakeFonts(false);
    }
}
