#include "platform/qt/QtPrompt.h"

#include "platform/core/Progress.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTimer>

#include <vector>

namespace {

QtPrompt::CreateDbRunner& Runner() {
    static QtPrompt::CreateDbRunner runner;
    return runner;
}

QMessageBox::Icon IconOf(unsigned flags) {
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int result;
};

std::vector<ButtonChoice> ButtonsOf(unsigned flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {
            {QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

// What closing the box with Escape or the window's close button answers, as Windows does: Cancel
// where there is one, OK for a lone OK, otherwise nothing (Escape is then ignored).
int EscapeResult(unsigned flags) {
    switch (flags & MB_TYPEMASK) {
    case MB_OK:
        return IDOK;
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    default:
        return 0;
    }
}

// A question asked in the middle of long work shows the normal arrow: the wait cursor belongs to the
// work, not to the box the user must answer.
class ArrowWhileAsking {
public:
    ArrowWhileAsking() : m_waiting(qApp && QApplication::overrideCursor()) {
        if (m_waiting)
            QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~ArrowWhileAsking() {
        if (m_waiting)
            QApplication::restoreOverrideCursor();
    }
    ArrowWhileAsking(const ArrowWhileAsking&) = delete;
    ArrowWhileAsking& operator=(const ArrowWhileAsking&) = delete;

private:
    bool m_waiting;
};

const QString kCancelName = QStringLiteral("workCancel");

// Whether the work shown now may be stopped by the user.
bool& CancelOffered() {
    static bool offered = false;
    return offered;
}

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Holds back, while long work lets the windows repaint, the events that could start other work on
// the document in its middle: the ticks of timers (an alarm check reads the document), closing a
// window, keys and shortcuts, and any other input but that of the Cancel button of work that may be
// stopped (Escape stops it too); and the status tips of the widgets under the mouse, which would
// take the work's text from the status bar. A held-back timer ticks again after its interval; a
// refused close can be asked for again.
class HoldBackDuringWork : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Close:
            event->ignore();
            return true;
        case QEvent::StatusTip:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::KeyRelease:
            return true;
        case QEvent::KeyPress:
            if (CancelOffered() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
                RequestCancel();
            return true;
        case QEvent::Timer:
            return qobject_cast<QTimer*>(watched) != nullptr;
        default:
            // Mouse input reaches the windows, which hand it to the widget under the mouse: only the
            // Cancel button takes it.
            return IsUserInput(event->type()) && watched->isWidgetType() &&
                   watched->objectName() != kCancelName;
        }
    }
};

// Lets the windows repaint in the middle of long work that holds the event loop: dialogs that were
// closed before it leave the screen and the window under them is drawn again. Input waits for the
// end of the work, but for the Cancel button of work that may be stopped.
void LetWindowsRepaint() {
    static bool repainting = false;
    if (repainting || !qApp)
        return;
    repainting = true;
    HoldBackDuringWork holdBack;
    qApp->installEventFilter(&holdBack);
    QCoreApplication::processEvents(CancelOffered() ? QEventLoop::AllEvents
                                                    : QEventLoop::ExcludeUserInputEvents);
    qApp->removeEventFilter(&holdBack);
    repainting = false;
}

std::vector<QMainWindow*> VisibleMainWindows() {
    std::vector<QMainWindow*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QMainWindow*>(widget);
        if (window && window->isVisible() && window->statusBar()->isVisible())
            windows.push_back(window);
    }
    return windows;
}

// The progress bar at the right of a main window's status bar, made the first time work is shown.
QProgressBar* WorkProgressBar(QMainWindow* window) {
    auto* bar = window->statusBar()->findChild<QProgressBar*>(QStringLiteral("workProgress"));
    if (!bar) {
        bar = new QProgressBar(window->statusBar());
        bar->setObjectName(QStringLiteral("workProgress"));
        bar->setMaximumWidth(200);
        bar->hide();
        window->statusBar()->addPermanentWidget(bar);
    }
    return bar;
}

// The Cancel button at the right of a main window's status bar, made the first time work offers it.
QPushButton* WorkCancelButton(QMainWindow* window) {
    auto* button = window->statusBar()->findChild<QPushButton*>(kCancelName);
    if (!button) {
        button = new QPushButton(QStringLiteral("Cancel"), window->statusBar());
        button->setObjectName(kCancelName);
        button->hide();
        QObject::connect(button, &QPushButton::clicked, [] { RequestCancel(); });
        window->statusBar()->addPermanentWidget(button);
    }
    return button;
}

// The status bar's first pane, where a window tells what it is doing ("Ready" when idle): its
// leftmost label. Null when the bar has no label.
QLabel* DefaultPane(QStatusBar* bar) {
    QLabel* leftmost = nullptr;
    for (QLabel* label : bar->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->isVisible() && (!leftmost || label->x() < leftmost->x()))
            leftmost = label;
    return leftmost;
}

// Shows the work's text in the default pane, where the idle text is, and gives the pane its own text
// back when the work is over (a null text). A bar without a pane shows it as its message.
void ShowWorkText(QStatusBar* bar, const char* text) {
    const char* const kTextBeforeWork = "textBeforeWork";
    QLabel* pane = DefaultPane(bar);
    if (!pane) {
        if (text)
            bar->showMessage(QString::fromUtf8(text));
        else
            bar->clearMessage();
        return;
    }
    if (text) {
        if (!pane->property(kTextBeforeWork).isValid())
            pane->setProperty(kTextBeforeWork, pane->text());
        pane->setText(QString::fromUtf8(text));
    } else if (pane->property(kTextBeforeWork).isValid()) {
        pane->setText(pane->property(kTextBeforeWork).toString());
        pane->setProperty(kTextBeforeWork, QVariant());
    }
}

} // namespace

void QtPrompt::ShowProgressInMainWindows(const char* text) {
    const std::vector<QMainWindow*> windows = VisibleMainWindows();
    for (QMainWindow* window : windows) {
        QProgressBar* bar = WorkProgressBar(window);
        ShowWorkText(window->statusBar(), text);
        if (text) {
            bar->setRange(0, 0);
            bar->show();
        } else {
            bar->hide();
        }
        window->statusBar()->repaint();
    }
    if (text && !windows.empty())
        LetWindowsRepaint();
}

void QtPrompt::OfferCancelInMainWindows(bool offered) {
    CancelOffered() = offered;
    for (QMainWindow* window : VisibleMainWindows())
        WorkCancelButton(window)->setVisible(offered);
}

void QtPrompt::StepProgressInMainWindows(long long done, long long total) {
    const std::vector<QMainWindow*> windows = VisibleMainWindows();
    for (QMainWindow* window : windows) {
        QProgressBar* bar = WorkProgressBar(window);
        if (total > 0) {
            // The bar counts in thousandths: its range is an int.
            bar->setRange(0, 1000);
            bar->setValue(static_cast<int>(done * 1000 / total));
        } else {
            bar->setRange(0, 0);
        }
        bar->show();
    }
    if (!windows.empty())
        LetWindowsRepaint();
}

QtPrompt::QtPrompt() {
    SetPrompt(this);
    SetProgressShower(ShowProgressInMainWindows);
    SetProgressStepper(StepProgressInMainWindows);
    SetCancelOffer(OfferCancelInMainWindows);
}

QtPrompt::~QtPrompt() {
    if (&GetPrompt() == this)
        SetPrompt(nullptr);
    SetProgressShower(nullptr);
    SetProgressStepper(nullptr);
    SetCancelOffer(nullptr);
}

QtPrompt& QtPrompt::Install() {
    static QtPrompt instance;
    SetPrompt(&instance);
    return instance;
}

void QtPrompt::SetCreateDbRunner(CreateDbRunner runner) {
    Runner() = std::move(runner);
}

QWidget* QtPrompt::OwnerWidget(WindowHandle owner) {
    if (owner)
        return static_cast<QWidget*>(owner);
    return QApplication::activeWindow();
}

int QtPrompt::MessageBox(WindowHandle owner, const char* text, const char* caption, unsigned flags) {
    QMessageBox box(IconOf(flags), QString::fromUtf8(caption ? caption : ""),
                    QString::fromUtf8(text ? text : ""), QMessageBox::NoButton, OwnerWidget(owner));
    // The texts hold file names and error texts: markup in them is shown as it is, never rendered.
    box.setTextFormat(Qt::PlainText);
    const std::vector<ButtonChoice> buttons = ButtonsOf(flags);
    std::vector<std::pair<QAbstractButton*, int>> results;
    for (const ButtonChoice& choice : buttons)
        results.emplace_back(box.addButton(choice.button), choice.result);
    const size_t defaultIndex = (flags & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0;
    box.setDefaultButton(static_cast<QPushButton*>(results[defaultIndex].first));
    const int escape = EscapeResult(flags);
    for (const auto& [button, result] : results)
        if (result == escape)
            box.setEscapeButton(button);
    // The box grows to its text by itself, but not to its caption, which the title bar then cuts.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(MinimumWidthForCaption(box.windowTitle()), 0, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    {
        const ArrowWhileAsking arrow;
        box.exec();
    }
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button)
            return result;
    return escape ? escape : results.front().second;
}

int QtPrompt::MinimumWidthForCaption(const QString& caption) {
    // Title bars draw the caption in the title font, usually bold and larger than the box's text,
    // beside the window's icon and its buttons.
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    if (font.pointSizeF() < QApplication::font().pointSizeF() * 1.2)
        font.setPointSizeF(QApplication::font().pointSizeF() * 1.2);
    const int kTitleBarButtonsAndIcon = 160;
    return QFontMetrics(font).horizontalAdvance(caption) + kTitleBarButtonsAndIcon;
}

bool QtPrompt::RunCreateDbDialog(CreateDbRequest& request) {
    return Runner() ? Runner()(request) : false;
}

QString QtPrompt::NameFilter(const CString& description, const CString& patterns) {
    QString text = QString::fromUtf8(description.c_str()).trimmed();
    // Drop a pattern list the description already shows: Qt reads the patterns from the parentheses.
    text.remove(QRegularExpression(QStringLiteral("\\s*\\([^()]*\\)$")));
    QStringList list = QString::fromUtf8(patterns.c_str()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : list) {
        pattern = pattern.trimmed();
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
    }
    return text + QStringLiteral(" (") + list.join(QLatin1Char(' ')) + QLatin1Char(')');
}

CString QtPrompt::WithDefaultExtension(const CString& path, const CString& defaultExt) {
    if (path.IsEmpty() || defaultExt.IsEmpty())
        return path;
    const QFileInfo info(QString::fromUtf8(path.c_str()));
    if (!info.suffix().isEmpty())
        return path;
    return path + "." + defaultExt;
}

bool QtPrompt::RunFileDialog(FileDialogRequest& request, bool save) {
    QFileDialog dialog(OwnerWidget(request.owner), QString::fromUtf8(request.title.c_str()));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                               : QFileDialog::AnyFile);
    if (save && !(request.flags & OFN_OVERWRITEPROMPT))
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (!request.defaultExt.IsEmpty())
        dialog.setDefaultSuffix(QString::fromUtf8(request.defaultExt.c_str()));
    QStringList filters;
    for (const auto& [description, patterns] : request.filters)
        filters << NameFilter(description, patterns);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.fileName.IsEmpty()) {
        const QFileInfo proposed(QString::fromUtf8(request.fileName.c_str()));
        if (proposed.isAbsolute() || request.fileName.Find('/') >= 0)
            dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    const ArrowWhileAsking arrow;
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    request.fileName = WithDefaultExtension(
        CString(dialog.selectedFiles().constFirst().toUtf8().toStdString()), request.defaultExt);
    return true;
}

bool QtPrompt::GetOpenFileName(FileDialogRequest& request) {
    return RunFileDialog(request, false);
}

bool QtPrompt::GetSaveFileName(FileDialogRequest& request) {
    return RunFileDialog(request, true);
}

void QtPrompt::BeginWaitCursor() {
    if (qApp)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtPrompt::EndWaitCursor() {
    if (qApp && QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
