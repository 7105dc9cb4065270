// Events of the design view: document complete, clicks, double clicks and keys.
#include "app/main_form.h"
#include "document/page_document.h"
#include "document/page_view.h"

#include "text/markup_text.h"
#include "forms/field_markup.h"

#include "help/model/help_project.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPointer>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QUrl>

namespace {
// The link that holds the selection: the selection's element, its parent or its grandparent.
DomElement linkAtSelection(PageDocument& page) {
    TextRange r = page.dom().selection().createRange();
    if (r.isNull()) return {};
    DomElement el = r.parentElement();
    for (int i = 0; i < 3 && !el.isNull(); ++i, el = el.parentElement())
        if (el.tagName() == QLatin1String("A") && !el.getAttribute(QStringLiteral("href")).isNull())
            return el;
    return {};
}
// Ctrl+S and Ctrl+X in the design view are the program's, not the page's: Ctrl+S saves once
// (never also through the menu's shortcut), Ctrl+X cuts the way Edit > Cut does. Both run from
// the event loop once the key has been taken, never while the page is still handling it.
// Watched from the application, ahead of the view's own watch on its widgets (which come and go
// with the page): the view never counts such a key as one on its way to the page, whose notice
// of it would then never come.
class DesignViewKeys : public QObject {
  public:
    DesignViewKeys(MainForm& form) : QObject(&form), m_form(form), m_view(&form.page().design()) {
        qApp->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(e);
        const bool save = key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_S);
        const bool cut = key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_X);
        if (!save && !cut) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!m_view || !w || (w != m_view && !m_view->isAncestorOf(w))) return false;
        key->accept();
        if (e->type() == QEvent::KeyPress && !key->isAutoRepeat()) {
            QPointer<MainForm> form(&m_form);
            QTimer::singleShot(0, &m_form, [form, save] {
                if (form) afterTypedKeys(form, save, QDeadlineTimer(form->page().pageView().answerMs()));
            });
        }
        return true;
    }
    // The keys typed before it are in the page first (a long page takes typed keys in turn),
    // however long they take there.
    static void afterTypedKeys(QPointer<MainForm> form, bool save, QDeadlineTimer until) {
        if (!form) return;
        if (form->page().pageView().keysInFlight() && !form->page().pageView().notAnswering() &&
            !until.hasExpired()) {
            QTimer::singleShot(5, form, [form, save, until] { afterTypedKeys(form, save, until); });
            return;
        }
        if (save)
            form->FileSave_Click();
        else
            form->commands().run(CommandId::EditCut);
    }

  private:
    MainForm& m_form;
    QPointer<QWidget> m_view;
};
} // namespace

void MainForm::connectDesignViewEvents() {
    new DesignViewKeys(*this);
    connect(DHTMLEdit1, &DHTMLEdit::DisplayChanged, this, [this] {
        // During a side-pane drag only the drop itself marks a drop as pending: a display
        // change of a drag that ends elsewhere must not paste anything afterwards.
        if (drop().DragState < 0) DHTMLEdit1_DisplayChanged();
    });
    connect(DHTMLEdit1, &DHTMLEdit::ShowContextMenu, this, [this] { DHTMLEdit1_ShowContextMenu(); });
    connect(DHTMLEdit1, &DHTMLEdit::ContextMenuAction, this,
            [this](int i) { DHTMLEdit1_ContextMenuAction(i); });
    connect(DHTMLEdit1, &DHTMLEdit::onclick, this, [this](const DHTMLEvent& e) { DHTMLEdit1_onclick(e); });
    connect(DHTMLEdit1, &DHTMLEdit::ondblclick, this,
            [this](const DHTMLEvent& e) { DHTMLEdit1_ondblclick(e); });
    connect(DHTMLEdit1, &DHTMLEdit::onkeydown, this,
            [this](const DHTMLEvent& e) { DHTMLEdit1_onkeydown(e); });
    connect(DHTMLEdit1, &DHTMLEdit::onkeyup, this, [this](const DHTMLEvent& e) { DHTMLEdit1_onkeyup(e); });
    // A paste or drop that put nothing in says why where the user looks for news of the page.
    connect(DHTMLEdit1, &DHTMLEdit::PasteRefused, this,
            [this](const QString& message) { statusBar()->showMessage(message, 15000); });
    // A page stuck in work of its own takes no keys: the user hears of it, and that a save
    // still writes what was kept of it.
    connect(DHTMLEdit1, &DHTMLEdit::NotAnsweringNow, this, [this] {
        statusBar()->showMessage(
            "The design view is not answering. Save (Ctrl+S) writes the page as it was last kept.", 60000);
    });
    connect(&contextMenu.Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
}

void MainForm::DHTMLEdit1_DocumentComplete() {
    if (is_closing || currentView() == View::Preview) return;
    if (page().roundTrip().restoringSelection()) {
        page().roundTrip().RestoreSelection();
        page().roundTrip().setRestoringSelection(false);
    }
    if (!style_names_loaded) {
        // Once the page is drawn: asked now, the answers would wait for the drawing of a long page.
        page().pageView().whenDrawn([this] {
            if (style_names_loaded || is_closing) return;
            LoadStyleNames();
            FontSizeCombo->setCurrentIndex(-1);
        });
    }

    if (project().cssfile == QLatin1String("none")) {
        bool linked = false;
        const QString href = markup::LinkedStyleSheetHref(page().pageView().text(), &linked);
        if (linked) {
            project().cssfile = markup::DecodeReferences(href);
            if (!project().cssfile.isEmpty())
                project().cssfile = MakeFullPathRel(project().cssfile, page().loadTarget());
        } else {
            project().cssfile = MakeFullPath("javahelp.css");
        }
    }

    // A page that came back blank gets its last good text again.
    page().restoreBlankPage();
}

void MainForm::DHTMLEdit1_onclick(const DHTMLEvent& e) {
    // Alt+click follows a link; so does Ctrl+click, for desktops that take Alt+click for
    // moving windows. The event's own modifiers count: a flag left from a key-up the page
    // never saw must not turn a plain click into a jump.
    if (!e.altKey && !e.ctrlKey) return;
    if (page().dom().selection().type() == QLatin1String("Control")) return;
    const DomElement link = linkAtSelection(page());
    if (link.isNull()) return;
    QString href = link.getAttribute(QStringLiteral("href"));
    const QString lower = href.toLower();
    QString message;
    if (lower.contains("http://") || lower.contains("https://") || lower.contains("ftp://"))
        message = "This is an external URL (" + href +
                  ") and cannot be loaded into the editor. You can test this link in the Preview tab.";
    else if (lower.contains("mailto:"))
        message = "This is a MailTo URL (" + href +
                  ") and cannot be loaded into the editor. You can test this link in the Preview tab.";
    else if (lower.contains("javascript:"))
        message = "This is a Javascript function (" + href +
                  ") and cannot be loaded into the editor. You can test this link in the Preview tab.";
    else if (href.startsWith('#'))
        message = "This is a link to the bookmark \"" + href +
                  "\" in the current document. You can test this link in the Preview tab.";
    if (!message.isEmpty()) {
        MsgBox(message, Msg::OKOnly, APP_NAME);
        return;
    }
    const int hash = int(href.indexOf('#'));
    if (hash >= 0) href = href.left(hash);
    QString path = MakeFullPathRel(href, page().filePath());
    if (path.isEmpty() || path.compare(page().filePath(), Qt::CaseInsensitive) == 0) return;
    if (!QFileInfo(path).isFile()) {
        // Links write blanks and other characters %-encoded.
        const QString decoded = MakeFullPathRel(QUrl::fromPercentEncoding(href.toUtf8()), page().filePath());
        if (QFileInfo(decoded).isFile()) path = decoded;
    }
    if (path.compare(page().filePath(), Qt::CaseInsensitive) == 0) return;
    if (QFileInfo(path).isFile()) {
        LoadFile(path);
    } else {
        MsgBox("The file " + path + " does not exist.", Msg::OKOnly, APP_NAME);
    }
}

void MainForm::DHTMLEdit1_ondblclick(const DHTMLEvent&) {
    DomSelection sel = page().dom().selection();
    if (sel.type() == QLatin1String("Control")) {
        page().roundTrip().selection().seltext = sel.createControlRange().commonParentElement().outerHTML();
        const QString upper = page().roundTrip().selection().seltext.toUpper();
        if (page().roundTrip().selection().seltext.toLower().contains("jhsecondaryviewer") && project().help_mode == 1)
            ShowFormJavaPopup();
        if (sel.createControlRange().commonParentElement().tagName() == QLatin1String("IMG")) {
            ShowFormImage(0);
        }
        if (forms::isFieldMarkup(page().roundTrip().selection().seltext)) ShowFormField(formBuilder.field_type);
        return;
    }
    if (!linkAtSelection(page()).isNull()) ShowFormHyperLink();
}

void MainForm::DHTMLEdit1_onkeydown(const DHTMLEvent& e) {
    if (e.keyCode == 16) shift_down = true;
    // Ctrl+S normally never reaches the page (see DesignViewKeys); should it, it saves.
    if (e.keyCode == 83 && e.ctrlKey && !e.altKey && !e.shiftKey) FileSave_Click();
}

void MainForm::DHTMLEdit1_onkeyup(const DHTMLEvent&) {
    shift_down = false;
}
