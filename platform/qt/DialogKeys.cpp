#include "platform/qt/DialogKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QRadioButton>

namespace {

class DialogReturnKey : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) ||
            !PassesReturnOn(static_cast<QWidget*>(watched)))
            return false;
        // Unaccepted, the key goes on to the parent and so to the dialog, as a control that does not
        // want it lets it; the control itself never sees it.
        event->ignore();
        return true;
    }

private:
    static bool PassesReturnOn(const QWidget* widget) {
        if (!qobject_cast<const QDialog*>(widget->window()))
            return false;
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            return !group->isCheckable() || !group->hasFocus();
        return qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget);
    }
};

} // namespace

void InstallDialogReturnKey() {
    const QString name = QStringLiteral("DialogReturnKey");
    QApplication* app = qApp;
    if (!app || app->findChild<QObject*>(name, Qt::FindDirectChildrenOnly))
        return;
    auto* filter = new DialogReturnKey(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}
