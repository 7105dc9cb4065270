/*
 * An event filter on the application object sees each dialog's Show event before the dialog does,
 * labels the inputs on the first showing and fits the window on every one.
 */
#include "platform/shown_dialogs.h"

#include "platform/accessible_labels.h"
#include "platform/window_fit.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QErrorMessage>
#include <QEvent>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>

namespace showndialogs {
namespace {

const char* const kLabelled = "tw_inputsLabelled";

// The casts match subclasses too, so a dialog derived from QMessageBox is also left out.
bool isToolkitDialog(const QWidget* w) {
    return qobject_cast<const QMessageBox*>(w) || qobject_cast<const QFileDialog*>(w) ||
           qobject_cast<const QColorDialog*>(w) || qobject_cast<const QFontDialog*>(w) ||
           qobject_cast<const QInputDialog*>(w) || qobject_cast<const QProgressDialog*>(w) ||
           qobject_cast<const QAbstractPrintDialog*>(w) || qobject_cast<const QErrorMessage*>(w);
}

class Readier : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Spontaneous shows come from the window system, such as a restore from minimized, and
        // must not refit the window. Returning false lets the event travel on.
        if (e->type() != QEvent::Show || e->spontaneous()) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || isToolkitDialog(dialog)) return false;
        // The mark stays on the dialog object: one shown twice is labelled once but fitted twice.
        if (!dialog->property(kLabelled).toBool()) {
            dialog->setProperty(kLabelled, true);
            accessiblelabels::LabelInputs(*dialog);
        }
        windowfit::FitToScreen(*dialog);
        return false;
    }
};

} // namespace

void ReadyEveryDialog() {
    static Readier* readier = nullptr;
    // Without an application object nothing is installed, and a later call can still do it.
    if (readier || !qApp) return;
    readier = new Readier(qApp);
    qApp->installEventFilter(readier);
}

} // namespace showndialogs
