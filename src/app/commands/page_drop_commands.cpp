// Drops of side-pane items on the page: the drag sources' hand-over and its completion.
#include "app/commands/page_drop_commands.h"

#include "app/main_form.h"
#include "document/page_document.h"
#include "document/side_drag.h"
#include "help/navigation/keyword_panes.h"
#include "help/project/page_properties_panel.h"
#include "platform/clipboard_html.h"
#include "platform/dhtml_edit.h"
#include "platform/file_name.h"
#include "platform/user_prompts.h"
#include "settings/file_list.h"
#include "text/path_functions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QImageReader>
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
            m_form.page().placeCaretAt(pos);
            m_form.DHTMLEdit1_DisplayChanged();
        }
        return true;
    }

  private:
    MainForm& m_form;
};

// The size of a picture file as its header gives it; invalid when the file is no picture Qt reads.
QSize pictureSize(const QString& path) {
    QFile file;
    if (!filename::Open(file, path, QIODevice::ReadOnly)) return {};
    QImageReader reader(&file);
    return reader.canRead() ? reader.size() : QSize();
}

// Dragged addresses as the links the engine's own drop makes of them, one a line.
QString addressLinks(const QList<QUrl>& urls) {
    QStringList links;
    for (const QUrl& url : urls) {
        const QString address = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
        links << "<a href=\"" + address + "\">" + url.toDisplayString().toHtmlEscaped() + "</a>";
    }
    return links.join(QStringLiteral("<br>"));
}

// Whether a drag started in the design view itself (the engine starts it from the view or a
// widget inside it).
bool fromThePage(const QObject* source, const QWidget* design) {
    for (const QObject* o = source; o; o = o->parent())
        if (o == design) return true;
    return false;
}

// Files dropped on the window from another program (a file manager). Pictures dropped on the page
// in the design view go in at the drop point, as a file dragged from the file pane does: their
// address relative to the page, their size read from the picture. Otherwise the first file opens
// as a page, as File > Open would open it; a folder, and the files after the first, are named.
// Names are kept by their bytes.
class OutsideFileDrop : public QObject {
  public:
    OutsideFileDrop(MainForm& form) : QObject(&form), m_form(form) { setObjectName("OutsideFileDrop"); }

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        const QEvent::Type t = e->type();
        if (t != QEvent::DragEnter && t != QEvent::DragMove && t != QEvent::Drop) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        auto* drop = static_cast<QDropEvent*>(e);
        // Side-pane drags keep their handling.
        if (!w || w->window() != &m_form || m_form.drop().DragState >= 0) return false;
        QWidget* design = &m_form.page().design();
        const bool onPage = m_form.currentView() == View::Normal && (w == design || design->isAncestorOf(w));
        if (fromThePage(drop->source(), design)) return false; // a drag inside the page keeps its form
        QStringList files;
        if (!drop->source())
            for (const QUrl& url : drop->mimeData()->urls())
                if (const QString path = filename::FromUrl(url); !path.isEmpty())
                    files << filename::Absolute(path);
        if (files.isEmpty()) {
            // Markup from anywhere else (another program, the web window) would go in by the
            // engine's own drop, handlers and frames included: it goes in as a paste of it does.
            // So do addresses dragged alone, which the engine makes links of whatever they run.
            const QMimeData* data = drop->mimeData();
            if (!onPage || (!data->hasHtml() && !data->hasUrls())) return false;
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            if (t == QEvent::Drop) {
                const QPointF at =
                    w == design ? drop->position() : QPointF(w->mapTo(design, drop->position().toPoint()));
                const QString html = data->hasHtml() ? clipboardHtml(*data) : addressLinks(data->urls());
                // Put in once the drop is over: the source program is not held while the page takes it.
                QTimer::singleShot(0, &m_form,
                                   [this, html, at] { m_form.page().dropOutsideMarkupAt(html, at); });
            }
            return true;
        }
        QList<QSize> sizes;
        for (const QString& file : files)
            if (const QSize size = pictureSize(file); size.isValid()) sizes << size;
        const bool pictures = sizes.size() == files.size();
        // Pictures go only where there is a page to put them in.
        if (pictures && !onPage) return false;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (t != QEvent::Drop) return true;
        if (pictures) {
            const QPointF at =
                w == design ? drop->position() : QPointF(w->mapTo(design, drop->position().toPoint()));
            insertPictures(files, sizes, at);
        } else {
            // Opened once the drop is over: the source program is not held by a save question.
            QTimer::singleShot(0, &m_form, [this, files] { open(files); });
        }
        return true;
    }

  private:
    void insertPictures(const QStringList& files, const QList<QSize>& sizes, const QPointF& at) {
        QString markup;
        for (qsizetype i = 0; i < files.size(); ++i) {
            const QString target =
                m_form.page().isUnnamed() ? files[i] : ::MakeRelPathRel(files[i], m_form.page().filePath());
            markup += filelist::dropPicture(target, sizes[i].width(), sizes[i].height());
        }
        // Put in once the drop is over: the source program is not held while the page takes it.
        QTimer::singleShot(0, &m_form, [this, markup, at] { m_form.page().dropAt(markup, at); });
    }

    void open(QStringList files) {
        const QString first = files.takeFirst();
        if (filename::TypeOf(first) == filename::Type::Folder)
            MsgBox(filename::Shown(first) + " is a folder.", Msg::OKOnly, m_form.messageTitle());
        else
            m_form.openPage(first);
        if (!files.isEmpty()) {
            for (QString& file : files)
                file = filename::Shown(file);
            MsgBox("Only one page opens in a window. Not opened: " + files.join(", ") + ".", Msg::OKOnly,
                   m_form.messageTitle());
        }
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
        if (!drop().DropHTML.isEmpty()) page().dropAtSelection(drop().DropHTML);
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
