// Drops of side-pane items on the page: the drag sources' hand-over and its completion.
#include "app/main_form.h"
#include "document/page_document.h"
#include "document/side_drag.h"
#include "help/navigation/keyword_panes.h"
#include "help/project/page_properties_panel.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"
#include "platform/user_prompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QTabBar>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {
const QString kPaletteDrop = QStringLiteral("exform");

// The form-field type a palette caption selects; other captions keep the current one.
int fieldTypeFor(const QString& caption, int current) {
    static const QHash<QString, int> types = {
        {"Text Box", 0},     {"Text Area", 1},    {"Listbox", 2},      {"Drop-Down List", 3},
        {"Checkbox", 4},     {"Radio Button", 5}, {"Image", 6},        {"Hidden Field", 7},
        {"Password Box", 8}, {"Button", 11},      {"Check Group", 12}, {"Radio Group", 13},
    };
    return types.value(caption, current);
}

class SideDropTarget : public QObject {
  public:
    SideDropTarget(MainForm& form, QObject* parent) : QObject(parent), m_form(form) {
        setObjectName("SideDropTarget");
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
        // Drags from elsewhere, and drags inside the page, are the view's own business.
        if (m_form.drop().DragState < 0) return false;
        auto* drop = static_cast<QDropEvent*>(e);
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (t == QEvent::Drop) {
            QPointF pos = drop->position();
            QWidget* design = &m_form.page().design();
            if (auto* w = qobject_cast<QWidget*>(watched); w && w != design)
                pos = w->mapTo(design, pos.toPoint());
            m_form.PlaceCaretAt(pos);
            m_form.DHTMLEdit1_DisplayChanged();
        }
        return true;
    }

  private:
    MainForm& m_form;
};

// Files dropped on the window from another program (a file manager): the first opens as a page,
// as File > Open would open it; a folder, and the files after the first, are named.
class OutsideFileDrop : public QObject {
  public:
    OutsideFileDrop(MainForm& form) : QObject(&form), m_form(form) { setObjectName("OutsideFileDrop"); }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        auto* drop = static_cast<QDropEvent*>(e);
        // Drags inside the program (side panes, the page's own) keep their handling.
        if (!w || w->window() != &m_form || drop->source() || m_form.drop().DragState >= 0) return false;
        QStringList files;
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile()) files << QFileInfo(url.toLocalFile()).absoluteFilePath();
        if (files.isEmpty()) return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Opened once the drop is over: the source program is not held by a save question.
        if (t == QEvent::Drop) QTimer::singleShot(0, &m_form, [this, files] { open(files); });
        return true;
    }

  private:
    void open(QStringList files) {
        const QString first = files.takeFirst();
        if (QFileInfo(first).isDir())
            MsgBox(first + " is a folder.", Msg::OKOnly, m_form.messageTitle());
        else
            m_form.openPage(first);
        if (!files.isEmpty())
            MsgBox("Only one page opens in a window. Not opened: " + files.join(", ") + ".", Msg::OKOnly,
                   m_form.messageTitle());
    }

    MainForm& m_form;
};
} // namespace

void installOutsideFileDrops(MainForm& form) {
    if (form.findChild<QObject*>("OutsideFileDrop", Qt::FindDirectChildrenOnly)) return;
    form.setAcceptDrops(true);
    qApp->installEventFilter(new OutsideFileDrop(form));
}

// ---- Drag sources and drop target ----

SideDragSource::SideDragSource(MainForm& form, QAbstractItemView* view, std::function<QString()> start,
                               std::function<void()> complete)
    : QObject(view), m_form(form), m_view(view), m_start(std::move(start)), m_complete(std::move(complete)) {
    view->viewport()->installEventFilter(this);
}

bool SideDragSource::eventFilter(QObject*, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        m_pressed = me->button() == Qt::LeftButton && m_view->indexAt(me->position().toPoint()).isValid();
        m_pressPos = me->position().toPoint();
        return false;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (!m_pressed || !(me->buttons() & Qt::LeftButton)) return false;
        if ((me->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return false;
        m_pressed = false;
        drag();
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressed = false;
        return false;
    default:
        return false;
    }
}

void SideDragSource::offer(const QString& mimeType, Qt::DropActions actions) {
    m_mimeType = mimeType;
    m_actions = actions;
}

void SideDragSource::drag() {
    installSideDropTarget(m_form);
    const QString text = m_start();
    if (!text.isEmpty()) {
        auto* mime = new QMimeData;
        mime->setText(text);
        if (!m_mimeType.isEmpty()) mime->setData(m_mimeType, text.toUtf8());
        auto* drag = new QDrag(m_view); // the drag manager deletes it
        drag->setMimeData(mime);
        drag->exec(m_actions);
    }
    m_complete();
    // The display change that follows the drop completes it.
    if (m_form.drop().DropPending) m_form.DHTMLEdit1_DisplayChanged();
}

void installSideDropTarget(MainForm& form) {
    QWidget* view = &form.page().design();
    auto* target = view->findChild<QObject*>("SideDropTarget", Qt::FindDirectChildrenOnly);
    if (!target) target = new SideDropTarget(form, view);
    view->setAcceptDrops(true);
    view->installEventFilter(target);
    // The engine draws into child widgets it makes when it needs them.
    for (QWidget* w : view->findChildren<QWidget*>())
        w->installEventFilter(target);
}

// ---- Palette ----

void MainForm::ListForm_OLEStartDrag(const QString& caption) {
    drop().DropHTML = kPaletteDrop;
    drop().DragItemText = caption;
    drop().DragState = 1;
    formBuilder.PaletteClickCount = 0;
}

void MainForm::ListForm_OLECompleteDrag() {
    drop().DragState = -1;
}

// ---- Completion ----

void MainForm::DHTMLEdit1_DisplayChanged() {
    if (is_closing || currentView() != View::Normal) return;
    if (drop().DragState >= 0) {
        drop().DropPending = true;
        return;
    }
    if (!drop().DropPending) return;
    // Nothing stays pending: a later display change must never act on a stale drop.
    drop().DropPending = false;
    if (drop().DropHTML == KeywordPanes::kIndexDrop) {
        // An index entry dropped on the page joins the topic's keys; the page stays as it is.
        drop().DropHTML.clear();
        pageProperties->CommandAddFromIndex_Click();
        return;
    }
    if (drop().DropHTML != kPaletteDrop) {
        if (!drop().DropHTML.isEmpty()) PasteAtSelection(drop().DropHTML);
        drop().DropHTML.clear();
        return;
    }
    drop().DropHTML.clear();
    if (drop().DragItemText == "Validation") {
        formval_Click();
    } else if (drop().DragItemText == "Form") {
        ShowFormInsForm();
    } else if (drop().DragItemText == "Knowledgebase") {
        ShowFormSiftwren();
    } else {
        formBuilder.field_type = fieldTypeFor(drop().DragItemText, formBuilder.field_type);
        ShowFormField(formBuilder.field_type);
    }
}

void MainForm::PlaceCaretAt(const QPointF& viewPos) {
    const qreal zoom = DHTMLEdit1->zoomFactor() > 0 ? DHTMLEdit1->zoomFactor() : 1.0;
    // Sent, not waited for: the drop is still being answered; a paste sent later lands here.
    DHTMLEdit1->bridge()->post(QStringLiteral("caretAtPoint"), {viewPos.x() / zoom, viewPos.y() / zoom});
    DHTMLEdit1->SetFocus();
}

void MainForm::PasteAtSelection(const QString& html) {
    page().waitWhileBusy();
    bool ok = false;
    DHTMLEdit1->bridge()->call(QStringLiteral("pasteAtSelection"), {html}, &ok);
}
