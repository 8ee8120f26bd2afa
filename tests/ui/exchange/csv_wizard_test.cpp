/*
 * Drives the CSV import and export wizard the way a user would: each fixture test runs a
 * main-frame command and answers its modal windows from polling timers. ModalScript holds those
 * answers, and ModalWatchdog fails the test and cancels any modal left open. A helper thread in
 * the watchdog ends the process if the event loop itself stops turning. Key and mouse events are
 * sent synchronously to the widgets, so no window focus is needed. Results are read back from the
 * ScriptedPrompt's recorded calls, the document's modified state, observer notifications, queries
 * on g_db and written files. The last tests build the wizard pages directly with StandaloneWizard,
 * with no command and no modal loop.
 */
#include "data/DbDoc.h"
#include "data/DocObserver.h"
#include "platform/core/Registry.h"
#include "platform/qt/Controls.h"
#include "platform/qt/DropShadow.h"
#include "platform/qt/Help.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/FrameTestSupport.h"
#include "tests/support/qt/QtTestSupport.h"
#include "ui/app/SplashDlg.h"
#include "ui/exchange/CsvCommands.h"
#include "ui/exchange/CsvImportWizard.h"
#include "ui/exchange/CsvWizardPages.h"
#include "ui/exchange/FieldsDlg.h"
#include "ui/frame/MainFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// ---- Driving modal windows ----

// Answers modal windows of a given type once they are the active modal window. Each expectation
// polls from a timer of its own, so a modal opened from inside an answer (the Fields dialog inside
// the wizard) is answered by the expectation queued just before it, in the nested loop.
class ModalScript {
public:
    // Deletes only the timers still queued, whose modal never appeared. Timers that fired were
    // already removed from the list and left to deleteLater, so nothing is deleted twice.
    ~ModalScript() { qDeleteAll(m_pending); }

    // Each call adds its own 10 ms polling timer. A timer fires inside whatever event loop is
    // running, including a modal's exec loop, so the answer runs while that modal is open and
    // active.
    template <typename T> void Expect(std::function<void(T*)> answer) {
        // The timer has no parent. It belongs to m_pending until it fires, then to deleteLater.
        auto* timer = new QTimer;
        timer->setInterval(10);
        m_pending.push_back(timer);
        // Captures this, so the script must outlive every timer still running; the destructor
        // deletes the ones that never fired.
        QObject::connect(timer, &QTimer::timeout, [this, timer, answer = std::move(answer)] {
            // The dynamic_cast keeps the timer waiting while a modal of another type is on top.
            // That way a wizard expectation and a Fields-dialog expectation can wait side by side.
            T* modal = dynamic_cast<T*>(QApplication::activeModalWidget());
            // Polls again on the next tick until the matching modal is visible as well as active.
            if (!modal || !modal->isVisible())
                return;
            // Stopped and unqueued before the answer runs. The answer may open a nested modal,
            // whose loop would otherwise fire this same timer again and re-enter the answer.
            timer->stop();
            m_pending.removeOne(timer);
            timer->deleteLater();
            // Runs inside the timer slot. A modal the answer opens, such as the Fields dialog
            // after a row click, runs its whole loop inside this call.
            answer(modal);
        });
        timer->start();
    }

    // Expectations whose modal never opened.
    int Pending() const { return static_cast<int>(m_pending.size()); }

private:
    // Timers whose modal has not yet been answered; Pending reports their number to TearDown.
    QList<QTimer*> m_pending;
};

// Fails the test when a modal window is still open after the time allowed (nobody answers it) and
// cancels every open modal so that the loops return; ends the program when even the event loop is
// stuck, so a hang never blocks the run.
class ModalWatchdog {
public:
    // Works in two layers. A single-shot Qt timer cancels open modals once `allowed` has passed. A
    // separate thread waits three times as long and ends the process if the destructor has not yet
    // marked the test done, which covers an event loop too stuck to run the timer.
    explicit ModalWatchdog(std::chrono::seconds allowed) {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { CancelModals(); });
        // Converts the seconds to the milliseconds QTimer::start takes, for example 20 s to 20000
        // ms.
        m_timer.start(std::chrono::duration_cast<std::chrono::milliseconds>(allowed));
        // The thread captures this. The destructor joins it before any member it reads goes away.
        m_guard = std::thread([this, allowed] {
            std::unique_lock lock(m_mutex);
            // The predicate guards against spurious wakeups, so the wait returns false only on a
            // real timeout with m_done still false. With the fixture's 20 s this gives up after 60
            // s.
            if (!m_ended.wait_for(lock, allowed * 3, [this] { return m_done; })) {
                std::fprintf(stderr, "csv wizard test: the event loop is stuck, giving up\n");
                // _Exit ends the process at once, without destructors or atexit handlers, which
                // the stuck main thread could not run anyway.
                std::_Exit(EXIT_FAILURE);
            }
        });
    }

    // Stops the Qt timer first, then sets m_done under the mutex, wakes the guard and joins it, so
    // the guard never outlives the watchdog.
    ~ModalWatchdog() {
        // After this, CancelModals can no longer fire once the test body has ended.
        m_timer.stop();
        {
            // m_done is written under the same mutex the guard's predicate reads it with.
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_ended.notify_all();
        // The guard returns promptly because the predicate is now true.
        m_guard.join();
    }

private:
    // Acts only on the top modal. It records a failure, ends that modal, and re-arms itself so
    // that the window beneath is handled after the inner loop has unwound.
    void CancelModals() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        ADD_FAILURE() << "the modal window \"" << modal->windowTitle().toStdString()
                      << "\" was left open; cancelling it";
        // reject ends a dialog's exec with the Rejected result. Modal widgets that are not dialogs
        // are closed instead.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        // The next one (the window under it) once this loop has returned.
        m_timer.start(50);
    }

    // The single-shot timer that calls CancelModals; it is re-armed at 50 ms for each further
    // modal.
    QTimer m_timer;
    // The thread that ends the process when the event loop does not come back in time.
    std::thread m_guard;
    // Guards m_done between the main thread and the guard.
    std::mutex m_mutex;
    // Wakes the guard early when the watchdog is destroyed.
    std::condition_variable m_ended;
    // Set only by the destructor; it tells the guard the test finished in time.
    bool m_done = false;
};

// ---- Acting as a user ----

void Type(QLineEdit* edit, const QString& text) {
    // Gives the edit the focus, as a user's typing would, before the keys are sent.
    edit->setFocus();
    for (const QChar c : text) {
        // Key code 0 with only the text set, so the edit inserts the character as typed text.
        // sendEvent delivers each event synchronously, with no event loop needed.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
        QApplication::sendEvent(edit, &release);
    }
}

// Delivers press and release straight to the given widget, whether or not it has the focus.
void PressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QApplication::sendEvent(widget, &release);
}

// Removes the text through a key, as a user would, by selecting everything and deleting the
// selection with Backspace, rather than setting the text.
void ClearEdit(QLineEdit* edit) {
    edit->setFocus();
    edit->selectAll();
    PressKey(edit, Qt::Key_Backspace);
}

// `pos` is in viewport coordinates, and the global position is derived from it. The press carries
// LeftButton as the held button, and the release carries NoButton, as the real button state would
// after release.
void ClickAt(QAbstractItemView* view, const QPoint& pos) {
    const QPointF global = view->viewport()->mapToGlobal(QPointF(pos));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(pos), global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    // Sent to the viewport, which is where an item view receives its mouse events.
    QApplication::sendEvent(view->viewport(), &press);
    QApplication::sendEvent(view->viewport(), &release);
}

// Always clicks column 0, at the centre of the row's rectangle.
void ClickRow(QAbstractItemView* view, int row) {
    const QModelIndex index = view->model()->index(row, 0);
    // Scrolls first so that visualRect returns an on-screen rectangle. For a row out of view the
    // click point would fall outside the viewport and hit nothing.
    view->scrollTo(index);
    ClickAt(view, view->visualRect(index).center());
}

// Saves a picture of the window once its layout has settled.
void Snap(QWidget* window, const QString& name) {
    // Lets pending layout and paint events run, so the screenshot shows the settled window.
    QApplication::processEvents();
    SaveScreenshot(window, name);
}

// ---- The wizard's controls ----

QLineEdit* PathEdit(QWidget* sheet) {
    // Looked up by numeric control id among the wizard's children; the same applies to the finders
    // below.
    return FindControl<QLineEdit>(sheet, 1058);
}

QListWidget* SeparatorList(QWidget* sheet) {
    return FindControl<QListWidget>(sheet, 1140);
}

QListWidget* QualifierList(QWidget* sheet) {
    return FindControl<QListWidget>(sheet, 1141);
}

QCheckBox* HeaderBox(QWidget* sheet) {
    return FindControl<QCheckBox>(sheet, 1135);
}

QTreeWidget* FieldList(QWidget* sheet) {
    return FindControl<QTreeWidget>(sheet, 1145);
}

// Reads one column of the top-level items only, in row order; a tree with no rows gives an empty
// list.
QStringList Column(QTreeWidget* list, int column) {
    QStringList texts;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        texts << list->topLevelItem(row)->text(column);
    return texts;
}

// Texts of every entry of the list, in row order.
QStringList Entries(QListWidget* list) {
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text();
    return texts;
}

// Counts the notifications of a change of data.
class ModifiedCounter : public CDocObserver {
public:
    // One count per OnDocumentModified call, so tests can require an exact number or none.
    void OnDocumentModified() override { ++modified; }
    int modified = 0;
};

// The name of the field the Fields dialog should pick; QString() cancels it instead.
struct Assignment {
    // The row of the import list that is clicked to open the Fields dialog.
    int row;
    // Matched by exact text against the dialog's combo entries.
    QString field;
};

// A frame over a new open document with en-US short dates; the wizard runs through the frame's
// commands and is answered page by page as a user would.
class CsvWizardTest : public ::testing::Test {
protected:
    // Shortens the splash timeout to 1 ms, sets a month-first short-date format (the imported date
    // texts are read through it), clears the typed password, and creates a fresh document in the
    // temporary directory before the frame.
    void SetUp() override {
        CSplashDlg::s_timeoutMs = 1;
        env.registry.WriteString("Control Panel\\International", "sShortDate", "M/d/yyyy");
        SetPasswordBuffer(g_typedPassword, "");
        // Starts true. The assertion relies only on CreateDocument's return value.
        bool error = true;
        ASSERT_TRUE(g_doc.CreateDocument(m_dir.File("Local").c_str(), error));
        ASSERT_TRUE(m_frame.Create());
        // Attached after the document exists, so only changes made by the test are counted.
        m_counter.Attach(&g_doc);
        // Clears the flag left by creation, so that IsModified reflects only what the test body
        // does.
        g_doc.SetModifiedFlag(false, false);
        // Drops any calls recorded during set-up, so message-box indexes start at 0 in every test.
        prompt.Clear();
    }

    // Detaches the counter before the database closes, so no notification reaches it afterwards.
    void TearDown() override {
        EXPECT_EQ(m_script.Pending(), 0) << "a window the test meant to answer never opened";
        m_counter.Detach();
        g_db.Close();
    }

    // Runs a command whose wizard `drive` answers; the wizard must be closed when drive returns.
    void Run(int command, std::function<void(CsvImportWizard*)> drive) {
        bool driven = false;
        // Captures driven by reference, which is sound because OnCommand returns only after the
        // answer has finished.
        m_script.Expect<CsvImportWizard>([&driven, drive = std::move(drive)](CsvImportWizard* sheet) {
            drive(sheet);
            driven = true;
            // Checked inside the answer, while the wizard object is certainly still alive.
            EXPECT_FALSE(sheet->isVisible()) << "the wizard is still open after its answer";
        });
        // OnCommand reports whether the frame handled the command id.
        EXPECT_TRUE(m_frame.OnCommand(command));
        // False when the wizard never became the active modal window; the watchdog would then have
        // cancelled it and failed the test.
        EXPECT_TRUE(driven);
    }

    // Clicks a row of the import list and answers the Fields dialog with the field (or Cancel).
    void Assign(CsvImportWizard* sheet, const Assignment& assignment,
                std::function<void(CFieldsDlg*)> check = nullptr) {
        // Same order as Run: the click opens the Fields dialog modally, so ClickRow returns only
        // after the queued answer has closed it.
        bool answered = false;
        m_script.Expect<CFieldsDlg>([&answered, assignment, check](CFieldsDlg* dialog) {
            answered = true;
            // The optional check sees the dialog as it opened, before the answer changes anything.
            if (check)
                check(dialog);
            // An empty field name stands for the Cancel button.
            if (assignment.field.isEmpty()) {
                FindControl<QPushButton>(dialog, IDCANCEL)->click();
                return;
            }
            auto* combo = FindControl<QComboBox>(dialog, CFieldsDlg::kIdFieldCombo);
            // findText returns -1 for a name the combo does not offer. That clears the choice,
            // leaves OK disabled, and leaves the dialog for the watchdog to cancel.
            combo->setCurrentIndex(combo->findText(assignment.field));
            FindControl<QPushButton>(dialog, IDOK)->click();
        });
        // This click opens the Fields dialog.
        ClickRow(FieldList(sheet), assignment.row);
        // Fails when the click opened no Fields dialog.
        EXPECT_TRUE(answered) << "no Fields dialog for row " << assignment.row;
    }

    // From the first page to the last: the path, the separator and encloser rows, the header box.
    static void ToFieldsPage(CsvImportWizard* sheet, const std::string& path, int separatorRow = 0,
                             int qualifierRow = 0, bool header = true) {
        // By default: the first separator, the first encloser, and the header box ticked.
        Type(PathEdit(sheet), QString::fromStdString(path));
        sheet->NextButton()->click();
        // An ASSERT here returns from this helper only. The caller carries on, so the test's later
        // checks still run and fail on their own.
        ASSERT_EQ(sheet->GetActiveIndex(), 1);
        ClickRow(SeparatorList(sheet), separatorRow);
        ClickRow(QualifierList(sheet), qualifierRow);
        // Clicks only when the box differs from the request, so it ends as asked whatever its
        // starting state.
        if (HeaderBox(sheet)->isChecked() != header)
            HeaderBox(sheet)->click();
        sheet->NextButton()->click();
        // Index 2 is the last page, the field list.
        ASSERT_EQ(sheet->GetActiveIndex(), 2);
    }

    // Ticks the export fields by clicking their rows and pressing the space bar.
    static void Tick(CsvImportWizard* sheet, const QStringList& fields) {
        // The focus goes to the list so that the Space presses act on its current item.
        QTreeWidget* list = FieldList(sheet);
        list->setFocus();
        for (const QString& field : fields) {
            // Exactly one row must carry the field's text.
            const QList<QTreeWidgetItem*> found = list->findItems(field, Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1) << field.toStdString();
            // The click makes the row current, and Space then ticks it. The check after requires
            // Checked, so a row that was already ticked would fail.
            ClickRow(list, list->indexOfTopLevelItem(found[0]));
            PressKey(list, Qt::Key_Space);
            EXPECT_EQ(found[0]->checkState(0), Qt::Checked) << field.toStdString();
        }
    }

    // Joins the table name straight into SQL; callers pass only literal table names.
    static int Count(const char* table) {
        return g_db.ExecScalar((std::string("select count(*) from ") + table).c_str());
    }

    // Members are built in order and destroyed in reverse. The watchdog, built last, is destroyed
    // first, so its timer and thread stop before the script, the frame and the directory go.
    FrameEnvironment env;
    DialogRunningPrompt prompt;
    // The temporary directory that holds the document and every text file a test writes.
    TempDir m_dir;
    CMainFrame m_frame;
    ModifiedCounter m_counter;
    ModalScript m_script;
    // Cancels a modal left open after 20 s and ends the process after 60 s.
    ModalWatchdog m_watchdog{std::chrono::seconds(20)};
};

// ---- The three imports and three exports through every page ----

TEST_F(CsvWizardTest, ImportsPersonsThroughEveryPage) {
    // Quoted fields with CRLF line ends, an empty quoted value, and a comma inside a quoted
    // company value.
    const std::string path = m_dir.File("people.csv");
    WriteFile(path, "\"First\",\"Last\",\"Company\",\"Mail\"\r\n"
                    "\"Ann\",\"Baker\",\"\",\"ann@example.com\"\r\n"
                    "\"Bob\",\"Cole\",\"Acme, Inc.\",\"\"\r\n");
    // The queued answer for the report box that the import shows once it finishes.
    prompt.AnswerMessageBox(IDOK);
    Run(32814, [&](CsvImportWizard* sheet) {
        EXPECT_EQ(sheet->WizardTitle(), "Import Person Information From Text File");
        EXPECT_EQ(sheet->windowTitle(), "Select Document");
        EXPECT_TRUE(sheet->windowFlags() & Qt::WindowContextHelpButtonHint);
        EXPECT_EQ(FindControl<QGroupBox>(sheet, 1001)->title(), "Select File");
        EXPECT_EQ(FindControl<QPushButton>(sheet, 1059)->text(), "...");
        EXPECT_TRUE(sheet->NextButton()->isVisible());
        // On the first page, Next stays disabled until a path is typed, and Back is disabled.
        EXPECT_FALSE(sheet->NextButton()->isEnabled());
        EXPECT_FALSE(sheet->BackButton()->isEnabled());
        EXPECT_FALSE(sheet->FinishButton()->isVisible());
        Type(PathEdit(sheet), QString::fromStdString(path));
        EXPECT_TRUE(sheet->NextButton()->isEnabled());
        Snap(sheet, "csv-wizard-1-select-document");
        sheet->NextButton()->click();

        EXPECT_EQ(sheet->windowTitle(), "Document Structure");
        EXPECT_TRUE(sheet->BackButton()->isEnabled());
        EXPECT_TRUE(sheet->NextButton()->isEnabled());
        // The first line is shown exactly as read from the file, with its quotes kept.
        EXPECT_EQ(FindControl<QLineEdit>(sheet, 1144)->text(), "\"First\",\"Last\",\"Company\",\"Mail\"");
        EXPECT_TRUE(FindControl<QGroupBox>(sheet, 1150)->isVisible());
        EXPECT_EQ(HeaderBox(sheet)->text(), "First line of document contains field names");
        EXPECT_TRUE(HeaderBox(sheet)->isChecked());
        EXPECT_EQ(Entries(SeparatorList(sheet)),
                  QStringList({"Comma(,)", "Semi-colon(;)", "Pipe(|)", "Space", "Tab"}));
        EXPECT_EQ(Entries(QualifierList(sheet)),
                  QStringList({"Double Quote(\")", "Single Quote(')", "Nothing"}));
        // The first row of each list is selected before the user chooses.
        EXPECT_EQ(SeparatorList(sheet)->currentRow(), 0);
        EXPECT_EQ(QualifierList(sheet)->currentRow(), 0);
        QStringList groups;
        for (int id : {1003, 1005, 1007, 1150})
            groups << FindControl<QGroupBox>(sheet, id)->title();
        EXPECT_EQ(groups, QStringList({"Field Names", "Field Separator", "Field Encloser",
                                       "First line of document"}));
        Snap(sheet, "csv-wizard-2-document-structure");
        sheet->NextButton()->click();

        EXPECT_EQ(sheet->windowTitle(), "Fields To Import");
        EXPECT_TRUE(sheet->BackButton()->isEnabled());
        EXPECT_FALSE(sheet->NextButton()->isVisible());
        EXPECT_TRUE(sheet->FinishButton()->isVisible());
        EXPECT_TRUE(sheet->FinishButton()->isEnabled());
        EXPECT_EQ(FindControl<QGroupBox>(sheet, 1010)->title(), "Available Fields");
        QTreeWidget* list = FieldList(sheet);
        ASSERT_EQ(list->columnCount(), 2);
        EXPECT_EQ(list->headerItem()->text(0), "Import Fields");
        EXPECT_EQ(list->headerItem()->text(1), "Persons Fields");
        EXPECT_EQ(Column(list, 0), QStringList({"First", "Last", "Company", "Mail"}));
        // Every import column starts with no field assigned.
        EXPECT_EQ(Column(list, 1), QStringList({"", "", "", ""}));

        // The check runs before the answer. Its own setCurrentIndex(1) is only for the screenshot,
        // and it is then replaced by the assignment's FirstName.
        Assign(sheet, {0, "FirstName"}, [](CFieldsDlg* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Fields");
            EXPECT_EQ(FindControl<QLabel>(dialog, 1013)->text(), "Assign imported field to this field:");
            EXPECT_EQ(FindControl<QCheckBox>(dialog, 1147)->text(), "Import this field");
            auto* combo = FindControl<QComboBox>(dialog, 1148);
            // 29 field names are offered for persons.
            ASSERT_EQ(combo->count(), 29);
            EXPECT_EQ(combo->itemText(0), "Title");
            EXPECT_EQ(combo->itemText(23), "Notes");
            EXPECT_EQ(combo->itemText(28), "WorkWebPage");
            // The dialog opens with no choice, and OK stays disabled until one is made.
            EXPECT_EQ(combo->currentIndex(), -1);
            EXPECT_FALSE(FindControl<QPushButton>(dialog, IDOK)->isEnabled());
            combo->setCurrentIndex(1);
            Snap(dialog, "csv-wizard-4-fields-dialog");
        });
        Assign(sheet, {1, "LastName"});
        Assign(sheet, {2, "Company"});
        // The fourth column keeps no field, so the mail value is not imported; the query below
        // requires Email to be empty.
        EXPECT_EQ(Column(list, 1), QStringList({"FirstName", "LastName", "Company", ""}));
        Snap(sheet, "csv-wizard-3-fields-to-import");
        sheet->FinishButton()->click();
    });

    // Exactly one message box, which is the report.
    ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
    const ScriptedPrompt::Call report = prompt.MessageBoxes()[0];
    EXPECT_EQ(report.text, "2 names added to current database.");
    EXPECT_EQ(report.caption, "Imported Names");
    EXPECT_EQ(report.flags, static_cast<unsigned>(MB_ICONINFORMATION));
    // The report box is owned by the frame.
    EXPECT_EQ(report.owner, static_cast<WindowHandle>(&m_frame));
    // The wait cursor was shown at least once and its depth is back to 0, so every show was paired
    // with a restore.
    EXPECT_GE(prompt.WaitCursorsShown(), 1);
    EXPECT_EQ(prompt.WaitCursorDepth(), 0);
    EXPECT_TRUE(g_doc.IsModified());
    EXPECT_GE(m_counter.modified, 1);
    EXPECT_EQ(Count("Person"), 2);
    // The empty quoted company value comes through as an empty string.
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Person where FName = 'Ann' and LName = 'Baker' and "
                              "Company = '' and Email = ''"),
              1);
    // The comma inside the quotes stayed inside the value rather than splitting the field.
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Person where FName = 'Bob' and LName = 'Cole' and "
                              "Company = 'Acme, Inc.'"),
              1);
}

// Semicolon separators, single-quote enclosers, LF line ends and no header line.
TEST_F(CsvWizardTest, ImportsTasksWithSemicolonsAndSingleQuotes) {
    const std::string path = m_dir.File("tasks.txt");
    WriteFile(path, "'Buy milk';'3/4/2027';'';'1'\n'Call Ann; then Bob';'';'';'2'\n");
    prompt.AnswerMessageBox(IDOK);
    Run(32813, [&](CsvImportWizard* sheet) {
        EXPECT_EQ(sheet->WizardTitle(), "Import Tasks From Text File");
        // Separator row 1, encloser row 1, header unticked, so the first line counts as data.
        ToFieldsPage(sheet, path, 1, 1, false);
        QTreeWidget* list = FieldList(sheet);
        EXPECT_EQ(list->headerItem()->text(1), "Tasks Fields");
        // With no header, the column names are the first line's values, and an empty value is
        // shown as EMPTY FIELD.
        EXPECT_EQ(Column(list, 0), QStringList({"Buy milk", "3/4/2027", "EMPTY FIELD", "1"}));
        // The check only inspects the combo, which offers four task fields.
        Assign(sheet, {0, "Task"}, [](CFieldsDlg* dialog) {
            auto* combo = FindControl<QComboBox>(dialog, 1148);
            EXPECT_EQ(combo->count(), 4);
            EXPECT_EQ(combo->itemText(3), "Priority");
        });
        Assign(sheet, {1, "DateDue"});
        // Row 2, the empty value, is left without a field.
        Assign(sheet, {3, "Priority"});
        sheet->FinishButton()->click();
    });

    ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
    EXPECT_EQ(prompt.MessageBoxes()[0].text, "2 tasks added to current database.");
    EXPECT_EQ(prompt.MessageBoxes()[0].caption, "Imported Tasks");
    EXPECT_TRUE(g_doc.IsModified());
    EXPECT_EQ(Count("Task"), 2);
    // The date text is read month first, as the format set in SetUp says, and stored with the year
    // leading.
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Task where Desc = 'Buy milk' and Priority = 1 and "
                              "DateDue like '2027-03-04%'"),
              1);
    // The separator character inside the enclosers stays part of the value.
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Task where Desc = 'Call Ann; then Bob' and Priority = 2"),
              1);
}

// Pipe separators, no enclosers and a header line. The fifth column is never assigned, so it is
// ignored.
TEST_F(CsvWizardTest, ImportsAppointmentsWithPipesAndNoEncloser) {
    const std::string path = m_dir.File("diary.txt");
    WriteFile(path, "Subject|Day|From|To|Ignored\nDentist|3/4/2027|9:00 AM|10:00 AM|x\n");
    prompt.AnswerMessageBox(IDOK);
    Run(32815, [&](CsvImportWizard* sheet) {
        EXPECT_EQ(sheet->WizardTitle(), "Import Appointments From Text File");
        // Separator row 2, encloser row 2, header ticked.
        ToFieldsPage(sheet, path, 2, 2, true);
        QTreeWidget* list = FieldList(sheet);
        EXPECT_EQ(list->headerItem()->text(1), "Appointments Fields");
        EXPECT_EQ(Column(list, 0), QStringList({"Subject", "Day", "From", "To", "Ignored"}));
        const Assignment assignments[] = {{0, "Appointment"}, {1, "Date"}, {2, "StartTime"}, {3, "EndTime"}};
        for (const Assignment& assignment : assignments)
            Assign(sheet, assignment);
        sheet->FinishButton()->click();
    });

    ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
    EXPECT_EQ(prompt.MessageBoxes()[0].text, "1 appointments added to current database.");
    EXPECT_EQ(prompt.MessageBoxes()[0].caption, "Imported Appointments");
    EXPECT_TRUE(g_doc.IsModified());
    // The start and end times are stored on the day taken from the date column.
    EXPECT_EQ(g_db.ExecScalar("select count(*) from Appt where Desc = 'Dentist' and DateDue like "
                              "'2027-03-04%' and StartTime like '2027-03-04 09:00%' and EndTime like "
                              "'2027-03-04 10:00%'"),
              1);
}

// One export run: the command, the list rows and header choice to pick, the fields to tick, and
// the exact text expected in the file.
struct ExportCase {
    int command;
    const char* label;
    int separatorRow;
    int qualifierRow;
    bool header;
    QStringList ticked;
    std::string written;
};

// Inserts one person, one task and one appointment, then clears the modified flag, so any change
// would be the export's own doing.
TEST_F(CsvWizardTest, ExportsEachRecordKindThroughEveryPage) {
    CPerson person;
    person.m_ID = "P1";
    person.m_FName = "Ann";
    person.m_LName = "Baker";
    person.m_Company = "Acme, Inc.";
    person.BuildDisplayName();
    ASSERT_TRUE(g_doc.InsertPerson(person, {}));
    CTask task;
    task.m_ID = "T1";
    task.m_Desc = "Buy milk";
    task.m_Priority = kPriorityMedium;
    ASSERT_TRUE(g_doc.InsertTask(task));
    CAppt appt;
    appt.m_ID = "A1";
    appt.m_Desc = "Dentist";
    appt.m_DateDue = CDateTime(2027, 3, 4);
    appt.m_StartTime = CDateTime(2027, 3, 4, 9, 0, 0);
    appt.m_EndTime = CDateTime(2027, 3, 4, 10, 0, 0);
    appt.m_AlarmTime = appt.m_StartTime;
    ASSERT_TRUE(g_doc.InsertAppt(appt));
    g_doc.SetModifiedFlag(false, false);

    // The appointment case ticks Date before Appointment, yet the file lists the appointment
    // first, so exported columns follow the list's order rather than the ticking order. The medium
    // task priority is written as 1.
    const ExportCase cases[] = {
        {32781,
         "Persons",
         0,
         0,
         true,
         {"LastName", "Company"},
         "\"LastName\",\"Company\"\n\"Baker\",\"Acme, Inc.\"\n"},
        // Tab with Nothing around the values: bare tab-separated values.
        {32801, "Tasks", 4, 2, true, {"Task", "Priority"}, "Task\tPriority\nBuy milk\t1\n"},
        {32783, "Appointments", 1, 1, false, {"Date", "Appointment"}, "'Dentist';'3/4/2027'\n"},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each record kind writes its own file in the temporary directory.
        const std::string path = m_dir.File(std::string(c.label) + ".csv");
        Run(c.command, [&](CsvImportWizard* sheet) {
            Type(PathEdit(sheet), QString::fromStdString(path));
            sheet->NextButton()->click();
            // An export has no first line to show.
            EXPECT_FALSE(FindControl<QGroupBox>(sheet, 1150)->isVisible());
            // Structure page: the separator and encloser rows of the case.
            ClickRow(SeparatorList(sheet), c.separatorRow);
            ClickRow(QualifierList(sheet), c.qualifierRow);
            // The header box starts ticked on an export, so a single click leaves it unticked; the
            // appointment case's expected file has no header line.
            if (!c.header)
                HeaderBox(sheet)->click();
            if (c.command == 32781)
                Snap(sheet, "csv-wizard-2-document-structure-export");
            sheet->NextButton()->click();
            QTreeWidget* list = FieldList(sheet);
            // An export's field list has a single column, named after the record kind.
            ASSERT_EQ(list->columnCount(), 1);
            EXPECT_EQ(list->headerItem()->text(0), QString(c.label) + " Fields");
            const QStringList fields = Column(list, 0);
            ASSERT_FALSE(fields.isEmpty());
            // No field starts ticked.
            for (int row = 0; row < list->topLevelItemCount(); ++row)
                EXPECT_EQ(list->topLevelItem(row)->checkState(0), Qt::Unchecked) << row;
            Tick(sheet, c.ticked);
            if (c.command == 32781) {
                // 29 person fields, with Notes last, which is a different order from the import
                // combo, where Notes is entry 23.
                EXPECT_EQ(fields.size(), 29);
                EXPECT_EQ(fields.last(), "Notes");
                Snap(sheet, "csv-wizard-3-fields-to-export");
            }
            sheet->FinishButton()->click();
        });
        // Read only after the wizard has closed and the file is complete.
        EXPECT_EQ(ReadFile(path), c.written);
    }
    // An export reports nothing and changes nothing.
    EXPECT_TRUE(prompt.MessageBoxes().empty());
    // An export leaves the document unmodified and sends no notifications.
    EXPECT_FALSE(g_doc.IsModified());
    EXPECT_EQ(m_counter.modified, 0);
}

// ---- The first page ----

TEST_F(CsvWizardTest, NextStaysDisabledUntilAPathIsTyped) {
    // The first command id, the one that opens the person import wizard in the test above.
    Run(32814, [&](CsvImportWizard* sheet) {
        // The path can be typed at once: the page's first control has the focus.
        EXPECT_EQ(sheet->focusWidget(), PathEdit(sheet));
        QPushButton* next = sheet->NextButton();
        EXPECT_FALSE(next->isEnabled());
        // Clicking a disabled button does nothing, so the wizard stays on page 0.
        next->click();
        EXPECT_EQ(sheet->GetActiveIndex(), 0);
        Type(PathEdit(sheet), "a");
        // A single typed character enables Next.
        EXPECT_TRUE(next->isEnabled());
        ClearEdit(PathEdit(sheet));
        EXPECT_EQ(PathEdit(sheet)->text(), "");
        EXPECT_FALSE(next->isEnabled());
        // Next reached with an empty path anyway (the Enter key) asks for a name and stays.
        EXPECT_FALSE(sheet->GetActivePage()->OnWizardNext());
        ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
        EXPECT_EQ(prompt.MessageBoxes()[0].text, "You must enter a file name");
        EXPECT_EQ(prompt.MessageBoxes()[0].caption, "Enter File Name");
        EXPECT_EQ(prompt.MessageBoxes()[0].flags, static_cast<unsigned>(MB_ICONINFORMATION));
        // The only message box is the one asked for above.
        sheet->CancelButton()->click();
    });
}

// A path with no file behind it is refused when Next is pressed: one information box, and the
// wizard stays on page 0.
TEST_F(CsvWizardTest, AMissingFileStopsOnTheFirstPage) {
    prompt.AnswerMessageBox(IDOK);
    Run(32813, [&](CsvImportWizard* sheet) {
        Type(PathEdit(sheet), QString::fromStdString(m_dir.File("missing.csv")));
        sheet->NextButton()->click();
        EXPECT_EQ(sheet->GetActiveIndex(), 0);
        EXPECT_EQ(sheet->windowTitle(), "Select Document");
        // The refused path is kept in the edit, so the user can correct it.
        EXPECT_EQ(PathEdit(sheet)->text().toStdString(), m_dir.File("missing.csv"));
        sheet->CancelButton()->click();
    });
    ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
    EXPECT_EQ(prompt.MessageBoxes()[0].text, "Unable to open file");
    EXPECT_EQ(prompt.MessageBoxes()[0].caption, "File Error");
    EXPECT_EQ(prompt.MessageBoxes()[0].flags, static_cast<unsigned>(MB_ICONINFORMATION));
    // Nothing was imported, so no notifications were sent.
    EXPECT_EQ(m_counter.modified, 0);
}

// The same browse button opens an open-file request for an import and a save-file request for an
// export.
TEST_F(CsvWizardTest, BrowseOpensForImportsAndSavesForExports) {
    const struct {
        int command;
        ScriptedPrompt::Kind kind;
    } cases[] = {{32814, ScriptedPrompt::Kind::OpenFileDialog},
                 {32781, ScriptedPrompt::Kind::SaveFileDialog}};
    for (const auto& c : cases) {
        // Cleared for each case, so the calls of each run start at index 0.
        prompt.Clear();
        // Two queued answers: the first browse returns a path, the second is cancelled.
        prompt.AnswerFileDialog("/tmp/chosen.csv");
        prompt.CancelFileDialog();
        Run(c.command, [&](CsvImportWizard* sheet) {
            Type(PathEdit(sheet), "old.csv");
            FindControl<QPushButton>(sheet, 1059)->click();
            EXPECT_EQ(PathEdit(sheet)->text(), "/tmp/chosen.csv");
            EXPECT_TRUE(sheet->NextButton()->isEnabled());
            // A cancelled choice keeps the path.
            FindControl<QPushButton>(sheet, 1059)->click();
            EXPECT_EQ(PathEdit(sheet)->text(), "/tmp/chosen.csv");
            sheet->CancelButton()->click();
        });
        // One call per browse click.
        ASSERT_EQ(prompt.Calls().size(), 2u);
        EXPECT_EQ(prompt.Calls()[0].kind, c.kind);
        const FileDialogRequest& request = prompt.Calls()[0].fileDialog;
        // The first request starts from the typed path, and the second from the path chosen by the
        // first.
        EXPECT_EQ(request.fileName, "old.csv");
        EXPECT_EQ(prompt.Calls()[1].fileDialog.fileName, "/tmp/chosen.csv");
        EXPECT_EQ(request.defaultExt, "csv");
        // Both kinds of request carry the same flags.
        EXPECT_EQ(request.flags, static_cast<unsigned>(OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
        ASSERT_EQ(request.filters.size(), 3u);
        EXPECT_EQ(request.filters[0].first, "Comma Separated files (*.csv)");
        EXPECT_EQ(request.filters[0].second, "*.csv");
        EXPECT_EQ(request.filters[1].first, "Text Files (*.txt)");
        EXPECT_EQ(request.filters[1].second, "*.txt");
        // Three filters in a fixed order, each a label with its pattern.
        EXPECT_EQ(request.filters[2].first, "All files (*.)");
        EXPECT_EQ(request.filters[2].second, "*.*");
    }
}

// ---- The last page ----

TEST_F(CsvWizardTest, AnEmptyFirstLineGivesNoRowsAndFinishRefuses) {
    // The first line is empty and the data follows on the second line.
    const std::string path = m_dir.File("blank.csv");
    WriteFile(path, "\nAnn,Baker\n");
    prompt.AnswerMessageBox(IDOK);
    Run(32814, [&](CsvImportWizard* sheet) {
        ToFieldsPage(sheet, path);
        // An empty first line gives no columns at all.
        EXPECT_EQ(FieldList(sheet)->topLevelItemCount(), 0);
        // With nothing assigned, Finish is refused and the wizard stays on the last page.
        sheet->FinishButton()->click();
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->GetActiveIndex(), 2);
        sheet->CancelButton()->click();
    });
    ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
    EXPECT_EQ(prompt.MessageBoxes()[0].text,
              "You must include a first name, last name, or company as a field to import.");
    EXPECT_EQ(prompt.MessageBoxes()[0].caption, "Import Error");
    EXPECT_EQ(prompt.MessageBoxes()[0].flags, static_cast<unsigned>(MB_ICONWARNING));
    // Nothing was imported.
    EXPECT_EQ(Count("Person"), 0);
}

// One field can belong to only one column. Giving it to a second column takes it from the first:
// LastName moves from row 0 to row 1, and row 0 becomes empty.
TEST_F(CsvWizardTest, AFieldAssignedToASecondColumnLeavesTheFirst) {
    const std::string path = m_dir.File("people.csv");
    WriteFile(path, "A,B,C\n");
    Run(32814, [&](CsvImportWizard* sheet) {
        ToFieldsPage(sheet, path);
        QTreeWidget* list = FieldList(sheet);
        Assign(sheet, {0, "LastName"});
        Assign(sheet, {2, "Company"});
        Assign(sheet, {1, "LastName"});
        EXPECT_EQ(Column(list, 1), QStringList({"", "LastName", "Company"}));
        // The dialog opens on the column's field, with OK ready; Cancel leaves the column as it was.
        Assign(sheet, {1, QString()}, [](CFieldsDlg* dialog) {
            EXPECT_EQ(FindControl<QComboBox>(dialog, 1148)->currentText(), "LastName");
            EXPECT_TRUE(FindControl<QPushButton>(dialog, IDOK)->isEnabled());
        });
        EXPECT_EQ(Column(list, 1), QStringList({"", "LastName", "Company"}));
        // Choosing a column's own field again keeps it there.
        Assign(sheet, {2, "Company"});
        EXPECT_EQ(Column(list, 1), QStringList({"", "LastName", "Company"}));
        // Space on the current row opens the dialog as a click does.
        bool answered = false;
        m_script.Expect<CFieldsDlg>([&answered](CFieldsDlg* dialog) {
            answered = true;
            // Entry 2 is the field that the expected columns then show as LastName on row 0, which
            // empties row 1.
            FindControl<QComboBox>(dialog, 1148)->setCurrentIndex(2);
            FindControl<QPushButton>(dialog, IDOK)->click();
        });
        list->setFocus();
        // The row is made current without a click, so only the Space key opens the dialog.
        list->setCurrentItem(list->topLevelItem(0));
        PressKey(list, Qt::Key_Space);
        EXPECT_TRUE(answered);
        EXPECT_EQ(Column(list, 1), QStringList({"LastName", "", "Company"}));
        sheet->CancelButton()->click();
    });
}

// A change made on the pages before, after the Fields page was shown once: what to change there.
enum class Change { Nothing, File, Separator, Qualifier, Header };

// One round trip: the Fields page is filled, the user goes back, changes one thing, and the page
// is shown again.
struct ColumnsCase {
    const char* name;
    Change change;
    std::string first;              // the file the wizard starts with
    std::string second;             // the file chosen instead (Change::File)
    int separatorRow, qualifierRow; // the first choices; a change picks the next separator or qualifier
    bool header;
    std::vector<Assignment> before; // the fields given before going back
    QStringList columns, fields;    // the Fields page when it is shown again
    std::vector<Assignment> after;  // fields given then
    const char* stored;             // a query over Person that must count 1 after Finish
    int persons;                    // the persons added
};

// Whenever the file, the separator, the encloser or the header choice changed, the Fields page shows
// the columns of the new choice when it is next shown: the fields of the columns still there stay
// (by their text), those of the columns gone are dropped, and Finish imports with the new columns.
TEST_F(CsvWizardTest, TheFieldsPageFollowsEveryChangeOfThePagesBefore) {
    // The new columns keep their fields only where a column's text is unchanged. With double
    // quotes, the encloser case splits into Notes, 'Last', 'Co and Inc'. With single quotes it
    // becomes Notes, Last, Co, Inc, so only Notes keeps its field. In the separator case both old
    // column texts disappear. Unticking the header keeps the columns but imports the first line as
    // a second person.
    const ColumnsCase cases[] = {
        {"nothing changed",
         Change::Nothing,
         "Last,First,Company\nSmith,Ann,Acme\n",
         "",
         0,
         0,
         true,
         {{0, "LastName"}, {2, "Company"}},
         {"Last", "First", "Company"},
         {"LastName", "", "Company"},
         {},
         "LName = 'Smith' and FName = '' and Company = 'Acme'",
         1},
        {"another file",
         Change::File,
         "Last,First,Company\nSmith,Ann,Acme\n",
         "Company,Last,Notes,Extra\nBeta,Cole,hi,x\n",
         0,
         0,
         true,
         {{0, "LastName"}, {1, "FirstName"}, {2, "Company"}},
         {"Company", "Last", "Notes", "Extra"},
         {"Company", "LastName", "", ""},
         {{2, "Notes"}},
         "LName = 'Cole' and FName = '' and Company = 'Beta' and Notes = 'hi'",
         1},
        {"another separator",
         Change::Separator,
         "Name,Company;Notes\nSmith,Acme;hi\n",
         "",
         0,
         0,
         true,
         {{0, "LastName"}, {1, "Company"}},
         {"Name,Company", "Notes"},
         {"", ""},
         {{0, "LastName"}, {1, "Notes"}},
         "LName = 'Smith,Acme' and Company = '' and Notes = 'hi'",
         1},
        {"another encloser",
         Change::Qualifier,
         "Notes,'Last','Co, Inc'\nhi,'Smith','Acme, Inc'\n",
         "",
         0,
         0,
         true,
         {{0, "Notes"}, {1, "LastName"}},
         {"Notes", "Last", "Co, Inc"},
         {"Notes", "", ""},
         {{1, "LastName"}, {2, "Company"}},
         "LName = 'Smith' and Company = 'Acme, Inc' and Notes = 'hi'",
         1},
        {"the header unticked",
         Change::Header,
         "Last,Company\nSmith,Acme\n",
         "",
         0,
         0,
         true,
         {{0, "LastName"}, {1, "Company"}},
         {"Last", "Company"},
         {"LastName", "Company"},
         {},
         "LName = 'Last' and Company = 'Company'",
         2},
    };
    // Each case starts from an empty Person table, with the link rows in PersonPhGroup deleted
    // before the persons.
    for (const ColumnsCase& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.Clear();
        g_db.ExecDml("delete from PersonPhGroup");
        g_db.ExecDml("delete from Person");
        // Both files are rewritten for every case; the second is written even when the case leaves
        // it empty.
        const std::string first = m_dir.File("first.csv"), second = m_dir.File("second.csv");
        WriteFile(first, c.first);
        WriteFile(second, c.second);
        prompt.AnswerMessageBox(IDOK);
        Run(32814, [&](CsvImportWizard* sheet) {
            ToFieldsPage(sheet, first, c.separatorRow, c.qualifierRow, c.header);
            for (const Assignment& assignment : c.before)
                Assign(sheet, assignment);
            // Back from the Fields page to the structure page, index 1.
            sheet->BackButton()->click();
            ASSERT_EQ(sheet->GetActiveIndex(), 1);
            switch (c.change) {
            case Change::Nothing:
                break;
            case Change::File:
                // A change of file goes back one more page, to the path edit.
                sheet->BackButton()->click();
                ClearEdit(PathEdit(sheet));
                Type(PathEdit(sheet), QString::fromStdString(second));
                sheet->NextButton()->click();
                // Next from the first page leads to the structure page again.
                ASSERT_EQ(sheet->GetActiveIndex(), 1);
                break;
            case Change::Separator:
                // The next row of the list is the changed choice.
                ClickRow(SeparatorList(sheet), c.separatorRow + 1);
                break;
            case Change::Qualifier:
                ClickRow(QualifierList(sheet), c.qualifierRow + 1);
                break;
            case Change::Header:
                HeaderBox(sheet)->click();
                break;
            }
            sheet->NextButton()->click();
            ASSERT_EQ(sheet->GetActiveIndex(), 2);
            QTreeWidget* list = FieldList(sheet);
            EXPECT_EQ(Column(list, 0), c.columns);
            EXPECT_EQ(Column(list, 1), c.fields);
            for (const Assignment& assignment : c.after)
                Assign(sheet, assignment);
            sheet->FinishButton()->click();
        });
        ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
        CString report;
        // The report's count follows the case: 2 when the header line was imported as data.
        report.Format("%d names added to current database.", c.persons);
        EXPECT_EQ(prompt.MessageBoxes()[0].text, report);
        EXPECT_EQ(g_db.ExecScalar("select count(*) from Person"), c.persons);
        // The case's condition is joined into the query; exactly one person must match it.
        EXPECT_EQ(g_db.ExecScalar((std::string("select count(*) from Person where ") + c.stored).c_str()), 1);
    }
}

// One Finish attempt: the command, the file's only line, the fields given, and the refusal text
// expected, if any.
struct RequiredCase {
    int command;
    const char* firstLine;
    std::vector<Assignment> assignments;
    const char* refusal; // null: accepted
};

TEST_F(CsvWizardTest, FinishChecksTheRequiredFieldsOfEachKind) {
    // Persons need a first name, a last name or a company. Tasks need the task. Appointments need
    // the appointment, the date, the start time and the end time together.
    const RequiredCase cases[] = {
        {32814, "Co,Misc\n", {{0, "Company"}}, nullptr},
        {32814, "First,Misc\n", {{0, "FirstName"}}, nullptr},
        {32814,
         "Co,Misc\n",
         {{1, "Notes"}},
         "You must include a first name, last name, or company as a field to import."},
        {32813, "Task,Due\n", {{1, "DateDue"}}, "You must include a task as a field to import."},
        {32813, "Task,Due\n", {{0, "Task"}}, nullptr},
        {32815,
         "A,D,S,E\n",
         {{0, "Appointment"}, {1, "Date"}, {2, "StartTime"}},
         "You must include an appointment, date, start time, and end time as fields to import."},
        {32815, "A,D,S,E\n", {{0, "Appointment"}, {1, "Date"}, {2, "StartTime"}, {3, "EndTime"}}, nullptr},
    };
    // The same file is rewritten for each case. It holds only a header line, so an accepted import
    // adds no records.
    const std::string path = m_dir.File("header-only.csv");
    for (const RequiredCase& c : cases) {
        SCOPED_TRACE(c.firstLine);
        prompt.Clear();
        WriteFile(path, c.firstLine);
        prompt.AnswerMessageBox(IDOK);
        Run(c.command, [&](CsvImportWizard* sheet) {
            ToFieldsPage(sheet, path);
            for (const Assignment& assignment : c.assignments)
                Assign(sheet, assignment);
            sheet->FinishButton()->click();
            // The wizard is still open exactly when Finish was refused.
            EXPECT_EQ(sheet->isVisible(), c.refusal != nullptr);
            if (sheet->isVisible())
                sheet->CancelButton()->click();
        });
        // One box either way: the refusal, or the report of an accepted import.
        ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
        const ScriptedPrompt::Call box = prompt.MessageBoxes()[0];
        if (c.refusal) {
            EXPECT_EQ(box.text, c.refusal);
            EXPECT_EQ(box.caption, "Import Error");
            EXPECT_EQ(box.flags, static_cast<unsigned>(MB_ICONWARNING));
        } else {
            // Only field names in the file: nothing to add, and the report says so.
            EXPECT_EQ(box.text.Find("0 "), 0) << box.text.c_str();
        }
    }
}

// A file with only field names adds nothing, yet the import still reports, marks the document
// modified, and sends exactly one notification.
TEST_F(CsvWizardTest, AnImportThatAddsNothingStillReportsAndMarksTheDocument) {
    const std::string path = m_dir.File("tasks.csv");
    WriteFile(path, "Task,Priority\n");
    prompt.AnswerMessageBox(IDOK);
    Run(32813, [&](CsvImportWizard* sheet) {
        ToFieldsPage(sheet, path);
        Assign(sheet, {0, "Task"});
        sheet->FinishButton()->click();
    });
    ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
    EXPECT_EQ(prompt.MessageBoxes()[0].text, "0 tasks added to current database.");
    EXPECT_EQ(prompt.MessageBoxes()[0].caption, "Imported Tasks");
    EXPECT_TRUE(g_doc.IsModified());
    // Exactly one notification for the whole import.
    EXPECT_EQ(m_counter.modified, 1);
}

// With no field ticked, Finish on an export is refused and the file is never created.
TEST_F(CsvWizardTest, AnExportWithNoFieldTickedStays) {
    CTask task;
    task.m_ID = "T1";
    task.m_Desc = "Buy milk";
    ASSERT_TRUE(g_doc.InsertTask(task));
    const std::string path = m_dir.File("out.csv");
    prompt.AnswerMessageBox(IDOK);
    Run(32801, [&](CsvImportWizard* sheet) {
        ToFieldsPage(sheet, path);
        sheet->FinishButton()->click();
        EXPECT_TRUE(sheet->isVisible());
        sheet->CancelButton()->click();
    });
    ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
    EXPECT_EQ(prompt.MessageBoxes()[0].text, "You must choose at least one field to export.");
    EXPECT_EQ(prompt.MessageBoxes()[0].caption, "Export Error");
    EXPECT_EQ(prompt.MessageBoxes()[0].flags, static_cast<unsigned>(MB_ICONWARNING));
    // No file was created at the export path.
    EXPECT_FALSE(std::filesystem::exists(path));
}

// ---- Cancel ----

TEST_F(CsvWizardTest, CancelOnAnyPageTouchesNeitherTheFileNorTheDocument) {
    // One person is stored first, so the test can show that no cancel adds to or removes from the
    // table.
    CPerson person;
    person.m_ID = "P1";
    person.m_LName = "Baker";
    person.BuildDisplayName();
    ASSERT_TRUE(g_doc.InsertPerson(person, {}));
    g_doc.SetModifiedFlag(false, false);
    const std::string path = m_dir.File("people.csv");
    const std::string content = "First,Last\nAnn,Cole\n";
    WriteFile(path, content);
    // Two commands, each with three pages, make six runs. The export writes to the same path the
    // import reads, so a cancelled export must not overwrite it.
    for (int command : {32814, 32781}) {
        for (int page = 0; page < 3; ++page) {
            // The trace joins the command and the page, for example 328142 for page 2 of the first
            // command.
            SCOPED_TRACE(command * 10 + page);
            Run(command, [&](CsvImportWizard* sheet) {
                Type(PathEdit(sheet), QString::fromStdString(path));
                if (page > 0)
                    sheet->NextButton()->click();
                if (page > 1) {
                    sheet->NextButton()->click();
                    // The import gets an assignment and the export a ticked field, so the cancel
                    // throws away real choices.
                    if (command == 32814)
                        Assign(sheet, {1, "LastName"});
                    else
                        Tick(sheet, {"LastName"});
                }
                // Confirms the wizard reached the page the run meant to cancel on.
                ASSERT_EQ(sheet->GetActiveIndex(), page);
                // The Escape key on the last page, the Cancel button elsewhere.
                if (page == 2)
                    PressKey(sheet, Qt::Key_Escape);
                else
                    sheet->CancelButton()->click();
            });
        }
    }
    // The text file is unchanged byte for byte.
    EXPECT_EQ(ReadFile(path), content);
    // Exactly two entries in the directory, so no cancelled export left a file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.path()),
                            std::filesystem::directory_iterator()),
              2); // the document and the text file
    // Still only the person stored at the start.
    EXPECT_EQ(Count("Person"), 1);
    EXPECT_TRUE(prompt.MessageBoxes().empty());
    EXPECT_FALSE(g_doc.IsModified());
    EXPECT_EQ(m_counter.modified, 0);
}

// ---- Help ----

TEST_F(CsvWizardTest, HelpOpensTheImportOrExportTopicOnEveryPage) {
    // A header-only file is enough for the import to get past the first page.
    const std::string path = m_dir.File("people.csv");
    WriteFile(path, "First,Last\n");
    // One import command and one export command, each with the topic its help must open.
    for (const auto& commandTopic : {std::pair{32814, "csvimport.htm"}, std::pair{32783, "csvexport.htm"}}) {
        const char* topic = commandTopic.second;
        Run(commandTopic.first, [&](CsvImportWizard* sheet) {
            Type(PathEdit(sheet), QString::fromStdString(path));
            for (int page = 0; page < 3; ++page) {
                // Cleared before each click, so the checks see only this page's request.
                ClearLastHelpRequest();
                FindControl<QPushButton>(sheet, 57670)->click();
                EXPECT_EQ(LastHelpRequest().command, HH_DISPLAY_TOPIC) << page;
                // Find returns -1 when the text is absent; requiring more than 0 also requires
                // some text before the topic part of the URL.
                EXPECT_GT(
                    LastHelpRequest().url.Find((CString("pelmo.chm::/html/") + topic + ">topic").c_str()), 0)
                    << page << " " << LastHelpRequest().url.c_str();
                // The help window must actually be shown, not only requested.
                ASSERT_TRUE(HelpWindow() && HelpWindow()->isVisible()) << "no help page " << topic;
                if (page == 0)
                    Snap(HelpWindow(), QStringLiteral("csv-help-") + QString(topic).remove(".htm"));
                // Closed before moving on, so each page opens its own help window.
                HelpWindow()->close();
                // Pages 0 and 1 move on; page 2 is the last page.
                if (page < 2)
                    sheet->NextButton()->click();
            }
            sheet->CancelButton()->click();
        });
    }
}

// Clicks the control in What's-This mode (the caption's help button) and answers the topic of the
// popup shown (0 for none).
int PopupTopicFor(QWidget* control) {
    // Sends a What's-This help event at the control's centre. The topic is returned only when the
    // last recorded request is a popup request, so any other request, or none, gives 0.
    ClearLastHelpRequest();
    const QPoint centre = control->rect().center();
    QHelpEvent help(QEvent::WhatsThis, centre, control->mapToGlobal(centre));
    QApplication::sendEvent(control, &help);
    return LastHelpRequest().command == HH_TP_HELP_WM_HELP ? LastHelpRequest().popupTopic : 0;
}

TEST_F(CsvWizardTest, TheHelpKeyShowsEachControlsPopup) {
    const std::string path = m_dir.File("people.csv");
    WriteFile(path, "First,Last\n");
    // Control and popup-topic pairs for each page. Each group box shares the topic of the control
    // it frames, for example group box 1001 and the path edit 1058 both use 1500.
    const std::vector<std::vector<std::pair<int, int>>> pages = {{{1058, 1500}, {1059, 1501}, {1001, 1500}},
                                                                 {{1144, 1502},
                                                                  {1150, 1502},
                                                                  {1135, 1504},
                                                                  {1003, 1504},
                                                                  {1140, 1506},
                                                                  {1005, 1506},
                                                                  {1141, 1508},
                                                                  {1007, 1508}},
                                                                 {{1145, 1510}, {1010, 1510}}};
    // Controls of the sheet itself, checked on every page.
    const std::vector<std::pair<int, int>> sheetControls = {
        {12323, 1008}, {2, 1001}, {12324, 1007}, {57670, 1002}};
    Run(32814, [&](CsvImportWizard* sheet) {
        Type(PathEdit(sheet), QString::fromStdString(path));
        for (size_t page = 0; page < pages.size(); ++page) {
            for (const auto& [id, topic] : pages[page]) {
                // Every listed control gives its topic, and every topic has some popup text.
                EXPECT_EQ(PopupTopicFor(FindControl(sheet, id)), topic) << id;
                EXPECT_FALSE(HelpPopupText(topic).isEmpty()) << topic;
            }
            for (const auto& [id, topic] : sheetControls) {
                QWidget* button = FindControl(sheet, id);
                // A hidden button, such as Next on the last page, is not clicked, but its popup
                // text is still required.
                if (button->isVisible()) {
                    EXPECT_EQ(PopupTopicFor(button), topic) << id;
                }
                EXPECT_FALSE(HelpPopupText(topic).isEmpty()) << topic;
            }
            if (page < 2)
                sheet->NextButton()->click();
        }
        // Finish, visible only on the last page, has a topic of its own.
        EXPECT_EQ(PopupTopicFor(sheet->FinishButton()), 1009);
        // The texts of topics 1007 and 1008 must contain the words checked here.
        EXPECT_TRUE(HelpPopupText(1007).contains("next")) << "Next";
        EXPECT_TRUE(HelpPopupText(1008).contains("back")) << "Back";
        // A control outside the tables has no popup.
        EXPECT_EQ(PopupTopicFor(sheet), 0);
        // The help key answers for the control with the focus.
        FieldList(sheet)->setFocus();
        ClearLastHelpRequest();
        // F1 goes to the focused field list and gives the same topic as its What's-This popup.
        PressKey(FieldList(sheet), Qt::Key_F1);
        EXPECT_EQ(LastHelpRequest().popupTopic, 1510);

        // The Fields dialog's controls give their own topics; the label and the combo share one.
        Assign(sheet, {0, "FirstName"}, [](CFieldsDlg* dialog) {
            for (const auto& [id, topic] :
                 {std::pair{1148, 1550}, std::pair{1013, 1550}, std::pair{1147, 1551}}) {
                EXPECT_EQ(PopupTopicFor(FindControl(dialog, id)), topic) << id;
                EXPECT_FALSE(HelpPopupText(topic).isEmpty()) << topic;
            }
        });
        sheet->CancelButton()->click();
    });
}

// ---- Pages built without the command ----

// A wizard over a page set as a command builds it, shown without a modal loop.
struct StandaloneWizard {
    // Builds the pages that the command would build, but shows the sheet without exec, so the test
    // drives it synchronously. The members are declared in dependency order: the command before
    // the spec made from it, and the pages before the sheet that holds them, so the sheet is
    // destroyed first.
    explicit StandaloneWizard(int commandId)
        : command(*FindCsvCommand(commandId)), spec(MakeCsvSpec(command)),
          sheet(QString::fromUtf8(command.wizardTitle)) {
        for (CsvWizardPage* page : std::initializer_list<CsvWizardPage*>{&select, &structure, &fields}) {
            // Every page writes into the one shared spec.
            page->m_spec = &spec;
            // Each page gets 1 for an import and 0 for an export.
            page->m_import = command.import ? 1 : 0;
            sheet.AddPage(page);
        }
        // Only the Fields page is told the record kind.
        fields.m_recordKind = command.recordKind;
        sheet.show();
    }
    // The command entry that FindCsvCommand returned, with its title, import flag and record kind.
    const CsvCommand& command;
    // Collects the choices of all three pages.
    CExportTableSpec spec;
    SelectDocumentPage select;
    DocumentStructurePage structure;
    FieldsToImportPage fields;
    // The sheet that holds the three pages; its title is the command's wizard title.
    CsvImportWizard sheet;
};

// Uses the first export command id from the export test, so the first page takes a path that does
// not exist yet.
TEST(CsvWizardPages, TheStructurePageStoresTheChosenCharacters) {
    TestApp();
    ScriptedPrompt prompt;
    const char* const separators[] = {",", ";", "|", " ", "\t"};
    const char* const qualifiers[] = {"\"", "'", ""};
    StandaloneWizard wizard(32781);
    Type(PathEdit(&wizard.sheet), "/tmp/out.csv");
    // PressNext moves the sheet to the structure page without clicking a button.
    wizard.sheet.PressNext();
    // All 15 separator and encloser pairs are tried. The header box is toggled on every pass, so
    // both header states are stored along the way.
    for (int separator = 0; separator < 5; ++separator) {
        for (int qualifier = 0; qualifier < 3; ++qualifier) {
            ClickRow(SeparatorList(&wizard.sheet), separator);
            ClickRow(QualifierList(&wizard.sheet), qualifier);
            HeaderBox(&wizard.sheet)->click();
            // Called directly, OnWizardNext writes the page's choices into the shared spec, which
            // the checks then read.
            ASSERT_TRUE(wizard.structure.OnWizardNext());
            EXPECT_EQ(wizard.spec.m_separator, separators[separator]);
            EXPECT_EQ(wizard.spec.m_qualifier, qualifiers[qualifier]);
            // The header choice is stored as 1 or 0.
            EXPECT_EQ(wizard.spec.m_header, HeaderBox(&wizard.sheet)->isChecked() ? 1 : 0);
        }
    }
    // The path typed on the first page reached the spec.
    EXPECT_EQ(wizard.spec.m_filePath, "/tmp/out.csv");
    // Valid choices never prompt.
    EXPECT_TRUE(prompt.Calls().empty());

    // A list without a selection is refused.
    SeparatorList(&wizard.sheet)->clearSelection();
    // With no separator selected, the page refuses with one information box.
    EXPECT_FALSE(wizard.structure.OnWizardNext());
    ASSERT_EQ(prompt.MessageBoxes().size(), 1u);
    EXPECT_EQ(prompt.MessageBoxes()[0].text, "You must select both a character that encloses each text field "
                                             "and one that separates each field.");
    EXPECT_EQ(prompt.MessageBoxes()[0].caption, "Choose Formatting Characters");
    EXPECT_EQ(prompt.MessageBoxes()[0].flags, static_cast<unsigned>(MB_ICONINFORMATION));
}

// The second export command's wizard is built directly, and every page is checked for the program
// picture.
TEST(CsvWizardPages, EveryPagePaintsTheProgramPictureInItsPlaceholder) {
    TestApp();
    ScriptedPrompt prompt;
    StandaloneWizard wizard(32781);
    Type(PathEdit(&wizard.sheet), "/tmp/out.csv");
    for (CsvWizardPage* page :
         std::initializer_list<CsvWizardPage*>{&wizard.select, &wizard.structure, &wizard.fields}) {
        // The picture sits 10 pixels inside the placeholder on every side.
        const QRect placeholder = FindControl(page, 1134)->geometry();
        EXPECT_EQ(page->PictureRect(), placeholder.adjusted(10, 10, -10, -10));
        const QImage image = page->grab().toImage();
        // The background sample is taken 5 pixels above and to the left of the picture's corner,
        // which is still inside the placeholder's 10-pixel margin.
        const QColor background = image.pixelColor(page->PictureRect().topLeft() - QPoint(5, 5));
        int drawn = 0;
        // Samples every second pixel of the picture rectangle. More than 50 samples that differ
        // from the background count as a drawn picture.
        for (int y = page->PictureRect().top(); y <= page->PictureRect().bottom(); y += 2)
            for (int x = page->PictureRect().left(); x <= page->PictureRect().right(); x += 2)
                drawn += image.pixelColor(x, y) != background;
        EXPECT_GT(drawn, 50) << "no picture on page " << wizard.sheet.GetActiveIndex();
        // Advances after every page except the last.
        if (page != &wizard.fields)
            wizard.sheet.PressNext();
    }
}

// Counts only direct children that are shadow strips.
int ShadowStripsOf(QWidget* window) {
    int strips = 0;
    for (QWidget* child : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        strips += dynamic_cast<CShadowWnd*>(child) != nullptr;
    return strips;
}

TEST(CsvWizardPages, TheWizardAndTheFieldsDialogCarryTheDropShadow) {
    TestApp();
    ScriptedPrompt prompt;
    // Forces the program to draw its own shadow strips; the override is reset at the end so later
    // tests see the default.
    DropShadow::OverrideWindowSystemShadows(false);
    StandaloneWizard wizard(32814);
    // A Fields dialog with one field, preselected on entry 0.
    CFieldsDlg dialog({"Task"}, 0);
    dialog.show();
    // Strips are kept only beside the active window: others could lie above an inactive one.
    for (QWidget* window : {static_cast<QWidget*>(&wizard.sheet), static_cast<QWidget*>(&dialog)}) {
        window->activateWindow();
        QElapsedTimer timer;
        timer.start();
        // Polls for up to 3000 ms, in 20 ms slices of event processing, until the window has its
        // two strips.
        while (ShadowStripsOf(window) < 2 && timer.elapsed() < 3000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // Exactly two strips beside the active window.
        EXPECT_EQ(ShadowStripsOf(window), 2) << window->windowTitle().toStdString();
    }
    DropShadow::OverrideWindowSystemShadows(std::nullopt);
}

TEST(CsvWizardPages, TheFieldsDialogEnablesOkOnceAFieldIsChosen) {
    TestApp();
    // With -1, no field is preselected.
    CFieldsDlg dialog({"Task", "DateDue", "DateDone", "Priority"}, -1);
    dialog.show();
    auto* combo = FindControl<QComboBox>(&dialog, 1148);
    QPushButton* ok = FindControl<QPushButton>(&dialog, IDOK);
    EXPECT_FALSE(ok->isEnabled());
    // Enter without a choice assigns nothing.
    PressKey(&dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    // Choosing entry 3 enables OK.
    combo->setCurrentIndex(3);
    EXPECT_TRUE(ok->isEnabled());
    // The check box is never read.
    FindControl<QCheckBox>(&dialog, 1147)->click();
    // OK closes the dialog with Accepted and stores the chosen index.
    ok->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // m_selected holds the combo index that was chosen.
    EXPECT_EQ(dialog.m_selected, 3);

    // Preset on entry 1: the dialog opens on that entry with OK already enabled.
    CFieldsDlg preset({"Task", "DateDue"}, 1);
    preset.show();
    EXPECT_EQ(FindControl<QComboBox>(&preset, 1148)->currentIndex(), 1);
    EXPECT_TRUE(FindControl<QPushButton>(&preset, IDOK)->isEnabled());
    FindControl<QPushButton>(&preset, IDCANCEL)->click();
    // Cancel gives Rejected.
    EXPECT_EQ(preset.result(), QDialog::Rejected);
}

} // namespace
