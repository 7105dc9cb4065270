// The contents pane in the window: its pop-up commands, renaming, opening entries, the node
// panel and its boxes, and the TOC Organizer view. Its drags are tried with the outline's.
#include "document/page_document.h"
#include "help/files/htmlhelp_project.h"
#include "help/files/javahelp_files.h"
#include "help/model/node_tag.h"
#include "help/navigation/contents_pane.h"
#include "help/project/new_page_dialog.h"
#include "platform/dhtml_edit.h"
#include "support/started_form.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTabBar>
#include <QTreeView>

namespace {

using Node = ContentsTree::Node;

class ContentsPaneTest : public StartedForm {
  protected:
    QString proj;
    ContentsPane* pane = nullptr;
    ContentsTree* tree = nullptr;

    // A window with a help project of the kind given open over the site folder (no files read).
    void startWithProject(int helpMode = 0) {
        start();
        HelpProject& p = form->project();
        proj = site.path() + (helpMode == 1 ? "/guide.hs" : "/guide.hhp");
        p.proj = proj;
        p.proj_path = site.path();
        p.help_mode = helpMode;
        form->ShowProjectPanes();
        pane = testutil::child<ContentsPane>(*form);
        tree = &p.contents;
    }
    QString write(const QString& name, const QString& body = "<p>Text</p>") {
        const QString path = site.path() + "/" + name;
        testutil::writeFile(
            path,
            ("<html><head><title>" + name + "</title></head><body>" + body + "</body></html>\n").toUtf8());
        return path;
    }
    Node* node(const QString& text, const NodeTag& tag = {}, int image = 3, Node* under = nullptr) {
        return under ? tree->add(under, ContentsTree::Relation::LastChild, {text, tag, image, image})
                     : tree->addAtEnd({text, tag, image, image});
    }
    QVariant js(const QString& script) { return testutil::designScript(*form, script); }
    // A box of the node panel, by its name.
    template <class T> T* tocBox(const char* name) { return testutil::tocPanelBox<T>(*form, name); }
    // The window's project saved, then read back into a fresh model as the next session does.
    std::unique_ptr<HelpProject> savedAndReopened() {
        QString message;
        EXPECT_TRUE(form->project().Save(&message)) << message.toStdString();
        auto back = std::make_unique<HelpProject>();
        back->Open(proj, [](HelpProject& r) {
            if (r.help_mode == 1)
                ReadJavaHelpProject(r, nullptr);
            else
                ReadHtmlHelpProject(r, nullptr);
        });
        return back;
    }
    // Each node's text behind one "-" per level above it, in display order.
    static QStringList shape(const ContentsTree& t) {
        QStringList out;
        for (const Node* n : t.nodeList()) {
            int depth = 0;
            for (const Node* up = n->parent(); up; up = up->parent())
                ++depth;
            out << QString(depth, '-') + n->value.text;
        }
        return out;
    }
    // The topic "Setup" (map ID "setup") of setup.htm in the project folder.
    TopicRow addSetupTopic() {
        TopicRow t;
        t.title = "Setup";
        t.fullPath = site.path() + "/setup.htm";
        t.mapId = "setup";
        form->project().topics.append(t);
        return t;
    }
};

TEST_F(ContentsPaneTest, PopUpCommandsRunById) {
    startWithProject();
    EXPECT_EQ(testutil::child<QTabBar>(*form, "TabStrip1")->count(), 5);
    form->commands().run(CommandId::TreeNewBook);
    ASSERT_EQ(tree->count(), 2);
    EXPECT_EQ(tree->nodeAt(1)->value, (ContentsNode{"New Folder", {}, 1, 1}));
    EXPECT_EQ(tree->nodeAt(2)->value, (ContentsNode{"New Topic", {}, 3, 3}));
    EXPECT_TRUE(form->project().toc_dirty);

    // Deleting a book asks first; No keeps it.
    tree->setSelected(tree->nodeAt(1));
    prompts.answer(Msg::No);
    form->commands().run(CommandId::TreeDelete);
    EXPECT_TRUE(prompts.sawMessage("Are you sure you want to delete this item and all its children?"));
    EXPECT_EQ(tree->count(), 2);
    prompts.answer(Msg::Yes);
    form->commands().run(CommandId::TreeDelete);
    EXPECT_TRUE(tree->isEmpty());

    // The organizer view: the tree over the editing area, the panel below; any tab leaves it.
    node("Intro", NodeTag{site.path() + "/intro.htm", "", ""});
    form->commands().run(CommandId::TreeOrganizer);
    EXPECT_EQ(form->currentView(), View::TocOrganizer);
    EXPECT_TRUE(pane->view()->isVisible());
    EXPECT_TRUE(testutil::child<QWidget>(*form, "PictureTOCEdit")->isVisible());
    EXPECT_FALSE(form->page().design().isVisible());
    EXPECT_GE(pane->view()->x(), form->page().design().x());
    emit testutil::child<QTabBar>(*form, "TabStrip2")
        ->tabBarClicked(testutil::child<QTabBar>(*form, "TabStrip2")->currentIndex());
    EXPECT_EQ(form->currentView(), View::Normal);
    EXPECT_FALSE(testutil::child<QWidget>(*form, "PictureTOCEdit")->isVisible());
    EXPECT_TRUE(form->page().design().isVisible());
}

TEST_F(ContentsPaneTest, RenamingDeletingAndOpeningEntries) {
    startWithProject();
    const QString intro = write("intro.htm");
    Node* n = node("Intro", NodeTag{intro + "#top", "", ""});
    Node* empty = node("New Thing");
    tree->setSelected(n);

    // An empty name is refused with a message; the old text stays.
    EXPECT_FALSE(pane->Tree1_AfterLabelEdit(""));
    EXPECT_TRUE(prompts.sawMessage("You must enter some text for this Contents item."));
    EXPECT_TRUE(form->project().toc_dirty);
    pane->view()->setFocus();
    QModelIndex index = pane->view()->currentIndex();
    pane->view()->model()->setData(index, "Introduction");
    EXPECT_EQ(n->value.text, "Introduction");

    // Double-click: the page without its bookmark, in the project folder.
    pane->Tree1_DblClick();
    ASSERT_TRUE(testutil::waitFor([&] { return form->page().filePath() == intro; }));

    // An entry without page or children offers a new page titled with the entry's text.
    QString offered;
    prompts.modal([&](QDialog& d) {
        if (auto* dialog = qobject_cast<FormNewTopic*>(&d)) offered = dialog->EditTitle->text();
        return int(QDialog::Rejected);
    });
    tree->setSelected(empty);
    pane->Tree1_DblClick();
    EXPECT_EQ(offered, "New Thing");

    // A remote entry only says where it points.
    Node* web = node("Web", NodeTag{"http://example.org/a.htm", "", ""});
    tree->setSelected(web);
    pane->Tree1_DblClick();
    EXPECT_TRUE(prompts.sawMessage("This item is linked to the remote URL: http://example.org/a.htm"));
    EXPECT_EQ(form->page().filePath(), intro);

    // Deleting the node the panel shows drops its pending edits.
    tree->setSelected(n);
    tocBox<QLineEdit>("EditFrame")->setText("pending");
    ASSERT_TRUE(pane->hasPendingEdits());
    pane->view()->setFocus();
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(pane->view(), &del);
    EXPECT_EQ(tree->count(), 2);
    EXPECT_FALSE(pane->hasPendingEdits());
    EXPECT_TRUE(!pane->shownNode() || tree->nodeList().contains(pane->shownNode()));
}

TEST_F(ContentsPaneTest, PanelShowsAndSavesTheShownNode) {
    startWithProject();
    Node* a = node("A", NodeTag{site.path() + "/sub/a.htm#top", "", "5,fr,main,1,tail"});
    Node* b = node("B");
    tree->setSelected(a);
    EXPECT_EQ(tocBox<QLineEdit>("EditTOCLocation")->text(), "sub/a.htm");
    EXPECT_EQ(tocBox<QComboBox>("ComboBookmark")->currentText(), "top");
    EXPECT_EQ(tocBox<QLineEdit>("EditIcon")->text(), "5");
    EXPECT_TRUE(tocBox<QCheckBox>("CheckMarkNew")->isChecked());
    EXPECT_FALSE(pane->hasPendingEdits()) << "filling the panel is no edit";

    // Edits go to the node shown, also when the selection moves on; the parameters of other
    // tools (the tail) stay.
    tocBox<QComboBox>("EditWindow")->lineEdit()->setText("other");
    pane->EditWindow_Change();
    tocBox<QComboBox>("ComboBookmark")->setEditText("intro");
    tree->setSelected(b);
    EXPECT_EQ(a->value.tag, (NodeTag{site.path() + "/sub/a.htm#intro", "", "5,fr,other,1,tail"}));
    EXPECT_EQ(b->value.tag, (NodeTag{}));
    EXPECT_EQ(pane->shownNode(), b);

    // Changing the view tab saves pending edits first.
    tocBox<QLineEdit>("EditFrame")->setText("f");
    form->showView(View::Source);
    EXPECT_EQ(b->value.tag, (NodeTag{"", "", ",f,,,"}));
    EXPECT_TRUE(form->project().toc_dirty);

    // Guards: the saved node edits held by the tree but never written to the contents file.
    const auto back = savedAndReopened();
    ASSERT_EQ(shape(back->contents), QStringList({"A", "B"}));
    EXPECT_EQ(back->contents.nodeAt(1)->value.tag.location, site.path() + "/sub/a.htm#intro");
    EXPECT_EQ(back->contents.nodeAt(1)->value.tag.properties.section(',', 0, 3), "5,fr,other,1");
    EXPECT_EQ(back->contents.nodeAt(2)->value.tag.properties.section(',', 0, 3), ",f,,");
}

TEST_F(ContentsPaneTest, JavaHelpPanelOffersPicturesAndFilesBookmarkAliases) {
    startWithProject(1);
    HelpProject& p = form->project();
    const TopicRow t = addSetupTopic();
    p.aliases.append({"logo", site.path() + "/img/logo.GIF"});
    p.aliases.append({"photo", site.path() + "/img/p.jpg"});
    p.aliases.append({"mark", site.path() + "/setup.htm#x"});
    p.ListPresents = {"main=<presentation>...</presentation>", "popup=<presentation>\r\n</presentation>"};
    Node* n = node("Setup", NodeTag{t.fullPath, "setup", "photo:;popup,tp,true,,"});
    form->commands().run(CommandId::TreeOrganizer);
    QStringList icons;
    for (int i = 0; i < tocBox<QComboBox>("ComboIcon")->count(); ++i)
        icons << tocBox<QComboBox>("ComboIcon")->itemText(i);
    EXPECT_EQ(icons, QStringList({"Default", "logo", "photo"}));
    tree->setSelected(n);
    EXPECT_EQ(tocBox<QComboBox>("ComboIcon")->currentText(), "photo");
    EXPECT_EQ(tocBox<QComboBox>("EditWindow")->currentText(), "popup");
    EXPECT_EQ(tocBox<QComboBox>("EditWindow")->count(), 2);
    EXPECT_EQ(tocBox<QComboBox>("EditWindow")->itemText(0), "main");

    // A bookmark target gets one alias row, reused by a second save.
    for (int save = 0; save < 2; ++save) {
        tocBox<QComboBox>("ComboBookmark")->setEditText("options");
        pane->ComboBookmark_Change();
        pane->SaveTocNodeProperties();
    }
    EXPECT_EQ(p.aliases.size(), 4);
    EXPECT_EQ(p.aliases[3], (AliasRow{"setup_options", t.fullPath + "#options"}));
    EXPECT_EQ(n->value.tag, (NodeTag{t.fullPath + "#options", "setup_options", "photo:;popup,tp,true,,"}));

    // A window chosen while the project targets JavaHelp 1 asks; No leaves the panel unedited.
    p.is_jh2 = false;
    ASSERT_FALSE(pane->hasPendingEdits());
    prompts.answer(Msg::No);
    tocBox<QComboBox>("EditWindow")->setCurrentIndex(0);
    pane->EditWindow_Click();
    EXPECT_FALSE(pane->hasPendingEdits());
    EXPECT_FALSE(p.is_jh2);
    prompts.answer(Msg::Yes);
    pane->EditWindow_Click();
    EXPECT_TRUE(pane->hasPendingEdits());
}

TEST_F(ContentsPaneTest, BoxesActOnTheTreeAndTheIconBox) {
    startWithProject();
    Node* book = node("Book", {}, 1);
    for (const char* c : {"c1", "c2", "c3"})
        node(QString(c) + "a", {}, 3, node(c, {}, 1, book));
    Node* after = node("After", NodeTag{"http://y", "", ",f,,,"});
    tree->setSelected(book);
    ASSERT_TRUE(tocBox<QCheckBox>("CheckTOCIsBook")->isChecked());

    // A web address fills an empty icon box, not a filled one, nor one in capitals.
    struct Case {
        QString icon, location, expected;
    };
    for (const Case& c : {Case{"", "http://x", "13"}, Case{"", "HTTP://x", ""}, Case{"7", "http://x", "7"}}) {
        tocBox<QLineEdit>("EditIcon")->setText(c.icon);
        tocBox<QLineEdit>("EditTOCLocation")->setText(c.location);
        EXPECT_EQ(tocBox<QLineEdit>("EditIcon")->text(), c.expected) << c.location.toStdString();
    }
    // Changes while the panel is filled are no edits: an entry with a web address and a frame
    // shown (the pending edits go to the book first).
    ASSERT_TRUE(pane->hasPendingEdits());
    tree->setSelected(after);
    EXPECT_EQ(tocBox<QLineEdit>("EditTOCLocation")->text(), "http://y");
    EXPECT_EQ(tocBox<QLineEdit>("EditFrame")->text(), "f");
    EXPECT_FALSE(pane->hasPendingEdits());
    tree->setSelected(book);

    // The project as it was last saved.
    QString message;
    ASSERT_TRUE(form->project().Save(&message)) << message.toStdString();
    ASSERT_FALSE(form->project().toc_dirty);

    // "Visible Text" renames the entry at once, keystroke by keystroke.
    tocBox<QLineEdit>("EditTOCText")->setText("Handbook");
    EXPECT_EQ(book->value.text, "Handbook");
    EXPECT_TRUE(form->project().toc_dirty);
    tocBox<QLineEdit>("EditTOCText")->setText("Book");

    tocBox<QCheckBox>("CheckTOCIsBook")->setChecked(false);
    pane->CheckTOCIsBook_Click();
    QStringList top;
    for (int i = 0; i < tree->topLevelCount(); ++i)
        top << tree->topLevel(i)->value.text + QString::number(tree->topLevel(i)->childCount());
    EXPECT_EQ(top, QStringList({"Book0", "c11", "c21", "c31", "After0"}));
    EXPECT_EQ(book->value.image, 3);
    tocBox<QCheckBox>("CheckTOCIsBook")->setChecked(true);
    pane->CheckTOCIsBook_Click();
    ASSERT_EQ(book->childCount(), 1);
    EXPECT_EQ(book->firstChild()->value, (ContentsNode{"New Topic", {}, 3, 3}));
    EXPECT_EQ(book->value.image, 1);
    tocBox<QLineEdit>("EditTOCText")->setText("Guide");

    // Guards: the text and the book changes held by the tree, the contents file keeping the old
    // ones while the save reports success.
    const auto back = savedAndReopened();
    EXPECT_EQ(shape(back->contents),
              QStringList({"Guide", "-New Topic", "c1", "-c1a", "c2", "-c2a", "c3", "-c3a", "After"}));
}

// Guards: a JavaHelp project opened without its first entry's page in the editor.
TEST_F(ContentsPaneTest, OpeningAJavaHelpProjectOpensTheFirstEntrysPage) {
    start();
    const QString intro = write("intro.htm");
    {
        HelpProject p;
        p.proj = site.path() + "/guide.hs";
        p.proj_path = site.path();
        p.help_mode = 1;
        p.project_title = "Guide";
        TopicRow t;
        t.title = "Intro";
        t.mapId = "IDH_INTRO";
        t.fullPath = intro;
        t.location = "/intro.htm";
        p.topics.append(t);
        p.contents.addAtEnd({"Folder", {}, 1, 1});
        p.contents.addAtEnd({"Intro", NodeTag{intro, "IDH_INTRO", ""}, 3, 3});
        p.toc_dirty = p.index_dirty = p.gloss_dirty = true;
        QString message;
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    }
    form->OpenHelpProject(site.path() + "/guide.hs");
    ASSERT_TRUE(testutil::waitFor([&] { return form->page().filePath() == intro; }));
    EXPECT_EQ(form->project().contents.selected(), form->project().contents.nodeAt(2));
    EXPECT_EQ(testutil::child<QTabBar>(*form, "TabStrip1")->count(), 5);
    EXPECT_EQ(tocBox<QLineEdit>("EditTOCText")->text(), "Intro");
    // Guards: the page's folder listed over the project's topics once the page opened.
    ASSERT_EQ(form->project().topics.size(), 1);
    EXPECT_EQ(form->project().topics[0].mapId, "IDH_INTRO");
    EXPECT_FALSE(form->project().isModified());
}

} // namespace
