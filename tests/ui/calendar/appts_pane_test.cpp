/*
 * Exercises the appointments pane as the standard and the day plan day-split views show it,
 * against a real document created in a temp folder. SetUp fixes the date formats in an in-memory
 * registry, the local time at 8:00 on 10 December 2026 and the document's current date to that
 * day, then builds one view of each kind. TearDown clears the overrides, drops the prompt and the
 * views, closes the database and only then restores the clock and the registry, so nothing leaks
 * into the next test. Tests insert appointments through the document, reload the views with
 * UpdateAllViews, drive a pane with sent mouse events, key clicks or direct command calls, and
 * check the planner's items, the document's current appointment and the stored rows. Sheets are
 * answered either by a runner set on the pane or by AnswerNextModal on the real dialog;
 * AlarmCheckTest records the reminders instead of showing them and runs the minute check by hand
 * at chosen times.
 */
#include "data/DbDoc.h"
#include "data/IdMaker.h"
#include "platform/core/Prompt.h"
#include "platform/core/Registry.h"
#include "platform/core/WinTime.h"
#include "platform/qt/ChromeColors.h"
#include "platform/qt/Controls.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/QtTestSupport.h"
#include "tests/ui/calendar/untouched_times.h"
#include "ui/calendar/ApptSheet.h"
#include "ui/calendar/ReminderDlg.h"
#include "ui/calendar/VwAppts.h"
#include "ui/calendar/VwCalendar.h"
#include "ui/calendar/VwDaySplit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSoundEffect>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Key of the in-memory registry that SetUp fills with the long and short date formats.
constexpr const char* kInternational = "Control Panel\\International";

// Fields in SYSTEMTIME order: year, month, day of week (left 0), day, hour, minute, second,
// milliseconds; At(10, 8, 0) is 10 December 2026, 08:00:00.000.
SYSTEMTIME At(int day, int hour, int minute) {
    return SYSTEMTIME{
        2026, 12, 0, static_cast<uint16_t>(day), static_cast<uint16_t>(hour), static_cast<uint16_t>(minute),
        0,    0};
}

// Holds one document and two views of it, one of each kind, so a change made through one pane can
// be checked in the other.
class ApptsPaneTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        // The registry goes in first so that the date formats written below are the ones read when
        // the document and the views format dates.
        SetRegistry(&m_registry);
        m_registry.CreateKey(kInternational);
        m_registry.WriteString(kInternational, "sLongDate", "dddd, MMMM d, yyyy");
        m_registry.WriteString(kInternational, "sShortDate", "MM/dd/yyyy");
        // The clock stands at 8:00 on the day the tests put their appointments on, so the alarm
        // checks and the proposed times start from a known now.
        SetLocalTimeForTesting(At(10, 8, 0));
        SetPasswordBuffer(g_typedPassword, "");
        bool error = true;
        ASSERT_TRUE(g_doc.CreateDocument(m_dir.File("Planner").c_str(), error));
        g_doc.SetCurrentDate(CDateTime(2026, 12, 10));
        g_doc.m_audibleAlarm = false;
        // The views are made only once the document is open and its current date is set.
        m_standard = std::make_unique<CVwDaySplit>(CVwDaySplit::Kind::Standard);
        m_dayPlan = std::make_unique<CVwDaySplit>(CVwDaySplit::Kind::DayPlan);
        m_prompt.emplace();
    }

    // Overrides are cleared before anything is destroyed, and the prompt goes before the views it
    // may still answer for.
    void TearDown() override {
        StopAnsweringModals();
        CReminderDlg::OverrideRepeatMs(std::nullopt);
        CReminderDlg::OverrideSoundOutput(std::nullopt);
        m_prompt.reset();
        m_standard.reset();
        m_dayPlan.reset();
        // A test may already have closed the database itself, as the check after closing does.
        if (g_doc.IsOpen())
            g_db.Close();
        SetLocalTimeForTesting(std::nullopt);
        SetRegistry(nullptr);
    }

    // Both kinds of day split hold an appointments pane; the cast takes it as the CVwAppts the
    // tests drive.
    CVwAppts& Pane(CVwDaySplit& view) { return *static_cast<CVwAppts*>(view.ApptsPane()); }
    CVwAppts& Standard() { return Pane(*m_standard); }
    CVwAppts& DayPlan() { return Pane(*m_dayPlan); }

    // A plain appointment on a day of December 2026; returns its ID.
    CString Insert(int day, int hour, int minute, int length, const char* desc, bool alarm = false,
                   int alarmHour = -1, int alarmMinute = 0) {
        CAppt appt;
        NewGuidString(appt.m_ID);
        appt.m_Desc = desc;
        appt.m_DateDue = CDateTime(2026, 12, day);
        appt.m_StartTime = CDateTime(2026, 12, day, hour, minute, 0);
        appt.m_EndTime = appt.m_StartTime;
        // The end is the start plus `length` minutes: Insert(10, 14, 0, 60, ...) runs from 14:00
        // to 15:00.
        appt.m_EndTime += CDateTimeSpan(0, 0, length, 0);
        appt.m_Alarm = alarm;
        // A negative alarm hour rings at the start time; Insert(10, 9, 0, 30, "Standup", true, 8,
        // 45) rings at 8:45.
        appt.m_AlarmTime =
            alarmHour < 0 ? appt.m_StartTime : CDateTime(2026, 12, day, alarmHour, alarmMinute, 0);
        // A failed insert marks the test but the ID is still returned, so the caller goes on and
        // fails on what it checks.
        EXPECT_TRUE(g_doc.InsertAppt(appt));
        return appt.m_ID;
    }

    // The texts of the planner's items in item order, which is the order the pane lists them in.
    static std::vector<std::string> Texts(CVwAppts& pane) {
        std::vector<std::string> texts;
        for (int i = 0; i < pane.Planner()->GetItemCount(); ++i) {
            DayPlannerItem item;
            pane.Planner()->GetItem(i, &item);
            texts.push_back(item.text.c_str());
        }
        return texts;
    }

    // Sized to its hint so the planner has room; three passes of the event loop let posted events
    // such as the show's layout run, and grab then renders the widget once.
    static void ShowAndPaint(QWidget* widget) {
        widget->resize(widget->sizeHint());
        widget->show();
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        (void)widget->grab();
    }

    // Reloads the views and shows the window active, so that it takes key presses.
    static bool ShowActive(QWidget* window) {
        // The views are reloaded first so the window shows the inserted appointments; false when
        // the window does not become active in time, which the callers assert on.
        g_doc.UpdateAllViews(nullptr);
        ShowAndPaint(window);
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    }

    // Clicks the planner's block of the item, as the user selects an appointment.
    static void ClickItem(CVwAppts& pane, int item, bool twice = false) {
        // The click goes 3 px below the top of the item's block, in the middle across. The scroll
        // offset is taken off because the events go to the viewport. With no block for the item,
        // the point stays at 0,0, and with several the last one counts.
        CDayPlannerCtrl* planner = pane.Planner();
        QPoint at;
        for (const auto& block : planner->GetBlocks())
            if (block.item == item)
                at = {(block.rect.left + block.rect.right) / 2, block.rect.top + 3 - planner->ScrollOffset()};
        QWidget* viewport = planner->PaneViewport();
        // sendEvent delivers at once, so the pane has handled each event when the call returns;
        // the button is always the left one and `buttons` is what stays held after the event.
        auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type, QPointF(at), viewport->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        };
        send(QEvent::MouseButtonPress, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
        // A double click comes as press, release, double click, release, the order Qt delivers
        // them in.
        if (twice) {
            send(QEvent::MouseButtonDblClick, Qt::LeftButton);
            send(QEvent::MouseButtonRelease, Qt::NoButton);
        }
    }

    MemoryRegistry m_registry;
    TempDir m_dir;
    // Made last in SetUp and dropped in TearDown before the views.
    std::optional<ScriptedPrompt> m_prompt;
    std::unique_ptr<CVwDaySplit> m_standard;
    std::unique_ptr<CVwDaySplit> m_dayPlan;
};

TEST_F(ApptsPaneTest, BothViewsShowTheCurrentDaysAppointmentsInOrder) {
    Insert(10, 14, 0, 60, "Dentist", true);
    Insert(10, 9, 0, 30, "Standup");
    Insert(11, 9, 0, 30, "Tomorrow");
    g_doc.UpdateAllViews(nullptr);
    for (CVwAppts* pane : {&Standard(), &DayPlan()}) {
        // Dentist was inserted first but starts later, so it is listed second; the appointment on
        // the 11th is not listed.
        EXPECT_EQ(Texts(*pane), (std::vector<std::string>{"Standup", "Dentist"}));
        EXPECT_EQ(pane->windowTitle(), "Appointments for Dec 10, 2026");
        EXPECT_EQ(pane->CaptionText(), "Appointments for Dec 10, 2026");
        DayPlannerItem item;
        ASSERT_TRUE(pane->Planner()->GetItem(1, &item));
        // The item with an alarm gets icon 1 and red text; the one without an alarm gets icon 0.
        EXPECT_EQ(item.icon, 1);
        EXPECT_EQ(item.textColor, MakeColorRef(255, 0, 0));
        EXPECT_EQ(item.minutes, 60);
        EXPECT_EQ(item.start.wHour, 14);
        EXPECT_EQ(item.detail, "Dentist");
        ASSERT_TRUE(pane->Planner()->GetItem(0, &item));
        EXPECT_EQ(item.icon, 0);
        EXPECT_EQ(item.minutes, 30);
    }
    EXPECT_EQ(g_doc.m_listedApptCount, 2);
    EXPECT_TRUE(g_doc.m_currentApptId.IsEmpty());

    // Another day chosen on the calendar: both panes follow.
    m_standard->CalendarPane()->OnSelectionChange(2026, 12, 11);
    for (CVwAppts* pane : {&Standard(), &DayPlan()}) {
        EXPECT_EQ(Texts(*pane), (std::vector<std::string>{"Tomorrow"}));
        EXPECT_EQ(pane->windowTitle(), "Appointments for Dec 11, 2026");
    }
    EXPECT_EQ(g_doc.m_listedApptCount, 1);
}

TEST_F(ApptsPaneTest, CommandStatesFollowTheSelectionInTheFocusedPlanner) {
    Insert(10, 9, 0, 60, "Standup");
    g_doc.UpdateAllViews(nullptr);
    CVwAppts& pane = Standard();
    ShowAndPaint(m_standard.get());
    // Command states are brought up to date on idle, so each check of them follows an OnIdle call.
    pane.OnIdle(0);
    EXPECT_TRUE(pane.UpdateState().UIIsEnabled(CVwAppts::kAddAppt));
    EXPECT_FALSE(pane.UpdateState().UIIsEnabled(CVwAppts::kDeleteAppt));
    EXPECT_FALSE(pane.UpdateState().UIIsEnabled(CVwAppts::kEditAppt));
    // A click on the block selects item 0 and makes it the document's current appointment.
    ClickItem(pane, 0);
    EXPECT_TRUE(pane.IsPlannerFocused());
    EXPECT_EQ(pane.SelectedIndex(), 0);
    EXPECT_EQ(g_doc.m_currentApptId, pane.ItemId(0));
    pane.OnIdle(0);
    EXPECT_TRUE(pane.UpdateState().UIIsEnabled(CVwAppts::kDeleteAppt));
    EXPECT_TRUE(pane.UpdateState().UIIsEnabled(CVwAppts::kEditAppt));

    std::vector<QString> tools, tips;
    for (QAction* action : pane.ToolBar()->actions()) {
        tools.push_back(action->text());
        tips.push_back(action->toolTip());
    }
    EXPECT_EQ(tools, (std::vector<QString>{"Add", "Delete", "Edit"}));
    EXPECT_EQ(tips, (std::vector<QString>{" Add appointment", "Delete appointment", "Edit appointment"}));
    std::vector<QString> items;
    for (QAction* action : pane.ContextMenu()->actions())
        items.push_back(action->text());
    EXPECT_EQ(items, (std::vector<QString>{"&Add...", "&Delete", "&Edit..."}));
    EXPECT_EQ(pane.ContextMenu()->title(), "&Appointments");
}

// Tab to the planner and Down to an appointment: Edit and Delete are enabled on the toolbar and in
// the context menu the Menu key opens, exactly as after a click on the block.
TEST_F(ApptsPaneTest, KeyboardSelectionMakesTheAppointmentCurrentAsAClickDoes) {
    // Two appointments at 2:00 and 4:00, so the walk from the top passes an hour with one and
    // stops on the second.
    Insert(10, 2, 0, 60, "Early train");
    Insert(10, 4, 0, 30, "Standup");
    CVwAppts& pane = Standard();
    QWidget* window = m_standard.get();
    ASSERT_TRUE(ShowActive(window));
    // The toolbar is ordered Add, Delete, Edit, as the command states test checks.
    QAction* edit = pane.ToolBar()->actions().at(2);
    QAction* remove = pane.ToolBar()->actions().at(1);
    pane.OnIdle(0);
    EXPECT_FALSE(edit->isEnabled());

    // Tab from the calendar until the planner has the keyboard.
    for (int i = 0; i < 12 && QApplication::focusWidget() != pane.Planner(); ++i)
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), pane.Planner());
    // Four presses of Down land on 4:00, where Standup starts; it is item 1, after the train at
    // 2:00.
    for (int hour = 1; hour <= 4; ++hour)
        QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(pane.Planner()->GetDate().wHour, 4);
    EXPECT_EQ(pane.SelectedIndex(), 1);
    EXPECT_EQ(g_doc.m_currentApptId, pane.ItemId(1));
    pane.OnIdle(0);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_TRUE(remove->isEnabled());

    // The Menu key opens the pane's menu with both commands on.
    std::vector<bool> menuStates;
    // The menu runs its own event loop until closed, so a timer polling every 10 ms reads its
    // actions' states while it is open and closes it, which lets the sendEvent below return.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::activePopupWidget() != pane.ContextMenu())
            return;
        for (QAction* action : pane.ContextMenu()->actions())
            menuStates.push_back(action->isEnabled());
        pane.ContextMenu()->close();
    });
    poll.start();
    // On X11 the window system turns the Menu key into a keyboard context-menu request for the
    // widget with the focus; the offscreen platform does not, so the test sends that request.
    QTest::keyClick(window->windowHandle(), Qt::Key_Menu);
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QApplication::sendEvent(QApplication::focusWidget(), &request);
    poll.stop();
    EXPECT_EQ(menuStates, (std::vector<bool>{true, true, true}));

    // Enter edits it, as a double click does; an hour without an appointment selects nothing.
    std::vector<std::string> edited;
    // Records which appointment the sheet was run for and returns false.
    pane.SetSheetRunner([&](const char*, ApptSheetValues& values, CRecurItem&) {
        edited.push_back(values.desc.c_str());
        return false;
    });
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(edited, (std::vector<std::string>{"Standup"}));
    // One more Down goes to 5:00, an hour Standup (4:00 to 4:30) does not reach: nothing is
    // selected and the current appointment is cleared.
    QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    EXPECT_EQ(pane.SelectedIndex(), -1);
    EXPECT_TRUE(g_doc.m_currentApptId.IsEmpty());
    pane.OnIdle(0);
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_FALSE(remove->isEnabled());
}

// Short appointments next to each other in the pane: each block shows a line of its text, and Down
// then Up walk every appointment in start order, the pane's current appointment following the keys
// so that Enter edits the one the keys chose.
TEST_F(ApptsPaneTest, TheKeysWalkEveryShortAppointmentAndThePaneFollows) {
    // Five appointments that overlap between 10:30 and 12:00, three of them fifteen minutes or
    // shorter.
    const std::vector<CString> ids = {Insert(10, 10, 30, 15, "Parcel"), Insert(10, 10, 45, 15, "Call back"),
                                      Insert(10, 10, 50, 5, "Tea"), Insert(10, 11, 0, 60, "Lunch"),
                                      Insert(10, 11, 0, 15, "Order flowers")};
    CVwAppts& pane = Standard();
    QWidget* window = m_standard.get();
    ASSERT_TRUE(ShowActive(window));
    pane.Planner()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), pane.Planner());

    // One line of the planner's font plus 2 px; each block must be at least that tall, with one
    // pixel allowed on the block's height.
    const int line = QFontMetrics(pane.Planner()->font()).height() + 2;
    const auto& blocks = pane.Planner()->GetBlocks();
    ASSERT_EQ(blocks.size(), ids.size());
    for (const DayPlannerBlock& block : blocks)
        EXPECT_GE(block.rect.Height() + 1, line) << Texts(pane)[static_cast<size_t>(block.item)];

    std::vector<std::string> edited;
    pane.SetSheetRunner([&](const char*, ApptSheetValues& values, CRecurItem&) {
        edited.push_back(values.desc.c_str());
        return false;
    });
    // The pane lists the day by start time: the walk goes through its items in that order.
    std::vector<CString> listed;
    for (int i = 0; i < pane.Planner()->GetItemCount(); ++i)
        listed.push_back(pane.ItemId(i));
    ASSERT_EQ(std::set<CString>(listed.begin(), listed.end()), std::set<CString>(ids.begin(), ids.end()));
    // Thirty presses are more than the five appointments need. Only a change of the current
    // appointment is recorded, so repeated presses on the same one count once. The Up walk starts
    // where the Down walk ended.
    for (const auto key : {Qt::Key_Down, Qt::Key_Up}) {
        std::vector<CString> visited;
        for (int press = 0; press < 30; ++press) {
            QTest::keyClick(window->windowHandle(), key);
            const int selected = pane.SelectedIndex();
            EXPECT_EQ(selected, pane.Planner()->GetSelectedIndex());
            EXPECT_EQ(g_doc.m_currentApptId, selected < 0 ? CString() : pane.ItemId(selected));
            if (selected >= 0 && (visited.empty() || visited.back() != g_doc.m_currentApptId))
                visited.push_back(g_doc.m_currentApptId);
        }
        std::vector<CString> expected = listed;
        if (key == Qt::Key_Up)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(visited, expected);
    }
    // Down to "Call back", and Enter edits it.
    for (int press = 0; press < 30 && g_doc.m_currentApptId != ids[1]; ++press)
        QTest::keyClick(window->windowHandle(), Qt::Key_Down);
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(edited, (std::vector<std::string>{"Call back"}));
    QApplication::processEvents();
    // A path comes back only when the screenshot was written.
    EXPECT_FALSE(SaveScreenshot(window, QStringLiteral("appts_pane_short_appointments")).isEmpty());
}

// The standard view under a dark scheme, with a quarter-hour appointment: each block's text and the
// ruler's digits read on what is drawn behind them.
TEST_F(ApptsPaneTest, DarkPaletteKeepsThePlannersTextsReadable) {
    // The application's palette is put back at the end so later tests draw with their own colours.
    const QPalette saved = QApplication::palette();
    const QPalette dark = DarkTestPalette();
    QApplication::setPalette(dark);
    Insert(10, 9, 0, 60, "Team meeting", true);
    Insert(10, 9, 30, 15, "Parcel");
    g_doc.UpdateAllViews(nullptr);
    CVwAppts& pane = Standard();
    ShowAndPaint(m_standard.get());
    // Eight o'clock is set before the resize below so the blocks of 9:00 and 9:30 are in view.
    pane.Planner()->SetDate(At(10, 8, 0));
    pane.Planner()->resize(pane.Planner()->size() + QSize(0, 1)); // scrolls 8:00 to the top
    QApplication::processEvents();
    CDayPlannerCtrl* planner = pane.Planner();
    const QImage image = planner->grab().toImage();
    // Where the viewport's content starts inside the grabbed image: block rects are moved by this
    // to find their pixels.
    const int top = planner->PaneViewport()->mapTo(planner, QPoint(0, 0)).y() - planner->ScrollOffset();
    // Block texts are measured against the inactive highlight colour of the dark palette.
    const QRgb back = dark.color(QPalette::Inactive, QPalette::Highlight).rgb();
    for (const DayPlannerBlock& block : planner->GetBlocks()) {
        // The area leaves 18 px at the block's left, 6 at its right and 1 at top and bottom.
        const QRect area(block.rect.left + 18, top + block.rect.top + 1, block.rect.Width() - 24,
                         block.rect.Height() - 2);
        EXPECT_GE(StrongestContrast(image, area, back), 3.0) << "text of block " << block.item;
    }
    const auto& metrics = planner->GetMetrics();
    const QRgb ruler = planner->palette().color(QPalette::ToolTipBase).rgb();
    EXPECT_GE(StrongestContrast(
                  image,
                  QRect(3, top + 9 * metrics.hourHeight + 3, metrics.rulerWidth - 8, metrics.hourHeight - 8),
                  ruler),
              4.5)
        << "hour digits";
    SaveScreenshot(m_standard.get(), QStringLiteral("standard_view_dark_palette"));
    QApplication::setPalette(saved);
}

TEST_F(ApptsPaneTest, EachPaneRunsItsOwnMinuteTimerAndPlanner) {
    for (CVwAppts* pane : {&Standard(), &DayPlan()}) {
        EXPECT_TRUE(pane->AlarmTimer()->isActive());
        // The alarm check runs once a minute, one timer for each pane.
        EXPECT_EQ(pane->AlarmTimer()->interval(), 60000);
        EXPECT_EQ(pane->Planner()->GetOption(), kPlannerNoHeader | kPlannerNoDrag | kPlannerKeysToOwner);
        EXPECT_EQ(pane->Planner()->GetTimeScale(), 30);
        // The planner is found by its control ID, as code that looks it up by ID finds it.
        EXPECT_EQ(FindControl<CDayPlannerCtrl>(pane, CVwAppts::kIdPlanner), pane->Planner());
    }
    EXPECT_NE(Standard().AlarmTimer(), DayPlan().AlarmTimer());
}

TEST_F(ApptsPaneTest, DeleteKeyRemovesTheSelectedAppointmentFromBothViews) {
    Insert(10, 9, 0, 60, "Standup");
    Insert(10, 11, 0, 60, "Review");
    g_doc.UpdateAllViews(nullptr);
    CVwAppts& pane = DayPlan();
    ShowAndPaint(m_dayPlan.get());
    // Item 1 is Review, the later appointment; the key is sent straight to the planner, which has
    // the selection.
    ClickItem(pane, 1);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(pane.Planner(), &press);
    EXPECT_EQ(Texts(pane), (std::vector<std::string>{"Standup"}));
    EXPECT_EQ(Texts(Standard()), (std::vector<std::string>{"Standup"}));
    // Only the Review row is gone from the database, and the document is marked changed.
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Appt"), 1);
    EXPECT_TRUE(g_doc.IsModified());
}

TEST_F(ApptsPaneTest, DoubleClickEditsTheAppointment) {
    Insert(10, 9, 0, 60, "Standup");
    g_doc.UpdateAllViews(nullptr);
    CVwAppts& pane = Standard();
    std::vector<std::string> titles;
    // Changes the text and returns true, so the change is stored and both panes show it.
    pane.SetSheetRunner([&](const char* title, ApptSheetValues& values, CRecurItem&) {
        titles.push_back(title);
        EXPECT_EQ(values.desc, "Standup");
        values.desc = "Standup, moved";
        return true;
    });
    ShowAndPaint(m_standard.get());
    ClickItem(pane, 0, true);
    EXPECT_EQ(titles, (std::vector<std::string>{"Edit Appointment"}));
    EXPECT_EQ(Texts(pane), (std::vector<std::string>{"Standup, moved"}));
    EXPECT_EQ(Texts(DayPlan()), (std::vector<std::string>{"Standup, moved"}));
}

TEST_F(ApptsPaneTest, AddProposesTheQuarterHourTheUserClicked) {
    CVwAppts& pane = Standard();
    ApptSheetValues seen;
    pane.SetSheetRunner([&](const char*, ApptSheetValues& values, CRecurItem&) {
        seen = values;
        return false;
    });
    // Clicked at 14:37: the proposal starts at the quarter hour below, 14:30, and lasts a quarter
    // hour, to 14:45.
    SYSTEMTIME clicked{2026, 12, 0, 10, 14, 37, 0, 0};
    pane.Planner()->SetDate(clicked);
    pane.OnCommand(CVwAppts::kAddAppt);
    EXPECT_EQ(seen.startTime.Format("%Y-%m-%d %H:%M"), "2026-12-10 14:30");
    EXPECT_EQ(seen.endTime.Format("%H:%M"), "14:45");
}

// Nothing clicked leaves the planner at midnight. Add still proposes a time the spins offer, and the
// Begin spin's down arrow then OK stores an appointment with both its times, shown in the planner.
TEST_F(ApptsPaneTest, AddWithoutAClickedCellStoresAVisibleTime) {
    CVwAppts& pane = Standard();
    ShowAndPaint(m_standard.get());
    SYSTEMTIME midnight{};
    ASSERT_TRUE(g_doc.GetCurrentDate().GetAsSystemTime(midnight));
    // The current date at 00:00:00, as the planner stands when nothing was clicked.
    midnight.wHour = midnight.wMinute = midnight.wSecond = 0;
    pane.Planner()->SetDate(midnight);
    QString proposed;
    bool answered = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* sheet = dynamic_cast<CApptOptionsSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        proposed = FindControl<QLineEdit>(&sheet->m_page, 1049)->text();
        FindControl<QLineEdit>(&sheet->m_page, CApptOptionsPage::kIdDesc)->setText(QStringLiteral("Early"));
        FindControl<SpinArrows>(&sheet->m_page, 1051)->stepBy(-1);
        SaveScreenshot(sheet, QStringLiteral("appointment_sheet_add_without_click"));
        answered = sheet->PressOk();
    });
    pane.OnCommand(CVwAppts::kAddAppt);
    ASSERT_TRUE(answered);
    // The proposal must not be midnight.
    EXPECT_NE(proposed, QStringLiteral("12:00 AM"));
    SqlQuery stored = g_db.ExecQuery("select StartTime, EndTime from Appt where Desc = 'Early'");
    ASSERT_FALSE(stored.Eof());
    const std::string start = stored.GetStringField(0, "");
    const std::string end = stored.GetStringField(1, "");
    // A stored time is "YYYY-MM-DD HH:MM:SS", 19 characters; substr(11) takes the HH:MM:SS part.
    ASSERT_EQ(start.size(), 19u) << start;
    EXPECT_GE(start.substr(11), "05:00:00");
    EXPECT_LT(start, end);
    EXPECT_LE(end.substr(11), "23:00:00");
    EXPECT_EQ(Texts(pane), (std::vector<std::string>{"Early"}));
}

TEST_F(ApptsPaneTest, AddThroughTheSheetLandsInThePlannerAndTheDocument) {
    CVwAppts& pane = Standard();
    ShowAndPaint(m_standard.get());
    // Clicked at 10:05: stored from 10:00 to 10:15, the quarter hour below and one quarter hour
    // on.
    SYSTEMTIME clicked{2026, 12, 0, 10, 10, 5, 0, 0};
    pane.Planner()->SetDate(clicked);
    bool answered = false;
    AnswerNextModal([&](QWidget* modal) {
        auto* sheet = dynamic_cast<CApptOptionsSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), "Add Appointment");
        FindControl<QLineEdit>(&sheet->m_page, CApptOptionsPage::kIdDesc)->setText(QStringLiteral("Dentist"));
        SaveScreenshot(sheet, QStringLiteral("appointment_sheet_add"));
        answered = sheet->PressOk();
    });
    pane.OnCommand(CVwAppts::kAddAppt);
    ASSERT_TRUE(answered);
    EXPECT_EQ(Texts(pane), (std::vector<std::string>{"Dentist"}));
    EXPECT_EQ(Texts(DayPlan()), (std::vector<std::string>{"Dentist"}));
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Appt where Desc = 'Dentist' and "
                              "StartTime = '2026-12-10 10:00:00' and EndTime = '2026-12-10 10:15:00'"),
              1);
    EXPECT_EQ(g_doc.m_listedApptCount, 1);
    ShowAndPaint(m_standard.get());
    SaveScreenshot(m_standard.get(), QStringLiteral("standard_view_with_appointment"));
}

// Through the real sheet: the user opens each appointment, changes only its text and presses OK.
// The sheet shows the stored times (also those its spins do not offer) and every time and the alarm
// are stored as they were.
TEST_F(ApptsPaneTest, ATextOnlyEditThroughTheSheetKeepsEveryTime) {
    CVwAppts& pane = Standard();
    // Each row of the table is a fresh run: the table is emptied, one appointment stored with
    // those times, and item 0 edited.
    for (const UntouchedTimes& times : UntouchedTimesTable()) {
        SCOPED_TRACE(times.name);
        g_db.ExecDml("delete from Appt");
        const CAppt original = UntouchedAppt(times, CDateTime(2026, 12, 10), "Imported");
        ASSERT_TRUE(g_doc.InsertAppt(original));
        g_doc.UpdateAllViews(nullptr);
        ShowAndPaint(m_standard.get());
        QString shownBegin;
        QString shownEnd;
        bool answered = false;
        AnswerNextModal([&](QWidget* modal) {
            auto* sheet = dynamic_cast<CApptOptionsSheet*>(modal);
            ASSERT_NE(sheet, nullptr);
            shownBegin = FindControl<QLineEdit>(&sheet->m_page, CApptOptionsPage::kIdBegin)->text();
            shownEnd = FindControl<QLineEdit>(&sheet->m_page, CApptOptionsPage::kIdEnd)->text();
            FindControl<QLineEdit>(&sheet->m_page, CApptOptionsPage::kIdDesc)
                ->setText(QStringLiteral("Edited"));
            SaveScreenshot(sheet,
                           QStringLiteral("appointment_sheet_untouched_") + QString::fromLatin1(times.name));
            answered = sheet->PressOk();
        });
        ClickItem(pane, 0, true);
        ASSERT_TRUE(answered);
        // The sheet shows the stored times in 12-hour form, e.g. "09:07 AM", even where its spins
        // offer other steps.
        EXPECT_EQ(shownBegin.toStdString(), original.m_StartTime.Format("%I:%M %p").c_str());
        EXPECT_EQ(shownEnd.toStdString(), original.m_EndTime.Format("%I:%M %p").c_str());
        CAppt stored;
        stored.m_ID = original.m_ID;
        ASSERT_TRUE(g_doc.GetAppt(stored));
        EXPECT_EQ(stored.m_Desc, CString("Edited"));
        EXPECT_EQ(TimesOf(stored), TimesOf(original));
        // An edit of the text alone does not make the appointment part of a series.
        EXPECT_TRUE(stored.m_RecrDtID.IsEmpty());
    }
}

// Three appointments overlap between 9:00 and 11:00 and one stands alone; all four are items of
// the day plan planner.
TEST_F(ApptsPaneTest, DayPlanViewShowsOverlappingAppointments) {
    Insert(10, 9, 0, 90, "Team meeting", true);
    Insert(10, 9, 30, 60, "Call the bank");
    Insert(10, 10, 0, 30, "Coffee with Anna");
    Insert(10, 13, 0, 45, "Lunch");
    g_doc.UpdateAllViews(nullptr);
    m_dayPlan->resize(900, 640);
    m_dayPlan->show();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    EXPECT_EQ(DayPlan().Planner()->GetItemCount(), 4);
    SaveScreenshot(m_dayPlan.get(), QStringLiteral("day_plan_view_overlapping"));
}

// The alarm check with the reminder answered by the test.
class AlarmCheckTest : public ApptsPaneTest {
protected:
    void SetUp() override {
        ApptsPaneTest::SetUp();
        // Records each reminder, expects its box to come checked, lets a test act while it is up,
        // then leaves the box as turnOff says and answers OK.
        Standard().SetReminderRunner([this](CReminderDlg& dialog) {
            shown.push_back({dialog.m_title.c_str(), dialog.m_message.c_str()});
            EXPECT_TRUE(dialog.m_turnOff);
            if (whileShowing)
                whileShowing(dialog);
            dialog.m_turnOff = turnOff;
            return IDOK;
        });
        // Only the standard view's pane checks here.
        DayPlan().SetReminderRunner([](CReminderDlg&) {
            ADD_FAILURE() << "second pane reminded";
            return IDOK;
        });
    }
    // Moves the clock, then runs the standard pane's minute check at once instead of waiting for
    // its timer.
    void CheckAt(int day, int hour, int minute) {
        SetLocalTimeForTesting(At(day, hour, minute));
        Standard().OnAlarmTimer();
    }
    static bool AlarmOn(const CString& id) {
        CAppt appt;
        appt.m_ID = id;
        EXPECT_TRUE(g_doc.GetAppt(appt));
        return appt.m_Alarm;
    }

    std::vector<std::pair<std::string, std::string>> shown;
    std::function<void(CReminderDlg&)> whileShowing;
    // What the reminder's box is left at when it is answered; true clears the appointment's alarm.
    bool turnOff = true;
};

TEST_F(AlarmCheckTest, RemindsWhenDueAndNotBefore) {
    const CString id = Insert(10, 9, 0, 30, "Standup", true, 8, 45);
    g_doc.UpdateAllViews(nullptr);
    CheckAt(10, 8, 44);
    EXPECT_TRUE(shown.empty());
    // The title is built from the start time, 09:00 AM, not from the alarm time 8:45.
    CheckAt(10, 8, 45);
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"09:00 AM Appointment Reminder", "Standup"}}));
    // The box was left checked, so the stored alarm is off.
    EXPECT_FALSE(AlarmOn(id));
    // The cleared alarm is shown at once, and the reminder does not come again.
    DayPlannerItem item;
    ASSERT_TRUE(Standard().Planner()->GetItem(0, &item));
    EXPECT_EQ(item.icon, 0);
    CheckAt(10, 8, 46);
    EXPECT_EQ(shown.size(), 1u);
}

// Today's reminder of a daily series is turned off; the user then changes only the text of today's
// occurrence through the sheet, for it and every later one. Today's stays silent, the later ones
// still remind, and every occurrence has the new text.
TEST_F(AlarmCheckTest, AnEditOfTheSeriesAfterTodaysReminderKeepsTheLaterReminders) {
    // A daily series of five from 10 December, 17:45 to 18:00, with an alarm at 17:30 each day.
    CApptSeries adder([](const char*, ApptSheetValues& values, CRecurItem& rule) {
        values.desc = "Water the plants";
        values.startTime = CDateTime(2026, 12, 10, 17, 45, 0);
        values.endTime = CDateTime(2026, 12, 10, 18, 0, 0);
        values.alarm = true;
        values.alarmTime = CDateTime(2026, 12, 10, 17, 30, 0);
        values.recurring = true;
        rule.SetDaily();
        rule.SetEveryXDays();
        rule.SetEveryXDayCount(1);
        rule.SetEndAfterOccurences();
        rule.SetEndOccurences(5);
        return true;
    });
    ASSERT_TRUE(adder.Add(CDateTime(2026, 12, 10), 17, 45));
    g_doc.UpdateAllViews(nullptr);
    // Today's reminder is answered with its box checked, so only today's alarm goes off.
    CheckAt(10, 17, 30);
    ASSERT_EQ(shown.size(), 1u);

    bool answered = false;
    bool alarmShown = true;
    AnswerNextModal([&](QWidget* modal) {
        auto* sheet = dynamic_cast<CApptOptionsSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        alarmShown = FindControl<QCheckBox>(&sheet->m_page, CApptOptionsPage::kIdSetAlarm)->isChecked();
        auto* desc = FindControl<QLineEdit>(&sheet->m_page, CApptOptionsPage::kIdDesc);
        desc->setText(desc->text() + QStringLiteral(" (balcony)"));
        answered = sheet->PressOk();
    });
    // The answer to the question about later occurrences is queued before the click that leads to
    // it.
    m_prompt->AnswerMessageBox(IDYES);
    ShowAndPaint(m_standard.get());
    ClickItem(Standard(), 0, true);
    ASSERT_TRUE(answered);
    // The sheet shows today's alarm as it is stored, off.
    EXPECT_FALSE(alarmShown);
    ASSERT_EQ(m_prompt->MessageBoxes().size(), 1u);
    EXPECT_EQ(m_prompt->MessageBoxes()[0].caption, CString("Modify Future Occurrences"));
    std::vector<std::string> rows;
    for (SqlQuery query = g_db.ExecQuery("select DateDue, Desc, Alarm, AlarmTime from Appt order by DateDue");
         !query.Eof(); query.NextRow())
        rows.push_back(std::string(query.GetStringField(0, "")).substr(0, 10) + " " +
                       query.GetStringField(1, "") + " " + query.GetStringField(2, "") + " " +
                       query.GetStringField(3, ""));
    // The text changed in all five; the alarm stays off only on the 10th and stays at 17:30 on the
    // others.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "2026-12-10 Water the plants (balcony) 0 2026-12-10 17:30:00",
                        "2026-12-11 Water the plants (balcony) 1 2026-12-11 17:30:00",
                        "2026-12-12 Water the plants (balcony) 1 2026-12-12 17:30:00",
                        "2026-12-13 Water the plants (balcony) 1 2026-12-13 17:30:00",
                        "2026-12-14 Water the plants (balcony) 1 2026-12-14 17:30:00",
                    }));
    CheckAt(10, 17, 31);
    EXPECT_EQ(shown.size(), 1u);
    // The check only covers the shown day, so the 11th is shown before its 17:30 check.
    g_doc.SetCurrentDate(CDateTime(2026, 12, 11));
    g_doc.UpdateAllViews(nullptr);
    CheckAt(11, 17, 30);
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(AlarmCheckTest, KeptOnItComesBackEveryMinute) {
    const CString id = Insert(10, 9, 0, 30, "Standup", true);
    g_doc.UpdateAllViews(nullptr);
    // The box left unchecked keeps the alarm, so the check a minute later reminds again.
    turnOff = false;
    CheckAt(10, 9, 0);
    CheckAt(10, 9, 1);
    EXPECT_EQ(shown.size(), 2u);
    EXPECT_TRUE(AlarmOn(id));
}

TEST_F(AlarmCheckTest, NoReminderWithoutAlarmOrWhileAnotherDayIsShown) {
    Insert(10, 9, 0, 30, "No alarm");
    Insert(10, 10, 0, 30, "Due today", true);
    g_doc.SetCurrentDate(CDateTime(2026, 12, 11));
    g_doc.UpdateAllViews(nullptr);
    // The alarm was due at 10:00; nothing comes while the 11th is shown, and once the 10th is
    // shown the overdue alarm comes at the 12:00 check.
    CheckAt(10, 12, 0);
    EXPECT_TRUE(shown.empty());
    g_doc.SetCurrentDate(CDateTime(2026, 12, 10));
    g_doc.UpdateAllViews(nullptr);
    CheckAt(10, 12, 0);
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(AlarmCheckTest, OneReminderPerTitleAtATime) {
    // Both start at 9:00, so both reminders carry the same title.
    Insert(10, 9, 0, 30, "Standup", true);
    Insert(10, 9, 0, 60, "Call the bank", true);
    g_doc.UpdateAllViews(nullptr);
    int nestedChecks = 0;
    whileShowing = [&](CReminderDlg& dialog) {
        // While the first is open a timer fires again: the same title stays away.
        dialog.Prepare();
        dialog.show();
        QApplication::processEvents();
        // Only the first reminder runs a nested check; the second would otherwise check again
        // while it is up.
        if (nestedChecks++ == 0)
            Standard().OnAlarmTimer();
        dialog.hide();
    };
    CheckAt(10, 9, 5);
    // The second one came only after the first was closed.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].second, "Standup");
    EXPECT_EQ(shown[1].second, "Call the bank");
    // Both reminders carried the same title, so the nested check did not show the second while the
    // first was open.
    EXPECT_EQ(shown[0].first, shown[1].first);
}

TEST_F(AlarmCheckTest, NothingOnceTheDocumentsDatabaseIsClosed) {
    Insert(10, 9, 0, 30, "Standup", true);
    g_doc.UpdateAllViews(nullptr);
    // The database is closed while the document still has the alarm listed; the check must show
    // nothing.
    g_db.Close();
    CheckAt(10, 9, 5);
    EXPECT_TRUE(shown.empty());
}

TEST_F(ApptsPaneTest, ReminderDialogShowsItsValues) {
    CReminderDlg dialog(&Standard());
    dialog.m_title = "09:00 AM Appointment Reminder";
    dialog.m_message = "Standup in the small room";
    dialog.m_soundFile = "notify.wav";
    dialog.m_sound = true;
    dialog.Prepare();
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.windowTitle(), "09:00 AM Appointment Reminder");
    EXPECT_EQ(FindControl<QLabel>(&dialog, CReminderDlg::kIdMessage)->text(), "Standup in the small room");
    // The box comes checked, so OK turns the alarm off unless the user clears it.
    EXPECT_TRUE(dialog.TurnOffBox()->isChecked());
    EXPECT_EQ(dialog.TurnOffBox()->text(), "&Turn off reminder");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog.RepeatTimer()->isActive());
    EXPECT_EQ(dialog.RepeatTimer()->interval(), 60000);
    ASSERT_NE(dialog.Sound(), nullptr);
    EXPECT_EQ(dialog.Sound()->loopCount(), QSoundEffect::Infinite);
    // While it is up, a reminder of this title counts as showing; the alarm check keeps a second
    // one of that title away.
    EXPECT_TRUE(CVwAppts::ReminderShowing(QStringLiteral("09:00 AM Appointment Reminder")));
    SaveScreenshot(&dialog, QStringLiteral("reminder_dialog"));

    // OK with the box cleared keeps the alarm, stops the repeat timer and ends the dialog as
    // accepted.
    dialog.TurnOffBox()->setChecked(false);
    dialog.OnOk();
    EXPECT_FALSE(dialog.m_turnOff);
    EXPECT_FALSE(dialog.RepeatTimer()->isActive());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(CVwAppts::ReminderShowing(QStringLiteral("09:00 AM Appointment Reminder")));
}

// Run modally as the alarm check runs it, across several once-a-minute steps (shortened): the dialog
// stays up, on top and modal, and its sound loop is never broken off, until OK.
TEST_F(ApptsPaneTest, AModalReminderStaysUpAndKeepsRingingAcrossTheMinuteSteps) {
    // A 25 ms step lets three minute steps pass quickly; sound output is taken as present, and the
    // window system's shadows are turned off so the dialog draws its own.
    CReminderDlg::OverrideRepeatMs(25);
    CReminderDlg::OverrideSoundOutput(true);
    DropShadow::OverrideWindowSystemShadows(false);
    Standard().window()->show();
    CReminderDlg dialog(&Standard());
    dialog.m_title = "09:00 AM Appointment Reminder";
    dialog.m_message = "Standup in the small room";
    dialog.m_soundFile = "notify.wav";
    dialog.m_sound = true;
    bool stayedUp = true;
    bool kept = true;
    int soundStops = 0;
    int soundStopsBeforeOk = 0;
    int repeatsSeen = 0;
    bool shadowed = false;
    // Runs while RunModal's loop is up: it watches until three steps have passed or 20 s, checking
    // on each pass that the dialog is visible, the active modal and counted as showing, and that
    // its sound plays.
    AnswerNextModal([&](QWidget* modal) {
        ASSERT_NE(dialog.Sound(), nullptr);
        QObject::connect(dialog.Sound(), &QSoundEffect::playingChanged, modal, [&] {
            if (!dialog.Sound()->isPlaying())
                ++soundStops;
        });
        QElapsedTimer clock;
        clock.start();
        while (dialog.RepeatCount() < 3 && clock.elapsed() < 20000) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            stayedUp = stayedUp && modal->isVisible() && QApplication::activeModalWidget() == modal &&
                       CVwAppts::ReminderShowing(QStringLiteral("09:00 AM Appointment Reminder"));
            // CShadowWnd has no meta-object of its own: only a dynamic cast tells it from other widgets.
            for (QWidget* child : modal->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
                shadowed = shadowed || dynamic_cast<CShadowWnd*>(child);
            kept = kept && dialog.Sound()->isPlaying();
        }
        soundStopsBeforeOk = soundStops;
        repeatsSeen = dialog.RepeatCount();
        EXPECT_TRUE(modal->windowFlags() & Qt::WindowStaysOnTopHint);
        SaveScreenshot(modal, QStringLiteral("reminder_after_two_minutes"));
        dialog.TurnOffBox()->setChecked(false);
        // OK ends the run; the one sound stop expected is the one OK makes.
        ClickButton(modal, QStringLiteral("OK"));
    });
    EXPECT_EQ(dialog.RunModal(), IDOK);
    EXPECT_GE(repeatsSeen, 3);
    EXPECT_TRUE(stayedUp) << "the reminder left the screen before OK";
    EXPECT_EQ(soundStopsBeforeOk, 0) << "the sound loop was broken off while the reminder was up";
    EXPECT_TRUE(kept);
    EXPECT_EQ(soundStops, 1) << "OK stops the sound";
    EXPECT_FALSE(dialog.m_turnOff);
    EXPECT_FALSE(dialog.SoundProblem()->isVisible());
    EXPECT_TRUE(shadowed) << "the reminder casts the dialogs' drop shadow";
    DropShadow::OverrideWindowSystemShadows(std::nullopt);
}

TEST_F(ApptsPaneTest, AReminderSaysWhenItsSoundCannotBePlayed) {
    struct Case {
        const char* file;
        bool sound;
        bool output;
        // The text of the sound line, or empty when the line must stay hidden.
        const char* problem; // empty: no line shown
    };
    // With the sound off, nothing is to be played, so no output gives no line; with it on, no
    // output, a missing file or no file each get their own line.
    const Case cases[] = {
        {"notify.wav", true, true, ""},
        {"notify.wav", false, false, ""},
        {"notify.wav", true, false, "The alarm sound could not be played: no sound output is available."},
        {"/no/such/chime.wav", true, true,
         "The alarm sound could not be played: the sound file \"/no/such/chime.wav\" was not found."},
        {"", true, true, "The alarm sound could not be played: no alarm sound is chosen."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " sound " << c.sound << " output " << c.output);
        CReminderDlg::OverrideSoundOutput(c.output);
        CReminderDlg dialog;
        dialog.m_title = "Reminder";
        dialog.m_soundFile = c.file;
        dialog.m_sound = c.sound;
        dialog.Prepare();
        dialog.show();
        QApplication::processEvents();
        // A non-empty expected text means the line must be visible.
        EXPECT_EQ(dialog.SoundProblem()->isVisible(), *c.problem != '\0');
        if (*c.problem) {
            EXPECT_EQ(dialog.SoundProblem()->text(), c.problem);
        }
        if (!c.output && c.sound)
            SaveScreenshot(&dialog, QStringLiteral("reminder_without_sound_output"));
        dialog.OnOk();
    }
}

// The reminder as it runs for an appointment with a long text: whatever the sound line says, every
// line shows whole inside the dialog and the title bar has room for the whole title.
TEST_F(ApptsPaneTest, AReminderShowsEveryLineWholeAndHasRoomForItsTitle) {
    struct Case {
        const char* name;
        const char* file;
        bool output;
    };
    // A path long enough to be wrapped in the sound line.
    const std::string longName = "/home/someone/Music/Alarm sounds for the office calendar/"
                                 "the very long name of a chime that was moved away.wav";
    const Case cases[] = {
        {"no_sound_output", "notify.wav", false},
        {"missing_file", "/no/such/chime.wav", true},
        {"long_file_name", longName.c_str(), true},
    };
    Standard().window()->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CReminderDlg::OverrideSoundOutput(c.output);
        CReminderDlg dialog(&Standard());
        dialog.m_title = "10:30 AM Appointment Reminder";
        dialog.m_message = "Quarterly review with the planning group in the large meeting room on the "
                           "second floor; bring the printed figures";
        dialog.m_soundFile = c.file;
        dialog.m_sound = true;
        dialog.Prepare();
        dialog.show();
        QApplication::processEvents();
        ASSERT_TRUE(dialog.SoundProblem()->isVisible());
        SaveScreenshot(&dialog, QStringLiteral("reminder_sound_line_%1").arg(QLatin1String(c.name)));
        // Every visible child other than a window must lie inside the dialog; word-wrapped labels
        // must be as tall as their text needs at their width, the others at least their minimum
        // size.
        for (QWidget* child : dialog.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isWindow() || !child->isVisible())
                continue;
            SCOPED_TRACE(child->metaObject()->className());
            EXPECT_TRUE(dialog.rect().contains(child->geometry()));
            const auto* label = qobject_cast<QLabel*>(child);
            if (label && label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                    << label->text().toStdString();
            } else {
                EXPECT_GE(child->width(), child->minimumSizeHint().width());
                EXPECT_GE(child->height(), child->minimumSizeHint().height());
            }
        }
        // Siblings do not overlap: the sound line never covers the message.
        const QRect message = FindControl(&dialog, CReminderDlg::kIdMessage)->geometry();
        EXPECT_FALSE(message.intersects(dialog.SoundProblem()->geometry()));
        QFont titleFont = dialog.font();
        titleFont.setBold(true);
        const int titleBar = dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
        // The dialog is as wide as the title in bold plus three title-bar heights.
        EXPECT_GE(dialog.width(),
                  QFontMetrics(titleFont).horizontalAdvance(dialog.windowTitle()) + 3 * titleBar);
        dialog.OnOk();
    }
}

// Qt's sample cache hangs the program's exit when a sound is still loading, so a reminder never goes
// away before its sound has loaded.
TEST_F(ApptsPaneTest, AReminderClosedWhileItsSoundLoadsWaitsForTheLoad) {
    // Made on the heap and deleted right after Prepare, while its sound may still be loading.
    auto* dialog = new CReminderDlg;
    dialog->m_soundFile = "notify.wav";
    dialog->m_sound = true;
    dialog->Prepare();
    QSoundEffect* sound = dialog->Sound();
    ASSERT_NE(sound, nullptr);
    QSoundEffect::Status status = sound->status();
    // Follows the sound's status up to its destruction; if the dialog waited, the last status seen
    // is not Loading.
    QObject::connect(sound, &QSoundEffect::statusChanged, [&] { status = sound->status(); });
    delete dialog;
    EXPECT_NE(status, QSoundEffect::Loading);
}

TEST_F(ApptsPaneTest, ReminderWithoutSoundOrWithAMissingFileStillShows) {
    for (const char* file : {"notify.wav", "/no/such/chime.wav", ""}) {
        SCOPED_TRACE(file);
        CReminderDlg dialog;
        dialog.m_title = "Reminder";
        dialog.m_soundFile = file;
        // Only "notify.wav" has the sound turned off; the other two have it on but with no file to
        // play.
        dialog.m_sound = std::string(file) != "notify.wav";
        dialog.Prepare();
        dialog.show();
        QApplication::processEvents();
        EXPECT_TRUE(dialog.isVisible());
        // No sound effect is made in any of the three cases, and the dialog still shows.
        EXPECT_EQ(dialog.Sound(), nullptr);
        dialog.OnOk();
    }
}

TEST_F(ApptsPaneTest, SoundFileNamesResolveToTheProgramsChimeOrAsGiven) {
    // The bare name of the program's own chime resolves to a file.
    EXPECT_FALSE(CReminderDlg::ResolveSound("notify.wav").isEmpty());
    const CString own = m_dir.File("bell.wav").c_str();
    // A path given whole resolves only once the file exists, and then to itself.
    EXPECT_TRUE(CReminderDlg::ResolveSound(own).isEmpty());
    FILE* file = fopen(own.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    fclose(file);
    EXPECT_EQ(CReminderDlg::ResolveSound(own), QString::fromUtf8(own.c_str()));
    // A bare name the program has no chime of, and an empty name, resolve to nothing.
    EXPECT_TRUE(CReminderDlg::ResolveSound("no-such-chime.wav").isEmpty());
    EXPECT_TRUE(CReminderDlg::ResolveSound("").isEmpty());
}

} // namespace
