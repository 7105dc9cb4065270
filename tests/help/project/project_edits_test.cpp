// Every edit a pane or dialog makes to a help project reaches the project's files: each row
// opens the same JavaHelp project, makes one edit the way the user does, saves, and reads the
// saved files into a fresh model, which must show the edit.
#include "app/file_pane.h"
#include "document/page_document.h"
#include "document/side_drag.h"
#include "help/files/javahelp_files.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "help/navigation/contents_pane.h"
#include "help/navigation/keyword_panes.h"
#include "help/navigation/mid_topic_key_dialog.h"
#include "help/navigation/see_also_dialog.h"
#include "help/output/dialog_jh_other_sec.h"
#include "help/output/dialog_present.h"
#include "app/commands/presentation_commands.h"
#include "help/project/form_add_graphic.h"
#include "help/project/form_import_html.h"
#include "help/project/form_project_settings.h"
#include "help/project/new_page_dialog.h"
#include "help/project/page_properties_panel.h"
#include "support/started_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeView>

#include <functional>

namespace {

using Node = ContentsTree::Node;
// Joins the levels of a keyword below, so "Tools" + S + "Hammer;" is the one key Hammer under
// Tools, with the semicolon closing it.
const QString S = kLevelSeparator;

// Public: the rows of the table work on it from outside.
class ProjectEditsTest : public StartedForm {
  public:
    using StartedForm::form;
    using StartedForm::prompts;
    using StartedForm::site;
    QString folder; // the project's folder, made anew for each edit
    // Path of the .hs file inside folder. Both strings have to be set before writeProject() runs,
    // which deletes and rebuilds whatever folder names.
    QString proj;
    // Plain string joining without a look at the disk, so the checks can also ask for a place
    // inside a page, such as "setup.htm#opts".
    QString page(const QString& name) const { return folder + "/" + name; }

    // The project every edit starts from: three topics, a book with two pages and a heading,
    // index and glossary entries, a picture's map ID, one presentation window.
    void writeProject() {
        // Files left by the edit before, such as Reference.htm or Contents.xml, must be gone, or a
        // later row could find a page it is meant to create itself.
        QDir(folder).removeRecursively();
        QDir().mkpath(folder + "/Images");
        for (const char* name : {"intro", "setup", "usage"}) {
            const QString title = QString(name).left(1).toUpper() + QString(name).mid(1);
            testutil::writeFile(page(QString(name) + ".htm"),
                                ("<html><head><title>" + title + "</title></head><body><p>" + title +
                                 " text</p></body></html>\n")
                                    .toUtf8());
        }
        // The file holds the six signature bytes and no image data, enough for the alias below to
        // point at a file that exists.
        testutil::writeFile(folder + "/Images/logo.gif", "GIF89a");
        HelpProject p;
        p.proj = proj;
        p.proj_path = folder;
        p.help_mode = 1;
        p.project_title = "Guide";
        // The home topic is named by map ID, not by path. It must match a topic row, because the
        // table test expects intro.htm to be the open page once the project is loaded.
        p.project_def_topic = "IDH_intro";
        p.jh2_has_gloss = true;
        p.ListPresents = {"main=<presentation default=\"true\">\r\n    <name>main</name>\r\n</presentation>"};
        for (const char* name : {"intro", "setup", "usage"}) {
            TopicRow t;
            t.title = QString(name).left(1).toUpper() + QString(name).mid(1);
            // Sorted on their map IDs the topics stand in another order than on their titles.
            t.mapId = QString(name) == "usage" ? QString("IDH_a_usage") : QString("IDH_") + name;
            t.fullPath = page(QString(name) + ".htm");
            t.location = "/" + QString(name) + ".htm";
            t.picture = 3;
            p.topics.append(t);
        }
        p.aliases.append({"logo", "Images/logo.gif"});
        // The returned node is the parent of the next two entries, which gives the order Guide,
        // Setup, Usage, Appendix that the checks count on.
        Node* book = p.contents.addAtEnd({"Guide", NodeTag{page("intro.htm"), "IDH_intro", ""}, 1, 1});
        p.contents.add(book, ContentsTree::Relation::LastChild,
                       {"Setup", NodeTag{page("setup.htm"), "IDH_setup", ""}, 3, 3});
        p.contents.add(book, ContentsTree::Relation::LastChild,
                       {"Usage", NodeTag{page("usage.htm"), "IDH_a_usage", ""}, 3, 3});
        // The empty tag makes this a heading without a page. Rows that add something after the
        // last entry select it first.
        p.contents.addAtEnd({"Appendix", {}, 3, 3});
        p.AddToIndex("Intro", page("intro.htm"), "Start;");
        p.AddToIndex("Setup", page("setup.htm"), "Tools" + S + "Hammer;");
        p.AddToGloss("Setup", page("setup.htm"), "Anvil;");
        // The keys go into the topic rows as well as into the two lists. The panel rows compare a
        // topic's own string too, which grows from "Start;" to "Start;Welcome;".
        p.topics.setField(p.indexOfPath(page("intro.htm")), TopicRow::ColIndexKeys, "Start;");
        p.topics.setField(p.indexOfPath(page("setup.htm")), TopicRow::ColGlossKeys, "Anvil;");
        p.outline.addAtEnd({"Chapter", NodeTag{page("intro.htm"), "", ""}, 3, 3});
        p.doc_outline = folder + "/guide.out";
        QString message;
        // A fatal assertion needs a function returning void and leaves just that function, so a
        // failure here ends writeProject() and not the test that called it.
        ASSERT_TRUE(p.Save(&message)) << message.toStdString();
    }

    // The saved files as the next session reads them.
    std::unique_ptr<HelpProject> reopened() {
        auto back = std::make_unique<HelpProject>();
        // This model shares nothing with the form's. A change that lives in the window's model
        // alone is therefore missing from it, and the row's check fails.
        back->Open(proj, [](HelpProject& r) { ReadJavaHelpProject(r, nullptr); });
        return back;
    }

    HelpProject& project() { return form->project(); }
    ContentsPane& contents() { return *testutil::child<ContentsPane>(*form); }
    // The Page Properties view, filled from the open page as the user sees it.
    PagePropertiesPanel& panel() {
        // Edits call panel() several times in a row, for a box, then a button, then save(). The
        // view is switched on the first of these calls and left alone while it stays up.
        if (form->currentView() != View::Properties) form->showView(View::Properties);
        return *testutil::child<PagePropertiesPanel>(*form);
    }
    // A box of that view, by its name.
    template <class T> T* box(const char* name) {
        // The panel has to be showing before its box is looked up and typed into.
        panel();
        return testutil::propertiesBox<T>(*form, name);
    }
    // A box of the contents pane's node panel, by its name.
    template <class T> T* tocBox(const char* name) { return testutil::tocPanelBox<T>(*form, name); }
    Node* entry(const QString& text) {
        // Returns the first node with that text, so it suits names that occur once, as the four of
        // the starting project do. A missing name is reported without stopping the test, and the
        // caller gets nullptr.
        for (Node* n : project().contents.nodeList())
            if (n->value.text == text) return n;
        ADD_FAILURE() << "no entry " << text.toStdString();
        return nullptr;
    }
    void select(const QString& text) { project().contents.setSelected(entry(text)); }
    // Rows are looked up by path at each use, since sorting the topic list or removing a topic
    // moves them.
    int topicRow(const QString& name) { return project().indexOfPath(page(name)); }
    // The index or glossary row with that full key, or -1.
    static int keyRow(const EntryList& list, const QString& key) { return list.lastWithKey(key); }
    // The next modal window, driven by `drive`, which answers with the button it clicks.
    template <class Dialog> void nextModal(std::function<void(Dialog&)> drive) {
        // Call this before the command that opens the dialog, because a modal window does not give
        // control back until it closes. drive is copied into the handler, which runs after
        // nextModal() has returned. Nested dialogs are queued in the order they open.
        prompts.modal([drive](QDialog& d) {
            // A cast to a reference throws std::bad_cast when the wrong dialog opens, so a row
            // cannot drive a window it did not mean to.
            drive(dynamic_cast<Dialog&>(d));
            return d.result();
        });
    }
};

// Flattens a tree to one string per node in list order, with a dash for each ancestor: Guide has
// none and gives "Guide", Setup has one and gives "-Setup". Comparing two such lists checks text,
// order and depth together.
QStringList shape(const ContentsTree& t) {
    QStringList out;
    for (const Node* n : t.nodeList()) {
        int depth = 0;
        for (const Node* up = n->parent(); up; up = up->parent())
            ++depth;
        out << QString(depth, '-') + n->value.text;
    }
    return out;
}

// An entry's refs hold "title>path;:" once per topic, run together. The "(none)" for a missing key
// shows in a failure message that the entry itself is absent, not that its refs are empty.
QString refsOf(const EntryList& list, const QString& key) {
    const int row = list.lastWithKey(key);
    return row < 0 ? QStringLiteral("(none)") : list[row].refs;
}

// One row of the table. edit works on the live form through the fixture. check gets the model read
// back from disk, and the fixture as well because it needs its paths.
struct Edit {
    const char* name;
    std::function<void(ProjectEditsTest&)> edit;
    std::function<void(ProjectEditsTest&, const HelpProject&)> check;
};

// Guards: an edit that changes the model in the window but not the saved files (a pane that
// marked the wrong flag, or none), reported as saved all the same.
TEST_F(ProjectEditsTest, EveryEditOfAPaneOrDialogIsSavedAndReadBack) {
    // The form is started once and serves every row, so only the project on disk and its loaded
    // copy are renewed between edits.
    start();
    const std::vector<Edit> edits = {
        // ---- The contents pane and its node panel
        {"Visible Text typed in the node panel",
         [](ProjectEditsTest& t) {
             t.select("Setup");
             // setText() emits textChanged but neither textEdited nor editingFinished, and no
             // other entry is chosen afterwards. The typed text must reach the model without the
             // box being left.
             t.tocBox<QLineEdit>("EditTOCText")->setText("Installing");
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_EQ(shape(b.contents), QStringList({"Guide", "-Installing", "-Usage", "Appendix"}));
         }},
        {"entry renamed in place",
         [](ProjectEditsTest& t) {
             t.select("Usage");
             // Writes through the view's own model with the default edit role, as an in-place
             // editor does. It relies on select() having moved the view's current index to Usage.
             QAbstractItemModel* m = t.contents().view()->model();
             m->setData(t.contents().view()->currentIndex(), "Using");
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_EQ(shape(b.contents), QStringList({"Guide", "-Setup", "-Using", "Appendix"}));
         }},
        {"bookmark set in the node panel, saved when another entry is chosen",
         [](ProjectEditsTest& t) {
             t.select("Setup");
             t.tocBox<QComboBox>("ComboBookmark")->setEditText("opts");
             t.select("Usage");
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             // nodeAt() counts from 1, so 2 is Setup, after Guide. Its bookmark yields a new map
             // ID, IDH_setup plus "_opts", which has to be in the alias table as well as in the
             // tag.
             const NodeTag& tag = b.contents.nodeAt(2)->value.tag;
             EXPECT_EQ(tag.location, t.page("setup.htm#opts"));
             EXPECT_EQ(tag.mapId, "IDH_setup_opts");
             EXPECT_GE(b.aliases.indexOfMapId("IDH_setup_opts"), 0);
         }},
        {"book box cleared: the entries leave the book",
         [](ProjectEditsTest& t) {
             t.select("Guide");
             // click() toggles the box and emits clicked, which setChecked() would not do. Guide
             // has pages, so its box starts ticked and this clears it.
             t.tocBox<QCheckBox>("CheckTOCIsBook")->click();
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_EQ(shape(b.contents), QStringList({"Guide", "Setup", "Usage", "Appendix"}));
         }},
        {"book box ticked: a page becomes a book",
         [](ProjectEditsTest& t) {
             t.select("Appendix");
             t.tocBox<QCheckBox>("CheckTOCIsBook")->click();
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             // The new book comes with a first page of its own, "New Topic", one level below it.
             EXPECT_EQ(shape(b.contents),
                       QStringList({"Guide", "-Setup", "-Usage", "Appendix", "-New Topic"}));
         }},
        {"new folder from the pop-up menu",
         [](ProjectEditsTest& t) {
             // Appendix is the last top-level entry, so the folder and its first page are expected
             // at the end of the tree.
             t.select("Appendix");
             t.form->commands().run(CommandId::TreeNewBook);
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_EQ(shape(b.contents),
                       QStringList({"Guide", "-Setup", "-Usage", "Appendix", "New Folder", "-New Topic"}));
         }},
        {"entry deleted from the pop-up menu",
         [](ProjectEditsTest& t) {
             t.select("Usage");
             t.form->commands().run(CommandId::TreeDelete);
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_EQ(shape(b.contents), QStringList({"Guide", "-Setup", "Appendix"}));
         }},
        {"entry dragged before another",
         [](ProjectEditsTest& t) {
             // The three calls stand for picking up, releasing and ending a drag, in that order.
             // With true the entry lands before the target, so Usage goes ahead of Setup inside
             // the same book.
             t.contents().controller().startDrag(t.entry("Usage"));
             t.contents().controller().dropOn(t.entry("Setup"), true);
             t.contents().controller().completeDrag();
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_EQ(shape(b.contents), QStringList({"Guide", "-Usage", "-Setup", "Appendix"}));
         }},
        {"topic row dropped onto the contents",
         [](ProjectEditsTest& t) {
             t.project().contents.setSelected(nullptr);
             // No mouse drag takes place, so the state a drag from the topic list would leave is
             // set by hand. The drop has no target entry and appends Usage at the top level, while
             // the "-Usage" already in the book stays.
             t.form->drop().DragState = 1;
             t.contents().controller().topicRowDragEntered(t.topicRow("usage.htm"));
             t.contents().controller().dropOn(nullptr, false);
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_EQ(shape(b.contents), QStringList({"Guide", "-Setup", "-Usage", "Appendix", "Usage"}));
         }},
        {"entry moved up",
         [](ProjectEditsTest& t) {
             t.select("Usage");
             t.form->MoveContentsNodeUp();
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_EQ(shape(b.contents), QStringList({"Guide", "-Usage", "-Setup", "Appendix"}));
         }},
        {"new book topic from the pop-up menu",
         [](ProjectEditsTest& t) {
             t.select("Appendix");
             t.nextModal<FormNewTopic>([](FormNewTopic& d) {
                 d.EditTitle->setText("Reference");
                 d.OkCmd_Click();
             });
             t.form->commands().run(CommandId::TreeNewBookTopic);
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             EXPECT_EQ(shape(b.contents),
                       QStringList({"Guide", "-Setup", "-Usage", "Appendix", "Reference", "-New Topic"}));
             // Title, file name and map ID come from the one typed word: "Reference" gives
             // Reference.htm and the map ID Reference, without the IDH_ of the starting topics.
             // The assertion below keeps a row of -1 from being used as an index.
             const int row = b.indexOfPath(t.page("Reference.htm"));
             ASSERT_GE(row, 0);
             EXPECT_EQ(b.topics[row].mapId, "Reference");
         }},
        // ---- The index and glossary panes
        {"index entry deleted",
         [](ProjectEditsTest& t) {
             t.project().index.setSelected(keyRow(t.project().index, "Start"));
             t.form->commands().run(CommandId::IndexDelete);
         },
         [](ProjectEditsTest&, const HelpProject& b) { EXPECT_EQ(keyRow(b.index, "Start"), -1); }},
        {"see-also keyword added",
         [](ProjectEditsTest& t) {
             t.project().index.setSelected(keyRow(t.project().index, "Start"));
             // This dialog is not modal: the call returns while it is open, so it is found among
             // the form's children and driven directly instead of through nextModal().
             t.form->ShowSeeAlsoDialog();
             auto* d = t.form->findChild<FormSeeAlso*>();
             ASSERT_TRUE(d);
             d->EditMainKey->setText("Beginning");
             d->Command1->click();
             d->close();
         },
         [](ProjectEditsTest&, const HelpProject& b) { EXPECT_GE(keyRow(b.index, "Beginning"), 0); }},
        {"glossary entry deleted",
         [](ProjectEditsTest& t) {
             t.project().glossary.setSelected(keyRow(t.project().glossary, "Anvil"));
             t.form->commands().run(CommandId::GlossDelete);
         },
         [](ProjectEditsTest&, const HelpProject& b) { EXPECT_TRUE(b.glossary.isEmpty()); }},
        // ---- The Page Properties panel of the open page (intro.htm)
        {"index keyword added in the panel",
         [](ProjectEditsTest& t) {
             t.box<QLineEdit>("EditKeyword")->setText("Welcome");
             t.panel().Command1_Click();
             // Command1_Click() takes the word from EditKeyword into the panel's list, and save()
             // then hands the panel's state to the project. The check wants it in two places, the
             // index entry's refs and the topic's own key string.
             t.panel().save();
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             EXPECT_EQ(refsOf(b.index, "Welcome"), "Intro>" + t.page("intro.htm") + ";:");
             EXPECT_EQ(b.topics[b.indexOfPath(t.page("intro.htm"))].indexKeys, "Start;Welcome;");
         }},
        {"index keyword deleted in the panel",
         [](ProjectEditsTest& t) {
             // The open page starts with the single index key Start, so row 0 is that key.
             t.box<QListWidget>("ListKeys")->setCurrentRow(0);
             t.panel().CommandDelete_Click();
             t.panel().save();
         },
         [](ProjectEditsTest&, const HelpProject& b) { EXPECT_EQ(keyRow(b.index, "Start"), -1); }},
        {"glossary term added in the panel",
         [](ProjectEditsTest& t) {
             // The same box and button serve both kinds of key. Choosing this option first is what
             // sends the word to the glossary and not to the index.
             t.box<QRadioButton>("OptionGloss")->click();
             t.box<QLineEdit>("EditKeyword")->setText("Bellows");
             t.panel().Command1_Click();
             t.panel().save();
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             EXPECT_EQ(refsOf(b.glossary, "Bellows"), "Intro>" + t.page("intro.htm") + ";:");
         }},
        {"glossary entry dragged onto the page's terms",
         [](ProjectEditsTest& t) {
             t.box<QRadioButton>("OptionGloss")->click();
             t.project().glossary.setSelected(keyRow(t.project().glossary, "Anvil"));
             testutil::child<KeywordPanes>(*t.form)->AddGlossEntryToTopic();
             t.panel().save();
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             // Anvil already belongs to Setup. Adding it to the open page must extend that entry,
             // keeping Setup's reference first and putting Intro's after it, not replace it.
             EXPECT_EQ(refsOf(b.glossary, "Anvil"),
                       "Setup>" + t.page("setup.htm") + ";:Intro>" + t.page("intro.htm") + ";:");
         }},
        {"mid-topic keyword",
         [](ProjectEditsTest& t) {
             t.nextModal<FormMidTopicKey>([](FormMidTopicKey& d) {
                 d.EditMainKey->setText("Hooks");
                 d.OKButton_Click();
             });
             t.form->commands().run(CommandId::DialogMidTopicKeyword);
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             // Only the end of the refs is compared, which leaves the title before ">" open. The
             // keyword also becomes the anchor in the path and the tail of the new map ID: Hooks
             // gives intro.htm#Hooks and IDH_intro_Hooks.
             EXPECT_TRUE(refsOf(b.index, "Hooks").endsWith(">" + t.page("intro.htm#Hooks") + ";:"));
             EXPECT_GE(b.aliases.indexOfMapId("IDH_intro_Hooks"), 0);
         }},
        // ---- The project options and the dialogs it opens
        {"project options: title, home topic and views",
         [](ProjectEditsTest& t) {
             t.nextModal<FormProjectSettings>([](FormProjectSettings& d) {
                 d.EditTitle->setText("Manual");
                 d.EditHomeID->setText("IDH_setup");
                 d.CheckJavaFav->setChecked(false);
                 d.CheckJavaFTS->setChecked(true);
                 d.cmdOK->click();
             });
             t.form->commands().run(CommandId::ToolProjectSettings);
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_EQ(b.project_title, "Manual");
             EXPECT_EQ(b.project_def_topic, "IDH_setup");
             EXPECT_FALSE(b.jh2_has_fav);
             EXPECT_TRUE(b.javahelp_do_fts);
         }},
        {"project options: a picture's map ID added",
         [](ProjectEditsTest& t) {
             t.nextModal<FormProjectSettings>([](FormProjectSettings& d) {
                 d.Command5->click();
                 d.cmdOK->click();
             });
             // Queued second because it opens second: the Command5 click in the handler above
             // brings this dialog up while the settings dialog is still open. Its OK has to come
             // before the outer one for the picture to be part of what is accepted.
             t.nextModal<FormAddGraphic>([](FormAddGraphic& d) {
                 d.EditPath->setText("Images/photo.jpg");
                 d.EditMapID->setText("photo");
                 d.OKButton->click();
             });
             t.form->commands().run(CommandId::ToolProjectSettings);
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             const int photo = b.aliases.indexOfMapId("photo");
             ASSERT_GE(photo, 0);
             // The path was typed relative to the project and is read back as a full path under
             // its folder.
             EXPECT_EQ(b.aliases[photo].target, t.folder + "/Images/photo.jpg");
             EXPECT_GE(b.aliases.indexOfMapId("logo"), 0);
         }},
        {"project options: a picture's map ID deleted",
         [](ProjectEditsTest& t) {
             t.nextModal<FormProjectSettings>([](FormProjectSettings& d) {
                 // logo is the starting project's one picture, so it stands in row 0.
                 d.images.setSelected(0);
                 d.Command6->click();
                 d.cmdOK->click();
             });
             t.form->commands().run(CommandId::ToolProjectSettings);
         },
         [](ProjectEditsTest&, const HelpProject& b) { EXPECT_EQ(b.aliases.indexOfMapId("logo"), -1); }},
        {"project options: the contents file renamed",
         [](ProjectEditsTest& t) {
             t.nextModal<FormProjectSettings>([](FormProjectSettings& d) {
                 d.EditTOCFile->setText("Contents.xml");
                 d.cmdOK->click();
             });
             t.form->commands().run(CommandId::ToolProjectSettings);
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             // The new name alone would not prove the save. The next check reads the whole tree
             // back, which works only if the entries were written where the project file now
             // points.
             EXPECT_EQ(b.hhcfile, t.folder + "/Contents.xml");
             EXPECT_EQ(shape(b.contents), QStringList({"Guide", "-Setup", "-Usage", "Appendix"}));
         }},
        {"presentation window deleted",
         [](ProjectEditsTest& t) {
             t.nextModal<DialogPresent>([](DialogPresent& d) {
                 d.ComboWin->setCurrentIndex(0);
                 d.CommandDelete->click();
                 d.OKButton->click();
             });
             t.form->showPresentations();
         },
         [](ProjectEditsTest&, const HelpProject& b) { EXPECT_TRUE(b.ListPresents.isEmpty()); }},
        {"subhelpset added",
         [](ProjectEditsTest& t) {
             t.nextModal<DialogJHOtherSec>([](DialogJHOtherSec& d) {
                 // The check looks for the element inside the section's text, so line breaks
                 // around it that the text box or the file alters do not matter.
                 d.Text1->setPlainText("\r\n<subhelpset location=\"other.hs\" />");
                 d.OKButton->click();
             });
             ShowDialogJHOtherSec(*t.form);
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_TRUE(b.jh2_othersec.contains("<subhelpset location=\"other.hs\" />"));
         }},
        // ---- New pages and imported pages
        {"new page: a topic with a contents entry",
         [](ProjectEditsTest& t) {
             t.select("Appendix");
             t.nextModal<FormNewTopic>([](FormNewTopic& d) {
                 d.EditTitle->setText("Extras");
                 d.OkCmd_Click();
             });
             t.form->commands().run(CommandId::FileNew);
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             const int row = b.indexOfPath(t.page("Extras.htm"));
             ASSERT_GE(row, 0);
             EXPECT_EQ(b.topics[row].title, "Extras");
             EXPECT_EQ(shape(b.contents), QStringList({"Guide", "-Setup", "-Usage", "Appendix", "Extras"}));
         }},
        {"new glossary topic: a topic without a contents entry",
         [](ProjectEditsTest& t) {
             t.nextModal<FormNewTopic>([](FormNewTopic& d) {
                 d.EditTitle->setText("Terms");
                 d.OkCmd_Click();
             });
             t.form->NewGlossaryTopic();
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             EXPECT_GE(b.indexOfPath(t.page("Terms.htm")), 0);
             EXPECT_EQ(shape(b.contents), QStringList({"Guide", "-Setup", "-Usage", "Appendix"}));
         }},
        {"pages imported",
         [](ProjectEditsTest& t) {
             // The source lies beside the project folder, not in it, so a row for extra.htm under
             // the project shows that the import brought the page in.
             const QString source = t.site.path() + "/outside/extra.htm";
             testutil::writeFile(source, "<html><head><title>Extra</title></head><body>x</body></html>\n");
             // Capturing source by reference works because the handler runs inside
             // ShowImportHTML(), before this lambda returns and its local goes away.
             t.nextModal<FormImportHTML>([&](FormImportHTML& d) {
                 d.setFolder(t.folder);
                 d.AddImportFile(source, false);
                 d.CheckBackground->setChecked(false);
                 d.OKButton_Click();
             });
             t.form->ShowImportHTML();
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             const int row = b.indexOfPath(t.page("extra.htm"));
             ASSERT_GE(row, 0);
             // The title is taken from the page's title element, "Extra", and the map ID follows
             // the file name, "extra", so the two differ in case.
             EXPECT_EQ(b.topics[row].title, "Extra");
             EXPECT_EQ(b.topics[row].mapId, "extra");
         }},
        // ---- The printed document's outline
        {"outline heading added",
         [](ProjectEditsTest& t) { t.form->commands().run(CommandId::DocNewHeading); },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_EQ(shape(b.outline), QStringList({"Chapter", "New Heading"}));
         }},
        {"outline imported from the contents",
         [](ProjectEditsTest& t) {
             // The answer must be waiting before the import asks its question. Yes lets the
             // contents replace the outline, so "Chapter" is absent from the expected list.
             t.prompts.answer(Msg::Yes);
             t.form->ButtonImportTOC_Click();
         },
         [](ProjectEditsTest&, const HelpProject& b) {
             EXPECT_EQ(shape(b.outline), QStringList({"Guide", "-Setup", "-Usage", "Appendix"}));
         }},
        // ---- The topic list
        {"topic taken out of the project",
         [](ProjectEditsTest& t) {
             testutil::child<FilePane>(*t.form)->selectRow(t.topicRow("usage.htm"));
             testutil::child<FilePane>(*t.form)->RemoveTopicFromProject();
         },
         [](ProjectEditsTest& t, const HelpProject& b) {
             EXPECT_EQ(b.indexOfPath(t.page("usage.htm")), -1);
             // Taking the topic out also removes the contents entry that pointed to it, while the
             // rest of the tree keeps its shape.
             EXPECT_EQ(shape(b.contents), QStringList({"Guide", "-Setup", "Appendix"}));
         }},
    };

    for (const Edit& e : edits) {
        // Adds the row's name to any failure reported in this pass, including those from inside
        // the lambdas and helpers.
        SCOPED_TRACE(e.name);
        folder = site.path() + "/project";
        proj = folder + "/guide.hs";
        writeProject();
        form->OpenHelpProject(proj);
        // The panel and mid-topic rows act on the open page, so they mean nothing unless loading
        // has opened the home topic. Unlike an assertion in a lambda, a failure here ends the
        // whole test.
        ASSERT_EQ(form->page().filePath(), page("intro.htm"));
        // Loading must leave the project unmodified, or the check after the edit would pass
        // without the edit having marked anything.
        ASSERT_FALSE(project().isModified());
        e.edit(*this);
        // Checked before saving: an edit that changes the model without marking it modified fails
        // here, even if the save that follows happens to write it.
        EXPECT_TRUE(project().isModified());
        QString message;
        ASSERT_TRUE(project().Save(&message)) << message.toStdString();
        EXPECT_FALSE(project().isModified());
        const auto back = reopened();
        e.check(*this, *back);
        // Nothing of the row's edit waits anywhere else: the page is saved too.
        form->FileSave_Click();
    }
}

// Everything the reopened project holds, one line per row, node, entry and field.
QStringList describe(const HelpProject& p) {
    QStringList out;
    for (const TopicRow& t : p.topics)
        out << QStringList{"topic", t.title, t.mapId, t.location, t.fullPath, t.indexKeys, t.glossaryKeys}
                   .join('|');
    const QStringList nodes = shape(p.contents);
    for (int i = 0; i < nodes.size(); ++i) {
        // nodes counts from 0 and nodeAt() from 1, so i = 0 pairs "Guide" with nodeAt(1). Both
        // have to walk the tree in the same order for text and tag to belong together.
        const NodeTag& tag = p.contents.nodeAt(i + 1)->value.tag;
        out << QStringList{"node", nodes[i], tag.location, tag.mapId, tag.properties}.join('|');
    }
    for (const QString& n : shape(p.outline))
        out << "outline|" + n;
    for (int i = 0; i < p.index.size(); ++i)
        out << "index|" + p.index[i].text + "|" + p.index[i].refs;
    for (int i = 0; i < p.glossary.size(); ++i)
        out << "gloss|" + p.glossary[i].text + "|" + p.glossary[i].refs;
    for (const AliasRow& a : p.aliases)
        out << "alias|" + a.mapId + "|" + a.target;
    // The four flags are written as digits side by side, so a change to any one of them alters
    // this single line.
    out << "fields|" + p.project_title + "|" + p.project_def_topic + "|" + p.ListPresents.join(',') + "|" +
               p.jh2_othersec + "|" + QString::number(p.is_jh2) + QString::number(p.jh2_has_gloss) +
               QString::number(p.jh2_has_fav) + QString::number(p.javahelp_do_fts);
    // Sorting takes row order out of the comparison, since the session sorts the topic list on
    // purpose. It also fixes the order in which differences are listed below.
    out.sort();
    return out;
}

// The lines of a that b does not account for. removeOne() strikes one copy per line of b, so
// duplicates count: two equal lines less one leave one. a is passed by value and serves as the
// working copy.
QStringList without(QStringList a, const QStringList& b) {
    for (const QString& line : b)
        a.removeOne(line);
    return a;
}

// Guards: opening pages refilling the topics from their folder, a sorted topic list filing the
// open page's glossary terms under another topic, a contents entry renamed in the panel never
// written; and any of these touching something the user did not edit.
TEST_F(ProjectEditsTest, ASessionChangesOnlyWhatTheUserEdited) {
    start();
    folder = site.path() + "/project";
    proj = folder + "/guide.hs";
    writeProject();
    // The baseline is read from disk like the later state, so whatever form saving and reading
    // give a field is the same on both sides and does not show as a change.
    const QStringList before = describe(*reopened());
    form->OpenHelpProject(proj);

    // Three of its pages opened from the topic list, which is then sorted on the map IDs.
    for (const char* name : {"usage.htm", "setup.htm", "intro.htm"}) {
        // intro.htm comes last, so it is the open page when the term is added further down.
        testutil::child<FilePane>(*form)->selectRow(topicRow(name));
        testutil::child<FilePane>(*form)->ListTopics_DblClick();
        ASSERT_EQ(form->page().filePath(), page(name));
    }
    testutil::child<FilePane>(*form)->ListTopics_ColumnClick(TopicRow::ColMapId);
    // On titles Intro is row 0. On map IDs IDH_a_usage comes before IDH_intro and IDH_setup, so
    // usage.htm takes row 0 and Intro moves to row 1. The open page and the first row now differ,
    // which a term filed by a stale row number would reveal.
    ASSERT_NE(topicRow("intro.htm"), 0);
    // A glossary term for the open page, then an entry renamed in the TOC Organizer's panel.
    box<QRadioButton>("OptionGloss")->click();
    box<QLineEdit>("EditKeyword")->setText("Bellows");
    panel().Command1_Click();
    // The panel's save() is not called here, unlike in the table. The new term has to reach the
    // project through the change of view or the save below.
    form->commands().run(CommandId::TreeOrganizer);
    select("Usage");
    tocBox<QLineEdit>("EditTOCText")->setText("Using it");
    QString message;
    ASSERT_TRUE(project().Save(&message)) << message.toStdString();

    const QStringList after = describe(*reopened());
    const QString intro = page("intro.htm");
    const QString usageTag = page("usage.htm") + "|IDH_a_usage|:;,,,,"; // as read
    // Lines that were there before and are gone: the old name of the Usage entry and Intro's topic
    // line, still with no glossary key at its end. Any other line here means the session touched
    // something that was not edited.
    EXPECT_EQ(
        without(before, after),
        QStringList({"node|-Usage|" + usageTag, "topic|Intro|IDH_intro|/intro.htm|" + intro + "|Start;|"}));
    // The new lines are the two above in their changed form plus the glossary entry. They stand in
    // sorted order, gloss, node, topic, and Bellows must be filed under Intro in both the entry's
    // refs and the topic's own keys.
    EXPECT_EQ(without(after, before),
              QStringList({"gloss|Bellows|Intro>" + intro + ";:", "node|-Using it|" + usageTag,
                           "topic|Intro|IDH_intro|/intro.htm|" + intro + "|Start;|Bellows;"}));
}

} // namespace
