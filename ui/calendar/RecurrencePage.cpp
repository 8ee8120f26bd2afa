/*
 * Builds a property page that edits one recurrence rule: a time row, a pattern group whose four
 * method panels share one place, and a range group with a start date and a choice of end. The
 * constructor only creates and lays out controls. OnInitDialog fills the lists and then loads the
 * rule, so the lists are empty until it runs. Values pass in two steps: LoadFromRule copies the
 * rule into member fields and combo selections, then ExchangePageValues moves the fields into the
 * controls. StoreToRule runs the same steps the other way. The page reloads when it becomes active
 * and stores on leaving, on apply and on destroy.
 */
#include "ui/calendar/RecurrencePage.h"

#include "data/DateParser.h"
#include "platform/qt/ContextHelp.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Help.h"
#include "ui/common/SheetParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

// Creates a control whose constructor takes its text and parent, and tags it with the given
// control id.
template <typename T> T* Make(QWidget* parent, int id, const QString& text = QString()) {
    T* control = new T(text, parent);
    SetControlId(control, id);
    return control;
}

// An id of 0 leaves the label without a control id; the constructor passes 0 for labels that
// nothing looks up.
QLabel* Label(QWidget* parent, int id, const QString& text) {
    auto* label = new QLabel(text, parent);
    if (id)
        SetControlId(label, id);
    return label;
}

// Number fields are plain text edits of fixed width 40. Their text is kept as a string and turned
// into a number only by StoreToRule, through DecimalValue.
QLineEdit* NumberEdit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    SetControlId(edit, id);
    edit->setFixedWidth(40);
    return edit;
}

QComboBox* Combo(QWidget* parent, int id) {
    auto* combo = new QComboBox(parent);
    SetControlId(combo, id);
    // The lists are filled when the page is first shown: the combo follows its longest entry.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

// id is the control id. index is the button's id inside the group, which checkedId, button() and
// idClicked report, so it must match the value the bound member field holds.
QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int id, const QString& text, int index) {
    auto* radio = Make<QRadioButton>(parent, id, text);
    group->addButton(radio, index);
    return radio;
}

// Item data is the position 0 to 4, so "Last" carries 4; this data is what the rule's ordinal
// options store.
void FillOrdinals(QComboBox* combo) {
    const char* const names[] = {"First", "Second", "Third", "Fourth", "Last"};
    for (int i = 0; i < 5; ++i)
        combo->addItem(QString::fromLatin1(names[i]), i);
}

// Data 0 to 2 are the three general kinds, and the seven weekdays follow as day + 2. Weekday 1
// therefore carries 3, and weekday 7 carries 9.
void FillDayKinds(QComboBox* combo) {
    combo->addItem(QStringLiteral("Day"), 0);
    combo->addItem(QStringLiteral("Weekday"), 1);
    combo->addItem(QStringLiteral("Weekend day"), 2);
    for (int day = 1; day <= 7; ++day)
        combo->addItem(ToQString(CDateParser::GetWeekdayName(day)), day + 2);
}

// Item data is the month number 1 to 12, not the list index.
void FillMonths(QComboBox* combo) {
    for (int month = 1; month <= 12; ++month)
        combo->addItem(ToQString(CDateParser::GetMonthName(month)), month);
}

// Lays the widgets out left to right in column 0 of the given grid row; the trailing stretch keeps
// them at the left edge. The parent argument is not used.
void HBox(QWidget* parent, QGridLayout* grid, int row, std::vector<QWidget*> widgets) {
    auto* box = new QHBoxLayout;
    for (QWidget* w : widgets)
        box->addWidget(w);
    box->addStretch();
    grid->addLayout(box, row, 0);
    (void)parent;
}

// Pairs handed to HtmlHelpPopup for context help. Many first members are control ids given in the
// constructor. The table is built once, on the first call.
const std::vector<std::pair<int, int>>& HelpTable() {
    static const std::vector<std::pair<int, int>> table = {
        {1256, 1657}, {1257, 1601}, {1430, 1602}, {1431, 1603}, {1432, 1604}, {1433, 1605}, {1004, 1606},
        {1006, 1607}, {1005, 1608}, {1436, 1609}, {1437, 1610}, {1438, 1611}, {1439, 1612}, {1441, 1613},
        {1440, 1614}, {1442, 1615}, {1443, 1616}, {1457, 1617}, {1458, 1618}, {1464, 1619}, {1459, 1620},
        {1460, 1621}, {1461, 1622}, {1462, 1623}, {1463, 1624}, {1465, 1625}, {1475, 1626}, {1476, 1627},
        {1014, 1628}, {1015, 1629}, {1470, 1630}, {1471, 1631}, {1007, 1632}, {1472, 1633}, {1473, 1634},
        {1474, 1635}, {1008, 1636}, {1451, 1637}, {1000, 1638}, {1001, 1639}, {1003, 1640}, {1002, 1641},
        {1452, 1642}, {1087, 1643}, {1172, 1644}, {1173, 1645}, {1009, 1646}, {1454, 1647}, {1455, 1648},
        {1466, 1649}, {1467, 1650}, {1468, 1651}, {1469, 1652}, {1477, 1653}, {1478, 1654}, {1010, 1655},
        {1011, 1656},
    };
    return table;
}

} // namespace

// Only creates and lays out controls: every combo stays empty until OnInitDialog, and no value is
// loaded here.
RecurrencePage::RecurrencePage() : PropertyPage(QStringLiteral("Recurring Options")) {
    // Time of the occurrences.
    m_timeGroup = Make<QGroupBox>(this, kIdTimeGroup, QStringLiteral("Time"));
    m_startTimes = Combo(m_timeGroup, kIdStartTime);
    m_endTimes = Combo(m_timeGroup, kIdEndTime);
    auto* timeRow = new QHBoxLayout(m_timeGroup);
    timeRow->addWidget(Label(m_timeGroup, 1172, QStringLiteral("Starts:")));
    timeRow->addWidget(m_startTimes);
    timeRow->addWidget(Label(m_timeGroup, 1173, QStringLiteral("Ends:")));
    timeRow->addWidget(m_endTimes);
    timeRow->addStretch();

    // The pattern: the basic method on the left, its group of controls on the right.
    auto* pattern = Make<QGroupBox>(this, 1451, QStringLiteral("Recurrence Pattern"));
    // Group ids 0 to 3 are the method indices, and the idClicked handler passes them straight to
    // ShowMethodGroup as panel indices.
    m_basicGroup = new QButtonGroup(this);
    auto* methods = new QVBoxLayout;
    methods->addWidget(Radio(pattern, m_basicGroup, kIdDaily, QStringLiteral("Daily"), 0));
    methods->addWidget(Radio(pattern, m_basicGroup, kIdWeekly, QStringLiteral("Weekly"), 1));
    methods->addWidget(Radio(pattern, m_basicGroup, kIdMonthly, QStringLiteral("Monthly"), 2));
    methods->addWidget(Radio(pattern, m_basicGroup, kIdYearly, QStringLiteral("Yearly"), 3));
    methods->addStretch();

    // Daily.
    auto* daily = new QWidget(pattern);
    m_dailyGroup = new QButtonGroup(this);
    m_everyDaysEdit = NumberEdit(daily, 1005);
    auto* dailyGrid = new QGridLayout(daily);
    HBox(daily, dailyGrid, 0,
         {Radio(daily, m_dailyGroup, 1004, QStringLiteral("Every"), 0), m_everyDaysEdit,
          Label(daily, 1009, QStringLiteral("day(s)"))});
    HBox(daily, dailyGrid, 1, {Radio(daily, m_dailyGroup, 1006, QStringLiteral("Every weekday"), 1)});
    // The empty last row takes the spare height, so the rows stay at the top of the panel.
    dailyGrid->setRowStretch(2, 1);

    // Weekly.
    auto* weekly = new QWidget(pattern);
    m_everyWeeksEdit = NumberEdit(weekly, 1436);
    auto* weeklyGrid = new QGridLayout(weekly);
    HBox(weekly, weeklyGrid, 0,
         {Label(weekly, 1454, QStringLiteral("Recur every")), m_everyWeeksEdit,
          Label(weekly, 1455, QStringLiteral("week(s) on:"))});
    const int weekdayIds[7] = {1437, 1438, 1439, 1441, 1440, 1442, 1443};
    const char* const weekdayTexts[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                         "Thursday", "Friday", "Saturday"};
    auto* days = new QGridLayout;
    for (int i = 0; i < 7; ++i) {
        m_weekdayChecks[i] = Make<QCheckBox>(weekly, weekdayIds[i], QString::fromLatin1(weekdayTexts[i]));
        // Four columns: Sunday to Wednesday fill row 0, and Thursday to Saturday fill row 1. Check
        // i shows rule day i + 1 (see LoadFromRule), so rule day 1 sits under Sunday.
        days->addWidget(m_weekdayChecks[i], i / 4, i % 4);
    }
    weeklyGrid->addLayout(days, 1, 0);
    weeklyGrid->setRowStretch(2, 1);

    // Monthly.
    auto* monthly = new QWidget(pattern);
    m_monthlyGroup = new QButtonGroup(this);
    m_dayOfMonthEdit = NumberEdit(monthly, 1459);
    m_everyMonths1Edit = NumberEdit(monthly, 1460);
    m_everyMonths2Edit = NumberEdit(monthly, 1463);
    m_everyMonths3Edit = NumberEdit(monthly, 1476);
    m_monthlyTheOption = Combo(monthly, 1461);
    m_monthlyDayOption = Combo(monthly, 1462);
    m_monthlyTheOption1 = Combo(monthly, 1465);
    m_monthlyDayOption1 = Combo(monthly, 1475);
    m_mathOp = Combo(monthly, 1014);
    m_mathDays = Combo(monthly, 1015);
    auto* monthlyGrid = new QGridLayout(monthly);
    HBox(monthly, monthlyGrid, 0,
         {Radio(monthly, m_monthlyGroup, 1457, QStringLiteral("Day"), 0), m_dayOfMonthEdit,
          Label(monthly, 1466, QStringLiteral("of every")), m_everyMonths1Edit,
          Label(monthly, 1467, QStringLiteral("month(s)"))});
    HBox(monthly, monthlyGrid, 1,
         {Radio(monthly, m_monthlyGroup, 1458, QStringLiteral("The"), 1), m_monthlyTheOption,
          m_monthlyDayOption, Label(monthly, 1468, QStringLiteral("of every")), m_everyMonths2Edit,
          Label(monthly, 1469, QStringLiteral("month(s)"))});
    HBox(monthly, monthlyGrid, 2,
         {Radio(monthly, m_monthlyGroup, 1464, QStringLiteral("The"), 2), m_monthlyTheOption1,
          m_monthlyDayOption1, m_mathOp, m_mathDays});
    // The third monthly option spans two rows; its month interval sits on this row, which has no
    // radio of its own.
    HBox(monthly, monthlyGrid, 3,
         {Label(monthly, 1477, QStringLiteral("of every")), m_everyMonths3Edit,
          Label(monthly, 1478, QStringLiteral("month(s)"))});
    monthlyGrid->setRowStretch(4, 1);

    // Yearly.
    auto* yearly = new QWidget(pattern);
    m_yearlyGroup = new QButtonGroup(this);
    m_yearlyMonth1 = Combo(yearly, 1007);
    m_yearlyDayEdit = NumberEdit(yearly, 1472);
    m_yearlyTheOption = Combo(yearly, 1473);
    m_yearlyDayOption = Combo(yearly, 1474);
    m_yearlyMonth2 = Combo(yearly, 1008);
    auto* yearlyGrid = new QGridLayout(yearly);
    HBox(yearly, yearlyGrid, 0,
         {Radio(yearly, m_yearlyGroup, 1470, QStringLiteral("Every"), 0), m_yearlyMonth1, m_yearlyDayEdit});
    HBox(yearly, yearlyGrid, 1,
         {Radio(yearly, m_yearlyGroup, 1471, QStringLiteral("The"), 1), m_yearlyTheOption, m_yearlyDayOption,
          Label(yearly, 0, QStringLiteral("of")), m_yearlyMonth2});
    yearlyGrid->setRowStretch(2, 1);

    m_methodPanels[0] = daily;
    m_methodPanels[1] = weekly;
    m_methodPanels[2] = monthly;
    m_methodPanels[3] = yearly;
    auto* panels = new QGridLayout;
    // All four panels share cell 0,0 and lie on top of each other; ShowMethodGroup keeps at most
    // one of them visible.
    for (QWidget* panel : m_methodPanels)
        panels->addWidget(panel, 0, 0);
    auto* patternRow = new QHBoxLayout(pattern);
    patternRow->addLayout(methods);
    patternRow->addLayout(panels, 1);

    // The range.
    auto* range = Make<QGroupBox>(this, 1452, QStringLiteral("Range of Recurrence"));
    m_endGroup = new QButtonGroup(this);
    m_startDateEdit = MakeDatePicker(range, kIdStartDate);
    m_endDateEdit = MakeDatePicker(range, kIdEndDate);
    // The page stores what its pickers show: they take every date a rule can hold (a series' later
    // part may start after 2035), or the rule would move to the range's edge.
    for (QDateEdit* picker : {m_startDateEdit, m_endDateEdit})
        picker->setDateRange(ToQDate(CDateTime(CDateTime::kMinValid)),
                             ToQDate(CDateTime(CDateTime::kMaxValid)));
    m_occurrencesEdit = NumberEdit(range, kIdOccurrences);
    auto* rangeGrid = new QGridLayout(range);
    rangeGrid->addWidget(Label(range, 0, QStringLiteral("Starts on:")), 0, 0);
    rangeGrid->addWidget(m_startDateEdit, 0, 1);
    // End group ids: 0 for no end date, 1 for ending after a count, 2 for ending by a date. These
    // ids are what m_endMethod holds.
    rangeGrid->addWidget(Radio(range, m_endGroup, 1000, QStringLiteral("No end date"), 0), 0, 2);
    auto* after = new QHBoxLayout;
    after->addWidget(Radio(range, m_endGroup, 1001, QStringLiteral("Ends after"), 1));
    after->addWidget(m_occurrencesEdit);
    after->addWidget(Label(range, 0, QStringLiteral("occurences")));
    after->addStretch();
    rangeGrid->addLayout(after, 1, 2);
    auto* by = new QHBoxLayout;
    by->addWidget(Radio(range, m_endGroup, 1003, QStringLiteral("Ends by:"), 2));
    by->addWidget(m_endDateEdit);
    by->addStretch();
    rangeGrid->addLayout(by, 2, 2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_timeGroup);
    layout->addWidget(pattern);
    layout->addWidget(range);
    layout->addStretch();

    // idClicked gives the group id, so clicking Weekly (1) shows panel 1. Choosing a start time
    // rebuilds the end list so that it begins after the new start.
    connect(m_basicGroup, &QButtonGroup::idClicked, this, [this](int method) { ShowMethodGroup(method); });
    connect(m_startTimes, &QComboBox::activated, this, [this] { RebuildEndTimes(); });
    // Context help for any control on the page goes through OnContextHelp and the help table.
    new ContextHelpFilter(this, [this](QWidget* control) { return OnContextHelp(control); });
}

// Lists times from fromHour:fromMinute through the last slot of m_lastHour, m_stepMinutes apart;
// only the first hour starts at fromMinute. Each item carries minute * 65536 + hour, so 9:30 is
// stored as 1966089, and RebuildEndTimes unpacks it. A start hour past m_lastHour gives an empty
// list.
void RecurrencePage::FillTimes(QComboBox* combo, int fromHour, int fromMinute) {
    combo->clear();
    for (int hour = fromHour; hour <= m_lastHour; ++hour) {
        for (int minute = hour == fromHour ? fromMinute : 0; minute < 60; minute += m_stepMinutes) {
            // The date is fixed; only the hour and minute matter to FormatRuleTime here.
            const CDateTime time(2000, 1, 1, hour, minute);
            combo->addItem(ToQString(FormatRuleTime(time)), minute * 65536 + hour);
        }
    }
}

void RecurrencePage::OnInitDialog() {
    // Each list is cleared before it is filled, so a second call does not add duplicate entries.
    for (QComboBox* combo : {m_monthlyDayOption, m_monthlyDayOption1, m_yearlyDayOption}) {
        combo->clear();
        FillDayKinds(combo);
    }
    for (QComboBox* combo : {m_monthlyTheOption, m_monthlyTheOption1, m_yearlyTheOption}) {
        combo->clear();
        FillOrdinals(combo);
    }
    for (QComboBox* combo : {m_yearlyMonth1, m_yearlyMonth2}) {
        combo->clear();
        FillMonths(combo);
    }
    FillTimes(m_startTimes, m_firstHour, m_firstMinute);
    SelectByPrefix(m_startTimes, m_defaultStart);
    m_mathOp->clear();
    m_mathOp->addItem(QStringLiteral("plus"), 0);
    m_mathOp->addItem(QStringLiteral("minus"), 1);
    m_mathDays->clear();
    for (int days = 1; days <= 31; ++days)
        m_mathDays->addItem(QStringLiteral("%1 %2").arg(days).arg(QStringLiteral("days")), days);

    // Every entry stays readable: the lists never shrink below their longest entry.
    for (QComboBox* combo : findChildren<QComboBox*>())
        combo->setMinimumWidth(combo->sizeHint().width());
    // The end list is still empty here, because RebuildEndTimes fills it below, so it takes the
    // start list's width instead of its own size hint.
    m_endTimes->setMinimumWidth(m_startTimes->minimumWidth());

    // The daily panel shows until LoadFromRule shows the rule's method.
    ShowMethodGroup(0);
    // The time row, including its two labels found by id, is shown or hidden as a whole according
    // to m_showTimes.
    for (QWidget* control :
         {static_cast<QWidget*>(m_startTimes), static_cast<QWidget*>(m_endTimes), FindControl(this, 1173),
          FindControl(this, 1172), static_cast<QWidget*>(m_timeGroup)})
        control->setVisible(m_showTimes);
    // These combos start at their first entry. That entry stays selected when the rule holds a
    // value their list lacks, because SelectByValue then changes nothing.
    for (QComboBox* combo : {m_yearlyMonth2, m_yearlyDayOption, m_yearlyTheOption, m_yearlyMonth1,
                             m_monthlyDayOption, m_monthlyTheOption})
        combo->setCurrentIndex(0);
    // The rule is loaded last, once every list it selects from exists; the end list is then
    // rebuilt from whichever start time is selected.
    LoadFromRule();
    RebuildEndTimes();
}

// Reloads from the rule each time the page is shown; returning true lets the page become active.
bool RecurrencePage::OnSetActive() {
    LoadFromRule();
    return true;
}

// Writes the controls back on leaving the page, on apply and on destroy. Each handler returns
// true, so the page never refuses.
bool RecurrencePage::OnKillActive() {
    StoreToRule();
    return true;
}

bool RecurrencePage::OnApply() {
    StoreToRule();
    return true;
}

void RecurrencePage::OnDestroy() {
    StoreToRule();
}

// A method outside 0 to 3 hides every panel.
void RecurrencePage::ShowMethodGroup(int method) {
    for (int i = 0; i < 4; ++i)
        m_methodPanels[i]->setVisible(i == method);
}

// Unpacks the selected start, or takes the first slot when nothing is selected (-1), and starts
// the end list one step later. With a 15-minute step, a 9:45 start gives minute 60, which carries
// over to 10:00.
void RecurrencePage::RebuildEndTimes() {
    const int value = SelectedValue(m_startTimes);
    int hour = m_firstHour;
    int minute = m_firstMinute;
    if (value >= 0) {
        hour = value % 65536;
        minute = value / 65536;
    }
    minute += m_stepMinutes;
    hour += minute / 60;
    minute %= 60;
    FillTimes(m_endTimes, hour, minute);
    // An empty list gets index -1, so nothing shows as chosen.
    m_endTimes->setCurrentIndex(m_endTimes->count() > 0 ? 0 : -1);
}

// When save is true, the controls are read into the member fields; when it is false, the fields
// are written into the controls. The rule itself is never touched here.
void RecurrencePage::ExchangePageValues(bool save) {
    struct Binding {
        QLineEdit* edit;
        CString* value;
    };
    const Binding edits[] = {
        {m_occurrencesEdit, &m_occurrences},   {m_dayOfMonthEdit, &m_dayOfMonth},
        {m_everyMonths1Edit, &m_everyMonths1}, {m_everyMonths2Edit, &m_everyMonths2},
        {m_everyMonths3Edit, &m_everyMonths3}, {m_everyWeeksEdit, &m_everyWeeks},
        {m_everyDaysEdit, &m_everyDays},       {m_yearlyDayEdit, &m_yearlyDay},
    };
    for (const Binding& binding : edits) {
        if (save)
            *binding.value = ToCString(binding.edit->text());
        else
            binding.edit->setText(ToQString(*binding.value));
    }
    // Weekday checks are kept as 1 or 0 in m_weekdays.
    for (int i = 0; i < 7; ++i) {
        if (save)
            m_weekdays[i] = m_weekdayChecks[i]->isChecked() ? 1 : 0;
        else
            m_weekdayChecks[i]->setChecked(m_weekdays[i] != 0);
    }
    const std::pair<QButtonGroup*, int*> radios[] = {
        {m_basicGroup, &m_basicMethod},   {m_dailyGroup, &m_dailyMethod}, {m_monthlyGroup, &m_monthlyMethod},
        {m_yearlyGroup, &m_yearlyMethod}, {m_endGroup, &m_endMethod},
    };
    for (const auto& [group, value] : radios) {
        if (save) {
            *value = std::max(0, group->checkedId());
        } else if (QAbstractButton* button = group->button(*value)) {
            button->setChecked(true);
        } else if (QAbstractButton* checked = group->checkedButton()) {
            // No button of that index: none is checked, as a radio group with no selection.
            group->setExclusive(false);
            checked->setChecked(false);
            group->setExclusive(true);
        }
    }
}

// A value that is not in the list leaves the current selection as it was.
void RecurrencePage::SelectByValue(QComboBox* combo, int value) {
    const int index = combo->findData(value);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

int RecurrencePage::SelectedValue(const QComboBox* combo) {
    // Returns -1 for no selection; otherwise it returns the item's data, not its index.
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

// Picks the first item whose text begins with text, ignoring case; when no item matches, the
// current selection stays.
void RecurrencePage::SelectByPrefix(QComboBox* combo, const CString& text) {
    const QString prefix = ToQString(text);
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
}

// First pushes the member fields into the controls, so a page without a rule still shows its
// fields. With a rule, the fields and combo selections are refilled from it and pushed again.
void RecurrencePage::LoadFromRule() {
    ExchangePageValues(false);
    if (!m_rule)
        return;
    m_startDate = m_rule->GetStartDate();
    m_endDate = m_rule->GetEndDate();
    CDateTime date;
    // A date that does not parse leaves its picker on the date it already shows.
    if (ParseRuleDate(m_startDate, date))
        m_startDateEdit->setDate(ToQDate(date));
    if (ParseRuleDate(m_endDate, date))
        m_endDateEdit->setDate(ToQDate(date));

    // The end list follows the start, so it is rebuilt before the end is looked up.
    if (!m_rule->GetStartTime().IsEmpty()) {
        SelectByPrefix(m_startTimes, m_rule->GetStartTime());
        RebuildEndTimes();
    }
    if (!m_rule->GetEndTime().IsEmpty())
        SelectByPrefix(m_endTimes, m_rule->GetEndTime());

    const CRecurItem& rule = *m_rule;
    // Counts become decimal text for the number edits; ExchangePageValues below places them.
    m_everyDays.Format("%d", rule.GetEveryXDayCount());
    m_everyWeeks.Format("%d", rule.GetEveryWeekCount());
    m_dayOfMonth.Format("%d", rule.GetMonthlyCount1());
    m_everyMonths1.Format("%d", rule.GetMonthlyCount2());
    m_everyMonths2.Format("%d", rule.GetMonthlyCount3());
    m_everyMonths3.Format("%d", rule.GetMonthlyCount4());
    m_yearlyDay.Format("%d", rule.GetYearlyMonthDay());
    m_occurrences.Format("%d", rule.GetEndOccurences());
    for (int day = 1; day <= 7; ++day)
        m_weekdays[day - 1] = rule.GetWeeklyDay(day) ? 1 : 0;
    m_basicMethod = rule.GetBasicMethod();
    m_dailyMethod = rule.GetDailyMethod();
    m_monthlyMethod = rule.GetMonthlyMethod();
    m_yearlyMethod = rule.GetYearlyMethod();
    m_endMethod = rule.GetEndMethod();
    SelectByValue(m_monthlyTheOption, rule.GetMonthlyTheOption());
    SelectByValue(m_monthlyDayOption, rule.GetMonthlyDayOption());
    SelectByValue(m_monthlyTheOption1, rule.GetMonthlyTheOption1());
    SelectByValue(m_monthlyDayOption1, rule.GetMonthlyDayOption1());
    SelectByValue(m_mathOp, rule.GetMonthlyMathOp());
    SelectByValue(m_mathDays, rule.GetMonthlyMathDays());
    SelectByValue(m_yearlyMonth1, rule.GetYearlyMonth1());
    SelectByValue(m_yearlyTheOption, rule.GetYearlyTheOption());
    SelectByValue(m_yearlyDayOption, rule.GetYearlyDayOption());
    SelectByValue(m_yearlyMonth2, rule.GetYearlyMonth2());

    ExchangePageValues(false);
    // The rule's basic method decides which panel shows; 0 to 3 match the method group's ids.
    ShowMethodGroup(m_basicMethod);
}

void RecurrencePage::StoreToRule() {
    // The controls are read into the fields, and the picker dates into the date strings, before
    // the rule check, so the fields hold the page's values even without a rule.
    ExchangePageValues(true);
    m_startDate = FormatRuleDate(FromQDate(m_startDateEdit->date()));
    m_endDate = FormatRuleDate(FromQDate(m_endDateEdit->date()));
    if (!m_rule)
        return;
    CRecurItem& rule = *m_rule;
    rule.SetStartDate(m_startDate.c_str());
    rule.SetEndDate(m_endDate.c_str());
    rule.SetBasicMethod(m_basicMethod);
    rule.SetDailyMethod(m_dailyMethod);
    // Number fields are turned from text by DecimalValue at this point, not when typed.
    rule.SetEveryXDayCount(DecimalValue(m_everyDays));
    rule.SetEveryWeekCount(DecimalValue(m_everyWeeks));
    for (int day = 1; day <= 7; ++day)
        rule.SetWeeklyDay(day, m_weekdays[day - 1] != 0);
    rule.SetMonthlyMethod(m_monthlyMethod);
    rule.SetMonthlyCount1(DecimalValue(m_dayOfMonth));
    rule.SetMonthlyCount2(DecimalValue(m_everyMonths1));
    rule.SetMonthlyCount3(DecimalValue(m_everyMonths2));
    rule.SetMonthlyCount4(DecimalValue(m_everyMonths3));
    // Combo options are stored as item data, or as -1 when nothing is selected.
    rule.SetMonthlyTheOption(SelectedValue(m_monthlyTheOption));
    rule.SetMonthlyDayOption(SelectedValue(m_monthlyDayOption));
    rule.SetMonthlyTheOption1(SelectedValue(m_monthlyTheOption1));
    rule.SetMonthlyDayOption1(SelectedValue(m_monthlyDayOption1));
    rule.SetMonthlyMathOp(SelectedValue(m_mathOp));
    rule.SetMonthlyMathDays(SelectedValue(m_mathDays));
    rule.SetYearlyMethod(m_yearlyMethod);
    rule.SetYearlyMonth1(SelectedValue(m_yearlyMonth1));
    rule.SetYearlyMonthDay(DecimalValue(m_yearlyDay));
    rule.SetYearlyTheOption(SelectedValue(m_yearlyTheOption));
    rule.SetYearlyDayOption(SelectedValue(m_yearlyDayOption));
    rule.SetYearlyMonth2(SelectedValue(m_yearlyMonth2));
    rule.SetEndMethod(m_endMethod);
    rule.SetEndOccurences(DecimalValue(m_occurrences));
}

bool RecurrencePage::OnContextHelp(QWidget* control) {
    // Looks up the asked-about control through HelpTable; the page's answer is HtmlHelpPopup's
    // result.
    return HtmlHelpPopup(control, HelpFilePath(), HelpTable());
}
