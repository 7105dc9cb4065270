#include "publish/links_panel.h"

#include "document/help_context.h"
#include "document/page_document.h"
#include "document/pane_host.h"
#include "help/model/node_tag.h"
#include "platform/user_prompts.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QTreeWidget>

namespace {
const QString kCompleted = QStringLiteral("Completed. Broken links are listed below.");
const QString kCompletedMessage =
    QStringLiteral("Link verification completed. Any broken links are displayed in the list on the left. "
                   "Double click an item in the list to edit the file containing the problem link.");

} // namespace

LinksPanel::LinksPanel(QWidget* panel, QTreeWidget* list, QAction* menuItem, PageHost& pageHost,
                       StatusHost& status, ProjectHost& projectHost, QObject* parent)
    : QObject(parent), m_panel(panel), m_list(list), m_menuItem(menuItem), m_pageHost(pageHost),
      m_status(status), m_projectHost(projectHost) {
    setObjectName(QStringLiteral("LinksPanel"));
    // The panel lies over the side pane's tabs: it must hide them.
    panel->setAutoFillBackground(true);
    LabelLinks = new QLabel(QStringLiteral("Broken Links:"), panel);
    LabelLinks->setObjectName(QStringLiteral("LabelLinks"));
    LabelLinks->setWordWrap(true);
    LinkHelp = new QPushButton(QStringLiteral("Help"), panel);
    LinkHelp->setObjectName(QStringLiteral("LinkHelp"));
    CommandCloseLinks = new QPushButton(QStringLiteral("Close"), panel);
    CommandCloseLinks->setObjectName(QStringLiteral("CommandCloseLinks"));
    connect(LinkHelp, &QPushButton::clicked, this, [] { HTMLHelpContext(8008); });
    connect(CommandCloseLinks, &QPushButton::clicked, this, [this] { CommandCloseLinks_Click(); });
    // Activation: a double click, Enter, or a single click where the desktop opens items so.
    connect(list, &QTreeWidget::itemActivated, this, [this] { ListLinks_DblClick(); });
    panel->installEventFilter(this);
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
    place();
}

LinksPanel::~LinksPanel() {
    if (!m_thread) return;
    m_cancel->store(true);
    m_thread->wait();
    delete m_thread;
}

bool LinksPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) place();
    return QObject::eventFilter(watched, event);
}

// The label above the list (which the window's layout places), the buttons below it. The
// message column takes the list's whole visible width: the panel is narrow, and a message cut
// at its design width says too little; the rest of it is in the row's tooltip.
void LinksPanel::place() {
    m_list->setColumnWidth(1, m_list->viewport()->width());
    const int w = m_panel->width();
    const int top = m_list->y();
    LabelLinks->setGeometry(4, 0, qMax(0, w - 8), qMax(top, 16));
    const int y = m_list->geometry().bottom() + 6;
    const int bw = qMax(LinkHelp->sizeHint().width(), CommandCloseLinks->sizeHint().width());
    const int bh = LinkHelp->sizeHint().height();
    LinkHelp->setGeometry(4, y, bw, bh);
    CommandCloseLinks->setGeometry(8 + bw, y, bw, bh);
}

void LinksPanel::checklinks_Click() {
    if (m_thread) return;
    m_panel->show();
    m_panel->raise();
    m_list->clear();
    LabelLinks->setText(QStringLiteral("Broken Links:"));
    if (m_menuItem) m_menuItem->setEnabled(false);

    QStringList pages;
    for (const TopicPage& page : m_projectHost.topicPages())
        pages << page.location;
    const QVector<ContentsNode> nodes = m_projectHost.contentsNodes();
    const QString folder = m_projectHost.projectFolder();
    auto rows = std::make_shared<QVector<BrokenLinkRow>>();
    m_cancel = std::make_shared<std::atomic_bool>(false);
    auto cancel = m_cancel;
    QPointer<LinksPanel> self(this);
    m_thread = QThread::create([pages, nodes, rows, cancel, self, folder] {
        *rows = linkcheck::CheckLinks(
            pages, nodes,
            [self](const QString& name) {
                QMetaObject::invokeMethod(
                    self,
                    [self, name] {
                        if (!self) return;
                        self->LabelLinks->setText(QStringLiteral("Checking ") + name);
                        emit self->progress(name);
                    },
                    Qt::QueuedConnection);
            },
            cancel.get(), folder);
    });
    connect(m_thread, &QThread::finished, this, [this, rows] {
        m_thread->deleteLater();
        m_thread = nullptr;
        done(*rows);
    });
    m_thread->start();
}

void LinksPanel::done(const QVector<BrokenLinkRow>& rows) {
    QList<QTreeWidgetItem*> items;
    items.reserve(rows.size());
    for (const BrokenLinkRow& r : rows) {
        auto* item = new QTreeWidgetItem(QStringList{r.text, r.message, r.file, r.target});
        item->setToolTip(1, r.message);
        item->setToolTip(2, r.file);
        items << item;
    }
    m_list->addTopLevelItems(items);
    place();
    LabelLinks->setText(kCompleted);
    LabelLinks->repaint();
    if (m_menuItem) m_menuItem->setEnabled(true);
    MsgBox(kCompletedMessage, Msg::OKOnly, m_status.messageTitle());
    emit finished();
}

void LinksPanel::CommandCloseLinks_Click() {
    m_panel->hide();
}

void LinksPanel::ListLinks_DblClick() {
    const QTreeWidgetItem* row = m_list->currentItem();
    if (!row) return;
    const QString target = row->text(3);
    if (target.contains(QLatin1String("TOC:"))) {
        m_pageHost.showView(View::Normal);
        emit contentsNodeChosen(target.mid(4).toInt());
        return;
    }
    if (m_pageHost.currentView() == View::Publish) m_pageHost.showView(View::Normal);
    const QString path = target.section(u'#', 0, 0);
    m_pageHost.openPage(path.startsWith(u'/') ? path : m_projectHost.projectFolder() + u'/' + path);
}
