/*
 * Opens each property sheet the way its command does and checks where the keyboard lands and the
 * order in which Tab moves focus. Each case builds a sheet with a factory and names its first
 * field by control ID. The modal handler runs while DoModal is active: it types, records the Tab
 * walk, then cancels, and the checks run after DoModal returns. The fixture creates a fresh
 * database through the scripted create-database prompt.
 */
#include "data/DbDoc.h"
#include "data/RecurPattern.h"
#include "platform/core/Prompt.h"
#include "platform/qt/Controls.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TempDir.h"
#include "tests/support/qt/QtTestSupport.h"
#include "ui/addressbook/PersonSheet.h"
#include "ui/addressbook/UserSheet.h"
#include "ui/calendar/ApptSheet.h"
#include "ui/calendar/TaskSheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

class SheetFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // OnFileNew asks for the new database through the prompt, so the answer must be scripted
        // before the call.
        prompt.AnswerCreateDb(CString(dir.File("Focus")), CString());
        bool error = true;
        ASSERT_TRUE(g_doc.OnFileNew(error));
        // Clears the prompt's record, so that only the test's own prompts remain.
        prompt.Clear();
    }
    void TearDown() override {
        StopAnsweringModals();
        g_db.Close();
    }

    // Declared first, so the application exists before the members below it are built.
    const bool appReady = (TestApp(), true);
    TempDir dir;
    ScriptedPrompt prompt;
    // Shared with the task and appointment sheets through SetRule, so it must outlive each sheet.
    CRecurItem rule;
};

QString TextOf(QWidget* control) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        return edit->text();
    if (auto* edit = qobject_cast<QPlainTextEdit*>(control))
        return edit->toPlainText();
    // Any other control type reads as empty, so the typed-text check fails for it.
    return QString();
}

bool Inside(const QWidget* ancestor, const QWidget* widget) {
    // A widget counts as inside itself; a null widget is never inside.
    return widget && (widget == ancestor || ancestor->isAncestorOf(widget));
}

// Every property sheet, run as its command runs it: the keyboard is in the first field of the first
// page, what the user types lands there, and Tab walks the page's fields, then OK, Cancel, the tab
// row and back to the first field.
TEST_F(SheetFocusTest, EverySheetOpensInItsFirstFieldAndTabsThroughThePageBeforeTheButtons) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<PropertySheet>()> make;
        int firstField;
    };
    const std::vector<Case> cases = {
        {"Add Person",
         [] {
             auto sheet = std::make_unique<PersonSheet>(QStringLiteral("Add Person"));
             sheet->LoadFrom(CPerson(), {});
             return sheet;
         },
         PersonGeneralPage::kIdTitle},
        {"Edit User",
         [] {
             auto sheet = std::make_unique<CUserSheet>();
             sheet->LoadFrom(CUser());
             return sheet;
         },
         CGeneralPage::kIdTitle},
        {"Add Task",
         [this] {
             auto sheet = std::make_unique<CTaskOptionsSheet>();
             sheet->SetRule(&rule);
             sheet->m_page.m_dateDue = CDateTime(2026, 12, 10);
             return sheet;
         },
         CTaskOptionsPage::kIdDesc},
        {"Add Appointment",
         [this] {
             auto sheet = std::make_unique<CApptOptionsSheet>();
             sheet->SetRule(&rule);
             sheet->m_page.m_dateDue = CDateTime(2026, 12, 10);
             sheet->m_page.m_startTime = CDateTime(2026, 12, 10, 9, 0, 0);
             sheet->m_page.m_endTime = CDateTime(2026, 12, 10, 9, 15, 0);
             sheet->m_page.m_alarmTime = sheet->m_page.m_startTime;
             return sheet;
         },
         CApptOptionsPage::kIdDesc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<PropertySheet> sheet = c.make();
        QWidget* field = FindControl(sheet->GetPage(0), c.firstField);
        ASSERT_NE(field, nullptr);
        std::vector<QWidget*> walk;
        QString typed;
        bool okEnabled = false;
        AnswerNextModal([&](QWidget* dialog) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Dr."));
            typed = TextOf(field);
            // Read right after typing and before any Tab, since OK's enabled state can depend on
            // the fields.
            okEnabled = sheet->OkButton()->isEnabled();
            SaveScreenshot(
                dialog, QStringLiteral("sheet_focus_%1").arg(QString::fromLatin1(c.name).replace(' ', '_')));
            walk.push_back(QApplication::focusWidget());
            // Stops once focus is back on the first widget, or after 60 presses if the cycle never
            // closes.
            for (int press = 0; press < 60 && (walk.size() < 2 || walk.back() != walk.front()); ++press) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                walk.push_back(QApplication::focusWidget());
            }
            sheet->PressCancel();
        });
        sheet->DoModal();
        EXPECT_EQ(typed, QStringLiteral("Dr.")) << "the typed text went elsewhere";
        ASSERT_GE(walk.size(), 4u);
        EXPECT_EQ(walk.front(), field);
        EXPECT_EQ(walk.back(), field) << "Tab does not come round to the first field";
        const auto leaves = std::find_if(walk.begin(), walk.end(),
                                         [&](QWidget* widget) { return !Inside(sheet->GetPage(0), widget); });
        // An index of at least 2 means focus moved to a second widget on the page before it left.
        EXPECT_GE(leaves - walk.begin(), 2) << "Tab left the page after its first field";
        std::vector<QWidget*> after;
        if (okEnabled)
            after.push_back(sheet->OkButton());
        // The walk ends back on the first field, so that field closes the expected tail as well.
        after.insert(after.end(), {sheet->CancelButton(), sheet->Tabs()->tabBar(), field});
        EXPECT_EQ(std::vector<QWidget*>(leaves, walk.end()), after)
            << "after the page's fields Tab goes to OK (when enabled), Cancel, the tab row, the first field";
    }
}

} // namespace
