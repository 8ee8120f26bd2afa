#include "tests/support/qt/QtTestSupport.h"
#include "ui/calendar/ReminderDlg.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QSoundEffect>
#include <QTest>
#include <QVBoxLayout>

namespace {

class ReminderMinuteTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        CReminderDlg::OverrideRepeatMs(20);
    }
    void TearDown() override {
        CReminderDlg::OverrideRepeatMs(std::nullopt);
        CReminderDlg::OverrideSoundOutput(std::nullopt);
    }

    // Lets the reminder's timer run until it has stepped once more.
    static void WaitForTheNextMinute(const CReminderDlg& reminder) {
        const int before = reminder.RepeatCount();
        QElapsedTimer clock;
        clock.start();
        while (reminder.RepeatCount() == before && clock.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_GT(reminder.RepeatCount(), before);
        QApplication::processEvents();
    }
};

// Each minute the reminder comes to the front, but the window the user types in keeps the keyboard,
// and windows the user minimised stay minimised.
TEST_F(ReminderMinuteTest, TheMinuteStepLeavesTheKeyboardAndMinimisedWindowsAlone) {
    struct Case {
        const char* name;
        bool ownerMinimised;
        bool reminderMinimised;
    };
    const Case cases[] = {
        {"another_window_types", false, false},
        {"owner_minimised", true, false},
        {"reminder_minimised", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMainWindow owner;
        owner.resize(500, 400);
        owner.show();
        CReminderDlg reminder(&owner);
        reminder.m_title = "02:00 PM Appointment Reminder";
        reminder.m_message = "Dentist";
        reminder.Prepare();
        reminder.show();
        reminder.activateWindow();
        QApplication::processEvents();

        // Another top-level window, as another program's or a second document's, where the user types.
        QWidget other;
        auto* layout = new QVBoxLayout(&other);
        auto* edit = new QLineEdit(&other);
        layout->addWidget(edit);
        other.show();
        QApplication::processEvents();
        other.activateWindow();
        edit->setFocus();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        if (c.ownerMinimised)
            owner.showMinimized();
        if (c.reminderMinimised)
            reminder.showMinimized();
        QApplication::processEvents();

        WaitForTheNextMinute(reminder);
        EXPECT_EQ(QApplication::activeWindow(), &other);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_EQ(owner.isMinimized(), c.ownerMinimised);
        EXPECT_EQ(reminder.isMinimized(), c.reminderMinimised);
        EXPECT_TRUE(reminder.isVisible());
        // Return typed at that second goes to the other window, not to the reminder's OK.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ok"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(edit->text(), QStringLiteral("ok"));
        EXPECT_EQ(reminder.result(), 0);
        EXPECT_TRUE(reminder.isVisible());
        reminder.OnOk();
    }
}

// A sound output that goes away while the reminder rings is said so at the next minute, as it is when
// there is none from the start; when an output returns the line goes and the loop starts again.
TEST_F(ReminderMinuteTest, ASoundOutputLostWhileRingingIsSaidSo) {
    CReminderDlg::OverrideSoundOutput(true);
    CReminderDlg reminder;
    reminder.m_title = "Reminder";
    reminder.m_soundFile = PELM_SOURCE_DIR "/resources/sounds/notify.wav";
    reminder.m_sound = true;
    reminder.Prepare();
    reminder.show();
    QApplication::processEvents();
    ASSERT_FALSE(reminder.SoundProblem()->isVisible());

    CReminderDlg::OverrideSoundOutput(false);
    WaitForTheNextMinute(reminder);
    EXPECT_TRUE(reminder.SoundProblem()->isVisible());
    EXPECT_EQ(reminder.SoundProblem()->text(),
              QStringLiteral("The alarm sound could not be played: no sound output is available."));
    SaveScreenshot(&reminder, QStringLiteral("reminder_sound_output_lost"));
    WaitForTheNextMinute(reminder);
    EXPECT_TRUE(reminder.SoundProblem()->isVisible()) << "the line stays while there is no output";

    CReminderDlg::OverrideSoundOutput(true);
    WaitForTheNextMinute(reminder);
    EXPECT_FALSE(reminder.SoundProblem()->isVisible());
    WaitForTheNextMinute(reminder);
    ASSERT_NE(reminder.Sound(), nullptr);
    EXPECT_TRUE(reminder.Sound()->isPlaying());
    reminder.OnOk();
}

} // namespace
