/*
 * Computes the planner's model and geometry as plain values: the shown days, per-day appointment
 * blocks in up to kPlannerLanes lanes, cell and block rectangles in pixels, and the mapping of
 * points, drags and arrow keys back to times and items. Times are compared and moved as OLE
 * automation dates, with whole days as the integer part and the time of day as the fraction. A
 * failed conversion usually skips the item or day rather than failing the call. PlannerBlockDrawn,
 * the hit tests, GrowPlannerBlock and the keyboard helpers read block rectangles, so they need
 * blocks placed by PlacePlannerBlocks.
 */
#include "ui/calendar/DayPlannerLayout.h"

#include "platform/core/DateFormat.h"
#include "platform/core/OleAuto.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

// Dividing a minute count by this gives a fraction of an OLE day.
constexpr double kMinutesPerDay = 1440.0;

// Returns nullopt where the API rejects the fields; callers treat that as skip or as outside.
std::optional<double> ToOle(const SYSTEMTIME& time) {
    double value = 0.0;
    if (!SystemTimeToVariantTime(&time, &value))
        return std::nullopt;
    return value;
}

std::optional<SYSTEMTIME> FromOle(double value) {
    SYSTEMTIME time{};
    if (!VariantTimeToSystemTime(value, &time))
        return std::nullopt;
    return time;
}

// The last second of the day that begins at `dayStart` (OLE scale): an appointment in the day's last
// minute lies within it, so it is shown.
double PlannerDayEnd(double dayStart) {
    return dayStart + 1.0 - 1.0 / 86400.0;
}

int LightenChannel(int channel, int percent) {
    // Moves the channel percent of the way towards 255. For example, 55 at 50 percent gives 55 +
    // (12750 - 2750) / 100 = 155. The division truncates, so 250 at 10 percent stays 250.
    return channel + (255 * percent - percent * channel) / 100;
}

} // namespace

COLORREF LightenColor(COLORREF color, int percent) {
    return MakeColorRef(LightenChannel(ColorRed(color), percent), LightenChannel(ColorGreen(color), percent),
                        LightenChannel(ColorBlue(color), percent));
}

SYSTEMTIME PlannerDayStart(const SYSTEMTIME& time) {
    SYSTEMTIME day = time;
    day.wHour = day.wMinute = day.wSecond = day.wMilliseconds = 0;
    // The round trip through the OLE value fills in the day of week. If either conversion fails,
    // the zeroed fields come back as given.
    if (const auto value = ToOle(day))
        if (const auto normalised = FromOle(*value))
            return *normalised;
    return day;
}

std::optional<SYSTEMTIME> PlannerAddTime(const SYSTEMTIME& time, int days, int hours) {
    const auto value = ToOle(time);
    if (!value)
        return std::nullopt;
    // Whole days and hours on the OLE scale: day-long steps keep the time of day exactly.
    auto moved = FromOle(*value + days + hours / 24.0);
    // The milliseconds are copied from the input, so the moved time keeps them whatever the
    // conversion hands back.
    if (moved)
        moved->wMilliseconds = time.wMilliseconds;
    return moved;
}

bool PlannerSameTime(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay && a.wHour == b.wHour &&
           a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}

bool PlannerSameDay(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

PlannerRange ComputePlannerRange(const SYSTEMTIME& current, int days) {
    PlannerRange range;
    range.start = PlannerDayStart(current);
    // With several days the current date sits near the middle. Five days step back 2, so a
    // Wednesday gives Monday to Friday. Four days also step back 2, so the current day is third.
    // If the step fails, the range starts on the current day.
    if (days > 1)
        if (const auto moved = PlannerAddTime(range.start, -(days / 2), 0))
            range.start = *moved;
    range.end = range.start;
    // The last day is start + days - 1. Zero or negative days give a one-day range, and a failed
    // step leaves the end on the start day.
    if (const auto last = PlannerAddTime(range.start, std::max(days, 1) - 1, 0))
        range.end = *last;
    // Set to the last second so OutsidePlannerRange counts the whole last day as inside.
    range.end.wHour = 23;
    range.end.wMinute = 59;
    range.end.wSecond = 59;
    return range;
}

bool OutsidePlannerRange(const PlannerRange& range, const SYSTEMTIME& time) {
    const auto value = ToOle(time);
    const auto start = ToOle(range.start);
    const auto end = ToOle(range.end);
    // A time that fails to convert counts as outside, as it does when either bound fails.
    if (!value || !start || !end)
        return true;
    return *value < *start || *value > *end;
}

std::vector<DayPlannerBlock> LayoutPlannerBlocks(const std::vector<DayPlannerItem>& items,
                                                 const SYSTEMTIME& rangeStart, int days, int minimumMinutes,
                                                 uint32_t style, int scale) {
    std::vector<DayPlannerBlock> blocks;
    // Lanes are kept per day and reset for each one, so blocks come out ordered by day, then by
    // item index.
    const auto firstDay = ToOle(PlannerDayStart(rangeStart));
    if (!firstDay)
        return blocks;
    for (int day = 0; day < days; ++day) {
        const double dayStart = *firstDay + day;
        const double dayEnd = PlannerDayEnd(dayStart);
        const auto daySystemTime = FromOle(dayStart);
        const auto lastInstant = FromOle(dayEnd);
        if (!daySystemTime || !lastInstant)
            continue;
        // The minute of the day's last second (23:59 gives 1439): the furthest a stretched block
        // may reach.
        const int lastMinute = lastInstant->wHour * 60 + lastInstant->wMinute;
        std::array<std::vector<size_t>, kPlannerLanes> lanes; // indexes into blocks

        for (size_t index = 0; index < items.size(); ++index) {
            const DayPlannerItem& item = items[index];
            const auto itemStart = ToOle(item.start);
            if (!itemStart)
                continue;
            int length = std::max<int>(item.minutes, minimumMinutes);
            // A zero-length item still gets a one-minute block, so it stays visible and selectable.
            length = std::max(length, 1);
            // The end is the item's last minute, inclusive. A 30-minute item at 10:00 ends at
            // 10:29, so it does not overlap one starting at 10:30.
            const double itemEnd = *itemStart + (length - 1) / kMinutesPerDay;
            // An item crossing midnight passes this test on both days and gets a block on each,
            // clipped to that day.
            if (!(itemEnd >= dayStart && *itemStart <= dayEnd))
                continue;
            const auto clippedStart = FromOle(std::max(*itemStart, dayStart));
            const auto clippedEnd = FromOle(std::min(itemEnd, dayEnd));
            if (!clippedStart || !clippedEnd)
                continue;

            DayPlannerBlock block;
            block.item = static_cast<int>(index);
            block.shown = true;
            block.day = *daySystemTime;
            int startMinute = clippedStart->wHour * 60 + clippedStart->wMinute;
            int endMinute = clippedEnd->wHour * 60 + clippedEnd->wMinute;
            // Snapping moves the start down to its slot's first minute and an end inside a slot up
            // to that slot's last minute; an end on a slot's first minute stays. With scale 15,
            // 10:07 to 10:20 becomes 600 to 629, while an end at 10:30 stays 630.
            if ((style & kPlannerSnapToSlots) && scale > 0) {
                startMinute -= startMinute % scale;
                const bool onBoundary = endMinute % scale == 0;
                endMinute -= endMinute % scale;
                if (!onBoundary)
                    endMinute += scale - 1;
            }
            // A block cut short by the day's start or end keeps its minimum length: it reaches down,
            // and up where the day ends first.
            if (minimumMinutes > 0 && endMinute - startMinute < minimumMinutes - 1) {
                // For example, minimum 20 with a block clipped to 23:50–23:59: the end becomes
                // min(1430 + 19, 1439) = 1439, and the start becomes min(1430, 1439 - 19) = 1420.
                // The block reaches up to 23:40.
                endMinute = std::max(endMinute, std::min(startMinute + minimumMinutes - 1, lastMinute));
                startMinute = std::max(std::min(startMinute, endMinute - (minimumMinutes - 1)), 0);
            }
            block.startMinute = static_cast<uint16_t>(startMinute);
            block.endMinute = static_cast<uint16_t>(endMinute);
            block.minutes = static_cast<uint16_t>(endMinute - startMinute);

            // The first lane without an overlap takes the block. Blocks it overlaps in lanes before
            // that one have it to their right; one it overlaps in a later lane has it on its left.
            int chosen = -1;
            for (int lane = 0; lane < kPlannerLanes; ++lane) {
                bool overlaps = false;
                for (const size_t other : lanes[static_cast<size_t>(lane)]) {
                    DayPlannerBlock& old = blocks[other];
                    // Minutes are inclusive at both ends, so two blocks sharing a minute overlap.
                    if (block.endMinute >= old.startMinute && old.endMinute >= block.startMinute) {
                        overlaps = true;
                        if (chosen < 0)
                            old.rightNeighbour = true;
                        else
                            block.rightNeighbour = true;
                    }
                }
                if (!overlaps && chosen < 0)
                    chosen = lane;
            }
            // When every lane has an overlap, the item gets no block on this day and is not shown
            // there.
            if (chosen < 0)
                continue;
            block.lane = chosen;
            // The lane records the index the block will have once pushed, which is the current
            // size.
            lanes[static_cast<size_t>(chosen)].push_back(blocks.size());
            blocks.push_back(block);
        }
    }
    return blocks;
}

PlannerMetrics ComputePlannerMetrics(const PlannerFontSizes& sizes, int scale) {
    PlannerMetrics metrics;
    metrics.headerHeight = sizes.windowFontHeight + 8;
    metrics.rulerWidth = sizes.hourDigitsWidth + sizes.minuteDigitsWidth + 12;
    // Each time-scale slot gets a minute-font line plus 2 pixels, but the row is never lower than
    // the hour font plus 6. Scale 15 with a 10-pixel minute font and a 20-pixel hour font gives
    // max(12 × 4, 26) = 48. A scale of 0 or less counts as one slot.
    const int slots = scale > 0 ? 60 / scale : 1;
    metrics.hourHeight = std::max((sizes.minuteFontHeight + 2) * slots, sizes.hourFontHeight + 6);
    return metrics;
}

PlannerColumns ComputePlannerColumns(int drawingWidth, int rulerWidth, int days) {
    PlannerColumns columns;
    columns.left = rulerWidth;
    const int remaining = std::max(drawingWidth - rulerWidth, 0);
    const int count = std::max(days, 1);
    // The remainder of the integer division goes to the last day: 500 pixels over 3 days give 166,
    // 166 and 168.
    columns.dayWidth = remaining / count;
    columns.lastDayWidth = remaining - columns.dayWidth * (count - 1);
    return columns;
}

std::vector<DayPlannerCell> BuildPlannerCells(const SYSTEMTIME& rangeStart, int days,
                                              const PlannerColumns& columns, int hourHeight) {
    std::vector<DayPlannerCell> cells;
    for (int day = 0; day < days; ++day) {
        // A day whose date cannot be computed is skipped, so a cell's index equals day × 24 + hour
        // only when no day was skipped.
        const auto date = PlannerAddTime(PlannerDayStart(rangeStart), day, 0);
        if (!date)
            continue;
        const int left = columns.DayLeft(day);
        for (int hour = 0; hour < 24; ++hour) {
            DayPlannerCell cell;
            // The exclusive bottom stops one pixel above the next row, so that pixel row hits no
            // cell.
            cell.rect = {left, hour * hourHeight, left + columns.WidthOf(day, days),
                         (hour + 1) * hourHeight - 1};
            cell.time = *date;
            cell.time.wHour = static_cast<uint16_t>(hour);
            cells.push_back(cell);
        }
    }
    return cells;
}

void PlacePlannerBlocks(std::vector<DayPlannerBlock>& blocks, const SYSTEMTIME& rangeStart, int days,
                        const PlannerColumns& columns, int contentHeight) {
    // Spread over the whole 24-hour content; a contentHeight of 24 × 48 gives 0.8 pixels per
    // minute.
    const double pixelsPerMinute = contentHeight / 24.0 / 60.0;
    for (int day = 0; day < days; ++day) {
        const auto date = PlannerAddTime(PlannerDayStart(rangeStart), day, 0);
        if (!date)
            continue;
        // The column is split only into as many lanes as the day's highest used lane needs.
        int maxLane = -1;
        for (const DayPlannerBlock& block : blocks)
            if (block.shown && PlannerSameDay(block.day, *date))
                maxLane = std::max(maxLane, block.lane);
        if (maxLane < 0)
            continue;
        const int laneWidth = columns.WidthOf(day, days) / (maxLane + 1);
        for (DayPlannerBlock& block : blocks) {
            if (!PlannerSameDay(block.day, *date))
                continue;
            // When lanes are too narrow, every block of that day gets an empty rectangle, which
            // PlannerBlockDrawn reads as not drawn.
            if (!block.shown || laneWidth < kPlannerMinLaneWidth) {
                block.rect = {};
                continue;
            }
            // A block with an overlapping neighbour to its right keeps its own lane; any other
            // block stretches to the day's highest lane. Take a 300-pixel column with lanes 0..2:
            // each lane is 100 wide. A lane-1 block without a right neighbour starts at DayLeft +
            // 104 and is 192 pixels wide after the 4-pixel margins.
            const int width = block.rightNeighbour ? laneWidth : (maxLane - block.lane + 1) * laneWidth;
            const int left = columns.DayLeft(day) + block.lane * laneWidth + 4;
            const int top = static_cast<int>(block.startMinute * pixelsPerMinute);
            // Top and bottom are truncated. The stored bottom is one pixel short, as
            // GrowPlannerBlock expects.
            const int bottom = static_cast<int>(block.endMinute * pixelsPerMinute);
            block.rect = {left, top, left + width - 8, bottom - 1};
        }
    }
}

std::optional<PlannerHit> HitTestPlannerCells(const std::vector<DayPlannerCell>& cells, int x, int y) {
    // The first cell containing the point wins; Contains excludes the right and bottom edges.
    for (size_t index = 0; index < cells.size(); ++index)
        if (cells[index].rect.Contains(x, y))
            return PlannerHit{static_cast<int>(index), cells[index].time, cells[index].rect};
    return std::nullopt;
}

std::optional<PlannerHit> HitTestPlannerBlocks(const std::vector<DayPlannerBlock>& blocks,
                                               const std::vector<DayPlannerItem>& items, int x, int y) {
    // Blocks are tried in vector order and the first hit wins. An empty rectangle contains no
    // point.
    for (const DayPlannerBlock& block : blocks) {
        if (!block.shown || block.item < 0 || static_cast<size_t>(block.item) >= items.size())
            continue;
        if (block.rect.Contains(x, y))
            return PlannerHit{block.item, items[static_cast<size_t>(block.item)].start, block.rect};
    }
    return std::nullopt;
}

int PlannerMinutesForHeight(int height, int hourHeight) {
    // A block of m minutes spans (m - 1) minutes of pixels, each edge truncated: (m - 1) minutes of at
    // least height + 1 pixels leave at least height pixels whatever the truncation does.
    const int hour = std::max(hourHeight, 1);
    // This is ceil((height + 1) × 60 / hour) + 1. A height of 14 on 48-pixel rows gives 947 / 48 =
    // 19, plus 1, so 20 minutes; their 19 minutes of span make 15.2 pixels. A row height below 1
    // counts as 1.
    return ((height + 1) * 60 + hour - 1) / hour + 1;
}

namespace {

// The items each day shows, as (item, day) pairs in a fixed order.
std::vector<std::pair<int, double>> ShownItems(const std::vector<DayPlannerBlock>& blocks) {
    std::vector<std::pair<int, double>> shown;
    for (const DayPlannerBlock& block : blocks)
        if (block.shown)
            shown.emplace_back(block.item, ToOle(block.day).value_or(0.0));
    // Sorted so that std::includes can compare two of these lists as multisets. A day that fails
    // to convert is keyed 0.0.
    std::sort(shown.begin(), shown.end());
    return shown;
}

} // namespace

PlannerDayLayout LayoutPlannerDay(const std::vector<DayPlannerItem>& items, const SYSTEMTIME& rangeStart,
                                  int days, uint32_t style, int scale, int hourHeight, int lineHeight) {
    // The plain layout, with no minimum length, is the yardstick: a minimum is accepted only if it
    // loses none of the plain layout's (item, day) pairs.
    const auto plain = ShownItems(LayoutPlannerBlocks(items, rangeStart, days, 0, style, scale));
    PlannerDayLayout layout;
    layout.hourHeight = std::max(hourHeight, 1);
    for (;;) {
        // Each pass derives the minimum from the current row height and lays the blocks out again
        // with it.
        layout.minimumMinutes = PlannerMinutesForHeight(lineHeight, layout.hourHeight);
        layout.blocks = LayoutPlannerBlocks(items, rangeStart, days, layout.minimumMinutes, style, scale);
        const auto shown = ShownItems(layout.blocks);
        // Two minutes is as short as a block with a line of text can be; closer items keep the lanes
        // the plain layout would give them no better.
        if (layout.minimumMinutes <= 2 ||
            std::includes(shown.begin(), shown.end(), plain.begin(), plain.end()))
            return layout;
        // The lowest row height at which items get one minute less.
        const int fewer = layout.minimumMinutes - 1;
        // This is the smallest height H for which ceil((lineHeight + 1) × 60 / H) + 1 is at most
        // fewer, so each pass lowers the minimum by at least one and the loop stops by 2. Line
        // height 14 at minimum 20 gives (900 + 17) / 18 = 50, which yields 19. The max with
        // hourHeight + 1 makes the rows grow every pass.
        layout.hourHeight =
            std::max(layout.hourHeight + 1, ((lineHeight + 1) * 60 + fewer - 2) / (fewer - 1));
    }
}

PlannerRect GrowPlannerBlock(const std::vector<DayPlannerBlock>& blocks, size_t index, int height,
                             int contentHeight) {
    // index must lie inside blocks; it is not checked.
    const DayPlannerBlock& block = blocks[index];
    PlannerRect rect = block.rect;
    // The stored bottom is one pixel short of the block's drawn bottom.
    if (!PlannerBlockDrawn(block) || rect.Height() + 1 >= height)
        return rect;
    int bottom = std::min(rect.top + height, contentHeight);
    // Drawn blocks never overlap, so any block in the same columns that starts below this one's top
    // lies wholly below it.
    for (const DayPlannerBlock& other : blocks) {
        // A block with the same top that shares columns caps bottom at this block's top, and the
        // max below then leaves the rectangle unchanged.
        if (&other == &block || !PlannerBlockDrawn(other) || other.rect.top < rect.top)
            continue;
        // Overlap test with exclusive right edges; blocks of other days sit in other columns and
        // drop out here.
        if (other.rect.left < rect.right && rect.left < other.rect.right)
            bottom = std::min(bottom, other.rect.top);
    }
    // The max never shrinks the block, and bottom - 1 keeps the stored bottom one pixel short. Top
    // 100, height 30 and a block below at 120 give bottom 119.
    rect.bottom = std::max(rect.bottom, bottom - 1);
    return rect;
}

namespace {

// The minute of `day` at which the item begins there (0 for one that began on an earlier day and
// still lasts); nullopt when it does not touch the day.
std::optional<int> StartMinuteOnDay(const DayPlannerItem& item, const SYSTEMTIME& day) {
    const auto dayStart = ToOle(PlannerDayStart(day));
    const auto start = ToOle(item.start);
    if (!dayStart || !start)
        return std::nullopt;
    // Uses the item's own length (at least one minute), not the layout's minimum, so an item
    // stretched only by the minimum does not reach the next day here.
    const double end = *start + (std::max<int>(item.minutes, 1) - 1) / kMinutesPerDay;
    if (end < *dayStart || *start > PlannerDayEnd(*dayStart))
        return std::nullopt;
    if (*start < *dayStart)
        return 0;
    return item.start.wHour * 60 + item.start.wMinute;
}

// Whether blocks[...] draws `item` on the day of `day`.
bool DrawnOnDay(const std::vector<DayPlannerBlock>& blocks, int item, const SYSTEMTIME& day) {
    return std::any_of(blocks.begin(), blocks.end(), [&](const DayPlannerBlock& block) {
        return block.item == item && PlannerBlockDrawn(block) && PlannerSameDay(block.day, day);
    });
}

// The items that begin in the hour of `time` on its day, in start order (item order among equals);
// `drawn` keeps only those the blocks draw, or only those they do not.
std::vector<int> ItemsStartingInHour(const std::vector<DayPlannerItem>& items,
                                     const std::vector<DayPlannerBlock>& blocks, const SYSTEMTIME& time,
                                     bool drawn) {
    std::vector<std::pair<int, int>> starts; // (minute, item)
    for (size_t index = 0; index < items.size(); ++index) {
        const int item = static_cast<int>(index);
        if (const auto minute = StartMinuteOnDay(items[index], time);
            minute && *minute / 60 == time.wHour && DrawnOnDay(blocks, item, time) == drawn)
            starts.emplace_back(*minute, item);
    }
    std::sort(starts.begin(), starts.end());
    std::vector<int> order;
    for (const auto& start : starts)
        order.push_back(start.second);
    return order;
}

} // namespace

bool PlannerBlockDrawn(const DayPlannerBlock& block) {
    return block.shown && !block.rect.IsEmpty();
}

std::vector<int> PlannerHiddenItemsInHour(const std::vector<DayPlannerItem>& items,
                                          const std::vector<DayPlannerBlock>& blocks,
                                          const SYSTEMTIME& time) {
    return ItemsStartingInHour(items, blocks, time, false);
}

int PlannerFirstDrawnInHour(const std::vector<DayPlannerItem>& items,
                            const std::vector<DayPlannerBlock>& blocks, const SYSTEMTIME& time) {
    const std::vector<int> hour = ItemsStartingInHour(items, blocks, time, true);
    return hour.empty() ? -1 : hour.front();
}

std::optional<PlannerKeyStep> PlannerStepAfterKey(const std::vector<DayPlannerItem>& items,
                                                  const std::vector<DayPlannerBlock>& blocks,
                                                  const SYSTEMTIME& current, int selected, int virtualKey) {
    const std::vector<int> hour = ItemsStartingInHour(items, blocks, current, true);
    const auto at = std::find(hour.begin(), hour.end(), selected);
    // A selection outside this hour's drawn items gives position -1. Down then picks the hour's
    // first item, and Up moves on to the previous hour.
    const int position = at == hour.end() ? -1 : static_cast<int>(at - hour.begin());
    if (virtualKey == VK_DOWN && position + 1 < std::ssize(hour))
        return PlannerKeyStep{current, hour[static_cast<size_t>(position + 1)]};
    if (virtualKey == VK_UP && position > 0)
        return PlannerKeyStep{current, hour[static_cast<size_t>(position - 1)]};
    // Past the hour's ends, or on Left and Right, the date moves. The new hour's last item is
    // chosen for Up and its first for other keys; -1 when the hour has none.
    const auto date = PlannerDateAfterKey(current, virtualKey);
    if (!date)
        return std::nullopt;
    const std::vector<int> next = ItemsStartingInHour(items, blocks, *date, true);
    if (next.empty())
        return PlannerKeyStep{*date, -1};
    return PlannerKeyStep{*date, virtualKey == VK_UP ? next.back() : next.front()};
}

std::optional<PlannerDrop> PlannerDropAt(const std::vector<DayPlannerCell>& cells, int x, int y, int scale) {
    const auto cell = HitTestPlannerCells(cells, x, y);
    if (!cell || scale <= 0)
        return std::nullopt;
    const int slots = 60 / scale;
    // The cell is split into equal slots, with at least 1 pixel each. A 47-pixel cell at scale 15
    // gives 11. A point 45 pixels below the cell's top gives slot 4, held to 3, so minute 45.
    const int slotHeight = std::max(cell->rect.Height() / slots, 1);
    // The few pixels left over at the bottom of the cell belong to its last slot.
    const int slot = std::min((y - cell->rect.top) / slotHeight, slots - 1);
    PlannerDrop drop;
    drop.time = cell->time;
    drop.time.wMinute = static_cast<uint16_t>(slot * scale);
    drop.rect = cell->rect;
    // The rectangle starts at the slot's top and keeps the cell's bottom.
    drop.rect.top = cell->rect.top + slot * slotHeight;
    return drop;
}

std::optional<SYSTEMTIME> PlannerDateAfterKey(const SYSTEMTIME& current, int virtualKey) {
    switch (virtualKey) {
    case VK_LEFT:
        return PlannerAddTime(current, -1, 0);
    case VK_RIGHT:
        return PlannerAddTime(current, 1, 0);
    case VK_UP:
        // Hour steps stop at the day's edges, so Up and Down never change the date.
        if (current.wHour == 0)
            return std::nullopt;
        return PlannerAddTime(current, 0, -1);
    case VK_DOWN:
        if (current.wHour == 23)
            return std::nullopt;
        return PlannerAddTime(current, 0, 1);
    default:
        return std::nullopt;
    }
}

int PlannerScrollOffsetForHour(int hour, int hourHeight, int contentHeight, int clientHeight) {
    // Content shorter than the client area gives 0. Hour 22 on 48-pixel rows, with 1152 of content
    // and a 400-pixel client, wants 1056 but gets 752.
    const int maximum = std::max(contentHeight - clientHeight, 0);
    return std::clamp(hour * hourHeight, 0, maximum);
}

bool PlannerHourRowVisible(int hour, int hourHeight, int offset, int clientHeight) {
    const int top = hour * hourHeight;
    // The row's bottom may sit exactly on the visible part's lower edge.
    return top >= offset && top + hourHeight <= offset + clientHeight;
}

CString PlannerDayCaption(const SYSTEMTIME& day) {
    CString caption = FormatDatePicture(day, "MMM d, yyyy");
    if (!caption.IsEmpty())
        caption.SetAt(0, static_cast<char>(std::toupper(static_cast<unsigned char>(caption.GetAt(0)))));
    return caption;
}

CString PlannerTipText(const DayPlannerItem& item) {
    const CString date = FormatDatePicture(item.start, nullptr, DATE_LONGDATE);
    const CString time = FormatTimePicture(item.start, nullptr, TIME_NOSECONDS);
    CString tip;
    tip.Format("%s %s", date.c_str(), time.c_str());
    tip += "\r\n\r\n";
    tip += item.text;
    tip += "\r\n\r\n";
    tip += item.detail;
    return tip;
}
