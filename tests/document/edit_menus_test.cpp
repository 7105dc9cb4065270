#include "design_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {

const QString kTable = "<table id=\"t\" border=\"1\"><tbody><tr><td id=\"a\">A</td><td id=\"b\">B</td></tr>"
                       "<tr><td id=\"c\">C</td><td id=\"d\">D</td></tr></tbody></table>";
// The modal windows shown, as "objectName:title".
QStringList Modals(const ScriptedPrompts& prompts) {
    QStringList out;
    for (const auto& s : prompts.shown)
        if (s.kind == "modal") out << s.title + ":" + s.text;
    return out;
}

class EditMenusTest : public DesignFormTest {
  protected:
    // Right-click on the element with that id; the menu it shows.
    QMenu* contextMenu(const QString& id) {
        if (QMenu* old = form->page().design().ContextMenuWidget()) old->close();
        testutil::waitFor([&] { return form->page().design().ContextMenuWidget() == nullptr; }, 1000);
        QTest::mouseClick(form->page().design().focusProxy(), Qt::RightButton, {}, centreOf(id));
        EXPECT_TRUE(testutil::waitFor([&] { return form->page().design().ContextMenuWidget() != nullptr; }));
        return form->page().design().ContextMenuWidget();
    }
    static QStringList captions(QMenu* m) {
        QStringList out;
        for (QAction* a : m->actions())
            out << (a->isSeparator() ? QString() : a->text());
        return out;
    }
    static QAction* item(QMenu* m, const QString& caption) {
        for (QAction* a : m->actions())
            if (a->text() == caption) return a;
        return nullptr;
    }
    void resetTable() { js("document.getElementById('t').outerHTML = '" + kTable + "'; true"); }
};

TEST_F(EditMenusTest, ContextMenuFitsTheSelectionAndItsTableItemsWork) {
    open("c.htm", "<p id=\"o\">Outside</p>" + kTable);
    QGuiApplication::clipboard()->setText("clip");
    caret("o", 2);
    QMenu* m = contextMenu("o");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(captions(m), (QStringList{"Cut", "Copy", "Paste", "", "Select All", "", "Font..."}));
    // A caret has nothing to cut or copy.
    EXPECT_FALSE(item(m, "Cut")->isEnabled());
    EXPECT_FALSE(item(m, "Copy")->isEnabled());
    EXPECT_TRUE(item(m, "Paste")->isEnabled());
    EXPECT_TRUE(item(m, "Select All")->isEnabled());
    EXPECT_TRUE(item(m, "Font...")->isEnabled());

    caret("a", 1);
    m = contextMenu("a");
    const QStringList all = captions(m);
    ASSERT_EQ(all.size(), 18);
    EXPECT_EQ(all.mid(7),
              (QStringList{"", "Insert Row", "Insert Column", "", "Delete Row", "Delete Column", "",
                           "Cell Properties", "Row Properties", "Column Properties", "Table Properties"}));
    item(m, "Insert Row")->trigger();
    EXPECT_EQ(count("#t tr"), 3);
    EXPECT_TRUE(form->page().goodDesignText().contains("id=\"t\"")); // kept before the table changed

    // The properties dialogs open once the menu has closed, with the scope chosen.
    struct Case {
        const char* caption;
        int mode;
        QString dialog;
    };
    for (const Case& c : {Case{"Cell Properties", 0, "FormCellProp:Cell Properties"},
                          Case{"Column Properties", 2, "FormCellProp:Column Properties"},
                          Case{"Row Properties", 1, "FormCellProp:Row Properties"},
                          Case{"Table Properties", -1, "FormTableProp:Table Properties"}}) {
        SCOPED_TRACE(c.caption);
        m = contextMenu("a");
        prompts.shown.clear();
        item(m, c.caption)->trigger();
        EXPECT_TRUE(Modals(prompts).isEmpty()); // not from inside the menu's action
        ASSERT_TRUE(testutil::waitFor([&] { return !Modals(prompts).isEmpty(); }));
        EXPECT_EQ(Modals(prompts), QStringList{c.dialog});
        EXPECT_FALSE(form->contextMenu.Timer1.isActive());
        EXPECT_EQ(form->contextMenu.pending_dialog, CommandId::None);
    }
}

TEST_F(EditMenusTest, TableMenuIsForTablesAndChangesThem) {
    open("t.htm", "<p id=\"o\">Outside</p>" + kTable);
    caret("o", 1);
    using C = CommandId;
    const auto enabled = [&](CommandId id) { return form->commands().action(id)->isEnabled(); };
    const C inTable[] = {C::TableInsertRow,        C::TableInsertColumn,   C::TableInsertCell,
                         C::TableDeleteRow,        C::TableDeleteColumn,   C::TableDeleteCells,
                         C::TableSplitCell,        C::TableCellProperties, C::TableRowProperties,
                         C::TableColumnProperties, C::TableProperties};
    form->table_Click();
    EXPECT_TRUE(enabled(C::TableInsert));
    for (C id : inTable)
        EXPECT_FALSE(enabled(id)) << int(id);
    EXPECT_FALSE(enabled(C::TableMergeCells));
    caret("a", 0);
    form->table_Click();
    for (C id : inTable)
        EXPECT_TRUE(enabled(id)) << int(id);

    struct Case {
        CommandId id;
        bool twoCells; // A and B selected, else a caret in A
        int rows, cells;
    };
    for (const Case& c : {Case{C::TableInsertRow, false, 3, 6}, Case{C::TableInsertColumn, false, 2, 6},
                          Case{C::TableInsertCell, false, 2, 5}, Case{C::TableDeleteRow, false, 1, 2},
                          Case{C::TableDeleteColumn, false, 2, 2}, Case{C::TableDeleteCells, false, 2, 3},
                          Case{C::TableMergeCells, true, 2, 3}, Case{C::TableSplitCell, false, 2, 5}}) {
        SCOPED_TRACE(int(c.id));
        resetTable();
        if (c.twoCells)
            select(text("a"), 0, text("b"), 1);
        else
            caret("a", 0);
        form->commands().run(c.id);
        EXPECT_EQ(count("#t tr"), c.rows);
        EXPECT_EQ(count("#t td"), c.cells);
    }
    EXPECT_EQ(js("document.querySelector('#t td').colSpan").toInt(), 1); // after the split

    const C scopes[] = {C::TableCellProperties, C::TableRowProperties, C::TableColumnProperties};
    for (int mode : {2, 1, 0}) {
        prompts.shown.clear();
        form->commands().run(scopes[mode]);
        const QString title = QStringList{"Cell", "Row", "Column"}.at(mode) + " Properties";
        EXPECT_EQ(Modals(prompts), QStringList{"FormCellProp:" + title});
    }
}

TEST_F(EditMenusTest, InsertUndoRedoAndHtmlCode) {
    open(
        "i.htm",
        "<p id=\"p\">Hello world</p><p id=\"w\">old words</p><p id=\"q\"><img id=\"i\" src=\"pic.png\"></p>");
    caret("p", 5);
    form->commands().run(CommandId::InsertHorizontalLine);
    EXPECT_EQ(count("hr"), 1);
    form->Edit_Click();
    EXPECT_TRUE(form->commands().action(CommandId::EditUndo)->isEnabled());
    form->commands().run(CommandId::EditUndo);
    EXPECT_EQ(count("hr"), 0);
    EXPECT_EQ(js("document.getElementById('p').textContent").toString(), "Hello world");
    form->commands().run(CommandId::EditRedo);
    EXPECT_EQ(count("hr"), 1);

    // HTML Code: not offered while a picture is selected; otherwise the markup replaces the selection.
    selectElement("i");
    form->insert_Click();
    EXPECT_FALSE(form->commands().action(CommandId::InsertHTML)->isEnabled());
    select(text("w"), 4, text("w"), 9);
    form->insert_Click();
    EXPECT_TRUE(form->commands().action(CommandId::InsertHTML)->isEnabled());
    prompts.modal([](QDialog& d) {
        d.findChild<QPlainTextEdit*>("HTMLText")->setPlainText("<i id=\"n\">new</i>");
        d.findChild<QPushButton*>("CmdOK")->click();
        return int(QDialog::Accepted);
    });
    form->commands().run(CommandId::InsertHTML);
    EXPECT_EQ(count("#n"), 1);
    EXPECT_EQ(js("document.getElementById('w').textContent").toString(), "old new");
}

TEST_F(EditMenusTest, CutTakesThePicturesImageMapAlong) {
    const QString area = "<area shape=\"rect\" coords=\"0,0,5,5\" href=\"x.htm\">";
    open("m.htm", "<p id=\"p\">Hello world</p><p><img id=\"i\" src=\"pic.png\" usemap=\"#Nav\" alt=\"x\"></p>"
                  "<p><img id=\"j\" src=\"pic.png\" usemap=\"#Nav1\"><img id=\"k\" src=\"pic.png\" "
                  "usemap=\"#Nav1\"></p>"
                  "<map name=\"Nav\">" +
                      area + "</map><map name=\"Nav1\">" + area + "</map>");
    select(text("p"), 0, text("p"), 5);
    form->commands().run(CommandId::EditCut);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Hello");
    EXPECT_EQ(js("document.getElementById('p').textContent").toString().replace(QChar(0xA0), ' '), " world");

    selectElement("i");
    form->commands().run(CommandId::EditCut);
    EXPECT_EQ(count("#i"), 0);
    EXPECT_EQ(count("map[name=Nav]"), 0);
    EXPECT_EQ(count("map[name=Nav1]"), 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->html().contains("#Nav\""))
        << QGuiApplication::clipboard()->mimeData()->html().toStdString();
    // The text cut before stays cut: nothing is pasted back.
    EXPECT_EQ(js("document.getElementById('p').textContent").toString().replace(QChar(0xA0), ' '), " world");

    // A map another picture still uses stays.
    selectElement("j");
    form->commands().run(CommandId::EditCut);
    EXPECT_EQ(count("#j"), 0);
    EXPECT_EQ(count("map[name=Nav1]"), 1);
}

// Guards: the map taken out by loading the whole page again, which wiped the undo history: Undo
// greyed, the picture and its map gone for good and the edits before them no longer undoable.
TEST_F(EditMenusTest, CuttingAPictureWithItsMapIsOneUndoStep) {
    const QString area = "<area shape=\"rect\" coords=\"0,0,5,5\" href=\"x.htm\">";
    open("m.htm", "<p id=\"p\">Hello world</p><p><img id=\"i\" src=\"pic.png\" usemap=\"#Nav\"></p>"
                  "<map name=\"Nav\">" +
                      area + "</map>");
    const QString original = form->page().design().DocumentHTML();
    select(text("p"), 0, text("p"), 5);
    form->commands().run(CommandId::EditCut);
    const QString typed = form->page().design().DocumentHTML();
    selectElement("i");
    form->commands().run(CommandId::EditCut);
    ASSERT_EQ(count("map[name=Nav]"), 0);
    const QString cut = form->page().design().DocumentHTML();
    ASSERT_TRUE(form->commands().action(CommandId::EditUndo)->isEnabled() ||
                form->page().design().QueryStatus(DECMD_UNDO) >= DECMDF_ENABLED);
    form->commands().run(CommandId::EditUndo);
    form->page().waitWhileBusy();
    EXPECT_EQ(count("#i"), 1);
    EXPECT_EQ(count("map[name=Nav]"), 1);
    EXPECT_EQ(form->page().design().DocumentHTML(), typed);
    form->commands().run(CommandId::EditRedo);
    form->page().waitWhileBusy();
    EXPECT_EQ(form->page().design().DocumentHTML(), cut);
    form->commands().run(CommandId::EditUndo);
    form->commands().run(CommandId::EditUndo);
    form->page().waitWhileBusy();
    EXPECT_EQ(form->page().design().DocumentHTML(), original);
}

// Markup another program put on the clipboard (any web page sets it in its copy event): what
// would run in the page.
const char* kHostileClipboard =
    "<html><body><!--StartFragment--><span id=\"h\">pasted <b onclick=\"steal()\">bold</b>"
    "<img src=\"pic.png\" ONERROR=\"steal()\"><a href=\"javascript:steal()\">one</a>"
    "<a href=\" JaVa&#x09;script:steal()\">two</a><script>steal()</script>"
    "<iframe srcdoc=\"<script>steal()</script>\"></iframe><object data=\"steal.swf\"></object>"
    "<embed src=\"steal.swf\"><svg><a xlink:href=\"javascript:steal()\"><text>t</text></a>"
    "<set attributeName=\"href\" to=\"javascript:steal()\"></set></svg>"
    "<form action=\"javascript:steal()\"><button formaction=\"vbscript:steal()\">b</button></form>"
    "<a href=\"data:text/html,&lt;script&gt;steal()&lt;/script&gt;\">three</a>"
    "<meta http-equiv=\"refresh\" content=\"0;url=http://steal.example/\">"
    "<base href=\"http://steal.example/\"><template><script>steal()</script></template>"
    "<img id=\"d\" src=\"data:image/png;base64,iVBORw0KGgo=\"><a id=\"k\" href=\"page.htm\">kept</a>"
    "</span><!--EndFragment--></body></html>";

// Guards: markup pasted from another program keeping scripts, event handlers and script
// addresses, shown by nothing in the design view and written into the page by a save; the
// program's own copy and paste losing the page's handlers.
TEST_F(EditMenusTest, PasteFromAnotherProgramLosesWhatWouldRun) {
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Ctrl+V",
         [&] { QTest::keyClick(form->page().design().focusProxy(), Qt::Key_V, Qt::ControlModifier); }},
        {"Paste command", [&] { form->commands().run(CommandId::EditPaste); }},
    };
    for (const auto& [way, paste] : ways) {
        SCOPED_TRACE(way);
        const QString path = open("p.htm", "<p id=\"p\">Start here</p><script>var mine = 1;</script>");
        auto* md = new QMimeData;
        md->setHtml(kHostileClipboard);
        md->setText("pasted");
        QGuiApplication::clipboard()->setMimeData(md);
        form->page().design().SetFocus();
        caret("p", 5);
        paste();
        ASSERT_TRUE(testutil::waitFor([&] { return count("#k") == 1; }));
        const QString shown = body();
        EXPECT_FALSE(shown.contains("steal", Qt::CaseInsensitive)) << shown.toStdString();
        QTest::keyClick(form->page().design().focusProxy(), Qt::Key_S, Qt::ControlModifier);
        ASSERT_TRUE(testutil::waitFor([&] { return testutil::readFile(path).contains("kept"); }));
        const QString saved = QString::fromUtf8(testutil::readFile(path));
        EXPECT_FALSE(saved.contains("steal", Qt::CaseInsensitive)) << saved.toStdString();
        // What does not run stays: the text, links, a picture given as data, the page's script.
        for (const char* kept :
             {"pasted <b>bold</b>", "<img src=\"pic.png\">", "one</a>", "two</a>", "href=\"page.htm\"",
              "src=\"data:image/png;base64,iVBORw0KGgo=\"", "<script>var mine = 1;</script>"})
            EXPECT_TRUE(saved.contains(kept)) << kept << "\n" << saved.toStdString();
    }

    // Copy and paste inside the program keeps the markup as it is, by the keys and the commands.
    open("own.htm", "<p id=\"o\">own <b id=\"b\" onclick=\"mine()\">click</b> text</p>");
    form->page().design().SetFocus();
    select(text("o"), 0, text("b"), 5);
    QTest::keyClick(form->page().design().focusProxy(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return QGuiApplication::clipboard()->text().contains("click"); }));
    caret("o", 4);
    QTest::keyClick(form->page().design().focusProxy(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return count("[onclick]") == 2; }));
    selectElement("b");
    form->commands().run(CommandId::EditCopy);
    caret("o", 0);
    form->commands().run(CommandId::EditPaste);
    EXPECT_TRUE(testutil::waitFor([&] { return count("[onclick]") == 3; }));
}

} // namespace
