// Puts the links panel and its Tools menu item into the main window.
#include "app/file_pane.h"
#include "app/main_form.h"
#include "app/user_guide.h"
#include "document/page_document.h"
#include "help/project/help_project.h"
#include "publish/links_panel.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidget>

namespace {
constexpr int kTabNormal = int(View::Normal);
constexpr int kTabPublish = int(View::Publish);
} // namespace

LinksPanel* InstallLinksPanel(MainForm& m) {
    QAction* item = m.commands().action(CommandId::ToolsCheckLinks);
    LinksPanel::Hooks hooks;
    hooks.pages = [&m] {
        QStringList paths;
        for (const TopicRow& row : m.project().topics)
            paths << row.fullPath.section(u'#', 0, 0);
        return paths;
    };
    hooks.nodes = [&m] { return m.project().contents.nodes(); };
    hooks.help = [&m] { LinkHelp_Click(m); };
    hooks.title = [&m] { return m.APP_NAME; };
    hooks.open = [&m](const QString& target) {
        if (target.contains(QLatin1String("TOC:"))) {
            m.TabStrip2->setCurrentIndex(kTabNormal);
            if (ContentsTree::Node* node = m.project().contents.nodeAt(target.mid(4).toInt()))
                m.project().contents.setSelected(node);
            return;
        }
        if (m.TabStrip2->currentIndex() == kTabPublish) m.TabStrip2->setCurrentIndex(kTabNormal);
        const QString path = target.section(u'#', 0, 0);
        m.page().new_main_path = path.startsWith(u'/') ? path : m.project().proj_path + u'/' + path;
        m.LoadFile();
    };
    auto* panel = new LinksPanel(m.PictureLinks, m.ListLinks, item, std::move(hooks), &m);
    m.commands().bind(CommandId::ToolsCheckLinks, [panel] { panel->checklinks_Click(); });
    return panel;
}
