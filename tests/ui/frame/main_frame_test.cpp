/*
 * Drives the main frame with no document open, using a FrameEnvironment and a ScriptedPrompt, and
 * checks its title, menus, toolbars, the enabling and checking of commands at idle time, view
 * switching, registry options, help routing and window placement. Each test builds its own
 * CMainFrame, calls Create, sends commands through OnCommand, runs OnIdle to refresh action
 * states, and looks up actions by command id. Tests that change g_doc fields or static frame
 * settings such as s_printerLookupMs set them back at the end, because every test shares g_doc and
 * those statics. The last tests run the program's Run entry point under a polling FrameCloser,
 * check how command lines are quoted, and check that the regional date picture is read again after
 * a locale change.
 */
#include "data/DbDoc.h"
#include "platform/core/DateFormat.h"
#include "platform/core/Registry.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Help.h"
#include "platform/qt/ProgramDir.h"
#include "platform/qt/RecentDocumentList.h"
#include "platform/qt/Shell.h"
#include "tests/support/qt/FrameTestSupport.h"
#include "tests/support/qt/QtTestSupport.h"
#include "ui/addressbook/PersonSheet.h"
#include "ui/addressbook/PhoneBookFrame.h"
#include "ui/app/PelmoApp.h"
#include "ui/app/SplashDlg.h"
#include "ui/calendar/ApptSheet.h"
#include "ui/calendar/VwDaySplit.h"
#include "ui/frame/CommandIds.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

// These tests run with no document open; the document tests are in main_frame_document_test.

namespace {

// Registry keys the tests read. This one holds the file options (OpenLastFile, LastFileUsed); the
// next holds the alarm options (AlarmSound, UseAlarmSound).
const char* const kFiles = "Software\\Quillex\\Pelmora\\Files";
const char* const kAlarm = "Software\\Quillex\\Pelmora\\Alarm";

// Closes the program's frame once it is shown (polled, so a slow start-up is waited for); counts
// the frames it closed.
class FrameCloser {
public:
    // The timer ticks every 20 ms from construction until the closer is destroyed, so the closer
    // must live across the whole ::Run call it watches.
    FrameCloser() {
        // A frame is closed only when it is named "CMainFrame", is visible and no modal widget is
        // active, so a start-up dialog is not closed under it.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == "CMainFrame" && w->isVisible() && !QApplication::activeModalWidget()) {
                    ++closed;
                    w->close();
                }
        });
        m_timer.start(20);
    }
    // Number of frames this closer has closed, so a test can check that exactly one frame was
    // seen.
    int closed = 0;

private:
    // The closer owns the timer, so polling stops when the closer goes out of scope.
    QTimer m_timer;
};

class MainFrameTest : public ::testing::Test {
protected:
    // Shortens the splash dialog's timeout to 1 ms so start-up does not wait on it. The assertion
    // guards the premise that no document is open.
    void SetUp() override {
        CSplashDlg::s_timeoutMs = 1;
        ASSERT_FALSE(g_doc.IsOpen());
    }
    // Removes any URL opener a test installed, such as the one in
    // CheckForUpdateReportsABrowserFailure.
    void TearDown() override { SetUrlOpener(nullptr); }

    // Both helpers dereference Action(id) directly, so they are only used with ids the frame has
    // an action for.
    bool Enabled(CMainFrame& frame, int id) { return frame.Action(id)->isEnabled(); }
    bool Checked(CMainFrame& frame, int id) { return frame.Action(id)->isChecked(); }

    // env supplies the registry, printer source and message loop that the frame uses; prompt
    // scripts and records message boxes and file dialogs.
    FrameEnvironment env;
    ScriptedPrompt prompt;
};

// A fresh frame shows no database in its title, reads the file and alarm options, asks nothing,
// shows the standard view and says Ready in the status bar.
TEST_F(MainFrameTest, StartsWithoutADocument) {
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    EXPECT_EQ(frame.windowTitle(), "Pelmora [No Database]");
    EXPECT_FALSE(frame.QuitRequested());
    // The reads create the missing keys with the current values.
    EXPECT_EQ(env.registry.ReadDword(kFiles, "OpenLastFile"), 0u);
    EXPECT_EQ(env.registry.ReadString(kAlarm, "AlarmSound"), CString("notify.wav"));
    EXPECT_EQ(env.registry.ReadDword(kAlarm, "UseAlarmSound"), 0u);
    EXPECT_TRUE(prompt.Calls().empty());
    EXPECT_EQ(frame.ClientView(), frame.StandardView());
    EXPECT_EQ(frame.statusBar()->findChild<QLabel*>()->text(), "Ready");
}

// One expected menu entry: a command id and its menu text, where an ampersand marks the mnemonic
// and a tab separates the shortcut text.
struct MenuItem {
    int id;
    const char* text;
};

TEST_F(MainFrameTest, MenusCarryTheirTextsIdsAndAccelerators) {
    CMainFrame frame;
    frame.Create();
    // Each listed id must have an action whose menuText property matches exactly and whose
    // CommandIdOf returns the same id.
    const MenuItem items[] = {
        {57600, "&New\tCtrl+N"},
        {57601, "&Open...\tCtrl+O"},
        {57604, "Save &As..."},
        {32786, "&Backup..."},
        {32787, "&Compact"},
        {32848, "Change Database Password..."},
        {32813, "&Tasks (From Text File)..."},
        {32814, "&Phone Book (From Text File)..."},
        {32815, "&Appointments (From Text File)..."},
        {32844, "&Windows(R) Address Book..."},
        {32846, "P&elmora Version 2.0..."},
        {32801, "&Tasks (To Text File)..."},
        {32781, "&Phone Book (To Text File)..."},
        {32783, "&Appointments (To Text File)..."},
        {57605, "Page Set&up..."},
        {57665, "E&xit"},
        {32834, "&Address Book Groups..."},
        {32771, "&User..."},
        {32789, "&Alarm Sound..."},
        {32831, "&Open Last File On Start"},
        {32832, "A&udible Alarm"},
        {32778, "&Daily Tasks and Appointments"},
        {32830, "&Weekly Plan"},
        {32829, "&Monthly Plan"},
        {32782, "&Envelopes..."},
        {32784, "&Phone Book..."},
        {32785, "Report &Font..."},
        {32841, "St&andard"},
        {32842, "Address &Book"},
        {32840, "&Dayplan"},
        {59392, "&Toolbar"},
        {59393, "&Status Bar"},
        {57667, "&Help Topics"},
        {57664, "&About Pelmora..."},
        {103, "&Check For Update..."},
    };
    // ASSERT_NE stops the test at the first id without an action, before that action is
    // dereferenced.
    for (const MenuItem& item : items) {
        QAction* action = frame.Action(item.id);
        ASSERT_NE(action, nullptr) << item.id;
        EXPECT_EQ(action->property("menuText").toString(), item.text) << item.id;
        EXPECT_EQ(CommandIdOf(action), item.id);
    }
    // Ctrl+S is bound to 57603 even though 57603 is not in the list above; CtrlSDoesNothing checks
    // what it does.
    EXPECT_EQ(frame.Action(57600)->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(frame.Action(57601)->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(frame.Action(57603)->shortcut(), QKeySequence("Ctrl+S"));
    // File menu positions: Import 8, Export 9, Recent Files 13.
    const QList<QAction*> file = frame.FileMenu()->actions();
    // The checks go by index and count separators as entries, so adding or removing a File menu
    // item before position 13 shifts them.
    ASSERT_GT(file.size(), 13);
    EXPECT_EQ(file[8]->menu(), frame.ImportMenu());
    EXPECT_EQ(file[9]->menu(), frame.ExportMenu());
    EXPECT_EQ(file[13]->text(), "Recent &Files");
    const QList<QAction*> recent = file[13]->menu()->actions();
    // With no recent documents, the submenu holds a single disabled "(Empty)" entry.
    ASSERT_EQ(recent.size(), 1);
    EXPECT_EQ(recent[0]->text(), "(Empty)");
    EXPECT_FALSE(recent[0]->isEnabled());
    // Help ends with a separator and the update command.
    const QList<QAction*> help = frame.HelpMenu()->actions();
    // At least two actions are needed before the second-to-last entry can be read.
    ASSERT_GE(help.size(), 2);
    EXPECT_TRUE(help[help.size() - 2]->isSeparator());
    EXPECT_EQ(CommandIdOf(help.back()), 103);
}

TEST_F(MainFrameTest, ToolbarsHoldTheirButtonsAndThePreviewBandStartsHidden) {
    CMainFrame frame;
    frame.Create();
    // Separators are recorded as 0, so the expected lists also fix where each separator sits.
    std::vector<int> ids;
    for (QAction* action : frame.MainToolBar()->actions())
        ids.push_back(action->isSeparator() ? 0 : CommandIdOf(action));
    EXPECT_EQ(ids, (std::vector<int>{57600, 57601, 0, 57664, 57669}));
    ids.clear();
    for (QAction* action : frame.PreviewToolBar()->actions())
        ids.push_back(action->isSeparator() ? 0 : CommandIdOf(action));
    EXPECT_EQ(ids, (std::vector<int>{58115, 58114, 0, 57607, 57605, 0, 32819, 32820, 0, 58112}));
    // isVisibleTo checks that the band is hidden relative to the frame, which holds even though
    // the frame was never shown.
    EXPECT_FALSE(frame.PreviewToolBar()->isVisibleTo(&frame));
}

TEST_F(MainFrameTest, IdleWithoutDocumentAndWithPrinter) {
    CMainFrame frame;
    frame.Create();
    // OnIdle refreshes the enabled and checked states; without it, actions keep the state they
    // were created with (see IdleRunsFromTheMessageLoop).
    frame.OnIdle(0);
    for (int id :
         {57604, 32786, 32787, 32848, 32771, 32834, 32813, 32814, 32815, 32844, 32846, 32781, 32801, 32783})
        EXPECT_FALSE(Enabled(frame, id)) << id;
    // No report chosen, no tasks, appointments or person.
    for (int id : {57607, 57609, 32778, 32780, 32779, 32784, 32782})
        EXPECT_FALSE(Enabled(frame, id)) << id;
    // Page Setup and the weekly, monthly and font commands need only a printer, which env's
    // printer source provides.
    for (int id : {57605, 32830, 32829, 32785})
        EXPECT_TRUE(Enabled(frame, id)) << id;
    EXPECT_FALSE(Checked(frame, 32831));
    EXPECT_FALSE(Checked(frame, 32832));
    // A report kind plus two listed tasks is enough for 57607, 57609, 32778 and 32780; 32779 stays
    // disabled even so.
    g_doc.m_reportKind = 6;
    g_doc.m_listedTaskCount = 2;
    frame.OnIdle(0);
    EXPECT_TRUE(Enabled(frame, 57607));
    EXPECT_TRUE(Enabled(frame, 57609));
    EXPECT_TRUE(Enabled(frame, 32778));
    EXPECT_TRUE(Enabled(frame, 32780));
    EXPECT_FALSE(Enabled(frame, 32779));
    // g_doc is shared by all tests, so its fields are reset here.
    g_doc.m_reportKind = 0;
    g_doc.m_listedTaskCount = 0;
}

TEST_F(MainFrameTest, IdleWithoutPrinterDisablesPrintingAndEveryReport) {
    // An empty default printer name makes Create record that no printer is present.
    env.printers.SetName(QString());
    CMainFrame frame;
    frame.Create();
    EXPECT_FALSE(frame.m_printerPresent);
    // Every other condition for the report commands is met, so their being disabled can only come
    // from the missing printer.
    g_doc.m_reportKind = 1;
    g_doc.m_listedTaskCount = 1;
    g_doc.m_listedApptCount = 1;
    g_doc.m_currentPersonId = "x";
    frame.OnIdle(0);
    for (int id : {57607, 57609, 57605, 32778, 32780, 32779, 32784, 32782, 32830, 32829, 32785})
        EXPECT_FALSE(Enabled(frame, id)) << id;
    g_doc.m_reportKind = 0;
    g_doc.m_listedTaskCount = 0;
    g_doc.m_listedApptCount = 0;
    g_doc.m_currentPersonId = "";
}

// The print system is asked again, at most every s_printerLookupMs, whether there is a default
// printer: one added or removed while the program runs changes the report commands.
TEST_F(MainFrameTest, APrinterAddedOrRemovedWhileRunningIsFollowed) {
    // Wraps the printer source to count DefaultPrinterName calls, so the test can tell when the
    // frame actually asked.
    struct CountingPrinters : FixedPrinterSource {
        using FixedPrinterSource::FixedPrinterSource;
        QString DefaultPrinterName() override {
            ++lookups;
            return FixedPrinterSource::DefaultPrinterName();
        }
        int lookups = 0;
    } printers(QString{});
    SetPrinterSource(&printers);
    // s_printerLookupMs is a static shared by all frames; its value is saved here and restored at
    // the end.
    const int interval = CMainFrame::s_printerLookupMs;
    CMainFrame frame;
    frame.Create();
    frame.OnIdle(0);
    EXPECT_FALSE(Enabled(frame, 32830));

    // Within the interval the idle passes do not ask again.
    CMainFrame::s_printerLookupMs = 60 * 60 * 1000;
    printers.SetName(QStringLiteral("Label Writer"));
    const int before = printers.lookups;
    for (int pass = 0; pass < 50; ++pass)
        frame.OnIdle(0);
    EXPECT_EQ(printers.lookups, before);
    EXPECT_FALSE(frame.m_printerPresent);

    // With a zero interval every idle pass asks again, so the next pass picks up the printer and
    // enables its commands.
    CMainFrame::s_printerLookupMs = 0;
    frame.OnIdle(0);
    EXPECT_TRUE(frame.m_printerPresent);
    EXPECT_EQ(frame.m_printerName, "Label Writer");
    for (int id : {57605, 32830, 32829, 32785})
        EXPECT_TRUE(Enabled(frame, id)) << id;

    // Removing the printer again is followed on the very next pass.
    printers.SetName(QString());
    frame.OnIdle(0);
    EXPECT_FALSE(frame.m_printerPresent);
    for (int id : {57605, 32830, 32829, 32785})
        EXPECT_FALSE(Enabled(frame, id)) << id;
    CMainFrame::s_printerLookupMs = interval;
    // Points back to env's printer source, because the local counting source is destroyed when the
    // test ends.
    SetPrinterSource(&env.printers);
}

// A dialog open over the frame works on the printer: a default printer changed meanwhile is taken
// by the first idle pass after it closes, in the preview as well.
TEST_F(MainFrameTest, TheDefaultPrinterChangesOnlyWhenNoDialogIsOpen) {
    const int interval = CMainFrame::s_printerLookupMs;
    // With a zero interval every idle pass may ask for the printer, so only the open dialog can
    // hold the change back.
    CMainFrame::s_printerLookupMs = 0;
    CMainFrame frame;
    frame.Create();
    g_doc.m_reportKind = 6;
    frame.OnCommand(ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(frame.m_previewMode);
    QString duringDialog;
    // Runs while Page Setup is open: the default printer changes and the idle handlers run, yet
    // the frame must keep the old name.
    AnswerNextModal([&](QWidget* dialog) {
        env.printers.SetName(QStringLiteral("Label Writer"));
        env.loop->RunIdleHandlers();
        duringDialog = frame.m_printerName;
        static_cast<QDialog*>(dialog)->reject();
    });
    frame.OnCommand(ID_FILE_PAGE_SETUP);
    // "Office Printer" is the name env's printer source starts with, as the restore at the end
    // shows.
    EXPECT_EQ(duringDialog.toStdString(), "Office Printer");
    // Once the dialog has closed, one idle pass takes the new default while the preview is still
    // open.
    env.loop->RunIdleHandlers();
    EXPECT_EQ(frame.m_printerName.toStdString(), "Label Writer");
    frame.OnCommand(ID_FILE_PRINT_CLOSE);
    g_doc.m_reportKind = 0;
    env.printers.SetName(QStringLiteral("Office Printer"));
    CMainFrame::s_printerLookupMs = interval;
}

TEST_F(MainFrameTest, IdleInPreviewModeChangesOnlyThePreviewCommands) {
    CMainFrame frame;
    frame.Create();
    frame.OnIdle(0);
    // Recorded so the test can show that idle passes in preview mode leave non-preview commands
    // unchanged.
    const bool backupBefore = Enabled(frame, 32786);
    frame.m_previewMode = true;
    // With three pages and page 0 shown, 58114 is enabled and 58115 is not; showing page 2
    // reverses them. 32819 and 32820 follow m_zoomInAllowed and m_zoomOutAllowed.
    frame.m_previewPageCount = 3;
    frame.m_previewPage = 0;
    g_doc.m_reportKind = 7;
    frame.OnIdle(0);
    EXPECT_TRUE(Enabled(frame, 58114));
    EXPECT_FALSE(Enabled(frame, 58115));
    EXPECT_TRUE(Enabled(frame, 57607));
    EXPECT_TRUE(Enabled(frame, 32819));
    EXPECT_FALSE(Enabled(frame, 32820));
    frame.m_previewPage = 2;
    frame.m_zoomInAllowed = false;
    frame.m_zoomOutAllowed = true;
    frame.OnIdle(0);
    EXPECT_FALSE(Enabled(frame, 58114));
    EXPECT_TRUE(Enabled(frame, 58115));
    EXPECT_FALSE(Enabled(frame, 32819));
    EXPECT_TRUE(Enabled(frame, 32820));
    // Backup's state must be untouched by idle passes in preview mode.
    EXPECT_EQ(Enabled(frame, 32786), backupBefore);
    g_doc.m_reportKind = 0;
}

TEST_F(MainFrameTest, IdleRunsFromTheMessageLoop) {
    CMainFrame frame;
    frame.Create();
    frame.show();
    // Until an idle pass runs, actions keep the state they were created with, so 32786 is enabled
    // here even with no document.
    ASSERT_TRUE(Enabled(frame, 32786)) << "actions start enabled until the first idle pass";
    // Quits the loop after 50 ms, which gives the loop time to go idle and call the frame's idle
    // handler.
    QTimer::singleShot(50, [] { QCoreApplication::exit(0); });
    env.loop->Run();
    EXPECT_FALSE(Enabled(frame, 32786));
}

TEST_F(MainFrameTest, SwitchingViewsKeepsExactlyOneChecked) {
    CMainFrame frame;
    frame.Create();
    frame.show();
    struct Case {
        int id;
        QWidget* view;
    };
    // The sequence returns to the day plan after the standard view, so switching away from a view
    // and back to it is covered.
    const Case cases[] = {{32842, frame.AddressBookView()},
                          {32840, frame.DayPlanView()},
                          {32841, frame.StandardView()},
                          {32840, frame.DayPlanView()}};
    for (const Case& c : cases) {
        frame.OnCommand(c.id);
        // The idle pass updates the check marks of the three view commands.
        frame.OnIdle(0);
        int checked = 0;
        for (int id : {32841, 32842, 32840})
            checked += Checked(frame, id) ? 1 : 0;
        EXPECT_EQ(checked, 1) << c.id;
        EXPECT_TRUE(Checked(frame, c.id));
        EXPECT_EQ(frame.ClientView(), c.view);
        // Only the client view is visible; the other two are hidden.
        for (QWidget* view :
             {static_cast<QWidget*>(frame.AddressBookView()), static_cast<QWidget*>(frame.StandardView()),
              static_cast<QWidget*>(frame.DayPlanView())})
            EXPECT_EQ(view->isVisible(), view == c.view);
    }
    EXPECT_EQ(frame.AddressBookView()->objectName(), "CPhoneBookFrame");
}

// Triggering 57603 (Ctrl+S) shows no prompt and leaves the title alone; the frame only passes it
// on to the views, which RoutedCommands records.
TEST_F(MainFrameTest, CtrlSDoesNothing) {
    CMainFrame frame;
    frame.Create();
    const QString title = frame.windowTitle();
    frame.Action(57603)->trigger();
    EXPECT_TRUE(prompt.Calls().empty());
    EXPECT_EQ(frame.windowTitle(), title);
    EXPECT_EQ(frame.RoutedCommands(), std::vector<int>{57603});
}

TEST_F(MainFrameTest, UnknownCommandsGoToTheViewsOnceAndEndThere) {
    CMainFrame frame;
    frame.Create();
    // An id nobody handles is routed once to the views, and OnCommand returns false.
    EXPECT_FALSE(frame.OnCommand(40000));
    EXPECT_EQ(frame.RoutedCommands(), std::vector<int>{40000});
    // The address-book view does not handle it either, so the routing ends there.
    EXPECT_FALSE(frame.AddressBookView()->OnCommand(40000));
    // A command the frame handles itself returns true and adds nothing to RoutedCommands.
    EXPECT_TRUE(frame.OnCommand(32841));
    EXPECT_EQ(frame.RoutedCommands().size(), 1u);
}

TEST_F(MainFrameTest, ToolbarAndStatusBarToggle) {
    CMainFrame frame;
    frame.Create();
    frame.show();
    // Each command toggles its bar's visibility and its action's check mark; running each one
    // twice shows the toggle works both ways.
    frame.OnCommand(59392);
    EXPECT_FALSE(frame.MainToolBar()->isVisible());
    EXPECT_FALSE(Checked(frame, 59392));
    frame.OnCommand(59392);
    EXPECT_TRUE(frame.MainToolBar()->isVisible());
    EXPECT_TRUE(Checked(frame, 59392));
    frame.OnCommand(59393);
    EXPECT_FALSE(frame.statusBar()->isVisible());
    EXPECT_FALSE(Checked(frame, 59393));
    frame.OnCommand(59393);
    EXPECT_TRUE(frame.statusBar()->isVisible());
    EXPECT_TRUE(Checked(frame, 59393));
}

TEST_F(MainFrameTest, OptionsAreWrittenAndChecked) {
    CMainFrame frame;
    frame.Create();
    // 32831 and 32832 flip Open Last File On Start and Audible Alarm, and each flip is written to
    // the registry as 1 or 0.
    frame.OnCommand(32831);
    frame.OnCommand(32832);
    frame.OnIdle(0);
    EXPECT_EQ(env.registry.ReadDword(kFiles, "OpenLastFile"), 1u);
    EXPECT_EQ(env.registry.ReadDword(kAlarm, "UseAlarmSound"), 1u);
    EXPECT_TRUE(Checked(frame, 32831));
    EXPECT_TRUE(Checked(frame, 32832));
    // A second 32832 writes 0 again.
    frame.OnCommand(32832);
    EXPECT_EQ(env.registry.ReadDword(kAlarm, "UseAlarmSound"), 0u);
    // The scripted file dialog returns this path when 32789 opens it.
    prompt.AnswerFileDialog("/tmp/ring.wav");
    frame.OnCommand(32789);
    ASSERT_EQ(prompt.Calls().size(), 1u);
    // The dialog is set up for existing .wav files and prefilled with the current sound name.
    EXPECT_EQ(prompt.Calls()[0].fileDialog.defaultExt, "wav");
    EXPECT_EQ(prompt.Calls()[0].fileDialog.fileName, "notify.wav");
    EXPECT_EQ(prompt.Calls()[0].fileDialog.flags,
              static_cast<unsigned>(OFN_READONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST));
    // The chosen path goes both into g_doc and into the registry.
    EXPECT_EQ(g_doc.m_alarmSoundFile, "/tmp/ring.wav");
    EXPECT_EQ(env.registry.ReadString(kAlarm, "AlarmSound"), CString("/tmp/ring.wav"));
    g_doc.m_alarmSoundFile = "notify.wav";
}

TEST_F(MainFrameTest, StoredAlarmSettingsAreRead) {
    // A nonzero UseAlarmSound, here 5, counts as on; Create loads both values into g_doc.
    env.registry.WriteString(kAlarm, "AlarmSound", "/snd/bell.wav");
    env.registry.WriteDword(kAlarm, "UseAlarmSound", 5);
    CMainFrame frame;
    frame.Create();
    EXPECT_EQ(g_doc.m_alarmSoundFile, "/snd/bell.wav");
    EXPECT_TRUE(g_doc.m_audibleAlarm);
    // g_doc is shared, so the alarm fields are put back.
    g_doc.m_alarmSoundFile = "notify.wav";
    g_doc.m_audibleAlarm = false;
}

TEST_F(MainFrameTest, HelpPagesByControl) {
    // The help file path is built from g_programDir, so a fixed value gives a predictable URL.
    g_programDir = "/opt/pelmora";
    CMainFrame frame;
    frame.Create();
    struct Case {
        int id;
        const char* page;
    };
    // Control ids map to help pages, and several ids share the phone book page.
    const Case cases[] = {{1000, "calendar"},  {1002, "apptbook"},  {1004, "tasklist"}, {1006, "phonebook"},
                          {1017, "phonebook"}, {1075, "phonebook"}, {1479, "phonebook"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(frame.OnHelp(c.id)) << c.id;
        // For example, id 1000 gives "/opt/pelmora\pelmo.chm::/html/calendar.htm>topic".
        EXPECT_EQ(LastHelpRequest().url, CString("/opt/pelmora\\pelmo.chm::/html/") + c.page + ".htm>topic");
    }
    // With the address-book view shown, id 1027 leads to that view's own page, phonebookvw.
    frame.OnCommand(32842);
    ASSERT_TRUE(frame.OnHelp(1027));
    EXPECT_EQ(LastHelpRequest().url, "/opt/pelmora\\pelmo.chm::/html/phonebookvw.htm>topic");
    ClearLastHelpRequest();
    // In context-help mode, OnHelp for 1020 returns false, shows nothing and ends the mode.
    CMainFrame::s_contextHelpMode = true;
    EXPECT_FALSE(frame.OnHelp(1020));
    EXPECT_FALSE(CMainFrame::s_contextHelpMode);
    EXPECT_TRUE(LastHelpRequest().url.IsEmpty());
    // Help Topics opens the table of contents at the introduction page, in the mainwin window.
    frame.OnCommand(57667);
    EXPECT_EQ(LastHelpRequest().command, HH_DISPLAY_TOC);
    EXPECT_EQ(LastHelpRequest().url, "/opt/pelmora\\pelmo.chm::/html/Introduction.htm>mainwin");
    // The help window may not exist; when it does, it is closed so it does not carry over into
    // later tests.
    if (HelpWindow())
        HelpWindow()->close();
    g_programDir = "";
}

// The frame has pages for control ids that sheets over it use too (1000 Date Due, 1004 Every, 1006
// Address 1): F1 on such a field shows the field's popup, never the frame's page.
TEST_F(MainFrameTest, F1OverASheetsFieldIsAnsweredByTheSheet) {
    CMainFrame frame;
    frame.Create();
    frame.show();
    // Gives the control focus and processes events so the focus has moved, then clears the last
    // request so only this F1 is seen.
    const auto pressF1 = [](QWidget* control) {
        control->setFocus();
        QApplication::processEvents();
        ClearLastHelpRequest();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(control, &f1);
    };
    // With no dialog over it the frame answers for its own panes.
    QWidget* calendar = FindControl(frame.StandardView(), 1000);
    ASSERT_NE(calendar, nullptr);
    pressF1(calendar);
    EXPECT_EQ(LastHelpRequest().command, HH_DISPLAY_TOPIC);
    EXPECT_TRUE(LastHelpRequest().url.Find("calendar.htm") >= 0) << LastHelpRequest().url.c_str();
    // The appointment sheet gets a rule plus fixed dates and times, with recurrence on, before it
    // is shown.
    CRecurItem rule;
    CApptOptionsSheet appt(&frame);
    appt.SetRule(&rule);
    appt.m_page.m_dateDue = CDateTime(2026, 12, 10);
    appt.m_page.m_startTime = CDateTime(2026, 12, 10, 9, 0, 0);
    appt.m_page.m_endTime = CDateTime(2026, 12, 10, 10, 0, 0);
    appt.m_page.m_recurring = 1;
    PersonSheet person(QStringLiteral("Add Person"), &frame);
    person.m_general.m_doc = &g_doc;
    struct Case {
        PropertySheet* sheet;
        int page;
        int id;
        int topic;
    };
    // Each case names a sheet, a page index, a control id and the popup topic F1 must show.
    const Case cases[] = {{&appt, 0, 1000, 1401}, {&appt, 1, 1004, 1606}, {&person, 1, 1026, 1207}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        c.sheet->show();
        c.sheet->activateWindow();
        ASSERT_TRUE(c.sheet->SetActivePage(c.page));
        QWidget* control = FindControl(c.sheet->GetPage(c.page), c.id);
        ASSERT_NE(control, nullptr);
        pressF1(control);
        // The sheet answers with a popup request, not with the frame's topic command.
        EXPECT_EQ(LastHelpRequest().command, HH_TP_HELP_WM_HELP);
        EXPECT_EQ(LastHelpRequest().popupTopic, c.topic);
        // The sheet is hidden so the next case's sheet takes focus.
        c.sheet->hide();
    }
    if (HelpWindow())
        HelpWindow()->close();
}

// What's-This on the address-book view's person list: the page of the list, and the mouse is free
// for the next click.
TEST_F(MainFrameTest, WhatsThisOnTheAddressBookViewsPersonListAnswersAndLetsTheMouseGo) {
    CMainFrame frame;
    frame.Create();
    // A fixed size keeps the list's center inside the visible view.
    frame.resize(900, 700);
    frame.show();
    frame.OnCommand(ID_VIEW_ADDRESS_BOOK);
    QApplication::processEvents();
    QWidget* list = FindControl(frame.AddressBookView(), 1006);
    ASSERT_NE(list, nullptr);
    ClearLastHelpRequest();
    // 57669 enters context-help mode, as ContextHelpModeEndsOnAClickOutsideEveryPane shows.
    frame.OnCommand(57669);
    // The press lands on the list's center and is sent to the frame, not to the list.
    const QPoint global = list->mapToGlobal(list->rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, frame.mapFromGlobal(QPointF(global)), QPointF(global),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &press);
    // Context-help mode takes the mouse on the press, so the release goes to the grabber, as a
    // real release would.
    QWidget* grabber = QWidget::mouseGrabber();
    ASSERT_NE(grabber, nullptr);
    QMouseEvent release(QEvent::MouseButtonRelease, grabber->mapFromGlobal(QPointF(global)), QPointF(global),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grabber, &release);
    // After the release the list's page is shown, the mode is over and no widget holds the mouse.
    EXPECT_TRUE(LastHelpRequest().url.Find("phonebookvw.htm") >= 0) << LastHelpRequest().url.c_str();
    EXPECT_FALSE(CMainFrame::s_contextHelpMode);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    if (HelpWindow())
        HelpWindow()->close();
}

TEST_F(MainFrameTest, ContextHelpModeEndsOnAClickOutsideEveryPane) {
    CMainFrame frame;
    frame.Create();
    frame.show();
    frame.OnCommand(57669);
    EXPECT_TRUE(CMainFrame::s_contextHelpMode);
    // A press at (10, 10) of the frame, outside every pane, must end the mode and leave no grab
    // behind.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), frame.mapToGlobal(QPointF(10, 10)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &click);
    EXPECT_FALSE(CMainFrame::s_contextHelpMode);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(MainFrameTest, CheckForUpdateReportsABrowserFailure) {
    CMainFrame frame;
    frame.Create();
    QUrl opened;
    // The opener records the URL and reports failure, as if no browser could be started.
    SetUrlOpener([&](const QUrl& url) {
        opened = url;
        return false;
    });
    frame.OnCommand(103);
    EXPECT_TRUE(opened.toString().endsWith("updates.html"));
    ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
    EXPECT_EQ(prompt.MessageBoxes()[0].text, "Error opening web browser");
    EXPECT_EQ(prompt.MessageBoxes()[0].caption, "Web Browser Error");
    // With an opener that succeeds, no further box appears, so the count stays at one.
    SetUrlOpener([](const QUrl&) { return true; });
    frame.OnCommand(103);
    EXPECT_EQ(prompt.MessageBoxes().size(), 1u);
}

TEST_F(MainFrameTest, AboutRunsModally) {
    CMainFrame frame;
    frame.Create();
    bool shown = false;
    // Handles the dialog as soon as it runs modally: checks its title and accepts it.
    AnswerNextModal([&](QWidget* w) {
        shown = w->windowTitle() == "About Pelmora";
        static_cast<QDialog*>(w)->accept();
    });
    frame.OnCommand(57664);
    EXPECT_TRUE(shown);
}

TEST_F(MainFrameTest, ClosingWithoutDocumentStoresEmptyLastFileAndThePlacement) {
    {
        CMainFrame frame;
        frame.Create();
        frame.setGeometry(30, 40, 900, 700);
        frame.show();
        frame.close();
    }
    // With no document, the last file is stored as an empty string.
    EXPECT_EQ(env.registry.ReadString(kFiles, "LastFileUsed"), CString(""));
    // showCmd 1 and left 30 come from the window shown at (30, 40).
    EXPECT_EQ(env.registry.ReadDword(CMainFrame::kSettingsKey, "wp.showCmd"), 1u);
    EXPECT_EQ(env.registry.ReadDword(CMainFrame::kSettingsKey, "wp.left"), 30u);
    CMainFrame again;
    again.Create();
    CWindowPlacement placement;
    // A new frame restores the same geometry from the stored placement.
    ASSERT_TRUE(placement.Restore(CMainFrame::kSettingsKey, &again));
    EXPECT_EQ(again.geometry(), QRect(30, 40, 900, 700));
}

TEST_F(MainFrameTest, RunShowsTheNoPrinterBoxOnceAndEndsWhenTheFrameCloses) {
    // With no default printer, Run has to show the notice.
    env.printers.SetName(QString());
    FrameCloser closer;
    // Run returns 0 once the closer has closed its frame.
    EXPECT_EQ(::Run("", SW_SHOWNORMAL), 0);
    EXPECT_EQ(closer.closed, 1);
    // The no-printer notice appears exactly once, as an information box.
    ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
    EXPECT_EQ(prompt.MessageBoxes()[0].text,
              "You don't have a printer installed.\nYou won't be able to print or view reports");
    EXPECT_EQ(prompt.MessageBoxes()[0].caption, "No Printer");
    EXPECT_EQ(prompt.MessageBoxes()[0].flags, static_cast<unsigned>(MB_ICONINFORMATION));
}

TEST_F(MainFrameTest, RunTwiceOpensTwoFrames) {
    // A second instance is nothing special: every run creates its own frame.
    for (int run = 0; run < 2; ++run) {
        // Each run gets its own closer, so each count covers only that run.
        FrameCloser closer;
        EXPECT_EQ(::Run("", SW_SHOWNORMAL), 0);
        EXPECT_EQ(closer.closed, 1);
    }
}

TEST(CommandLineOfArguments, QuotesArgumentsWithBlanks) {
    // Writable char arrays are used because CommandLineOf takes char pointers, like main's argv.
    char program[] = "pelmo", a[] = "/home/u/My Plans.pgr", b[] = "/x", c[] = "/tmp/a.pgr";
    char* one[] = {program, a};
    // An argument that contains a blank is quoted, and the program name in argv[0] is left out.
    EXPECT_EQ(CommandLineOf(2, one), "\"/home/u/My Plans.pgr\"");
    char* two[] = {program, b, c};
    // Arguments without blanks are joined with single spaces.
    EXPECT_EQ(CommandLineOf(3, two), "/x /tmp/a.pgr");
    char* none[] = {program};
    // When only the program name is given, the command line is empty.
    EXPECT_EQ(CommandLineOf(1, none), "");
}

} // namespace

namespace {

// Gives a short-date picture that changes without a write through the program, as when the desktop's
// regional settings change.
class RegionalStore : public MemoryRegistry {
public:
    std::optional<CString> ReadString(const char* key, const char* name) const override {
        // Only sShortDate is answered from m_picture, and only while m_picture is non-empty; every
        // other read goes to the memory registry.
        if (std::string(name) == "sShortDate" && !m_picture.IsEmpty())
            return m_picture;
        return MemoryRegistry::ReadString(key, name);
    }
    // Set directly by the test to mimic a change made outside the program.
    CString m_picture;
};

} // namespace

TEST_F(MainFrameTest, ALocaleChangeMakesTheRegionalPicturesReadAgain) {
    CMainFrame frame;
    ASSERT_TRUE(frame.Create());
    RegionalStore store;
    store.m_picture = "M/d/yyyy";
    // From here on, the program reads its regional pictures from this store.
    SetRegistry(&store);
    EXPECT_EQ(UserShortDatePicture(), "M/d/yyyy");
    // Changing the store alone leaves the answer as it was, because the first picture read is
    // kept.
    store.m_picture = "dd.MM.yyyy";
    EXPECT_EQ(UserShortDatePicture(), "M/d/yyyy");
    // A LocaleChange event sent to the frame makes the next read go to the store again.
    QEvent change(QEvent::LocaleChange);
    QApplication::sendEvent(&frame, &change);
    EXPECT_EQ(UserShortDatePicture(), "dd.MM.yyyy");
    // Points the program back at env's registry, because store is destroyed when the test ends.
    SetRegistry(&env.registry);
}
