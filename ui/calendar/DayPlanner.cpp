/*
 * Implements a day planner widget as two parts: the control paints the day header itself, and a
 * CDayPlannerPane scroll area beneath it paints the hour ruler, the hour grid and the item blocks
 * in content coordinates, handing mouse presses and tooltip requests back to the control. Changes
 * to items, time scale, fonts or range set m_layoutDirty. EnsurePlaced redoes the lane layout only
 * when that flag is set, but rebuilds cells and block positions for the current width on every
 * call. It runs before each paint, hit test, key step and tooltip. A busy day can grow the hour
 * rows through SetHourHeight, which keeps the time at the top of the view in place. Notify reaches
 * both the owner interface and the plannerNotified signal.
 */
#include "ui/calendar/DayPlanner.h"

#include "platform/core/DateFormat.h"
#include "platform/qt/ChromeColors.h"
#include "platform/qt/Controls.h"

#include <algorithm>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QToolTip>

namespace {

// Takes only the red, green and blue parts, so the resulting QColor is always fully opaque.
QColor ToQColor(COLORREF color) {
    return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}
COLORREF ToColorRef(const QColor& color) {
    return MakeColorRef(color.red(), color.green(), color.blue());
}
// Lightening goes through the COLORREF helper, so the colour is converted there and back and any
// alpha it had is lost.
QColor Lightened(const QColor& color, int percent) {
    return ToQColor(LightenColor(ToColorRef(color), percent));
}
// Built from the origin and PlannerRect's own Width and Height, so the QRect follows whatever size
// rule PlannerRect uses.
QRect ToQRect(const PlannerRect& rect) {
    return QRect(rect.left, rect.top, rect.Width(), rect.Height());
}
// A text colour that reads on the fill it is drawn on.
QColor ReadableColour(const QColor& fill, const QColor& preferred, double least = 4.5) {
    // The least value is handed to ReadableOn as the threshold the text must meet; callers lower
    // it to 3.0 for blocks and grid marks and 2.0 for header captions.
    return QColor(ReadableOn(fill.rgb(), preferred.rgb(), least));
}
QString ToQString(const CString& text) {
    // The stored length is passed along, so the conversion does not stop at the first zero byte.
    return QString::fromUtf8(text.c_str(), text.GetLength());
}

// Caption colour for Saturday and Sunday under kPlannerRedWeekends; ReadableColour can still
// replace it on a fill it does not read on.
const QColor kWeekendHeaderText(200, 40, 40);

// A block's text keeps this far from its left and right edges; further when the icon is drawn.
constexpr int kTextInset = 6;
// PaintBlock draws the icon one pixel in from the block's top left corner, and the text then
// starts this far from the left edge.
constexpr int kIconTextInset = 18;

// Where word-wrapped text breaks in lines of the given width: each line's start and length.
std::vector<std::pair<int, int>> WrapLines(const QFont& font, int width, const QString& text) {
    // The text is only laid out and never drawn here, to learn where its lines break;
    // WrapAtWordBoundaryOrAnywhere splits a word too long for the width rather than letting it run
    // past the edge.
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    std::vector<std::pair<int, int>> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A width of zero or less, as a very narrow block gives, is raised to 1 pixel, so every
        // line still gets a positive width.
        line.setLineWidth(std::max(width, 1));
        // Each pair is a character offset and a count into the text, the form QString::mid takes.
        lines.emplace_back(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// Word-wrapped text, only in lines that fit the rectangle whole: when the text needs more lines, the
// last one that fits ends in an ellipsis instead of showing the top half of the next.
void DrawWholeLines(QPainter& painter, const QRect& rect, const QString& text) {
    const QFontMetrics metrics = painter.fontMetrics();
    const auto lines = WrapLines(painter.font(), rect.width(), text);
    const int count = static_cast<int>(lines.size());
    // The number of whole lines the height holds, never below 1: a 40-pixel rectangle with
    // 15-pixel line spacing gets 2 lines even when the text wraps to 5.
    const int fitting = std::max(1, rect.height() / metrics.lineSpacing());
    int y = rect.top();
    for (int i = 0; i < count && i < fitting; ++i) {
        // Only the last line that fits is cut, and only when more lines follow: with 5 wrapped
        // lines and 2 fitting, the line at index 1 is cut.
        const bool cut = i == fitting - 1 && i + 1 < count;
        // A cut line takes all the rest of the text from its start; simplified() folds newlines
        // and runs of spaces so elidedText fills that one line and ends it in an ellipsis.
        QString part = cut ? text.mid(lines[i].first) : text.mid(lines[i].first, lines[i].second);
        if (cut)
            part = metrics.elidedText(part.simplified(), Qt::ElideRight, rect.width());
        // Each line gets its own one-line rectangle, moved down by lineSpacing each time;
        // trimmed() drops the spaces left at wrap points.
        painter.drawText(QRect(rect.left(), y, rect.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, part.trimmed());
        y += metrics.lineSpacing();
    }
}

// The wider inset needs both an item that asks for an icon and a pixmap set through SetImageList;
// PaintBlock compares the result with kIconTextInset to decide whether to draw the icon.
int BlockTextInset(const DayPlannerItem& item, const QPixmap& icon) {
    return item.icon && !icon.isNull() ? kIconTextInset : kTextInset;
}

bool IsWeekend(const SYSTEMTIME& day) {
    const SYSTEMTIME normalised = PlannerDayStart(day);
    // Day of week is read after PlannerDayStart; as in SYSTEMTIME, 0 is Sunday and 6 is Saturday.
    return normalised.wDayOfWeek == 0 || normalised.wDayOfWeek == 6;
}

// The virtual key of a Qt key, 0 for keys the planner does not hand on.
int VirtualKeyOf(const QKeyEvent& event) {
    const int key = event.key();
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Tab and Backtab both give the tab key; keyPressEvent passes the direction separately as
        // the shift flag.
        return VK_TAB;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Backspace:
        return 0x08;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return 0x0D;
    case Qt::Key_Escape:
        return 0x1B;
    case Qt::Key_Space:
        return 0x20;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return 0x2E;
    default:
        break;
    }
    // Digits and letters keep their Qt key value unchanged.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return key;
    // F1 to F24 map onto 24 consecutive codes starting at 0x70, so F3 gives 0x72.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 0x70 + (key - Qt::Key_F1);
    // A result of 0 makes keyPressEvent pass the event on to QWidget instead of HandleKey.
    return 0;
}

} // namespace

// The scrolling pane under the header: paints in content coordinates and turns mouse events into
// content points for the control.
class CDayPlannerPane : public QAbstractScrollArea {
public:
    // The pane and its scroll bar never take focus, so keys always reach the control. The vertical
    // bar is always on, so DrawingWidth can always subtract its width. The viewport is marked
    // opaque because PaintPane fills the whole content before drawing.
    explicit CDayPlannerPane(CDayPlannerCtrl* planner) : QAbstractScrollArea(planner), m_planner(planner) {
        setObjectName(QStringLiteral("WTL_DayPlannerPane"));
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFocusPolicy(Qt::NoFocus);
        viewport()->setFocusPolicy(Qt::NoFocus);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        viewport()->setMouseTracking(true);
        verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    }

    // The vertical scroll value in pixels, which is also the content y shown at the top of the
    // viewport.
    int Offset() const { return verticalScrollBar()->value(); }
    // Only y is shifted, because the pane never scrolls sideways.
    QPoint ToContent(const QPoint& point) const { return point + QPoint(0, Offset()); }

protected:
    // The tip text is computed again for each event from the point, so moving between blocks
    // changes it; an empty text hides any tip already shown. Returning true keeps the base class
    // from handling the event as well.
    bool viewportEvent(QEvent* event) override {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            const QString tip = m_planner->TipTextAt(help->pos());
            if (tip.isEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), tip, viewport());
            return true;
        }
        return QAbstractScrollArea::viewportEvent(event);
    }

    void paintEvent(QPaintEvent* event) override {
        QPainter painter(viewport());
        painter.setClipRect(event->rect());
        // Translating by the negative offset lets PaintPane draw in content coordinates: at offset
        // 120, a block at content y 150 appears at viewport y 30.
        painter.translate(0, -Offset());
        m_planner->PaintPane(painter);
    }

    // Instead of shifting pixels, the whole viewport is repainted, since painting always works
    // from content coordinates; the tip is hidden because the point under it now shows other
    // content.
    void scrollContentsBy(int, int) override {
        QToolTip::hideText();
        viewport()->update();
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Only the left button reaches the control; right and middle presses are ignored.
        if (event->button() == Qt::LeftButton)
            m_planner->PressAt(ToContent(event->position().toPoint()));
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        // The left button state is passed along because a drag only proceeds while that button is
        // held.
        m_planner->MoveAt(ToContent(event->position().toPoint()), event->buttons() & Qt::LeftButton);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            m_planner->ReleaseAt(ToContent(event->position().toPoint()));
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        // No point is passed: the first press of the double click already went through PressAt and
        // selected the block under it.
        if (event->button() == Qt::LeftButton)
            m_planner->DoubleClickAt();
    }

private:
    CDayPlannerCtrl* m_planner;
};

CDayPlannerCtrl::CDayPlannerCtrl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The date and range exist before the pane does. ApplySize needs m_pane, so it must come after
    // the pane is created. The range notification sent here finds no owner yet, so only the signal
    // fires.
    m_date = GetLocalTime();
    RecomputeRange();
    m_pane = new CDayPlannerPane(this);
    ApplySettings();
    ApplySize();
}

CDayPlannerCtrl::~CDayPlannerCtrl() = default;

void CDayPlannerCtrl::Notify(int code) {
    // The owner's callback runs first and then the signal, both with the same code.
    if (m_owner)
        m_owner->OnPlannerNotify(*this, ControlIdOf(this), code);
    emit plannerNotified(code);
}

void CDayPlannerCtrl::Invalidate() {
    // The header and the pane's viewport are separate widgets, so each is repainted.
    update();
    m_pane->viewport()->update();
}

uint32_t CDayPlannerCtrl::SetOption(uint32_t style) {
    const uint32_t previous = m_style;
    m_style = style;
    ApplySettings();
    ApplySize();
    Invalidate();
    return previous;
}

int CDayPlannerCtrl::SetTimeScale(int minutes) {
    // Only the low 16 bits are read, so 0x1000F is taken as 15.
    const int scale = minutes & 0xFFFF;
    // A rejected scale leaves the current scale and layout as they were.
    if (scale != 10 && scale != 15 && scale != 20 && scale != 30)
        return 0;
    m_scale = scale;
    ApplySettings();
    ApplySize();
    m_layoutDirty = true;
    Invalidate();
    return 1;
}

QPixmap CDayPlannerCtrl::SetImageList(const QPixmap& icon) {
    QPixmap previous = m_icon;
    // An empty pixmap set here makes BlockTextInset fall back to the plain inset, so no icon is
    // drawn.
    m_icon = icon;
    Invalidate();
    return previous;
}

int CDayPlannerCtrl::SetDate(const SYSTEMTIME& date) {
    // A date that is no real date (month 13, 31 April) would leave nothing to show: it is refused.
    if (PlannerSameTime(date, m_date) || !PlannerAddTime(date, 0, 0))
        return 0;
    m_date = date;
    // The range moves only when the new date falls outside it, so stepping within the shown days
    // keeps the layout. In that case kPlannerRangeChanged is sent before kPlannerDateChanged.
    if (OutsidePlannerRange(m_range, m_date))
        RecomputeRange();
    Notify(kPlannerDateChanged);
    Invalidate();
    return 1;
}

void CDayPlannerCtrl::RecomputeRange() {
    // Blocks are placed relative to the range's start, so a new range invalidates the lane layout.
    m_range = ComputePlannerRange(m_date, m_days);
    m_layoutDirty = true;
    Notify(kPlannerRangeChanged);
}

int CDayPlannerCtrl::AddItem(const DayPlannerItem& item) {
    try {
        // An allocation failure leaves the item list unchanged and is reported as 0 rather than
        // thrown.
        m_items.push_back(item);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    m_layoutDirty = true;
    Invalidate();
    return 1;
}

int CDayPlannerCtrl::RemoveAllItems() {
    m_items.clear();
    m_blocks.clear();
    m_cells.clear();
    m_layoutDirty = true;
    // The selection and the pressed item are both indexes into m_items, so they are reset together
    // with the list.
    m_selected = -1;
    m_pressedItem = -1;
    m_dragging = false;
    Invalidate();
    return 1;
}

int CDayPlannerCtrl::GetItem(int index, DayPlannerItem* out) const {
    if (index < 0 || index >= GetItemCount() || !out)
        return 0;
    *out = m_items[static_cast<size_t>(index)];
    return 1;
}

const std::vector<DayPlannerBlock>& CDayPlannerCtrl::GetBlocks() {
    // The returned reference is the member itself, and its contents are replaced at the next
    // layout.
    EnsurePlaced();
    return m_blocks;
}

const std::vector<DayPlannerCell>& CDayPlannerCtrl::GetCells() {
    EnsurePlaced();
    return m_cells;
}

QWidget* CDayPlannerCtrl::PaneViewport() const {
    return m_pane->viewport();
}

int CDayPlannerCtrl::ScrollOffset() const {
    return m_pane->Offset();
}

void CDayPlannerCtrl::ApplySettings() {
    const QFont windowFont = font();
    // Only the family and pixel size are changed, so the other attributes of the widget font carry
    // over to the ruler fonts.
    m_hourFont = windowFont;
    m_hourFont.setFamily(QStringLiteral("Tahoma"));
    m_hourFont.setPixelSize(23);
    m_minuteFont = windowFont;
    m_minuteFont.setFamily(QStringLiteral("Arial"));
    m_minuteFont.setPixelSize(11);

    const QFontMetrics windowMetrics(windowFont);
    const QFontMetrics hourMetrics(m_hourFont);
    const QFontMetrics minuteMetrics(m_minuteFont);
    PlannerFontSizes sizes;
    sizes.windowFontHeight = windowMetrics.height();
    sizes.hourFontHeight = hourMetrics.height();
    sizes.minuteFontHeight = minuteMetrics.height();
    // The width of "99" in each font sizes the ruler's two-digit hour and minute labels.
    sizes.hourDigitsWidth = hourMetrics.horizontalAdvance(QStringLiteral("99"));
    sizes.minuteDigitsWidth = minuteMetrics.horizontalAdvance(QStringLiteral("99"));
    m_metrics = ComputePlannerMetrics(sizes, m_scale);
    // The height before any growth is kept so LayoutPlannerDay always starts from it, and rows can
    // shrink again once a busy day is left.
    m_baseHourHeight = m_metrics.hourHeight;
    // The rows may have to grow again for the new fonts and scale.
    m_layoutDirty = true;
    // Minute labels are stacked at the minute font height plus 2 pixels; PaintRuler uses this as
    // the least spacing between them.
    m_minuteLineHeight = sizes.minuteFontHeight + 2;

    const QPalette& colours = palette();
    // Every fill is derived from the palette, so a palette change followed by ApplySettings
    // recolours the planner.
    m_freeHourColor = Lightened(colours.color(QPalette::Dark), 15);
    m_rulerColor = colours.color(QPalette::ToolTipBase);
    m_workHourColor = Lightened(colours.color(QPalette::ToolTipBase), 25);
    m_gridColor = Lightened(colours.color(QPalette::Shadow), 15);
    m_rulerTextColor = ReadableColour(m_rulerColor, colours.color(QPalette::ButtonText));
}

int CDayPlannerCtrl::ScrollBarWidth() const {
    // The size hint is used, so the width is known even before the pane has been laid out.
    return m_pane->verticalScrollBar()->sizeHint().width();
}

int CDayPlannerCtrl::DrawingWidth() const {
    return std::max(m_pane->width() - ScrollBarWidth(), 0);
}

void CDayPlannerCtrl::ApplySize() {
    // While the widget is minimised its size means nothing, so the geometry and scroll range are
    // left alone.
    if (isMinimized())
        return;
    // The pane starts under the header, or at the very top under kPlannerNoHeader.
    const int top = (m_style & kPlannerNoHeader) ? 0 : m_metrics.headerHeight;
    const QRect paneRect(0, top, width(), std::max(height() - top, 0));
    const int clientHeight = paneRect.height();
    QScrollBar* bar = m_pane->verticalScrollBar();
    // The scroll range is content height minus visible height, 0 when the whole day fits; the page
    // step is kept at least 1.
    bar->setRange(0, std::max(ContentHeight() - clientHeight, 0));
    bar->setPageStep(std::max(clientHeight, 1));
    bar->setSingleStep(m_metrics.hourHeight);
    // Each resize scrolls back to the date's hour, placed where PlannerScrollOffsetForHour puts
    // it.
    bar->setValue(
        PlannerScrollOffsetForHour(m_date.wHour, m_metrics.hourHeight, ContentHeight(), clientHeight));
    m_pane->setGeometry(paneRect);
}

void CDayPlannerCtrl::SetHourHeight(int hourHeight) {
    if (hourHeight == m_metrics.hourHeight)
        return;
    // The time at the top of the view stays there.
    QScrollBar* bar = m_pane->verticalScrollBar();
    // The time at the top of the view in minutes since midnight: at offset 300 with 50-pixel hours
    // this is 360, and with 75-pixel hours the new offset becomes 360 × 75 / 60 = 450. The max
    // guards against dividing by a zero height.
    const double topMinute = bar->value() * 60.0 / std::max(m_metrics.hourHeight, 1);
    m_metrics.hourHeight = hourHeight;
    const int clientHeight = m_pane->height();
    // The range is set before the value, so the old, smaller range cannot clamp the new offset.
    bar->setRange(0, std::max(ContentHeight() - clientHeight, 0));
    bar->setSingleStep(hourHeight);
    // Adding 0.5 rounds the non-negative offset to the nearest pixel.
    bar->setValue(static_cast<int>(topMinute * hourHeight / 60.0 + 0.5));
}

void CDayPlannerCtrl::EnsurePlaced() {
    if (m_layoutDirty) {
        // The flag is cleared first; the tooltip is hidden because the block it describes may
        // move.
        m_layoutDirty = false;
        QToolTip::hideText();
        PlannerDayLayout day = LayoutPlannerDay(m_items, m_range.start, m_days, m_style, m_scale,
                                                m_baseHourHeight, BlockLineHeight());
        m_blocks = std::move(day.blocks);
        // The layout may have grown the rows for a crowded day; SetHourHeight adjusts the scroll
        // bar to match.
        SetHourHeight(day.hourHeight);
    }
    // Cells and positions are rebuilt on every call, dirty or not, because the pane's width may
    // have changed since the last layout.
    const int rulerWidth = (m_style & kPlannerNoRuler) ? 0 : m_metrics.rulerWidth;
    const PlannerColumns columns = ComputePlannerColumns(DrawingWidth(), rulerWidth, m_days);
    m_cells = BuildPlannerCells(m_range.start, m_days, columns, m_metrics.hourHeight);
    // ContentHeight here already reflects any hour height the layout just set.
    PlacePlannerBlocks(m_blocks, m_range.start, m_days, columns, ContentHeight());
    // A selected item the new size or font leaves undrawn is no longer selected: commands and keys
    // act only on what the user sees.
    if (m_selected >= 0 &&
        std::none_of(m_blocks.begin(), m_blocks.end(), [this](const DayPlannerBlock& block) {
            return block.item == m_selected && PlannerBlockDrawn(block);
        })) {
        m_selected = -1;
        Notify(kPlannerSelectionChanged);
    }
}

bool CDayPlannerCtrl::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Tab and Backtab come here too: the owner may want them, and the planner moves the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        // Handled directly and reported as consumed, so QWidget does not also move the focus for
        // this key.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    case QEvent::FontChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::ApplicationFontChange:
    case QEvent::ApplicationPaletteChange:
        // A font, palette or style change redoes fonts, colours, metrics and pane geometry; the
        // base class still receives the event afterwards.
        ApplySettings();
        ApplySize();
        m_layoutDirty = true;
        Invalidate();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void CDayPlannerCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // After the base class handles the resize, the pane is refitted and the scroll range redone
    // for the new height.
    ApplySize();
}

void CDayPlannerCtrl::keyPressEvent(QKeyEvent* event) {
    const int virtualKey = VirtualKeyOf(*event);
    if (virtualKey == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Backtab counts as shifted whether or not Shift is reported; Shift with any other key is
    // passed along as well.
    HandleKey(virtualKey, event->key() == Qt::Key_Backtab || (event->modifiers() & Qt::ShiftModifier));
}

void CDayPlannerCtrl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    // The owner hears of the focus only after QWidget has handled it.
    if (m_owner)
        m_owner->OnPlannerSetFocus(*this);
}

void CDayPlannerCtrl::HandleKey(int virtualKey, bool shift) {
    // Handling order: the owner first under kPlannerKeysToOwner, where a nonzero answer ends
    // everything; then kPlannerFixedDate stops all further handling, Tab included; then Tab moves
    // the focus.
    if ((m_style & kPlannerKeysToOwner) && m_owner && m_owner->OnPlannerKeyToItem(*this, virtualKey) != 0)
        return;
    if (m_style & kPlannerFixedDate)
        return;
    if (virtualKey == VK_TAB) {
        focusNextPrevChild(!shift);
        return;
    }
    // The keyboard's way of choosing an appointment: the arrows walk the day's drawn items in start
    // order and select each, just as a press on its block does.
    EnsurePlaced();
    // PlannerStepAfterKey gives the date and selection a key leads to, or nothing for a key that
    // moves nothing.
    if (const auto step = PlannerStepAfterKey(m_items, m_blocks, m_date, m_selected, virtualKey)) {
        // Compared before SetDate replaces m_date.
        const bool otherDay = !PlannerSameDay(step->date, m_date);
        SetDate(step->date);
        int selected = step->selected;
        if (otherDay) {
            // A day moved to is laid out before one of its blocks is chosen.
            EnsurePlaced();
            // On a new day, the step's own selection is replaced by the first drawn item in the
            // new date's hour.
            selected = PlannerFirstDrawnInHour(m_items, m_blocks, m_date);
        }
        SelectItem(selected);
    }
    if (m_style & kPlannerArrowsNeverScroll)
        return;
    // Placed again because SetDate may have moved the range and marked the layout dirty.
    EnsurePlaced();
    const int clientHeight = m_pane->height();
    QScrollBar* bar = m_pane->verticalScrollBar();
    // When the date's hour row is out of view, Up and Down scroll one hour's height in their own
    // direction.
    if (!PlannerHourRowVisible(m_date.wHour, m_metrics.hourHeight, ScrollOffset(), clientHeight)) {
        if (virtualKey == VK_DOWN)
            bar->setValue(bar->value() + bar->singleStep());
        else if (virtualKey == VK_UP)
            bar->setValue(bar->value() - bar->singleStep());
    }
    // The block the keys chose is brought into view.
    for (const DayPlannerBlock& block : m_blocks) {
        // The selected block's drawn rectangle is used, including any growth. The bottom is
        // checked first and the top second, so a block taller than the view shows its top: with a
        // 200-pixel view and a block from 500 to 799, the offset goes to 600 and then back to 500.
        if (block.item != m_selected || block.rect.IsEmpty())
            continue;
        const PlannerRect drawn = DrawnBlockRect(block);
        if (drawn.bottom + 1 > bar->value() + clientHeight)
            bar->setValue(drawn.bottom + 1 - clientHeight);
        if (drawn.top < bar->value())
            bar->setValue(drawn.top);
        break;
    }
}

void CDayPlannerCtrl::PressAt(const QPoint& content) {
    if (!isEnabled())
        return;
    // Focus is taken before anything else, so keys act on what the click chose.
    setFocus(Qt::MouseFocusReason);
    EnsurePlaced();
    // Unless the date is fixed, the cell under the press sets the date, hour included; SetDate may
    // move the range and notify.
    if (!(m_style & kPlannerFixedDate))
        if (const auto cell = HitTestPlannerCells(m_cells, content.x(), content.y()))
            SetDate(cell->time);
    // Cleared before the hit test, so a press on empty space arms no drag; under kPlannerNoDrag
    // the block is selected but not armed.
    m_pressedItem = -1;
    const auto block = HitTestPlannerBlocks(m_blocks, m_items, content.x(), content.y());
    if (block && !(m_style & kPlannerNoDrag)) {
        m_pressedItem = block->index;
        m_pressPoint = content;
        // The drag frame starts as the block's own rectangle until the first drop slot replaces
        // it.
        m_dragRect = block->rect;
    }
    SelectItem(block ? block->index : -1);
}

void CDayPlannerCtrl::SelectItem(int index) {
    // The repaint happens even when the selection is unchanged; only a real change notifies.
    const int previous = m_selected;
    m_selected = index;
    if (m_selected != previous)
        Notify(kPlannerSelectionChanged);
    Invalidate();
}

int CDayPlannerCtrl::BlockLineHeight() const {
    // One line of the window font inside the block's frame and a pixel of room above and below.
    return QFontMetrics(font()).height() + 4;
}

void CDayPlannerCtrl::MoveAt(const QPoint& content, bool leftButtonDown) {
    // Moves count only after a press armed a block, and only while the left button stays down.
    if (m_pressedItem < 0 || !leftButtonDown)
        return;
    if (!m_dragging) {
        // The drag begins only once the pointer has gone the platform's start distance (Manhattan
        // length) from the press, so a slightly shaky click only selects.
        if ((content - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        m_dragging = true;
        Invalidate();
    }
    // The drop slot comes from the cells, snapped to m_scale; outside every cell the last frame
    // stays where it was.
    const auto drop = PlannerDropAt(m_cells, content.x(), content.y(), m_scale);
    if (!drop)
        return;
    // Repainted only when the snapped slot changes, not on every pixel of movement.
    if (!m_drop || !(drop->rect == m_drop->rect)) {
        m_drop = drop;
        m_dragRect = drop->rect;
        Invalidate();
    }
}

void CDayPlannerCtrl::ReleaseAt(const QPoint& content) {
    // The press index is checked against the item count before it is written through.
    if (m_dragging && m_pressedItem >= 0 && m_pressedItem < GetItemCount()) {
        if (const auto drop = PlannerDropAt(m_cells, content.x(), content.y(), m_scale)) {
            // Only the start time changes; a release outside every cell leaves the item where it
            // was.
            m_items[static_cast<size_t>(m_pressedItem)].start = drop->time;
            m_layoutDirty = true;
            Notify(kPlannerItemDropped);
        }
    }
    // Drag state is reset after every release, and kPlannerMouseReleased follows any
    // kPlannerItemDropped.
    m_dragging = false;
    m_pressedItem = -1;
    m_drop.reset();
    Invalidate();
    Notify(kPlannerMouseReleased);
}

void CDayPlannerCtrl::DoubleClickAt() {
    Notify(kPlannerDoubleClicked);
}

std::vector<int> CDayPlannerCtrl::HiddenItemsInHour(int hour) const {
    SYSTEMTIME time = m_range.start;
    // The hour replaces that of the range's first day; the date and minutes stay those of the
    // range start.
    time.wHour = static_cast<uint16_t>(hour);
    return PlannerHiddenItemsInHour(m_items, m_blocks, time);
}

QString CDayPlannerCtrl::TipTextAt(const QPoint& viewportPoint) {
    EnsurePlaced();
    const QPoint content = m_pane->ToContent(viewportPoint);
    // Over the ruler's mark of an hour with items left undrawn, the tip names them.
    if (!(m_style & kPlannerNoRuler) && content.x() < m_metrics.rulerWidth && m_metrics.hourHeight > 0) {
        // The hour comes from content y and is clamped to 0–23: with 60-pixel hours, y 130 gives
        // hour 2.
        const std::vector<int> hidden =
            HiddenItemsInHour(std::clamp(content.y() / m_metrics.hourHeight, 0, 23));
        if (hidden.empty())
            return {};
        // A heading line, then one line per hidden item giving its start time without seconds and
        // its text.
        QStringList lines{QStringLiteral("Not drawn for want of room:")};
        for (const int index : hidden) {
            const DayPlannerItem& item = m_items[static_cast<size_t>(index)];
            lines << ToQString(FormatTimePicture(item.start, nullptr, TIME_NOSECONDS)) + QLatin1Char(' ') +
                         ToQString(item.text);
        }
        return lines.join(QLatin1Char('\n'));
    }
    const auto block = HitTestPlannerBlocks(m_blocks, m_items, content.x(), content.y());
    if (!block)
        return {};
    QString tip = ToQString(PlannerTipText(m_items[static_cast<size_t>(block->index)]));
    // CRLF pairs from PlannerTipText become plain newlines for the Qt tooltip.
    tip.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return tip;
}

void CDayPlannerCtrl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    // With no header the pane covers the whole widget, so only a plain fill is painted behind it.
    if (m_style & kPlannerNoHeader) {
        painter.fillRect(rect(), colours.color(QPalette::Base));
        return;
    }
    const int headerHeight = m_metrics.headerHeight;
    const int scrollBarWidth = ScrollBarWidth();
    const int clientWidth = width();
    // The strip above the scroll bar is filled too, so the header spans the full width.
    painter.fillRect(QRect(clientWidth - scrollBarWidth, 0, scrollBarWidth, headerHeight),
                     colours.color(QPalette::Button));
    const int width = std::max(clientWidth - scrollBarWidth, 0);
    painter.setFont(font());

    int rulerWidth = 0;
    if (!(m_style & kPlannerNoRuler)) {
        rulerWidth = m_metrics.rulerWidth;
        const QRect box(0, 0, rulerWidth, headerHeight);
        // Light lines on the top and left and dark ones on the bottom and right give the ruler's
        // corner box a raised look.
        painter.fillRect(box, colours.color(QPalette::Button));
        painter.setPen(colours.color(QPalette::Light));
        painter.drawLine(box.topLeft(), box.topRight());
        painter.drawLine(box.topLeft(), box.bottomLeft());
        painter.setPen(colours.color(QPalette::Dark));
        painter.drawLine(box.bottomLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomRight());
    }

    // The same column widths as the pane's cells, so each caption sits over its own day.
    const PlannerColumns columns = ComputePlannerColumns(width, rulerWidth, m_days);
    for (int day = 0; day < m_days; ++day) {
        const auto date = PlannerAddTime(m_range.start, day, 0);
        // A day PlannerAddTime cannot produce is skipped and leaves its column unpainted.
        if (!date)
            continue;
        const bool current = PlannerSameDay(*date, m_date);
        const QRect dayRect(columns.DayLeft(day), 0, columns.WidthOf(day, m_days), headerHeight);
        // The current day is filled with Highlight unless kPlannerNoTodayFill is set; its text
        // takes HighlightedText either way, which overrides weekend red.
        const bool highlighted = current && !(m_style & kPlannerNoTodayFill);
        painter.fillRect(dayRect, colours.color(highlighted ? QPalette::Highlight : QPalette::Dark));
        QColor textColour = colours.color(QPalette::Button);
        if ((m_style & kPlannerRedWeekends) && IsWeekend(*date))
            textColour = kWeekendHeaderText;
        if (current)
            textColour = colours.color(QPalette::HighlightedText);
        // The header's own colours (weekend red on grey) are kept unless they vanish on the fill.
        const QColor fill = colours.color(highlighted ? QPalette::Highlight : QPalette::Dark);
        // The low 2.0 threshold keeps the header's own colours, weekend red included, on most
        // fills.
        textColour = ReadableColour(fill, textColour, 2.0);
        const QRect textRect = dayRect.adjusted(0, 2, 0, -2);
        const QString caption = painter.fontMetrics().elidedText(ToQString(PlannerDayCaption(*date)),
                                                                 Qt::ElideRight, textRect.width());
        painter.setPen(textColour);
        painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
        painter.setPen(colours.color(QPalette::Shadow));
        // The divider runs the full widget height, but the pane covers it below the header.
        painter.drawLine(dayRect.right(), 0, dayRect.right(), height() - 1);
    }
    painter.setPen(colours.color(QPalette::Shadow));
    painter.drawLine(0, headerHeight - 1, clientWidth - 1, headerHeight - 1);
}

void CDayPlannerCtrl::PaintPane(QPainter& painter) {
    EnsurePlaced();
    // The whole content height is filled; the clip set by the pane limits the work to the exposed
    // part.
    painter.fillRect(QRect(0, 0, m_pane->viewport()->width(), ContentHeight()),
                     palette().color(QPalette::Base));
    const int rulerWidth = (m_style & kPlannerNoRuler) ? 0 : m_metrics.rulerWidth;
    const PlannerColumns columns = ComputePlannerColumns(DrawingWidth(), rulerWidth, m_days);
    if (!(m_style & kPlannerNoRuler))
        PaintRuler(painter);
    PaintGrid(painter, columns);
    painter.setFont(font());
    const DayPlannerBlock* selected = nullptr;
    for (const DayPlannerBlock& block : m_blocks) {
        if (!block.shown || block.rect.IsEmpty())
            continue;
        // Only the first block of the selected item is held back; any further block of that item
        // is painted in place.
        if (block.item == m_selected && !selected)
            selected = &block;
        else
            PaintBlock(painter, block);
    }
    // The selected block last, over the others, so that its text can show whole.
    if (selected) {
        // A copy carries the grown rectangle, so m_blocks itself is never changed by painting.
        DayPlannerBlock whole = *selected;
        whole.rect = DrawnBlockRect(*selected);
        PaintBlock(painter, whole);
    }
    if (m_dragging) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 4));
        painter.setBrush(Qt::NoBrush);
        // The 4-pixel pen, inset by 2, keeps the drag frame inside the drop rectangle.
        painter.drawRect(ToQRect(m_dragRect).adjusted(2, 2, -2, -2));
    }
}

void CDayPlannerCtrl::PaintRuler(QPainter& painter) {
    const int hourHeight = m_metrics.hourHeight;
    const int rulerWidth = m_metrics.rulerWidth;
    const QColor text = m_rulerTextColor;
    for (int hour = 0; hour < 24; ++hour) {
        const QRect box(0, hour * hourHeight, rulerWidth, hourHeight);
        painter.fillRect(box, m_rulerColor);
        painter.setPen(text);
        painter.setFont(m_hourFont);
        painter.drawText(box.adjusted(3, 3, -3, -3), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         QString::asprintf("%02d", hour));
        painter.setFont(m_minuteFont);
        // Each minute mark one line below the last, lower where rows grown for a busy day put its
        // time lower.
        for (int slot = 0; slot * m_scale < 60; ++slot) {
            const int minute = slot * m_scale;
            // Each label goes at whichever is lower, one label height below the last or its true
            // time: with 15-pixel label lines and 40-pixel hours, minute 15 goes at max(15, 10) =
            // 15; with 120-pixel hours, at max(15, 30) = 30.
            const int down = std::max(slot * m_minuteLineHeight, minute * hourHeight / 60);
            painter.drawText(box.adjusted(3, 1 + down, -3, 0),
                             Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                             QString::asprintf("%02d", minute));
        }
        // An hour in which items start that the lanes leave undrawn carries an ellipsis under its
        // digits, as a report's cell that holds more than it prints.
        if (!HiddenItemsInHour(hour).empty()) {
            QFont markFont = m_minuteFont;
            markFont.setPixelSize(16);
            markFont.setBold(true);
            painter.setFont(markFont);
            painter.drawText(box.adjusted(3, 0, -3, 1), Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                             QString(QChar(0x2026)));
        }
    }
    painter.setPen(m_gridColor);
    // A grid-coloured line closes the ruler along its right edge.
    painter.drawLine(rulerWidth - 1, 0, rulerWidth - 1, ContentHeight() - 1);
}

void CDayPlannerCtrl::PaintGrid(QPainter& painter, const PlannerColumns& columns) {
    const int drawingWidth = DrawingWidth();
    for (const DayPlannerCell& cell : m_cells) {
        const int hour = cell.time.wHour;
        // An hour is free on weekends and outside m_firstWorkHour to m_lastWorkHour inclusive:
        // with 8 and 16, 16:00 is working time and 17:00 is free.
        const bool free = IsWeekend(cell.time) || hour < m_firstWorkHour || hour > m_lastWorkHour;
        // The fill covers the whole row; the grid line then takes its last pixel row.
        const QRect row(cell.rect.left, cell.rect.top, cell.rect.Width(), cell.rect.Height() + 1);
        const QColor& fill = free ? m_freeHourColor : m_workHourColor;
        painter.fillRect(row, fill);
        // The date's own hour on its own day gets a dotted double frame, and only while the
        // control is enabled.
        if (isEnabled() && PlannerSameDay(cell.time, m_date) && hour == m_date.wHour) {
            painter.setPen(QPen(ReadableColour(fill, palette().color(QPalette::Text), 3.0), 1, Qt::DotLine));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(row.adjusted(3, 3, -4, -4));
            painter.drawRect(row.adjusted(4, 4, -5, -5));
        }
        painter.setPen(m_gridColor);
        // Each row's bottom line runs from x 0 across the ruler to the end of the drawing width.
        painter.drawLine(0, cell.rect.bottom, drawingWidth - 1, cell.rect.bottom);
    }
    painter.setPen(m_gridColor);
    for (int day = 0; day < m_days; ++day) {
        // The day dividers run the full content height at each column's last pixel.
        const int right = columns.DayLeft(day) + columns.WidthOf(day, m_days) - 1;
        painter.drawLine(right, 0, right, ContentHeight() - 1);
    }
}

void CDayPlannerCtrl::PaintBlock(QPainter& painter, const DayPlannerBlock& block) {
    // block.item indexes m_items directly, so items must not change between a layout and a paint
    // unless the layout is marked dirty.
    const DayPlannerItem& item = m_items[static_cast<size_t>(block.item)];
    // The stored rectangle is one pixel short at the bottom; the block is drawn to its full height.
    PlannerRect full = block.rect;
    full.bottom += 1;
    DayPlannerDrawItem offer;
    offer.controlId = ControlIdOf(this);
    offer.itemIndex = block.item;
    offer.selected = block.item == m_selected;
    offer.painter = &painter;
    offer.rect = full;
    offer.itemData = item.data;
    // The painter is saved and restored around the owner's call, so the owner's pen, brush or clip
    // changes do not carry into the planner's own drawing.
    painter.save();
    const bool ownerDrew = m_owner && m_owner->OnPlannerDrawItem(*this, offer);
    painter.restore();
    if (ownerDrew)
        return;

    const QRect area = ToQRect(full);
    const QColor back = ToQColor(item.backColor);
    painter.setPen(ReadableColour(back, palette().color(QPalette::ButtonText), 3.0));
    painter.setBrush(back);
    // A 1-pixel pen draws one pixel right of and below a QRect's size, so the rectangle is shrunk
    // by one to keep the frame inside the area.
    painter.drawRect(area.adjusted(0, 0, -1, -1));
    if (offer.selected) {
        // The selected block carries a wide frame so the user sees what Edit and Delete act on: in the
        // highlight colour, or black or white where the block is filled much like the highlight.
        painter.setPen(QPen(ReadableColour(back, palette().color(QPalette::Highlight), 3.0), 3));
        painter.setBrush(Qt::NoBrush);
        // The 3-pixel pen is centred 1.5 pixels inside the edge, so the whole selection frame lies
        // within the block.
        painter.drawRect(QRectF(area).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    painter.save();
    // Text and icon are clipped to the block so a long line or a large pixmap cannot spill onto
    // its neighbours.
    painter.setClipRect(area, Qt::IntersectClip);
    const int inset = BlockTextInset(item, m_icon);
    if (inset == kIconTextInset)
        painter.drawPixmap(area.left() + 1, area.top() + 1, m_icon);
    // The owner's text colour, unless it cannot be read on the block's fill.
    painter.setPen(ReadableColour(back, ToQColor(item.textColor), 3.0));
    const QString text = ToQString(item.text);
    // The layout makes every block at least one line tall; short ones give up the top margin for it.
    const int margin = std::clamp((area.height() - painter.fontMetrics().height()) / 2, 0, 3);
    DrawWholeLines(painter, area.adjusted(inset, margin, -inset, -margin), text);
    painter.restore();
}

PlannerRect CDayPlannerCtrl::DrawnBlockRect(const DayPlannerBlock& block) const {
    // Unselected, out-of-range or empty blocks keep their stored rectangle.
    if (block.item != m_selected || block.item < 0 || block.item >= GetItemCount() || block.rect.IsEmpty())
        return block.rect;
    const DayPlannerItem& item = m_items[static_cast<size_t>(block.item)];
    const int inset = BlockTextInset(item, m_icon);
    const QFontMetrics metrics(font());
    const int lines =
        static_cast<int>(WrapLines(font(), block.rect.Width() - 2 * inset, ToQString(item.text)).size());
    // Each wrapped line at the window font's spacing, plus 6 pixels: three lines at 15-pixel
    // spacing need 51 pixels.
    const int needed = std::max(lines, 1) * metrics.lineSpacing() + 6;
    // The planner's own block of that item and day: the room below it is judged among its neighbours.
    for (size_t index = 0; index < m_blocks.size(); ++index)
        if (m_blocks[index].item == block.item && PlannerSameDay(m_blocks[index].day, block.day))
            return GrowPlannerBlock(m_blocks, index, needed, ContentHeight());
    return block.rect;
}
