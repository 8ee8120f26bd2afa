/*
 * Tests a Qt day-planner control and the layout helpers behind it. The pure helpers get hand-built
 * items and fixed sizes: colour lightening, metrics, lane assignment, snapping, block placement,
 * cell and block hit testing, drop slots, arrow-key dates, scroll offsets, date ranges and caption
 * or tooltip texts. The widget tests drive a CDayPlannerCtrl by sending synthetic mouse events to
 * its pane viewport and key events to the control itself. A Recorder owner logs every
 * notification, offered key, focus report and draw request so the tests can check their order.
 * Each widget test runs against an in-memory registry holding a long-date pattern and a local time
 * fixed at 9:20 on kDay; SetUp installs both and TearDown removes them. Block rectangles and the
 * scroll offset are read only after ShowAndPaint has shown and rendered the widget.
 */
#include "platform/core/Registry.h"
#include "platform/qt/ChromeColors.h"
#include "platform/qt/Controls.h"
#include "tests/support/qt/QtTestSupport.h"
#include "ui/calendar/DayPlanner.h"
#include "ui/calendar/DayPlannerLayout.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Value-initialising first leaves every field the caller does not set at zero, such as wDayOfWeek
// and wMilliseconds. The casts do no range check, so impossible values such as month 13 or hour 24
// reach the planner unchanged, and AnInvalidDateIsRefused depends on that.
SYSTEMTIME MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    SYSTEMTIME time{};
    time.wYear = static_cast<uint16_t>(year);
    time.wMonth = static_cast<uint16_t>(month);
    time.wDay = static_cast<uint16_t>(day);
    time.wHour = static_cast<uint16_t>(hour);
    time.wMinute = static_cast<uint16_t>(minute);
    time.wSecond = static_cast<uint16_t>(second);
    return time;
}

// The shown day of most tests: Thursday, 10 December 2026.
const SYSTEMTIME kDay = MakeTime(2026, 12, 10);

// Keeps the date and seconds of day and replaces only the hour and minute; minutes is the item's
// length. The same text goes into both text and detail, which is why the widget tooltip for "Team
// meeting" names it twice.
DayPlannerItem Item(int hour, int minute, int minutes, const char* text = "", SYSTEMTIME day = kDay) {
    DayPlannerItem item;
    item.start = day;
    item.start.wHour = static_cast<uint16_t>(hour);
    item.start.wMinute = static_cast<uint16_t>(minute);
    item.minutes = static_cast<uint16_t>(minutes);
    item.text = text;
    item.detail = text;
    return item;
}

// Lays out items for kDay with a count of 1 and no options. The default scale of 30 matches the
// widget's initial time scale, and minimum 0 means short items keep their own length.
std::vector<DayPlannerBlock> Layout(const std::vector<DayPlannerItem>& items, uint32_t style = 0,
                                    int scale = 30, int minimum = 0) {
    return LayoutPlannerBlocks(items, kDay, 1, minimum, style, scale);
}

// ---- colours and metrics ----

TEST(DayPlannerColours, LighteningMovesEachChannelTowardsWhite) {
    // c + (3825 - 15c) / 100 for 15 percent; c + (6375 - 25c) / 100 for 25 percent.
    EXPECT_EQ(LightenColor(MakeColorRef(128, 128, 128), 15), MakeColorRef(147, 147, 147));
    // 225 at 25 percent gains (6375 - 5625) / 100 = 7 and becomes 232, while channels already at
    // 255 gain nothing. The division truncates: 128 at 15 percent gains 1905 / 100 = 19, not
    // 19.05.
    EXPECT_EQ(LightenColor(MakeColorRef(255, 255, 225), 25), MakeColorRef(255, 255, 232));
    // 0 gains 38, but 200 gains only (3825 - 3000) / 100 = 8, so dark channels move much further
    // than light ones.
    EXPECT_EQ(LightenColor(MakeColorRef(0, 10, 200), 15), MakeColorRef(38, 46, 208));
    EXPECT_EQ(LightenColor(MakeColorRef(64, 64, 64), 15), MakeColorRef(92, 92, 92));
}

TEST(DayPlannerMetrics, HeaderRulerAndHourFollowTheFontsAndTheScale) {
    PlannerFontSizes sizes;
    sizes.windowFontHeight = 13;
    sizes.hourFontHeight = 27;
    sizes.minuteFontHeight = 13;
    sizes.hourDigitsWidth = 26;
    sizes.minuteDigitsWidth = 12;
    struct Case {
        int scale;
        int hourHeight;
    };
    // (13 + 2) x slots, but never below 27 + 6.
    for (const Case c : {Case{30, 33}, Case{20, 45}, Case{15, 60}, Case{10, 90}}) {
        // At scale 30 an hour has two slots, 15 x 2 = 30, which is under the floor of 33, so the
        // floor wins. Scale 20 gives three slots, 45; scale 15 gives four, 60; scale 10 gives six,
        // 90.
        const PlannerMetrics metrics = ComputePlannerMetrics(sizes, c.scale);
        // With these font sizes the header height and ruler width stay the same whatever the
        // scale.
        EXPECT_EQ(metrics.headerHeight, 21);
        EXPECT_EQ(metrics.rulerWidth, 50);
        EXPECT_EQ(metrics.hourHeight, c.hourHeight) << "scale " << c.scale;
    }
}

// ---- lane assignment ----

struct Expected {
    // One expected block. item indexes the case's items and lane is zero-based. rightNeighbour is
    // set when the block shares a minute with a block in a later lane. startMinute and endMinute
    // are the first and last minute inside the block, counted from kDay's midnight.
    int item;
    int lane;
    bool rightNeighbour;
    int startMinute;
    int endMinute;
};

// One table row: name labels every failure message, items is the input and blocks is the expected
// output in order.
struct LaneCase {
    const char* name;
    std::vector<DayPlannerItem> items;
    std::vector<Expected> blocks;
};

TEST(DayPlannerLayout, LaneTable) {
    // Each end is start + length - 1: 9:00 for 60 minutes is 540..599. In every row a block takes
    // the lowest lane that none of the blocks it shares a minute with holds. The item from 9
    // December runs 23:00 + 180 minutes = 02:00, so it is cut to 0..119. Items wholly on other
    // days produce no block at all.
    const LaneCase cases[] = {
        {"a later block spans the lanes its neighbours left free",
         {Item(9, 0, 60), Item(9, 30, 60), Item(11, 0, 60)},
         {{0, 0, true, 540, 599}, {1, 1, false, 570, 629}, {2, 0, false, 660, 719}}},
        {"a block overlapping one in a later lane has a right neighbour",
         {Item(9, 0, 60), Item(9, 30, 60), Item(10, 15, 45)},
         {{0, 0, true, 540, 599}, {1, 1, false, 570, 629}, {2, 0, true, 615, 659}}},
        {"touching ends do not overlap: the end is the last minute inside",
         {Item(9, 0, 60), Item(10, 0, 60)},
         {{0, 0, false, 540, 599}, {1, 0, false, 600, 659}}},
        {"one shared minute is an overlap",
         {Item(9, 0, 61), Item(10, 0, 60)},
         {{0, 0, true, 540, 600}, {1, 1, false, 600, 659}}},
        {"a nested block takes the next lane",
         {Item(9, 0, 180), Item(10, 0, 60)},
         {{0, 0, true, 540, 719}, {1, 1, false, 600, 659}}},
        {"same start, same length",
         {Item(14, 0, 30), Item(14, 0, 30), Item(14, 0, 30)},
         {{0, 0, true, 840, 869}, {1, 1, true, 840, 869}, {2, 2, false, 840, 869}}},
        {"a sixth block overlapping five is left out",
         {Item(8, 0, 60), Item(8, 0, 60), Item(8, 0, 60), Item(8, 0, 60), Item(8, 0, 60), Item(8, 30, 10)},
         {{0, 0, true, 480, 539},
          {1, 1, true, 480, 539},
          {2, 2, true, 480, 539},
          {3, 3, true, 480, 539},
          {4, 4, true, 480, 539}}},
        {"out-of-hours items are laid out like any other",
         {Item(0, 0, 30), Item(22, 0, 60)},
         {{0, 0, false, 0, 29}, {1, 0, false, 1320, 1379}}},
        {"the day ends at 23:59:59", {Item(23, 0, 180)}, {{0, 0, false, 1380, 1439}}},
        {"a whole-day item ends in the last minute too", {Item(0, 0, 1440)}, {{0, 0, false, 0, 1439}}},
        {"an item in the day's last minute is shown", {Item(23, 59, 0)}, {{0, 0, false, 1439, 1439}}},
        {"an item from the day before is clipped at midnight",
         {Item(23, 0, 180, "", MakeTime(2026, 12, 9)), Item(1, 0, 30)},
         {{0, 0, true, 0, 119}, {1, 1, false, 60, 89}}},
        {"items of other days are not shown",
         {Item(9, 0, 60, "", MakeTime(2026, 12, 11)), Item(9, 0, 60, "", MakeTime(2026, 12, 9))},
         {}},
        {"a zero-length item gets one minute",
         {Item(9, 0, 0), Item(9, 0, 30)},
         {{0, 0, true, 540, 540}, {1, 1, false, 540, 569}}},
    };
    // The block list must match the expected list one for one, in the same order.
    for (const LaneCase& c : cases) {
        const std::vector<DayPlannerBlock> blocks = Layout(c.items);
        ASSERT_EQ(blocks.size(), c.blocks.size()) << c.name;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const DayPlannerBlock& got = blocks[i];
            const Expected& want = c.blocks[i];
            EXPECT_EQ(got.item, want.item) << c.name << " block " << i;
            EXPECT_EQ(got.lane, want.lane) << c.name << " block " << i;
            EXPECT_EQ(got.rightNeighbour, want.rightNeighbour) << c.name << " block " << i;
            EXPECT_EQ(got.startMinute, want.startMinute) << c.name << " block " << i;
            EXPECT_EQ(got.endMinute, want.endMinute) << c.name << " block " << i;
            // minutes is end minus start, one less than the item's length: the 540..599 block
            // reports 59.
            EXPECT_EQ(got.minutes, want.endMinute - want.startMinute) << c.name << " block " << i;
            // Every block returned is marked shown and dated on kDay, including the one clipped
            // from the day before.
            EXPECT_TRUE(got.shown);
            EXPECT_TRUE(PlannerSameDay(got.day, kDay));
        }
    }
}

TEST(DayPlannerLayout, SnappingRoundsTheStartDownAndTheEndToItsSlotsLastMinute) {
    // With 15-minute slots, 9:10 for 30 minutes ends in minute 579 (9:39); its slot 9:30..9:44
    // ends at 584. The one-minute 13:05 item starts and ends at 785 and grows to fill the whole
    // 13:00..13:14 slot.
    const auto blocks = Layout({Item(9, 10, 30), Item(11, 0, 30), Item(13, 5, 1)}, kPlannerSnapToSlots, 15);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].startMinute, 540); // 9:10 -> 9:00
    EXPECT_EQ(blocks[0].endMinute, 584);   // 9:39 -> 9:44
    EXPECT_EQ(blocks[1].startMinute, 660);
    EXPECT_EQ(blocks[1].endMinute, 689);   // 11:29 -> 11:29 (already the slot's last minute: 11:15 + 14)
    EXPECT_EQ(blocks[2].startMinute, 780); // 13:05 -> 13:00
    EXPECT_EQ(blocks[2].endMinute, 794);
    // An end exactly on a slot boundary stays there.
    const auto onBoundary = Layout({Item(9, 0, 31)}, kPlannerSnapToSlots, 30);
    ASSERT_EQ(onBoundary.size(), 1u);
    // 9:00 for 31 minutes ends at 540 + 31 - 1 = 570, the first minute of the 9:30 slot, and is
    // not stretched to 599.
    EXPECT_EQ(onBoundary[0].endMinute, 570);
}

TEST(DayPlannerLayout, MinimumLengthLengthensShortItems) {
    // With a minimum of 30, the 5-minute 9:00 item ends at 540 + 30 - 1 = 569. That passes 9:20
    // (560), so the second item now overlaps it and moves to lane 1.
    const auto blocks = Layout({Item(9, 0, 5), Item(9, 20, 5)}, 0, 30, 30);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].endMinute, 569);
    EXPECT_EQ(blocks[1].lane, 1);
}

// ---- placement ----

TEST(DayPlannerPlacement, WidthsFollowLanesAndNeighbours) {
    // A total width of 240 with a 40-pixel ruler and one day leaves a single day column from x 40
    // that is 200 wide.
    const PlannerColumns columns = ComputePlannerColumns(240, 40, 1);
    EXPECT_EQ(columns.left, 40);
    EXPECT_EQ(columns.dayWidth, 200);

    struct Case {
        std::vector<DayPlannerItem> items;
        // How many lanes each block spans, in item order.
        std::vector<int> laneWidths; // in lanes
    };
    const Case cases[] = {
        {{Item(9, 0, 60), Item(9, 30, 60), Item(11, 0, 60)}, {1, 1, 2}},
        {{Item(9, 0, 60), Item(9, 30, 60), Item(10, 15, 45)}, {1, 1, 1}},
        {{Item(9, 0, 60)}, {1}},
    };
    for (const Case& c : cases) {
        auto blocks = Layout(c.items);
        // The day is 1440 pixels tall for 1440 minutes, one pixel per minute, so each block's top
        // equals its start minute.
        PlacePlannerBlocks(blocks, kDay, 1, columns, 24 * 60); // one pixel per minute
        int maxLane = 0;
        for (const auto& block : blocks)
            maxLane = std::max(maxLane, block.lane);
        // The lane width is the day width divided by the number of lanes in use: two lanes give
        // 100 pixels.
        const int laneWidth = 200 / (maxLane + 1);
        ASSERT_EQ(blocks.size(), c.laneWidths.size());
        for (size_t i = 0; i < blocks.size(); ++i) {
            // Blocks are inset 4 pixels on each side. Lane 1 of two starts at 40 + 100 + 4 = 144
            // and is 100 - 8 = 92 wide. The 11:00 block of the first case spans both lanes and is
            // 192 wide.
            EXPECT_EQ(blocks[i].rect.left, 40 + blocks[i].lane * laneWidth + 4);
            EXPECT_EQ(blocks[i].rect.Width(), c.laneWidths[i] * laneWidth - 8) << "block " << i;
            EXPECT_EQ(blocks[i].rect.top, blocks[i].startMinute);
            // The 540..599 block is stored with bottom 598.
            EXPECT_EQ(blocks[i].rect.bottom, blocks[i].endMinute - 1);
        }
    }
}

TEST(DayPlannerPlacement, TooNarrowLanesShowNoBlockOfTheDay) {
    std::vector<DayPlannerItem> items;
    for (int i = 0; i < 5; ++i)
        items.push_back(Item(9, 0, 60));
    items.push_back(Item(15, 0, 60)); // not overlapping, but on the same narrow day
    auto blocks = Layout(items);
    // 39 pixels / 5 lanes = 7 < 8.
    PlacePlannerBlocks(blocks, kDay, 1, ComputePlannerColumns(79, 40, 1), 1440);
    // Once the lanes are too narrow, no block of that day gets a rectangle, not even the 15:00
    // block that overlaps nothing.
    for (const auto& block : blocks)
        EXPECT_TRUE(block.rect.IsEmpty());
    // An empty rectangle cannot be hit, so x 45, y 560 (9:20 at one pixel per minute) finds no
    // block.
    EXPECT_FALSE(HitTestPlannerBlocks(blocks, items, 45, 560).has_value());
    // 100 pixels give 20-pixel lanes: the blocks are drawn.
    PlacePlannerBlocks(blocks, kDay, 1, ComputePlannerColumns(140, 40, 1), 1440);
    // 140 - 40 = 100 pixels over 5 lanes gives 20 per lane, which passes the 8-pixel limit.
    EXPECT_FALSE(blocks.front().rect.IsEmpty());
}

// ---- cells, hit testing, dropping ----

TEST(DayPlannerHitTest, CellsBlocksAndTheLinesBetween) {
    const PlannerColumns columns = ComputePlannerColumns(240, 40, 1);
    // 30 is the height of an hour row, and the day gets one cell per hour.
    const auto cells = BuildPlannerCells(kDay, 1, columns, 30);
    ASSERT_EQ(cells.size(), 24u);
    // Cell 9 starts at 9 x 30 = 270; its bottom 299 is the row just above cell 10 at 300. Its
    // right edge is 40 + 200.
    EXPECT_EQ(cells[9].rect, (PlannerRect{40, 270, 240, 299}));
    EXPECT_EQ(cells[9].time.wHour, 9);
    EXPECT_EQ(cells[9].time.wMinute, 0);
    // A cell covers its whole hour, so its length is 60 minutes.
    EXPECT_EQ(cells[9].minutes, 60);

    const auto cell = HitTestPlannerCells(cells, 100, 285);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->index, 9);
    EXPECT_TRUE(PlannerSameTime(cell->time, MakeTime(2026, 12, 10, 9)));
    EXPECT_FALSE(HitTestPlannerCells(cells, 100, 299)); // the grid line under the row
    EXPECT_FALSE(HitTestPlannerCells(cells, 20, 285));  // the ruler

    const std::vector<DayPlannerItem> items = {Item(9, 0, 60, "a"), Item(9, 30, 60, "b")};
    auto blocks = Layout(items);
    // A 720-pixel day gives half a pixel per minute: the 9:00 block starts at 270 and the 9:30
    // block at 285. Lane 0 runs from x 44 to 136 and lane 1 starts at 144.
    PlacePlannerBlocks(blocks, kDay, 1, columns, 24 * 30);
    const auto first = HitTestPlannerBlocks(blocks, items, 50, 275);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->index, 0);
    // A block hit reports the item's own start time, not the time of the cell under the point.
    EXPECT_TRUE(PlannerSameTime(first->time, items[0].start));
    const auto second = HitTestPlannerBlocks(blocks, items, 150, 300);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->index, 1);
    EXPECT_FALSE(HitTestPlannerBlocks(blocks, items, 150, 275)); // right of the first, above the second
    EXPECT_FALSE(HitTestPlannerBlocks(blocks, items, 42, 275));  // the gap left of a block
}

TEST(DayPlannerHitTest, DropLandsOnTheSlotUnderThePoint) {
    // The hour height here is 61, so cell 10 starts at 10 x 61 = 610.
    const auto cells = BuildPlannerCells(kDay, 1, ComputePlannerColumns(240, 40, 1), 61);
    // Cell 10: rows 610..669 (60 high), two 30-pixel slots of 30 minutes.
    const auto top = PlannerDropAt(cells, 100, 615, 30);
    ASSERT_TRUE(top);
    EXPECT_TRUE(PlannerSameTime(top->time, MakeTime(2026, 12, 10, 10, 0)));
    EXPECT_EQ(top->rect, (PlannerRect{40, 610, 240, 670}));
    // y 645 is 35 rows into the cell, in the second 30-pixel slot, so the drop lands at 10:30 with
    // a slot top of 640.
    const auto lower = PlannerDropAt(cells, 100, 645, 30);
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->time.wMinute, 30);
    EXPECT_EQ(lower->rect.top, 640);
    // Cell 10 is 60 pixels high: four 15-pixel slots of 15 minutes, the last pixel in the last one.
    const auto last = PlannerDropAt(cells, 100, 669, 15);
    ASSERT_TRUE(last);
    // y 669 is 59 rows in; 59 / 15 = 3 selects the fourth slot, 10:45.
    EXPECT_EQ(last->time.wMinute, 45);
    // A 59-pixel cell has three 19-pixel slots of 20 minutes; its last two rows belong to the third.
    const auto cells59 = BuildPlannerCells(kDay, 1, ComputePlannerColumns(240, 40, 1), 60);
    // With an hour height of 60, cell 10 starts at 600. Three 19-pixel slots cover only rows
    // 0..56, so offset 58 lies past them and still counts as the third slot, 10:40.
    const auto leftover = PlannerDropAt(cells59, 100, 600 + 58, 20);
    ASSERT_TRUE(leftover);
    EXPECT_EQ(leftover->time.wMinute, 40);
    EXPECT_FALSE(PlannerDropAt(cells, 10, 615, 30)); // over the ruler
}

// ---- dates, keys, scrolling, texts ----

TEST(DayPlannerKeys, ArrowsMoveByDayAndHourWithinTheDay) {
    // 31 December makes Right cross into the next month and year, while Left stays in December.
    const SYSTEMTIME start = MakeTime(2026, 12, 31, 9, 30);
    struct Case {
        int key;
        std::optional<SYSTEMTIME> expected;
    };
    const Case cases[] = {
        {VK_LEFT, MakeTime(2026, 12, 30, 9, 30)},
        {VK_RIGHT, MakeTime(2027, 1, 1, 9, 30)},
        {VK_UP, MakeTime(2026, 12, 31, 8, 30)},
        {VK_DOWN, MakeTime(2026, 12, 31, 10, 30)},
        {VK_TAB, std::nullopt},
        {'A', std::nullopt},
    };
    // Only the four arrows give a date; Tab and letters give none.
    for (const Case& c : cases) {
        const auto got = PlannerDateAfterKey(start, c.key);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << "key " << c.key;
        if (got) {
            EXPECT_TRUE(PlannerSameTime(*got, *c.expected)) << "key " << c.key;
        }
    }
    // Up from hour 0 and Down from hour 23 give no date rather than moving to another day, while
    // Up from 23:15 is allowed.
    EXPECT_FALSE(PlannerDateAfterKey(MakeTime(2026, 12, 31, 0, 15), VK_UP));
    EXPECT_FALSE(PlannerDateAfterKey(MakeTime(2026, 12, 31, 23, 15), VK_DOWN));
    EXPECT_TRUE(PlannerDateAfterKey(MakeTime(2026, 12, 31, 23, 15), VK_UP));
}

TEST(DayPlannerScrolling, OffsetPutsTheHourOnTopWithinTheRange) {
    // The values fit the arguments hour, hour height, total height and view height: 9 x 30 = 270
    // is below the largest offset, 720 - 300 = 420.
    EXPECT_EQ(PlannerScrollOffsetForHour(9, 30, 720, 300), 270);
    // 20 x 30 = 600 is past 420, so the offset stops at 420.
    EXPECT_EQ(PlannerScrollOffsetForHour(20, 30, 720, 300), 420);
    // A 900-pixel view is taller than the 720-pixel day, so there is nothing to scroll and the
    // offset is 0.
    EXPECT_EQ(PlannerScrollOffsetForHour(5, 30, 720, 900), 0);
    // Row 9 covers 270..299 and counts as visible only when it is whole. At offset 270 it sits at
    // the top; at 271 its first row is cut; a 299-pixel view from offset 0 ends one row short of
    // it; a 300-pixel view holds it.
    EXPECT_TRUE(PlannerHourRowVisible(9, 30, 270, 30));
    EXPECT_FALSE(PlannerHourRowVisible(9, 30, 271, 30));
    EXPECT_FALSE(PlannerHourRowVisible(9, 30, 0, 299));
    EXPECT_TRUE(PlannerHourRowVisible(9, 30, 0, 300));
}

TEST(DayPlannerRange, OneDayFromMidnightToTheLastSecond) {
    // The time of day is dropped for the start and replaced by 23:59:59 for the end.
    const PlannerRange range = ComputePlannerRange(MakeTime(2026, 12, 10, 14, 37, 12), 1);
    EXPECT_TRUE(PlannerSameTime(range.start, MakeTime(2026, 12, 10)));
    EXPECT_TRUE(PlannerSameTime(range.end, MakeTime(2026, 12, 10, 23, 59, 59)));
    // The range fills in wDayOfWeek, which MakeTime leaves at zero; 4 is Thursday.
    EXPECT_EQ(range.start.wDayOfWeek, 4); // Thursday
    // The end second is still inside the range, while midnight of the next day and the last second
    // of the day before are outside.
    EXPECT_FALSE(OutsidePlannerRange(range, MakeTime(2026, 12, 10, 23, 59, 59)));
    EXPECT_TRUE(OutsidePlannerRange(range, MakeTime(2026, 12, 11)));
    EXPECT_TRUE(OutsidePlannerRange(range, MakeTime(2026, 12, 9, 23, 59, 59)));
    // Three days centre on the current one.
    const PlannerRange three = ComputePlannerRange(MakeTime(2026, 12, 1, 8), 3);
    EXPECT_TRUE(PlannerSameTime(three.start, MakeTime(2026, 11, 30)));
    EXPECT_TRUE(PlannerSameTime(three.end, MakeTime(2026, 12, 2, 23, 59, 59)));
}

class DayPlannerTexts : public ::testing::Test {
protected:
    // The tooltip's long date follows the sLongDate pattern stored in the in-memory registry.
    void SetUp() override {
        // SetRegistry installs m_registry for the test. TearDown removes it before the fixture's
        // member m_registry is destroyed.
        m_registry.WriteString("Control Panel\\International", "sLongDate", "dddd, MMMM dd, yyyy");
        SetRegistry(&m_registry);
    }
    void TearDown() override { SetRegistry(nullptr); }
    MemoryRegistry m_registry;
};

TEST_F(DayPlannerTexts, CaptionAndTooltip) {
    // The caption uses the abbreviated month and an unpadded day: 3 January reads "Jan 3".
    EXPECT_EQ(std::string(PlannerDayCaption(MakeTime(2026, 12, 10))), "Dec 10, 2026");
    EXPECT_EQ(std::string(PlannerDayCaption(MakeTime(2027, 1, 3))), "Jan 3, 2027");
    DayPlannerItem item = Item(14, 5, 30, "Dentist");
    item.start.wSecond = 40;
    item.detail = "Bring the card";
    // The pattern "dddd, MMMM dd, yyyy" gives the long date. The start follows in 12-hour form
    // without its 40 seconds. Text and detail come after it, each set off by a blank CRLF line.
    EXPECT_EQ(std::string(PlannerTipText(item)),
              "Thursday, December 10, 2026 2:05 PM\r\n\r\nDentist\r\n\r\nBring the card");
}

// ---- the widget ----

struct Recorder : DayPlannerOwner {
    // codes, ids and selectionAtNotify get one entry per notification, so entry i of each belongs
    // to the same call.
    std::vector<int> codes;
    std::vector<int> ids;
    std::vector<int> keys;
    std::vector<int> selectionAtNotify;
    std::vector<DayPlannerDrawItem> drawn;
    // What the owner answers for every offered key. In these tests a nonzero answer keeps the
    // planner from acting on the key, as the Left and Tab checks show.
    int keyAnswer = 0;
    int focusReports = 0;
    // When set, the owner fills the block green and returns true, and the tests expect that green
    // to be what shows.
    bool drawItself = false;

    void OnPlannerNotify(CDayPlannerCtrl& planner, int controlId, int code) override {
        codes.push_back(code);
        ids.push_back(controlId);
        // Reading the selection inside the callback shows whether the planner changed it before or
        // after sending each notification.
        selectionAtNotify.push_back(planner.GetSelectedIndex());
    }
    void OnPlannerSetFocus(CDayPlannerCtrl&) override { ++focusReports; }
    int OnPlannerKeyToItem(CDayPlannerCtrl&, int virtualKey) override {
        keys.push_back(virtualKey);
        return keyAnswer;
    }
    bool OnPlannerDrawItem(CDayPlannerCtrl&, const DayPlannerDrawItem& item) override {
        drawn.push_back(item);
        if (drawItself)
            item.painter->fillRect(item.rect.left, item.rect.top, item.rect.Width(), item.rect.Height(),
                                   Qt::green);
        return drawItself;
    }
};

class DayPlannerWidget : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        m_registry.WriteString("Control Panel\\International", "sLongDate", "dddd, MMMM dd, yyyy");
        SetRegistry(&m_registry);
        // With local time fixed at 9:20 on kDay, a new planner starts on that date and scrolls
        // hour 9 to the top.
        SetLocalTimeForTesting(MakeTime(2026, 12, 10, 9, 20));
        m_planner = std::make_unique<CDayPlannerCtrl>();
        // 1002 comes back to the owner as controlId in every notification and draw request.
        SetControlId(m_planner.get(), 1002);
        m_planner->SetOwner(&m_owner);
        m_planner->resize(420, 480);
    }
    void TearDown() override {
        // The planner is destroyed first, while the fake clock and registry are still installed.
        m_planner.reset();
        SetLocalTimeForTesting(std::nullopt);
        SetRegistry(nullptr);
    }

    // Processing events lets show and any pending resize take effect. grab then renders the
    // widget, and only after that do the tests read block rectangles and the scroll offset.
    void ShowAndPaint() {
        m_planner->show();
        QApplication::processEvents();
        (void)m_planner->grab();
    }
    // A point of the pane's viewport inside a block, a little below its top edge.
    QPoint BlockPoint(int item) {
        // Block rectangles are in the coordinates of the pane's content. Subtracting the scroll
        // offset turns them into viewport coordinates, and 3 rows down keeps the point off the
        // block's edge. If no block exists, a failure is recorded and (0, 0) is returned.
        for (const auto& block : m_planner->GetBlocks())
            if (block.item == item) {
                const int x = (block.rect.left + block.rect.right) / 2;
                const int y = block.rect.top + 3 - m_planner->ScrollOffset();
                return {x, y};
            }
        ADD_FAILURE() << "no block for item " << item;
        return {};
    }
    QPoint CellPoint(int hour, int dy = 5) {
        // Cells are indexed by hour. The point lies 3 pixels inside the cell's right edge and dy
        // rows below its top, in viewport coordinates.
        const auto& cell = m_planner->GetCells()[static_cast<size_t>(hour)];
        return {cell.rect.right - 3, cell.rect.top + dy - m_planner->ScrollOffset()};
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton) {
        // Mouse events go to the pane's viewport rather than the control. Left is always the
        // event's own button and buttons is the held state, so releases pass NoButton.
        QWidget* viewport = m_planner->PaneViewport();
        QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
    void Click(QPoint at) {
        Mouse(QEvent::MouseButtonPress, at);
        Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Key events go to the control itself, whose focus and owner handling the key tests check.
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(m_planner.get(), &press);
    }
    QScrollBar* VerticalBar() {
        for (QScrollBar* bar : m_planner->findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Vertical)
                return bar;
        ADD_FAILURE() << "no vertical scroll bar";
        return nullptr;
    }
    void AddSampleDay() {
        // The first two items overlap and take lanes 0 and 1; the 11:00 item is alone. BlockPoint
        // refers to them as items 0, 1 and 2.
        m_planner->AddItem(Item(9, 0, 60, "Team meeting"));
        m_planner->AddItem(Item(9, 30, 60, "Call the bank"));
        m_planner->AddItem(Item(11, 0, 60, "Lunch with Anna"));
    }

    MemoryRegistry m_registry;
    Recorder m_owner;
    std::unique_ptr<CDayPlannerCtrl> m_planner;
};

TEST_F(DayPlannerWidget, StartsOnTheLocalTimeWithTheInitialState) {
    // The pane is found by its object name.
    EXPECT_NE(m_planner->findChild<QWidget*>(QStringLiteral("WTL_DayPlannerPane")), nullptr);
    EXPECT_TRUE(PlannerSameTime(m_planner->GetDate(), MakeTime(2026, 12, 10, 9, 20)));
    EXPECT_TRUE(PlannerSameTime(m_planner->GetRange().start, kDay));
    EXPECT_EQ(m_planner->GetTimeScale(), 30);
    EXPECT_EQ(m_planner->GetOption(), 0u);
    EXPECT_EQ(m_planner->GetSelectedIndex(), -1);
    EXPECT_EQ(m_planner->GetItemCount(), 0);
}

TEST_F(DayPlannerWidget, TimeScaleAcceptsOnlyItsFourValues) {
    // The scale-30 hour height is kept so the switch to 15 can be checked: quarter hours need at
    // least as tall an hour.
    const int hourAt30 = m_planner->GetMetrics().hourHeight;
    // A refused scale returns 0 and leaves 30 in place.
    EXPECT_EQ(m_planner->SetTimeScale(25), 0);
    EXPECT_EQ(m_planner->GetTimeScale(), 30);
    EXPECT_EQ(m_planner->SetTimeScale(0x10000 | 15), 1); // the low word counts
    EXPECT_EQ(m_planner->GetTimeScale(), 15);
    EXPECT_GE(m_planner->GetMetrics().hourHeight, hourAt30);
    for (int scale : {10, 20, 30})
        EXPECT_EQ(m_planner->SetTimeScale(scale), 1);
    // Only 10, 15, 20 and 30 are accepted; 60 is refused like 25.
    EXPECT_EQ(m_planner->SetTimeScale(60), 0);
    // SetOption returns the options it replaces: 0 the first time, then 386.
    EXPECT_EQ(m_planner->SetOption(386), 0u);
    EXPECT_EQ(m_planner->SetOption(0), 386u);
}

TEST_F(DayPlannerWidget, SetDateNotifiesOnlyRealChangesAndMovesTheRange) {
    // Setting the time the planner already holds returns 0 and notifies nothing.
    EXPECT_EQ(m_planner->SetDate(MakeTime(2026, 12, 10, 9, 20)), 0);
    EXPECT_TRUE(m_owner.codes.empty());
    // A new time on the same day sends only the date notification, tagged with the control id.
    EXPECT_EQ(m_planner->SetDate(MakeTime(2026, 12, 10, 15, 0)), 1);
    EXPECT_EQ(m_owner.codes, (std::vector<int>{kPlannerDateChanged}));
    EXPECT_EQ(m_owner.ids, (std::vector<int>{1002}));
    m_owner.codes.clear();
    // Moving to another day sends the range change before the date change, and the range then
    // starts at the new day's midnight.
    EXPECT_EQ(m_planner->SetDate(MakeTime(2026, 12, 12, 0, 0)), 1);
    EXPECT_EQ(m_owner.codes, (std::vector<int>{kPlannerRangeChanged, kPlannerDateChanged}));
    EXPECT_TRUE(PlannerSameTime(m_planner->GetRange().start, MakeTime(2026, 12, 12)));
}

TEST_F(DayPlannerWidget, AnInvalidDateIsRefused) {
    // Month 13, 31 April and hour 24 are each refused with 0. Nothing is notified and the date
    // stays at 9:20.
    EXPECT_EQ(m_planner->SetDate(MakeTime(2026, 13, 1, 9)), 0);
    EXPECT_EQ(m_planner->SetDate(MakeTime(2026, 4, 31, 9)), 0);
    EXPECT_EQ(m_planner->SetDate(MakeTime(2026, 12, 10, 24)), 0);
    EXPECT_TRUE(m_owner.codes.empty());
    EXPECT_TRUE(PlannerSameTime(m_planner->GetDate(), MakeTime(2026, 12, 10, 9, 20)));
}

TEST_F(DayPlannerWidget, ItemsAreCopiedAndReadBack) {
    AddSampleDay();
    EXPECT_EQ(m_planner->GetItemCount(), 3);
    DayPlannerItem out;
    // A valid index fills out and returns 1.
    EXPECT_EQ(m_planner->GetItem(1, &out), 1);
    EXPECT_EQ(std::string(out.text), "Call the bank");
    // An index past the end, a negative index and a null output pointer all return 0.
    EXPECT_EQ(m_planner->GetItem(3, &out), 0);
    EXPECT_EQ(m_planner->GetItem(-1, &out), 0);
    EXPECT_EQ(m_planner->GetItem(0, nullptr), 0);
    EXPECT_EQ(m_planner->GetBlocks().size(), 3u);
    // Removing the items returns 1 and clears their blocks as well.
    EXPECT_EQ(m_planner->RemoveAllItems(), 1);
    EXPECT_EQ(m_planner->GetItemCount(), 0);
    EXPECT_TRUE(m_planner->GetBlocks().empty());
}

TEST_F(DayPlannerWidget, ScrollsTheCurrentHourToTheTop) {
    ShowAndPaint();
    // The fixed local time is in hour 9, so nine hour rows are scrolled above the view.
    EXPECT_EQ(m_planner->ScrollOffset(), 9 * m_planner->GetMetrics().hourHeight);
}

TEST_F(DayPlannerWidget, PressOnABlockSetsTheDateThenSelects) {
    // The options are set before any item is added or the widget is shown.
    m_planner->SetOption(386);
    AddSampleDay();
    ShowAndPaint();
    m_owner.codes.clear();
    m_owner.selectionAtNotify.clear();

    // Item 1 starts at 9:30 but sits in the 9:00 cell, so the date becomes 9:00, not the item's
    // start.
    Mouse(QEvent::MouseButtonPress, BlockPoint(1));
    // The date follows the cell under the block (notification 1 while the old selection still holds),
    // then the selection changes.
    EXPECT_EQ(m_owner.codes, (std::vector<int>{kPlannerDateChanged, kPlannerSelectionChanged}));
    EXPECT_EQ(m_owner.selectionAtNotify, (std::vector<int>{-1, 1}));
    EXPECT_EQ(m_planner->GetDate().wHour, 9);
    EXPECT_EQ(m_planner->GetDate().wMinute, 0);
    EXPECT_EQ(m_planner->GetSelectedIndex(), 1);
    Mouse(QEvent::MouseButtonRelease, BlockPoint(1), Qt::NoButton);
    EXPECT_EQ(m_owner.codes.back(), kPlannerMouseReleased);

    // The same block again: no date change, no selection change, only the release.
    m_owner.codes.clear();
    // The date is already 9:00 and item 1 is already selected, so the press changes neither.
    Click(BlockPoint(1));
    EXPECT_EQ(m_owner.codes, (std::vector<int>{kPlannerMouseReleased}));

    // An empty cell clears the selection.
    m_owner.codes.clear();
    // The 14:00 cell holds no block, so clicking it moves the date to 14:00 and clears the
    // selection.
    Click(CellPoint(14));
    EXPECT_EQ(m_owner.codes,
              (std::vector<int>{kPlannerDateChanged, kPlannerSelectionChanged, kPlannerMouseReleased}));
    EXPECT_EQ(m_planner->GetSelectedIndex(), -1);
    EXPECT_EQ(m_planner->GetDate().wHour, 14);
}

TEST_F(DayPlannerWidget, DoubleClickNotifiesAfterThePressSelected) {
    AddSampleDay();
    ShowAndPaint();
    m_owner.codes.clear();
    // Item 2 starts at 11:00, so the first press moves the date from 9:20 and selects the item.
    const QPoint at = BlockPoint(2);
    Mouse(QEvent::MouseButtonPress, at);
    Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    // The double click comes after a press that already selected item 2, so it adds only the
    // double-click notification and one more release.
    Mouse(QEvent::MouseButtonDblClick, at);
    Mouse(QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(m_owner.codes,
              (std::vector<int>{kPlannerDateChanged, kPlannerSelectionChanged, kPlannerMouseReleased,
                                kPlannerDoubleClicked, kPlannerMouseReleased}));
    EXPECT_EQ(m_planner->GetSelectedIndex(), 2);
}

TEST_F(DayPlannerWidget, FixedDateIgnoresCellsAndArrows) {
    // With a fixed date, pressing a block still selects it, but the date keeps its 9:20.
    m_planner->SetOption(kPlannerFixedDate);
    AddSampleDay();
    ShowAndPaint();
    m_owner.codes.clear();
    Click(BlockPoint(0));
    // No date notification is sent, only the selection change and the release.
    EXPECT_EQ(m_owner.codes, (std::vector<int>{kPlannerSelectionChanged, kPlannerMouseReleased}));
    EXPECT_EQ(m_planner->GetDate().wMinute, 20);
    // Down leaves the hour at 9 too.
    Key(Qt::Key_Down);
    EXPECT_EQ(m_planner->GetDate().wHour, 9);
}

TEST_F(DayPlannerWidget, ArrowKeysMoveTheDateAndTheOwnerSeesKeysFirst) {
    m_planner->SetOption(kPlannerNoHeader | kPlannerNoDrag | kPlannerKeysToOwner);
    ShowAndPaint();
    m_owner.codes.clear();
    // The owner is offered VK_DOWN first and answers 0, so the planner then moves 9:20 to 10:20.
    Key(Qt::Key_Down);
    EXPECT_EQ(m_owner.keys, (std::vector<int>{VK_DOWN}));
    EXPECT_EQ(m_owner.codes, (std::vector<int>{kPlannerDateChanged}));
    EXPECT_EQ(m_planner->GetDate().wHour, 10);
    Key(Qt::Key_Right);
    // Right keeps the time of day and moves to 11 December.
    EXPECT_TRUE(PlannerSameTime(m_planner->GetDate(), MakeTime(2026, 12, 11, 10, 20)));
    Key(Qt::Key_Delete);
    // Keys that are not arrows are offered to the owner as well, as virtual-key codes.
    EXPECT_EQ(m_owner.keys.back(), 0x2E);

    // An owner that takes the key stops the planner.
    m_owner.keyAnswer = 1;
    // With an answer of 1 the owner takes Left, and the day stays at 11.
    Key(Qt::Key_Left);
    EXPECT_EQ(m_owner.keys.back(), VK_LEFT);
    EXPECT_EQ(m_planner->GetDate().wDay, 11);

    // Up at hour 0 and Down at hour 23 change nothing.
    m_owner.keyAnswer = 0;
    m_planner->SetDate(MakeTime(2026, 12, 11, 0, 0));
    m_owner.codes.clear();
    Key(Qt::Key_Up);
    m_planner->SetDate(MakeTime(2026, 12, 11, 23, 0));
    m_owner.codes.clear();
    // Down from 23:00 sends no notification and the hour stays at 23.
    Key(Qt::Key_Down);
    EXPECT_TRUE(m_owner.codes.empty());
    EXPECT_EQ(m_planner->GetDate().wHour, 23);
}

// The keyboard chooses an appointment as a press does: Down and Up walk the appointments that start
// in the current hour, then move to the next hour and select its first (or, going up, its last) with
// the same notifications a press sends.
TEST_F(DayPlannerWidget, ArrowKeysWalkTheAppointmentsHourByHour) {
    m_planner->SetOption(kPlannerNoHeader | kPlannerNoDrag | kPlannerKeysToOwner);
    AddSampleDay(); // 9:00-10:00, 9:30-10:30, 11:00-12:00
    // Starting at 8:00, the first Down enters hour 9.
    m_planner->SetDate(MakeTime(2026, 12, 10, 8, 0));
    ShowAndPaint();
    // Each step gives a key, then the hour and the selected index expected after it.
    const struct {
        int key;
        int hour;
        int selected;
    } steps[] = {
        {Qt::Key_Down, 9, 0},   {Qt::Key_Down, 9, 1}, {Qt::Key_Down, 10, -1}, {Qt::Key_Down, 11, 2},
        {Qt::Key_Down, 12, -1}, {Qt::Key_Up, 11, 2},  {Qt::Key_Up, 10, -1},   {Qt::Key_Up, 9, 1},
        {Qt::Key_Up, 9, 0},     {Qt::Key_Up, 8, -1},  {Qt::Key_Right, 8, -1},
    };
    // Item 1 starts at 9:30, so it belongs to hour 9 even though it runs into 10. Hour 10
    // therefore selects nothing, and Up into hour 9 picks item 1, the last to start there.
    for (const auto& step : steps) {
        const int before = m_planner->GetSelectedIndex();
        const int hourBefore = m_planner->GetDate().wHour;
        m_owner.codes.clear();
        Key(step.key);
        // Right crosses into 11 December and also sends a range change, which the expected list
        // leaves out.
        std::erase(m_owner.codes, kPlannerRangeChanged); // Right moves to the next day
        EXPECT_EQ(m_planner->GetDate().wHour, step.hour);
        EXPECT_EQ(m_planner->GetSelectedIndex(), step.selected) << "hour " << step.hour;
        std::vector<int> expected;
        // A date notification is expected when the hour changes, and for Right, which keeps hour 8
        // but changes the day.
        if (hourBefore != step.hour || step.key == Qt::Key_Right)
            expected.push_back(kPlannerDateChanged);
        if (before != step.selected)
            expected.push_back(kPlannerSelectionChanged);
        EXPECT_EQ(m_owner.codes, expected) << "hour " << step.hour;
    }
}

TEST_F(DayPlannerWidget, TabIsOfferedToTheOwnerAndMovesTheFocus) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    // The planner is placed between two line edits so that Tab and Backtab have somewhere to send
    // the focus.
    m_planner->setParent(&window);
    layout->addWidget(m_planner.get());
    auto* after = new QLineEdit(&window);
    layout->addWidget(after);
    // With this option, Tab is offered to the owner before focus moves.
    m_planner->SetOption(kPlannerKeysToOwner);
    window.show();
    QApplication::processEvents();
    m_planner->setFocus();
    // The owner answers 0, so Tab moves focus to the edit after the planner.
    Key(Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), after);
    m_planner->setFocus();
    // Backtab is also offered as VK_TAB, as the key list below shows, and moves focus to the edit
    // before.
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(window.focusWidget(), before);
    EXPECT_EQ(m_owner.keys, (std::vector<int>{VK_TAB, VK_TAB}));
    // By then the owner has been told of the planner getting focus twice.
    EXPECT_EQ(m_owner.focusReports, 2);
    // An owner that takes Tab keeps the focus where it is.
    m_owner.keyAnswer = 1;
    m_planner->setFocus();
    Key(Qt::Key_Tab);
    EXPECT_EQ(window.focusWidget(), m_planner.get());
    // window is a stack object whose destructor deletes its child widgets. Detaching the planner
    // leaves it to the unique_ptr alone.
    m_planner->setParent(nullptr);
}

TEST_F(DayPlannerWidget, WithoutTheKeyOptionTheOwnerIsNotAsked) {
    ShowAndPaint();
    // Without the option, Up moves 9:20 to 8:20 and the owner is never asked.
    Key(Qt::Key_Up);
    EXPECT_TRUE(m_owner.keys.empty());
    EXPECT_EQ(m_planner->GetDate().wHour, 8);
}

TEST_F(DayPlannerWidget, ArrowsScrollWhenTheCurrentHourLeavesTheView) {
    m_planner->SetOption(kPlannerNoHeader);
    // A 200-pixel height shows only a few hour rows, so a handful of Downs leaves the view.
    m_planner->resize(420, 200);
    ShowAndPaint();
    const int hourHeight = m_planner->GetMetrics().hourHeight;
    // The number of whole hour rows that fit in 200 pixels.
    const int visibleRows = 200 / hourHeight;
    const int offset = m_planner->ScrollOffset();
    EXPECT_EQ(offset, 9 * hourHeight);
    // Walk down inside the view: no scrolling while the current row is whole.
    for (int i = 1; i < visibleRows; ++i)
        Key(Qt::Key_Down);
    EXPECT_EQ(m_planner->ScrollOffset(), offset);
    // With 33-pixel rows, six fit: hours 9 to 14. Five Downs reach 14 with no scrolling, and the
    // sixth scrolls by exactly one row.
    Key(Qt::Key_Down);
    EXPECT_EQ(m_planner->ScrollOffset(), offset + hourHeight);
    // Never under style 0x200.
    m_planner->SetOption(kPlannerNoHeader | kPlannerArrowsNeverScroll);
    // Under this option, neither SetDate to 20:00 nor the Down after it moves the view.
    const int fixed = m_planner->ScrollOffset();
    m_planner->SetDate(MakeTime(2026, 12, 10, 20, 0));
    Key(Qt::Key_Down);
    EXPECT_EQ(m_planner->ScrollOffset(), fixed);
}

TEST_F(DayPlannerWidget, DraggingABlockMovesItsStartToTheSlot) {
    AddSampleDay();
    ShowAndPaint();
    m_owner.codes.clear();
    // The press starts on item 2, the 11:00 block.
    const QPoint from = BlockPoint(2);
    Mouse(QEvent::MouseButtonPress, from);
    const auto& cell = m_planner->GetCells()[10];
    const int hourHeight = cell.rect.Height();
    // Three quarters of the way down cell 10 is in its second half-hour slot at scale 30, so the
    // drop lands at 10:30.
    const QPoint to(from.x(), cell.rect.top + hourHeight * 3 / 4 - m_planner->ScrollOffset());
    // A first small move comes before the move to the target.
    Mouse(QEvent::MouseMove, from + QPoint(0, 20));
    Mouse(QEvent::MouseMove, to);
    Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_EQ(m_owner.codes.back(), kPlannerMouseReleased);
    // The drop notification comes somewhere before the final release.
    EXPECT_NE(std::find(m_owner.codes.begin(), m_owner.codes.end(), kPlannerItemDropped),
              m_owner.codes.end());
    DayPlannerItem moved;
    m_planner->GetItem(2, &moved);
    EXPECT_TRUE(PlannerSameTime(moved.start, MakeTime(2026, 12, 10, 10, 30)));
    // The block is laid out again from the moved item: 10 x 60 + 30 = 630.
    EXPECT_EQ(m_planner->GetBlocks()[2].startMinute, 630);
}

TEST_F(DayPlannerWidget, NoDragOptionKeepsTheItemWhereItWas) {
    m_planner->SetOption(kPlannerNoDrag);
    AddSampleDay();
    ShowAndPaint();
    const QPoint from = BlockPoint(2);
    Mouse(QEvent::MouseButtonPress, from);
    // The pointer moves 60 pixels, but under this option nothing is dropped and the item stays at
    // 11:00.
    Mouse(QEvent::MouseMove, from + QPoint(0, 60));
    Mouse(QEvent::MouseButtonRelease, from + QPoint(0, 60), Qt::NoButton);
    EXPECT_EQ(std::find(m_owner.codes.begin(), m_owner.codes.end(), kPlannerItemDropped),
              m_owner.codes.end());
    DayPlannerItem item;
    m_planner->GetItem(2, &item);
    EXPECT_EQ(item.start.wHour, 11);
}

TEST_F(DayPlannerWidget, TooltipShowsTheItemsDetails) {
    AddSampleDay();
    ShowAndPaint();
    // The widget's tip separates its parts with \n, where PlannerTipText uses \r\n. Item copies
    // the text into detail, so "Team meeting" appears twice.
    EXPECT_EQ(m_planner->TipTextAt(BlockPoint(0)),
              QStringLiteral("Thursday, December 10, 2026 9:00 AM\n\nTeam meeting\n\nTeam meeting"));
    // Over an empty cell the tip text is empty.
    EXPECT_TRUE(m_planner->TipTextAt(CellPoint(15)).isEmpty());
}

TEST_F(DayPlannerWidget, OwnerIsOfferedEachBlockFirst) {
    DayPlannerItem item = Item(10, 0, 30, "Owner drawn");
    // 4711 should come back unchanged as itemData in the draw request.
    item.data = 4711;
    m_planner->AddItem(item);
    m_planner->AddItem(Item(12, 0, 30, "Second"));
    ShowAndPaint();
    // Selecting item 1 first makes the two draw requests differ in their selected flag.
    Click(BlockPoint(1));
    m_owner.drawn.clear();
    m_owner.drawItself = true;
    const QImage image = m_planner->grab().toImage();
    // The owner is offered each of the two blocks once, in item order.
    ASSERT_EQ(m_owner.drawn.size(), 2u);
    EXPECT_EQ(m_owner.drawn[0].controlId, 1002);
    EXPECT_EQ(m_owner.drawn[0].itemIndex, 0);
    EXPECT_EQ(m_owner.drawn[0].itemData, 4711);
    EXPECT_FALSE(m_owner.drawn[0].selected);
    EXPECT_TRUE(m_owner.drawn[1].selected);
    // What the owner painted is what shows.
    const QPoint centre =
        BlockPoint(0) + QPoint(0, 5) + m_planner->PaneViewport()->mapTo(m_planner.get(), QPoint(0, 0));
    // BlockPoint is in viewport coordinates, so the viewport's position in the planner is added
    // and the result is scaled by the image's device pixel ratio.
    EXPECT_EQ(image.pixelColor(centre * image.devicePixelRatio()), QColor(Qt::green));
}

TEST_F(DayPlannerWidget, NarrowPlannerDrawsNoBlocksOfAFullDay) {
    for (int i = 0; i < 5; ++i)
        m_planner->AddItem(Item(9, 0, 60, "x"));
    // A width of the ruler plus 30 pixels leaves under 8 pixels per lane for five lanes, so no
    // block is drawn.
    m_planner->resize(m_planner->GetMetrics().rulerWidth + 30, 400);
    ShowAndPaint();
    for (const auto& block : m_planner->GetBlocks())
        EXPECT_TRUE(block.rect.IsEmpty());
}

// Twenty appointments at one time: five are drawn; the keys walk those five and then move on to the
// next hour, a planner made too narrow to draw its selected block lets go of it, and the ruler marks
// the hour that holds undrawn ones, its tip naming them.
TEST_F(DayPlannerWidget, UndrawnAppointmentsAreNeverSelectedAndTheRulerMarksThem) {
    m_planner->SetOption(kPlannerNoHeader | kPlannerNoDrag | kPlannerKeysToOwner);
    // Names are O01 to O20, padded to two digits, so the tip checks can tell O05 from O06 and O20.
    for (int i = 0; i < 20; ++i)
        m_planner->AddItem(
            Item(14, 0, 60, QStringLiteral("O%1").arg(i + 1, 2, 10, QLatin1Char('0')).toUtf8().constData()));
    // Starting at 13:00, the first Down enters hour 14.
    m_planner->SetDate(MakeTime(2026, 12, 10, 13, 0));
    ShowAndPaint();
    std::vector<int> drawn;
    for (const DayPlannerBlock& block : m_planner->GetBlocks())
        if (PlannerBlockDrawn(block))
            drawn.push_back(block.item);
    // Only five lanes exist, so only items 0 to 4 are drawn.
    ASSERT_EQ(drawn, (std::vector<int>{0, 1, 2, 3, 4}));
    std::vector<int> selections;
    // Five Downs select items 0 to 4 in hour 14. The next three move to 15, 16 and 17 and select
    // nothing.
    for (int press = 0; press < 8; ++press) {
        Key(Qt::Key_Down);
        selections.push_back(m_planner->GetSelectedIndex());
    }
    EXPECT_EQ(selections, (std::vector<int>{0, 1, 2, 3, 4, -1, -1, -1}));
    EXPECT_EQ(m_planner->GetDate().wHour, 17);
    // 20 - 5 = 15 items of hour 14 are left undrawn, and hour 13 has none.
    EXPECT_EQ(m_planner->HiddenItemsInHour(14).size(), 15u);
    EXPECT_TRUE(m_planner->HiddenItemsInHour(13).empty());

    // The mark: something is drawn under the hour digits of 14, nothing under those of 13.
    const int hourHeight = m_planner->GetMetrics().hourHeight;
    const int rulerWidth = m_planner->GetMetrics().rulerWidth;
    // Scrolling hour 13 to the top keeps rows 13 and 14 in the grab.
    VerticalBar()->setValue(13 * hourHeight);
    const QImage pane = m_planner->PaneViewport()->grab().toImage();
    QFont hourFont = m_planner->font();
    // The area checked starts below the ascent of a 23-pixel font of this family.
    hourFont.setFamily(QStringLiteral("Tahoma"));
    hourFont.setPixelSize(23);
    // From below the hour digits' baseline to above the grid line.
    const auto underTheDigits = [&](int hour) {
        const int top = hour * hourHeight - m_planner->ScrollOffset();
        return QRect(3, top + 4 + QFontMetrics(hourFont).ascent(), rulerWidth / 2,
                     hourHeight - 6 - QFontMetrics(hourFont).ascent());
    };
    // The ruler's fill is sampled near its right edge, one row into hour 13.
    const QRgb rulerFill = pane.pixel(rulerWidth - 2, 13 * hourHeight - m_planner->ScrollOffset() + 1);
    EXPECT_GE(StrongestContrast(pane, underTheDigits(14), rulerFill), 3.0) << "no mark on 14:00";
    EXPECT_LT(StrongestContrast(pane, underTheDigits(13), rulerFill), 1.5) << "a mark on 13:00";
    // The point lies inside the ruler, 4 rows into the hour 14 row.
    const QString tip = m_planner->TipTextAt(QPoint(4, 14 * hourHeight + 4 - m_planner->ScrollOffset()));
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Not drawn for want of room:\n"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("O06"))) << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("O20"))) << tip.toStdString();
    // O05 is item 4, which is drawn, so it is not listed.
    EXPECT_FALSE(tip.contains(QStringLiteral("O05"))) << tip.toStdString();
    EXPECT_TRUE(m_planner->TipTextAt(QPoint(4, 13 * hourHeight + 4 - m_planner->ScrollOffset())).isEmpty());
    SaveScreenshot(m_planner.get(), QStringLiteral("day_planner_undrawn_appointments"));

    // Moving back to 13:00 lets one Down select item 0 again.
    m_planner->SetDate(MakeTime(2026, 12, 10, 14, 0));
    m_planner->SetDate(MakeTime(2026, 12, 10, 13, 0));
    Key(Qt::Key_Down);
    ASSERT_EQ(m_planner->GetSelectedIndex(), 0);
    m_owner.codes.clear();
    // At this width no block is drawn, so the planner lets go of item 0 and sends only a selection
    // change.
    m_planner->resize(rulerWidth + 30, m_planner->height());
    ShowAndPaint();
    EXPECT_EQ(m_planner->GetSelectedIndex(), -1) << "the selected block is no longer drawn";
    EXPECT_EQ(m_owner.codes, (std::vector<int>{kPlannerSelectionChanged}));
    // Now every one of the twenty items is undrawn.
    EXPECT_EQ(m_planner->HiddenItemsInHour(14).size(), 20u);
    // With nothing drawn, neither key can select an item.
    Key(Qt::Key_Up);
    Key(Qt::Key_Down);
    EXPECT_EQ(m_planner->GetSelectedIndex(), -1);
}

// ---- the day's layout: readable blocks, none hiding another, every appointment on the keys ----

struct DayCase {
    // name labels failures; items are added to the widget as they stand.
    const char* name;
    std::vector<DayPlannerItem> items;
};

// Entries 6, 7 and 8 are filled after the list is built, so their order in the list matters.
std::vector<DayCase> DayCases() {
    const SYSTEMTIME yesterday = MakeTime(2026, 12, 9);
    std::vector<DayCase> cases = {
        {"adjacent quarter hours", {Item(10, 30, 15, "Parcel"), Item(10, 45, 15, "Call back")}},
        {"an hour of quarter hours",
         {Item(10, 0, 15, "Post"), Item(10, 15, 15, "Bank"), Item(10, 30, 15, "Parcel"),
          Item(10, 45, 15, "Call back")}},
        {"overlapping lanes with short ones between",
         {Item(9, 0, 60, "Team meeting"), Item(9, 30, 60, "Call the bank"), Item(9, 45, 5, "Tea"),
          Item(10, 15, 45, "Review"), Item(10, 20, 10, "Quick call")}},
        {"the day's first and last minutes",
         {Item(0, 0, 15, "Midnight feed"), Item(0, 15, 15, "Back to bed"), Item(23, 30, 30, "Lights out"),
          Item(23, 45, 15, "Last check"), Item(23, 59, 0, "Alarm"),
          Item(23, 50, 20, "Across midnight", yesterday)}},
        {"zero-length appointments",
         {Item(12, 0, 0, "Pill"), Item(12, 0, 0, "Water plants"), Item(12, 1, 0, "Text Sam"),
          Item(12, 2, 0, "Feed cat"), Item(12, 30, 0, "Pill again")}},
        {"a long one crossing short ones",
         {Item(8, 0, 240, "Workshop"), Item(8, 30, 10, "Coffee"), Item(9, 0, 15, "Call"),
          Item(9, 15, 15, "Call back"), Item(11, 50, 10, "Wrap up")}},
        {"six at one time", {}},
        {"twelve five-minute appointments in one hour", {}},
        {"twenty in one hour", {}},
    };
    // Six 30-minute items at 14:00, one more than the five lanes.
    for (int i = 0; i < 6; ++i)
        cases[6].items.push_back(Item(14, 0, 30, "Same time"));
    // Starts at 13:00, 13:05 and so on up to 13:55, each five minutes long.
    for (int i = 0; i < 12; ++i)
        cases[7].items.push_back(Item(13, i * 5, 5, "Slot"));
    // The same names as the twenty-item widget test.
    for (int i = 0; i < 20; ++i)
        cases[8].items.push_back(
            Item(14, 0, 60, QStringLiteral("O%1").arg(i + 1, 2, 10, QLatin1Char('0')).toUtf8().constData()));
    return cases;
}

// Where each item begins on the shown day: items that began the day before count from 00:00.
int StartOnDay(const DayPlannerItem& item) {
    // The "Across midnight" item starts at 23:50 on 9 December, so it counts as 0, the same as a
    // 00:00 item.
    return PlannerSameDay(item.start, kDay) ? item.start.wHour * 60 + item.start.wMinute : 0;
}

// Left and right are compared as half-open, and each bottom is raised by one: a block ending at
// 598 and one starting at 599 do not overlap.
bool Overlap(const PlannerRect& a, const PlannerRect& b) {
    // Stored bottoms are one pixel short of the drawn ones.
    return a.left < b.right && b.left < a.right && a.top < b.bottom + 1 && b.top < a.bottom + 1;
}

// Each block is drawn at least one text line tall with its text on it, no block (the selected one
// grown or not) covers another, every appointment the plain lanes show is drawn, Down and Up walk
// every drawn appointment once in start order, bringing each into view, and every item the keys can
// select is drawn. Over a table of days, fonts
// and planner heights, on the real widget.
TEST_F(DayPlannerWidget, EveryDayLayoutKeepsEachAppointmentReadableAndReachable) {
    // The 9-pixel and 22-pixel fonts bracket the default one.
    QFont small = m_planner->font();
    small.setPixelSize(9);
    QFont large = m_planner->font();
    large.setPixelSize(22);
    const QFont fonts[] = {m_planner->font(), small, large};
    // The 150-pixel height makes most days scroll.
    const int heights[] = {480, 150};
    // The fill colour given to every item, which the text check compares against as qRgb(191, 205,
    // 219).
    const COLORREF back = MakeColorRef(191, 205, 219);
    m_planner->SetOption(kPlannerNoHeader | kPlannerNoDrag | kPlannerKeysToOwner);
    for (const DayCase& day : DayCases()) {
        for (const QFont& font : fonts) {
            for (const int height : heights) {
                const std::string where = std::string(day.name) + ", font " +
                                          std::to_string(QFontMetrics(font).height()) + " px, height " +
                                          std::to_string(height);
                m_planner->setFont(font);
                m_planner->resize(420, height);
                // Items are cleared for each font and height so they don't accumulate.
                m_planner->RemoveAllItems();
                for (DayPlannerItem item : day.items) {
                    item.backColor = back;
                    m_planner->AddItem(item);
                }
                // kDay is midnight, so the key walk starts before the first hour that holds items.
                m_planner->SetDate(kDay);
                ShowAndPaint();
                const std::vector<DayPlannerBlock> blocks = m_planner->GetBlocks();
                // A block must be at least one text line tall, the font height plus 2.
                const int line = QFontMetrics(font).height() + 2;
                for (const DayPlannerBlock& block : blocks) {
                    if (block.rect.IsEmpty())
                        continue;
                    // One is added to the height because the stored bottom is one row short of the
                    // drawn one.
                    EXPECT_GE(block.rect.Height() + 1, line) << where << ": item " << block.item;
                    // The first line of its text is painted on the block.
                    VerticalBar()->setValue(block.rect.top);
                    const QImage image = m_planner->PaneViewport()->grab().toImage();
                    // This is the block's top in viewport coordinates, whatever offset the scroll
                    // bar accepted.
                    const int top = block.rect.top - m_planner->ScrollOffset();
                    EXPECT_GE(StrongestContrast(
                                  image,
                                  QRect(block.rect.left + 6, top + 1, block.rect.Width() - 12, line - 2),
                                  qRgb(191, 205, 219)),
                              3.0)
                        << where << ": no text on item " << block.item;
                    // Each pair of drawn blocks is checked in both orders.
                    for (const DayPlannerBlock& other : blocks) {
                        if (&other != &block && !other.rect.IsEmpty()) {
                            EXPECT_FALSE(Overlap(block.rect, other.rect))
                                << where << ": " << block.item << " covers " << other.item;
                        }
                    }
                }
                // The plain layout uses the widget's options and scale with no minimum length.
                // Every block it shows must also have a rectangle in the widget.
                const std::vector<DayPlannerBlock> plain = LayoutPlannerBlocks(
                    day.items, kDay, 1, 0, m_planner->GetOption(), m_planner->GetTimeScale());
                for (const DayPlannerBlock& shown : plain) {
                    const bool drawn = std::any_of(blocks.begin(), blocks.end(), [&](const auto& block) {
                        return block.item == shown.item && !block.rect.IsEmpty();
                    });
                    EXPECT_TRUE(drawn) << where << ": item " << shown.item << " is not drawn";
                }

                // Drawn items are first sorted by index; the stable sort by start then breaks ties
                // by index.
                std::vector<int> startOrder;
                for (const DayPlannerBlock& block : blocks)
                    if (PlannerBlockDrawn(block))
                        startOrder.push_back(block.item);
                std::sort(startOrder.begin(), startOrder.end());
                std::stable_sort(startOrder.begin(), startOrder.end(), [&](int a, int b) {
                    return StartOnDay(day.items[static_cast<size_t>(a)]) <
                           StartOnDay(day.items[static_cast<size_t>(b)]);
                });
                // Down walks forward through the day, then Up walks back over the same items.
                for (const int key : {Qt::Key_Down, Qt::Key_Up}) {
                    // Up sets out from the last appointment, where Down ended.
                    std::vector<int> visited;
                    // Up starts from the item Down left selected, so that item is counted first.
                    if (m_planner->GetSelectedIndex() >= 0)
                        visited.push_back(m_planner->GetSelectedIndex());
                    // 24 hours plus one press per item is enough for a whole walk.
                    for (int press = 0; press < 24 + std::ssize(day.items); ++press) {
                        const SYSTEMTIME before = m_planner->GetDate();
                        const int selectedBefore = m_planner->GetSelectedIndex();
                        Key(key);
                        const int selected = m_planner->GetSelectedIndex();
                        // A press that changes neither the date nor the selection means the walk
                        // has reached the day's edge.
                        if (PlannerSameTime(before, m_planner->GetDate()) && selected == selectedBefore)
                            break;
                        // Presses that only move the hour select nothing and add nothing to the
                        // list.
                        if (selected < 0)
                            continue;
                        visited.push_back(selected);
                        // The blocks are read again after each key.
                        const auto& all = m_planner->GetBlocks();
                        EXPECT_TRUE(std::any_of(all.begin(), all.end(),
                                                [&](const DayPlannerBlock& block) {
                                                    return block.item == selected && PlannerBlockDrawn(block);
                                                }))
                            << where << ": the keys selected item " << selected << ", which is not drawn";
                        for (const DayPlannerBlock& block : all) {
                            if (block.item != selected || block.rect.IsEmpty())
                                continue;
                            // The rectangle as drawn, which may be grown because the block is
                            // selected.
                            const PlannerRect grown = m_planner->DrawnBlockRect(block);
                            for (const DayPlannerBlock& other : all) {
                                if (&other != &block && !other.rect.IsEmpty()) {
                                    EXPECT_FALSE(Overlap(grown, other.rect))
                                        << where << ": selected " << selected << " covers " << other.item;
                                }
                            }
                            const int offset = m_planner->ScrollOffset();
                            // The grown block's top must always be in view.
                            EXPECT_GE(grown.top, offset) << where << ": item " << selected << " out of view";
                            // Its bottom must be in view only when the whole grown block fits in
                            // the viewport.
                            if (grown.Height() + 1 <= m_planner->PaneViewport()->height()) {
                                EXPECT_LE(grown.bottom + 1, offset + m_planner->PaneViewport()->height())
                                    << where << ": item " << selected << " out of view";
                            }
                        }
                    }
                    // Down must visit the drawn items in start order, and Up in the reverse order.
                    std::vector<int> expected = startOrder;
                    if (key == Qt::Key_Up)
                        std::reverse(expected.begin(), expected.end());
                    EXPECT_EQ(visited, expected) << where << (key == Qt::Key_Down ? ": Down" : ": Up");
                }
            }
        }
    }
    // Adjacent quarter hours as the user sees them, one selected.
    m_planner->setFont(QApplication::font());
    // This restores the application font after the loop's font changes.
    m_planner->resize(300, 300);
    m_planner->RemoveAllItems();
    // Entry 1 is the hour of four quarter-hour items from 10:00.
    const std::vector<DayCase> cases = DayCases();
    for (DayPlannerItem item : cases[1].items) {
        item.backColor = back;
        m_planner->AddItem(item);
    }
    m_planner->SetDate(MakeTime(2026, 12, 10, 9, 0));
    // Changing the height by one pixel gives the planner a new size after the date was set to
    // 9:00.
    m_planner->resize(300, 301);
    // The first Down enters hour 10 and selects its first item. The second Down selects the item
    // that starts at 10:15.
    Key(Qt::Key_Down);
    Key(Qt::Key_Down);
    ShowAndPaint();
    EXPECT_FALSE(SaveScreenshot(m_planner.get(), QStringLiteral("day_planner_quarter_hour_items")).isEmpty());
}

// Selected, a short block's long text grows it down into the free room below it; the tooltip tells
// the whole text too.
TEST_F(DayPlannerWidget, ASelectedBlockShowsItsWholeTextWhereTheRoomIsFree) {
    m_planner->SetOption(kPlannerNoHeader | kPlannerNoDrag | kPlannerKeysToOwner);
    // A text long enough to wrap over several lines in a narrow block.
    const QString tickets = QStringLiteral("Pick up the tickets for the concert at the town hall");
    m_planner->AddItem(Item(15, 0, 15, tickets.toUtf8().constData()));
    // Item 1 has the same text, with "Parcel" below it at 11:45, 30 minutes after item 1 ends.
    m_planner->AddItem(Item(11, 0, 15, tickets.toUtf8().constData()));
    m_planner->AddItem(Item(11, 45, 15, "Parcel"));
    m_planner->SetDate(MakeTime(2026, 12, 10, 10, 0));
    // A 240-pixel width makes the text wrap.
    m_planner->resize(240, 480);
    ShowAndPaint();
    const auto& blocks = m_planner->GetBlocks();
    ASSERT_EQ(blocks.size(), 3u);
    const QFontMetrics metrics(m_planner->font());
    Click(BlockPoint(0));
    ASSERT_EQ(m_planner->GetSelectedIndex(), 0);
    const PlannerRect alone = m_planner->DrawnBlockRect(blocks[0]);
    // The text is wrapped to the block width minus 12, six pixels of margin on each side. The
    // grown block must then be at least 4 pixels taller than the wrapped text.
    const QRect needed =
        metrics.boundingRect(QRect(0, 0, alone.Width() - 12, 10000), Qt::TextWordWrap, tickets);
    // Item 0 has nothing below it, so it grows to the full height its text needs.
    EXPECT_GE(alone.Height(), needed.height() + 4);
    // With "Parcel" below in its lane it grows only down to that block.
    ASSERT_EQ(blocks[2].lane, blocks[1].lane);
    // Selecting item 1 moves the selection away from item 0.
    Click(BlockPoint(1));
    ASSERT_EQ(m_planner->GetSelectedIndex(), 1);
    const PlannerRect wedged = m_planner->DrawnBlockRect(blocks[1]);
    // One is added to the bottom because the stored bottom is one row short of the drawn one.
    EXPECT_LE(wedged.bottom + 1, blocks[2].rect.top);
    EXPECT_FALSE(Overlap(wedged, blocks[2].rect));
    // BlockPoint(2) lies 3 rows into Parcel, below where item 1's growth stops, so the tip there
    // is Parcel's.
    EXPECT_TRUE(m_planner->TipTextAt(BlockPoint(2)).contains(QStringLiteral("Parcel")));
}

// The selected block's frame stands out from its fill, also where the owner fills blocks in the
// highlight colour itself (as the appointments pane does under some schemes).
TEST_F(DayPlannerWidget, TheSelectedBlocksFrameStandsOutFromItsFill) {
    // One fill is the palette's own highlight colour and one is a pale yellow.
    for (const QColor& fill : {m_planner->palette().color(QPalette::Highlight), QColor(255, 255, 220)}) {
        m_planner->RemoveAllItems();
        DayPlannerItem item = Item(9, 0, 60, "Team meeting");
        item.backColor = MakeColorRef(fill.red(), fill.green(), fill.blue());
        m_planner->AddItem(item);
        // Starting at 8:00 keeps the 9:00 block in view after the scroll.
        m_planner->SetDate(MakeTime(2026, 12, 10, 8, 0));
        ShowAndPaint();
        Click(BlockPoint(0));
        ASSERT_EQ(m_planner->GetSelectedIndex(), 0);
        const PlannerRect block = m_planner->GetBlocks().front().rect;
        const QImage image = m_planner->PaneViewport()->grab().toImage();
        // The top of the block in viewport coordinates. The rows checked are top + 1 and top + 2,
        // with 4 pixels of margin on each side.
        const int top = block.top - m_planner->ScrollOffset();
        // The rows just inside the block's outline, above its text.
        EXPECT_GE(StrongestContrast(image, QRect(block.left + 4, top + 1, block.Width() - 8, 2), fill.rgb()),
                  3.0)
            << fill.name().toStdString();
    }
}

// Under a dark scheme the ruler keeps its pale tooltip fill: its digits and the blocks' texts are
// drawn in colours that read on the fills behind them.
TEST_F(DayPlannerWidget, DarkPaletteTextsReadOnTheirFills) {
    const QPalette dark = DarkTestPalette();
    m_planner->setPalette(dark);
    DayPlannerItem item = Item(9, 0, 60, "Team meeting");
    // The item asks for white text on a pale fill. The check below passes only if the text that is
    // drawn contrasts with that fill.
    item.backColor = MakeColorRef(255, 255, 220);
    item.textColor = MakeColorRef(255, 255, 255);
    m_planner->AddItem(item);
    m_planner->SetDate(MakeTime(2026, 12, 10, 8, 0));
    ShowAndPaint();
    const QImage image = m_planner->grab().toImage();
    // The y of the viewport inside the planner, used to turn pane rows into rows of the planner's
    // image.
    const int top = m_planner->PaneViewport()->mapTo(m_planner.get(), QPoint(0, 0)).y();
    const auto& metrics = m_planner->GetMetrics();
    const int hourTop = top + 9 * metrics.hourHeight - m_planner->ScrollOffset();
    // Under the dark palette the ruler's fill is the palette's ToolTipBase colour.
    const QRgb ruler = m_planner->palette().color(QPalette::ToolTipBase).rgb();
    // The hour 9 row of the ruler is checked inside 3-pixel margins, against a threshold of 4.5.
    EXPECT_GE(StrongestContrast(image, QRect(3, hourTop + 3, metrics.rulerWidth - 8, metrics.hourHeight - 8),
                                ruler),
              4.5)
        << "hour digits";
    const PlannerRect block = m_planner->GetBlocks().front().rect;
    // The block's text area is checked inside 6-pixel margins on the sides and 3 at the top and
    // bottom.
    EXPECT_GE(StrongestContrast(image,
                                QRect(block.left + 6, top + block.top - m_planner->ScrollOffset() + 3,
                                      block.Width() - 12, block.Height() - 6),
                                qRgb(255, 255, 220)),
              3.0)
        << "block text";
    EXPECT_FALSE(SaveScreenshot(m_planner.get(), QStringLiteral("day_planner_dark_palette")).isEmpty());
}

TEST_F(DayPlannerWidget, Screenshot) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    // With no margins, the planner fills the whole window.
    layout->setContentsMargins(0, 0, 0, 0);
    m_planner->setParent(&window);
    layout->addWidget(m_planner.get());
    window.resize(460, 560);
    m_planner->SetOption(kPlannerRedWeekends);
    // A 16 x 16 bell image is handed to the planner. Alarm items use icon 1 and red text; the
    // others use icon 0.
    QPixmap bell(16, 16);
    bell.fill(Qt::transparent);
    {
        QPainter painter(&bell);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(230, 180, 20));
        painter.setPen(QColor(120, 80, 0));
        painter.drawEllipse(2, 2, 12, 11);
        painter.drawRect(7, 13, 2, 2);
    }
    m_planner->SetImageList(bell);
    const COLORREF back = MakeColorRef(191, 205, 219);
    const COLORREF text = MakeColorRef(0, 0, 0);
    // Every item gets the same fill; only the text colour and icon depend on alarm.
    auto add = [&](int hour, int minute, int minutes, const char* what, bool alarm) {
        DayPlannerItem item = Item(hour, minute, minutes, what);
        item.backColor = back;
        item.textColor = alarm ? MakeColorRef(255, 0, 0) : text;
        item.icon = alarm ? 1 : 0;
        m_planner->AddItem(item);
    };
    add(8, 0, 30, "Stand-up", false);
    add(9, 0, 60, "Team meeting about the budget", true);
    add(9, 30, 60, "Call the bank", false);
    add(11, 0, 90, "Lunch with Anna", false);
    add(11, 15, 30, "Dentist", true);
    add(11, 30, 15, "Parcel", false);
    add(14, 0, 120, "Review of the quarter", false);
    window.show();
    QApplication::processEvents();
    m_planner->SetDate(MakeTime(2026, 12, 10, 8, 0));
    window.resize(460, 561); // a new size scrolls the current hour to the top
    QApplication::processEvents();
    // Item 2, "Call the bank", is selected for the screenshot.
    Click(BlockPoint(2));
    QApplication::processEvents();
    const QString path = SaveScreenshot(&window, QStringLiteral("day_planner"));
    EXPECT_FALSE(path.isEmpty());

    // As the appointments pane shows it: no header, no dragging, quarter hours.
    m_planner->SetOption(386);
    // 15 is one of the accepted scales, so the call returns 1.
    EXPECT_EQ(m_planner->SetTimeScale(15), 1);
    QApplication::processEvents();
    EXPECT_FALSE(SaveScreenshot(&window, QStringLiteral("day_planner_quarter_hours")).isEmpty());
    // The planner is detached again before window's destructor deletes its children.
    m_planner->setParent(nullptr);
}

} // namespace
