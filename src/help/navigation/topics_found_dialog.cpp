#include "help/navigation/topics_found_dialog.h"

#include "text/path_functions.h"
#include "help/navigation/keyword_lists.h"
#include "help/model/help_project.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

FormTopicsFound::FormTopicsFound(HelpProject& project, std::function<void(const QString&)> open,
                                 QWidget* parent)
    : QDialog(parent), m_project(project), m_open(std::move(open)) {
    setObjectName("FormTopicsFound");
    setWindowTitle("Topics Found");
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel("Click a topic, then click Display.", this);
    layout->addWidget(Label1);
    ListTopics = new QTreeWidget(this);
    ListTopics->setObjectName("ListTopics");
    ListTopics->setRootIsDecorated(false);
    ListTopics->setHeaderLabels({"Title", "Location"});
    ListTopics->setColumnWidth(0, 3000 / 15);
    ListTopics->setColumnWidth(1, 5000 / 15);
    ListTopics->setMinimumWidth(8200 / 15);
    layout->addWidget(ListTopics);
    auto* buttons = new QHBoxLayout;
    cmdNoPath = new QPushButton("&Hide Path", this);
    Command1 = new QPushButton("&Display", this);
    Command2 = new QPushButton("Cancel", this);
    cmdNoPath->setObjectName("cmdNoPath");
    Command1->setObjectName("Command1");
    Command2->setObjectName("Command2");
    Command1->setDefault(true);
    buttons->addWidget(cmdNoPath);
    buttons->addStretch();
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    layout->addLayout(buttons);
    connect(cmdNoPath, &QPushButton::clicked, this, [this] { cmdNoPath_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(ListTopics, &QTreeWidget::itemDoubleClicked, this, [this] { Command1_Click(); });
    RefreshListTopics();
}

EntryList& FormTopicsFound::entries() const {
    return m_project.showtopic_is_gloss ? m_project.glossary : m_project.index;
}

void FormTopicsFound::RefreshListTopics() {
    // The row the user chose stays chosen across the refill.
    const int chosen = ListTopics->currentIndex().row();
    ListTopics->clear();
    const EntryList& list = entries();
    const int row = list.selected();
    const TopicRefList refs = row >= 0 ? list[row].refs : TopicRefList();
    for (const keywords::FoundTopic& t : keywords::FoundTopics(refs, hide_path))
        new QTreeWidgetItem(ListTopics, {t.title, t.location});
    if (ListTopics->topLevelItemCount() > 0)
        ListTopics->setCurrentItem(
            ListTopics->topLevelItem(qBound(0, chosen, ListTopics->topLevelItemCount() - 1)));
}

void FormTopicsFound::cmdNoPath_Click() {
    hide_path = !hide_path;
    cmdNoPath->setText(hide_path ? "&Show Path" : "&Hide Path");
    RefreshListTopics();
}

void FormTopicsFound::Command1_Click() {
    if (ListTopics->topLevelItemCount() == 0 || !ListTopics->currentItem()) return;
    if (hide_path) cmdNoPath_Click(); // full locations again
    const QString location = ListTopics->currentItem()->text(1);
    // A see-also reference points to another entry, not to a page.
    const QString target = keywords::SeeAlsoTarget(location);
    if (!target.isEmpty()) {
        const int at = keywords::FirstWithKey(entries(), target);
        if (at >= 0) entries().setSelected(at);
        accept();
        return;
    }
    const QString page = location.section(u'#', 0, 0);
    // Only a page of this machine opens in the editor.
    if (page.isEmpty() || HasUrlScheme(page)) return;
    if (m_open) m_open(MakeFullPath(page, m_project.proj_path));
    accept();
}

void FormTopicsFound::Command2_Click() {
    reject();
}
