#include "data/Records.h"
#include "platform/core/Prompt.h"
#include "platform/qt/Controls.h"
#include "platform/qt/DialogKeys.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/qt/QtTestSupport.h"
#include "ui/addressbook/GroupDetailsDlg.h"
#include "ui/addressbook/PersonSheet.h"
#include "ui/calendar/ReminderDlg.h"
#include "ui/common/DialogParts.h"
#include "ui/document/CreateDbDlg.h"
#include "ui/document/PasswordDlg.h"
#include "ui/exchange/ImportTablesDlg.h"
#include "ui/exchange/ImportWabDlg.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

bool LibraryLoaded(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(name) != std::string::npos)
            return true;
    return false;
}

// Starts an X server of this process's own: Xvfb chooses a free display number and tells it, and
// ends when this process, its last client, goes. False when none could be started.
bool StartVirtualDisplay() {
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const pid_t server = fork();
    if (server == 0) {
        close(channel[0]);
        const std::string fd = std::to_string(channel[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               "-terminate", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(channel[1]);
    if (server < 0) {
        close(channel[0]);
        return false;
    }
    std::string display;
    char c = 0;
    while (read(channel[0], &c, 1) == 1 && c != '\n')
        display += c;
    close(channel[0]);
    if (display.empty())
        return false;
    setenv("DISPLAY", (":" + display).c_str(), 1);
    return true;
}

struct DialogCase {
    const char* name;
    std::function<QDialog*()> make;
    std::vector<int> fields;
};

std::vector<DialogCase> Dialogs() {
    return {
        {"start-up password",
         [] {
             auto* dialog = new CPasswordDlg;
             dialog->m_path = "/tmp/Plans.pgr";
             return dialog;
         },
         {kIdPassword}},
        {"change password",
         [] {
             auto* dialog = new CPasswordDlg;
             dialog->m_path = "/tmp/Plans.pgr";
             dialog->m_changeMode = true;
             return dialog;
         },
         {kIdPassword, kIdPassword2, kIdPassword3}},
        {"open",
         [] {
             auto* dialog = new CCreateDbDlg;
             dialog->m_createMode = false;
             dialog->m_path = "/tmp/Plans.pgr";
             return dialog;
         },
         {kIdPath, kIdPassword}},
        {"create",
         [] {
             auto* dialog = new CCreateDbDlg;
             dialog->m_path = "/tmp/New.pgr";
             return dialog;
         },
         {kIdPath, kIdPassword, kIdPassword2}},
        {"group details", [] { return new CGroupDetailsDlg; }, {CGroupDetailsDlg::kIdDesc}},
        {"import tables",
         [] {
             auto* dialog = new CImportTablesDlg;
             dialog->m_path = "/tmp/Other.pgr";
             return dialog;
         },
         {kIdPath, CImportTablesDlg::kIdImportPassword}},
        {"import address book", [] { return new CImportWabDlg; }, {kIdPath}},
        {"person sheet",
         [] {
             auto* sheet = new PersonSheet(QStringLiteral("Add Person"));
             CPerson person;
             person.m_FName = "Ann";
             sheet->LoadFrom(person, {});
             return sheet;
         },
         {PersonGeneralPage::kIdTitle}},
        {"reminder", [] { return new CReminderDlg; }, {CReminderDlg::kIdCheck}},
    };
}

QPushButton* DefaultButton(QDialog* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isDefault())
            return button;
    return nullptr;
}

// Under the platform theme the process runs with: Return typed into each field of each dialog presses
// the dialog's default button. The names of the cases that failed go to standard error; the result
// is their number.
int FailedReturnPresses() {
    ScriptedPrompt prompt;
    int failed = 0;
    for (const DialogCase& c : Dialogs()) {
        for (const int id : c.fields) {
            std::unique_ptr<QDialog> dialog(c.make());
            dialog->show();
            dialog->activateWindow();
            (void)QTest::qWaitForWindowActive(dialog.get());
            QWidget* field = FindControl(dialog.get(), id);
            QPushButton* button = DefaultButton(dialog.get());
            if (!field || !button) {
                fprintf(stderr, "%s: no control %d or no default button\n", c.name, id);
                ++failed;
                continue;
            }
            field->setFocus();
            if (qobject_cast<QLineEdit*>(field))
                QTest::keyClicks(field, QStringLiteral("x"));
            bool pressed = false;
            QObject::connect(button, &QPushButton::clicked, [&] { pressed = true; });
            QTest::keyClick(field, Qt::Key_Return);
            if (!pressed) {
                fprintf(stderr, "%s: Return in control %d does not press %s\n", c.name, id,
                        qPrintable(button->text()));
                ++failed;
            }
            prompt.Clear();
        }
    }
    return failed;
}

// Whether a group box of a dialog takes Return for itself under the theme, as it does without the
// program's rule.
bool GroupBoxTakesReturn() {
    QDialog dialog;
    auto* group = new QGroupBox(QStringLiteral("Group"), &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(group);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(group, &press);
    return press.isAccepted();
}

// Exit codes of the process that runs one theme.
enum : int {
    kAllPressed = 0,
    kNoDisplay = 80,
    kThemeNotLoaded = 81,
    kFaultNotShown = 82,
    kSomeNotPressed = 83,
};

struct ThemeCase {
    const char* theme;
    const char* plugin;       // the library the theme loads from; null for a theme inside Qt
    bool groupBoxTakesReturn; // the theme gives group boxes Return as a key of their own
};

// Each platform theme Debian ships for Qt 6, each in a process of its own on an X display of its own
// (a process has one theme, chosen when the application starts; GTK's needs a display).
TEST(ReturnUnderThemes, ReturnPressesTheDefaultButtonInEveryDialogUnderEveryTheme) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ThemeCase themes[] = {
        {"gtk3", "libqgtk3.so", true}, {"xdgdesktopportal", "libqxdgdesktopportal.so", false},
        {"gnome", nullptr, true},      {"kde", nullptr, false},
        {"", nullptr, false},
    };
    for (const ThemeCase& t : themes) {
        SCOPED_TRACE(*t.theme ? t.theme : "no theme");
        const auto run = [&t] {
            if (!StartVirtualDisplay())
                _exit(kNoDisplay);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            setenv("QT_QPA_PLATFORMTHEME", t.theme, 1);
            setenv("KDE_SESSION_VERSION", "5", 1);
            TestApp();
            if (t.plugin && !LibraryLoaded(t.plugin))
                _exit(kThemeNotLoaded);
            // The case is real: without the program's rule the theme's group boxes take the key.
            if (t.groupBoxTakesReturn && !GroupBoxTakesReturn())
                _exit(kFaultNotShown);
            InstallDialogReturnKey();
            _exit(FailedReturnPresses() == 0 ? kAllPressed : kSomeNotPressed);
        };
        EXPECT_EXIT(run(), testing::ExitedWithCode(kAllPressed), "");
    }
}

} // namespace
