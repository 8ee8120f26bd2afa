/*
 * Exercises the Qt prompt backend through the platform calls it takes over: message boxes, file
 * dialogs, the create-database runner, the wait cursor and the status-bar progress shown during
 * long work. A modal test first queues an answer with AnswerNextModal and then makes the blocking
 * call. The callback inspects or closes the dialog while that call waits, and the test then checks
 * what the call returned. The fixture makes the test application before each test and stops modal
 * answering after it. Its QtPrompt member is what GetPrompt returns while it lives. The progress
 * tests show a real main window and pump events, so the status-bar widgets exist and can be seen.
 */
#include "platform/core/Progress.h"
#include "platform/qt/QtPrompt.h"
#include "tests/support/qt/QtTestSupport.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class QtPromptTest : public ::testing::Test {
protected:
    // Runs before each test, so an application object exists before any widget or dialog is made.
    void SetUp() override { TestApp(); }
    // Runs after each test, a failed one included, so answering set up by one test does not reach
    // a dialog of the next.
    void TearDown() override { StopAnsweringModals(); }
    // Constructing a QtPrompt makes GetPrompt return it, and destroying it puts the earlier prompt
    // back, as the install test below checks.
    QtPrompt prompt;
};

// One row of the button table: the MessageBoxA style flags, the caption of the button to click,
// and the result code the call must return.
struct BoxCase {
    unsigned flags;
    QString click;
    int expected;
};

TEST_F(QtPromptTest, EveryButtonAnswersWithItsResult) {
    const BoxCase cases[] = {
        {MB_OK, "OK", IDOK},
        {MB_OKCANCEL, "Cancel", IDCANCEL},
        {MB_YESNO, "Yes", IDYES},
        {MB_YESNO, "No", IDNO},
        {MB_YESNOCANCEL, "Cancel", IDCANCEL},
        {MB_RETRYCANCEL | MB_ICONERROR, "Retry", IDRETRY},
        {MB_ABORTRETRYIGNORE, "Ignore", IDIGNORE},
    };
    // The callback captures c by reference; that is sound because MessageBoxA returns before the
    // loop moves to the next case.
    for (const BoxCase& c : cases) {
        // ClickButton looks the button up by its text, and the failure message names the caption
        // when the flags produced no such button.
        AnswerNextModal(
            [&](QWidget* box) { EXPECT_TRUE(ClickButton(box, c.click)) << c.click.toStdString(); });
        // For example, MB_YESNO with "No" clicked must come back as IDNO, not as a generic
        // rejection code.
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.flags), c.expected) << c.click.toStdString();
    }
}

TEST_F(QtPromptTest, BoxShowsTextCaptionAndIcon) {
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The box exists only while MessageBoxA blocks, so its text, title and icon are copied out
    // inside the callback before it is accepted.
    AnswerNextModal([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        box->accept();
    });
    // MB_ICONINFORMATION must map to QMessageBox::Information.
    MessageBoxA(nullptr, "You don't have a printer installed.", "No Printer", MB_ICONINFORMATION);
    EXPECT_EQ(text, "You don't have a printer installed.");
    EXPECT_EQ(title, "No Printer");
    EXPECT_EQ(icon, QMessageBox::Information);
}

// A box sized to its text alone can be narrower than its title needs, so its shown width is
// checked against MinimumWidthForCaption.
TEST_F(QtPromptTest, BoxIsWideEnoughForItsWholeCaption) {
    struct CaptionCase {
        const char* text;
        const char* caption;
    };
    // The first two rows pair a short text with a longer caption. The last pairs a long text with
    // a short caption, where the text sets the width and must still meet the caption's minimum.
    const CaptionCase cases[] = {
        {"Done", "Tables Successfully Imported"},
        {"x", "Error Adding Address Book Entry"},
        {"A long text that is much wider than its caption, as error texts of the database often are.",
         "Pelmora"},
    };
    for (const CaptionCase& c : cases) {
        int width = 0;
        AnswerNextModal([&](QWidget* w) {
            // Read while the box is shown, after its layout has set its size.
            width = w->width();
            static_cast<QDialog*>(w)->accept();
        });
        MessageBoxA(nullptr, c.text, c.caption, MB_ICONINFORMATION);
        EXPECT_GE(width, QtPrompt::MinimumWidthForCaption(QString::fromUtf8(c.caption))) << c.caption;
        // The minimum must exceed the caption's bare text advance in the application font, leaving
        // room beside the caption itself.
        EXPECT_GT(QtPrompt::MinimumWidthForCaption(QString::fromUtf8(c.caption)),
                  QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromUtf8(c.caption)));
    }
}

// Text containing tags must not be rendered as rich text.
TEST_F(QtPromptTest, MarkupInTheTextIsShownAsItIs) {
    QString shown;
    AnswerNextModal([&](QWidget* w) {
        // A box holds more than one label, so only the label holding the message counts. If that
        // label is not in Qt::PlainText, shown stays empty and the check fails.
        for (QLabel* label : w->findChildren<QLabel*>())
            if (label->text().contains(QStringLiteral("plans")))
                shown = label->textFormat() == Qt::PlainText ? label->text() : QString();
        static_cast<QDialog*>(w)->accept();
    });
    MessageBoxA(nullptr, "Cannot open <b>plans</b>.pgr", "Pelmora", MB_ICONERROR);
    EXPECT_EQ(shown, "Cannot open <b>plans</b>.pgr");
}

TEST_F(QtPromptTest, EscapeAnswersCancelWhereThereIsOne) {
    // Rejecting the dialog is what Escape does. With Cancel among the buttons, that maps to
    // IDCANCEL.
    AnswerNextModal([](QWidget* box) { static_cast<QDialog*>(box)->reject(); });
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNOCANCEL), IDCANCEL);
}

// MB_DEFBUTTON2 makes the second button of MB_YESNO, No, the default, so clicking defaultButton
// must give IDNO.
TEST_F(QtPromptTest, SecondDefaultButton) {
    AnswerNextModal([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        box->defaultButton()->click();
    });
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
}

TEST_F(QtPromptTest, NameFilters) {
    EXPECT_EQ(QtPrompt::NameFilter("Pelmora Files (*.pgr)", "*.pgr"), "Pelmora Files (*.pgr)");
    EXPECT_EQ(QtPrompt::NameFilter("All Files (*.*)", "*.*"), "All Files (*)");
    EXPECT_EQ(QtPrompt::NameFilter("Text", "*.txt;*.csv"), "Text (*.txt *.csv)");
}

// The default extension is added only when the name has none. An empty default leaves the path
// unchanged.
TEST_F(QtPromptTest, DefaultExtensionOnlyWhenMissing) {
    EXPECT_EQ(QtPrompt::WithDefaultExtension("/tmp/a", "pgr"), "/tmp/a.pgr");
    EXPECT_EQ(QtPrompt::WithDefaultExtension("/tmp/a.db", "pgr"), "/tmp/a.db");
    EXPECT_EQ(QtPrompt::WithDefaultExtension("/tmp/a", ""), "/tmp/a");
}

TEST_F(QtPromptTest, SaveDialogReturnsTheChosenPathWithExtension) {
    const QString dir = QDir::tempPath();
    FileDialogRequest request;
    request.fileName = (dir + "/Backup of x").toUtf8().toStdString();
    request.defaultExt = "pgr";
    // Filter pairs in label-and-pattern form, which must reach the dialog converted as NameFilter
    // does.
    request.filters = {{"Pelmora Files (*.pgr)", "*.pgr"}, {"All Files (*.*)", "*.*"}};
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    QStringList filters;
    AnswerNextModal([&](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        filters = dialog->nameFilters();
        // Accepting without typing keeps the preset file name, so the result shows how the default
        // extension is added to it.
        static_cast<QDialog*>(dialog)->accept();
    });
    // True means the dialog was accepted. The chosen path is written back into request.fileName.
    ASSERT_TRUE(GetPrompt().GetSaveFileName(request));
    EXPECT_EQ(filters, QStringList({"Pelmora Files (*.pgr)", "All Files (*)"}));
    EXPECT_EQ(QString::fromUtf8(request.fileName.c_str()), dir + "/Backup of x.pgr");
}

TEST_F(QtPromptTest, CancelledFileDialogReturnsFalse) {
    FileDialogRequest request;
    // A default request is enough here, and a rejected dialog must give false.
    AnswerNextModal([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_FALSE(GetPrompt().GetOpenFileName(request));
}

TEST_F(QtPromptTest, CreateDbDialogGoesToTheRegisteredRunner) {
    CreateDbRequest request;
    // With no runner registered, the call returns false.
    EXPECT_FALSE(GetPrompt().RunCreateDbDialog(request));
    // The runner gets the request by reference, so what it writes is what the caller reads.
    QtPrompt::SetCreateDbRunner([](CreateDbRequest& r) {
        r.path = "/tmp/x.pgr";
        return true;
    });
    EXPECT_TRUE(GetPrompt().RunCreateDbDialog(request));
    EXPECT_EQ(request.path, "/tmp/x.pgr");
    // The runner is static, so it is cleared to keep it out of later tests.
    QtPrompt::SetCreateDbRunner(nullptr);
}

// The inner WaitCursor ending must leave the outer one's cursor in place. The override goes only
// when the outermost ends.
TEST_F(QtPromptTest, WaitCursorNests) {
    {
        WaitCursor outer;
        {
            WaitCursor inner;
            ASSERT_NE(QApplication::overrideCursor(), nullptr);
            EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        EXPECT_NE(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(QtPromptTest, BoxDuringLongWorkShowsTheArrow) {
    // BlankCursor stands for "no override cursor" when the callback reads the cursor.
    Qt::CursorShape shownWhileAsking = Qt::BlankCursor;
    AnswerNextModal([&](QWidget* box) {
        shownWhileAsking =
            QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::BlankCursor;
        static_cast<QDialog*>(box)->accept();
    });
    {
        WaitCursor busy;
        // The box must show the arrow while it asks, and the wait cursor must come back once it
        // closes.
        MessageBoxA(nullptr, "Conversion complete.", "pelmimp", MB_ICONINFORMATION);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(shownWhileAsking, Qt::ArrowCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A plain test without the fixture, whose own QtPrompt would otherwise already be installed.
TEST(QtPromptInstall, DestroyingReturnsToTheBuiltInPrompt) {
    Prompt* before = &GetPrompt();
    {
        QtPrompt prompt;
        EXPECT_EQ(&GetPrompt(), &prompt);
    }
    EXPECT_EQ(&GetPrompt(), before);
}

// A widget that counts its paints.
class PaintCounter : public QWidget {
public:
    using QWidget::QWidget;
    // Public so the test can reset and read it.
    int paints = 0;

protected:
    // Counts only, and draws nothing.
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST_F(QtPromptTest, LongWorkShowsItsProgressInTheMainWindowAndLetsItRepaint) {
    QMainWindow window;
    auto* client = new PaintCounter(&window);
    window.setCentralWidget(client);
    // statusBar() creates the bar on first call, so progress has a bar to go into.
    window.statusBar();
    window.resize(400, 300);
    window.show();
    // Lets the window show and paint before any counting.
    QApplication::processEvents();
    // What the work must not meet in its middle: a timer's tick (an alarm check would read the
    // document) and the window being closed.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // With an interval of 0 it fires on every pass of the event loop, so any timer event delivered
    // during the work would raise ticks.
    timer.start(0);
    // Posted, not sent: if the work delivered every queued event, the window would close.
    QCoreApplication::postEvent(&window, new QCloseEvent);
    // The part of the window a closed dialog left is to be drawn again.
    client->paints = 0;
    client->update();

    // Must find the main window's status bar, add the named progress bar and let the client
    // repaint.
    ShowProgress("Working...");
    const auto* bar = window.statusBar()->findChild<QProgressBar*>(QStringLiteral("workProgress"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Working..."));
    EXPECT_TRUE(bar->isVisible());
    // A maximum of 0 puts QProgressBar in its busy mode.
    EXPECT_EQ(bar->maximum(), 0) << "a moving bar until the end is known";
    EXPECT_GT(client->paints, 0);

    StepProgress(5, 10);
    // The step is scaled onto 0..1000, so 5 of 10 gives 5 * 1000 / 10 = 500.
    EXPECT_EQ(bar->maximum(), 1000);
    EXPECT_EQ(bar->value(), 500);
    // No tick and a visible window show that the event pass during the work left out timer and
    // close events.
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(window.isVisible());

    // nullptr ends the work: the bar hides and the message clears.
    ShowProgress(nullptr);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    timer.stop();
}

TEST_F(QtPromptTest, TheWorksTextTakesThePlaceOfTheIdleTextUntilTheWorkIsOver) {
    QMainWindow window;
    // A stretched label used as the idle text. The work's message is written into it and the old
    // text is restored at the end.
    auto* idle = new QLabel(QStringLiteral("Ready"), window.statusBar());
    window.statusBar()->addWidget(idle, 1);
    window.show();
    QApplication::processEvents();
    ShowProgress("Working...");
    EXPECT_EQ(idle->text(), QStringLiteral("Working..."));
    ShowProgress("Still working...");
    EXPECT_EQ(idle->text(), QStringLiteral("Still working..."));
    ShowProgress(nullptr);
    EXPECT_EQ(idle->text(), QStringLiteral("Ready"));
}

TEST_F(QtPromptTest, WorkThatMayBeStoppedOffersCancelAndEscape) {
    QMainWindow window;
    window.statusBar();
    window.resize(400, 300);
    window.show();
    QApplication::processEvents();
    {
        // true makes the work stoppable, which shows the cancel button. CancelRequested reports
        // whether it was clicked or Escape was pressed.
        BusyNotice notice("Compacting...", true);
        auto* cancel = window.statusBar()->findChild<QPushButton*>(QStringLiteral("workCancel"));
        ASSERT_NE(cancel, nullptr);
        EXPECT_TRUE(cancel->isVisible());
        EXPECT_FALSE(CancelRequested());
        cancel->click();
        EXPECT_TRUE(CancelRequested());
    }
    {
        // Escape pressed while the work lets the window repaint stops it too.
        BusyNotice notice("Compacting...", true);
        // Each new notice starts with no request pending, even after the first one was cancelled.
        EXPECT_FALSE(CancelRequested());
        // The key is posted, so it arrives only when StepProgress lets events through.
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        StepProgress(1, 2);
        EXPECT_TRUE(CancelRequested());
    }
    // Once the notices end, the button stays in the status bar but hidden.
    EXPECT_FALSE(window.statusBar()->findChild<QPushButton*>(QStringLiteral("workCancel"))->isVisible());
    {
        // Work that may not be stopped offers nothing and takes no Escape.
        BusyNotice notice("Opening...");
        // Without the stoppable flag, Escape is ignored and no button shows.
        QCoreApplication::postEvent(&window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        StepProgress(1, 2);
        EXPECT_FALSE(window.statusBar()->findChild<QPushButton*>(QStringLiteral("workCancel"))->isVisible());
        EXPECT_FALSE(CancelRequested());
    }
}

} // namespace
