#include "document/design_form.h"
#include "text/tag_scan.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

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

// Markup that turns into something else when the saved page is read again, as a web page can
// put it on the clipboard; each would run "P" once the saved page is opened with scripts on.
struct MutationVector {
    const char* name;
    QString html;
};
QList<MutationVector> mutationVectors() {
    const QString run = "document.body.setAttribute('data-ran',1)";
    const QString img = "<img src=x onerror=" + run + ">";
    QString deep; // deeper than the engine's parser nests elements when it reads a page
    for (int i = 0; i < 520; ++i)
        deep += "<div>";
    return {
        {"noscript title", "<noscript><p title=\"</noscript>" + img + "\">"},
        {"mglyph style in a MathML table", "<math><mtext><table><mglyph><style>" + img},
        {"form inside MathML", "<form><math><mtext></form><form><mglyph><style></math>" + img},
        {"noembed title", "<noembed><p title=\"</noembed>" + img + "\">"},
        {"noframes title", "<noframes><p title=\"</noframes>" + img + "\">"},
        {"xmp title", "<xmp><p title=\"</xmp>" + img + "\">"},
        {"iframe srcdoc", "<iframe srcdoc=\"" + img.toHtmlEscaped() + "\"></iframe>"},
        {"SVG style", "<svg></p><style><a id=\"</style>" + img + "\">"},
        {"template", "<template>" + img + "<script>" + run + "</script></template>"},
        {"comment in MathML style",
         "<math><mtext><table><mglyph><style><!--</style><img title=\"--&gt;&lt;/mglyph&gt;&lt;img&Tab;"
         "src=1&Tab;onerror=" +
             run.toHtmlEscaped() + "&gt;\">"},
        {"comment across foreign content",
         "<svg><a><foreignobject><a><table><a></table><style><!--</style></svg><a id=\"-->" + img + "\">"},
        {"mglyph path in MathML",
         "<math><mi><table><mglyph><svg><mtext><style><path id=\"</style>" + img + "\">"},
        {"form, mglyph and SVG",
         "<form><math><mtext></form><form><mglyph><svg><mtext><style><path id=\"</style>" + img + "\">"},
        {"nesting deeper than the parser keeps",
         deep + "<svg><p><style><a id=\"</style>" + img + "\"></a></style></p></svg>"},
        {"script in styles", "<p style=\"width: expression(" + run + "); background: url(javascript:" + run +
                                 "); color: red\">styled</p>"
                                 "<p style=\"background: url(java\\73 cript:x)\">escaped</p>"
                                 "<style>p { background: url(\"java\\73 cript:x\") }</style><style>q { "
                                 "behavior: url(x.htc) }</style>"},
    };
}

// What in a page would run: event handlers, script addresses and script in styles, elements that
// run or load pages, also inside templates; and whether any handler ran.
const char* kRunningMarkup = R"(
(() => {
  const found = [];
  const runs = (text) => /(java|vb|live)script:|expression\(|behaviou?r:|-moz-binding/.test(
    text.replace(/\\([0-9a-f]{1,6}) ?/gi, (m, h) => String.fromCodePoint(parseInt(h, 16)))
        .replace(/[\u0000-\u0020\u007f]+/g, '').toLowerCase());
  const walk = (root) => {
    for (const el of root.querySelectorAll('*')) {
      for (const a of el.attributes)
        if (a.name.toLowerCase().startsWith('on') || a.name === 'srcdoc' || runs(a.value))
          found.push(el.localName + ' ' + a.name + '=' + a.value);
      if (/^(script|iframe|frame|object|embed|applet)$/.test(el.localName) && el.id !== 'own')
        found.push(el.localName);
      if (el.localName === 'style' && runs(el.textContent)) found.push('style ' + el.textContent);
      if (el.localName === 'template') walk(el.content);
    }
  };
  walk(document);
  if (document.body && document.body.hasAttribute('data-ran')) found.push('a handler ran');
  return found.join(' | ');
})()
)";

// Guards: a clean-up that only listed what to remove kept markup that becomes a live handler once
// the saved page is parsed again with scripts on (noscript, noembed, MathML and SVG tricks), and
// script in styles.
TEST_F(EditMenusTest, PastedMarkupThatChangesWhenReadAgainSavesNothingThatRuns) {
    QWebEnginePage reader; // the saved page read as a browser reads it, scripts on
    for (const MutationVector& v : mutationVectors()) {
        SCOPED_TRACE(v.name);
        const QString path =
            open("m.htm", "<p id=\"p\">Start here</p><script id=\"own\">var mine = 1;</script>");
        auto* md = new QMimeData;
        md->setHtml("<html><body><!--StartFragment--><b id=\"mark\">mark</b>" + v.html +
                    "<!--EndFragment--></body></html>");
        QGuiApplication::clipboard()->setMimeData(md);
        form->page().design().SetFocus();
        caret("p", 5);
        QTest::keyClick(form->page().design().focusProxy(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_TRUE(testutil::waitFor([&] { return count("#mark") == 1; }));
        ASSERT_TRUE(form->FileSave_Click());
        const QString saved = QString::fromUtf8(testutil::readFile(path));
        ASSERT_TRUE(saved.contains("<b id=\"mark\">mark</b>")) << saved.toStdString();

        bool loaded = false;
        QObject::connect(
            &reader, &QWebEnginePage::loadFinished, &reader, [&] { loaded = true; },
            Qt::SingleShotConnection);
        reader.load(QUrl::fromLocalFile(path));
        ASSERT_TRUE(testutil::waitFor([&] { return loaded; }, 60000));
        EXPECT_EQ(testutil::runScript(reader, kRunningMarkup).toString(), QString()) << saved.toStdString();
        if (QString(v.name) == "script in styles") {
            EXPECT_TRUE(saved.contains("color: red")) << saved.toStdString();
        }
    }
}

// Guards: an allow-list sanitiser set up too tight, losing the ordinary markup a page is copied with.
TEST_F(EditMenusTest, PastedPageMarkupKeepsTablesPicturesLinksClassesAndStyles) {
    const QString path = open("o.htm", "<p id=\"p\">Start here</p>");
    auto* md = new QMimeData;
    md->setHtml("<html><body><!--StartFragment--><table class=\"grid\" border=\"1\" cellpadding=\"2\">"
                "<tbody><tr><td style=\"color: red;\" valign=\"top\">cell</td></tr></tbody></table>"
                "<p align=\"center\"><img src=\"file:///tmp/pic.png\" alt=\"Pic\" width=\"10\" hspace=\"4\">"
                "<a href=\"page.htm#top\" target=\"_blank\" class=\"l\">link</a> <font face=\"Arial\" "
                "color=\"#ff0000\">font</font> <a name=\"here\"></a><span data-note=\"n\">x</span></p>"
                "<svg width=\"10\" height=\"10\"><rect width=\"5\" height=\"5\" fill=\"blue\"></rect></svg>"
                "<!--EndFragment--></body></html>");
    QGuiApplication::clipboard()->setMimeData(md);
    form->page().design().SetFocus();
    caret("p", 5);
    form->commands().run(CommandId::EditPaste);
    ASSERT_TRUE(testutil::waitFor([&] { return count("table.grid") == 1; }));
    ASSERT_TRUE(form->FileSave_Click());
    const QString saved = QString::fromUtf8(testutil::readFile(path));
    for (const char* kept :
         {"<table class=\"grid\" border=\"1\" cellpadding=\"2\">",
          "<td style=\"color: red;\" valign=\"top\">cell</td>", "<p align=\"center\">",
          "pic.png\" alt=\"Pic\" width=\"10\" hspace=\"4\">",
          "<a href=\"page.htm#top\" target=\"_blank\" class=\"l\">link</a>",
          "<font face=\"Arial\" color=\"#ff0000\">font</font>", "<a name=\"here\"></a>",
          "<span data-note=\"n\">x</span>", "<rect width=\"5\" height=\"5\" fill=\"blue\"></rect>"})
        EXPECT_TRUE(saved.contains(kept)) << kept << "\n" << saved.toStdString();
}

// Guards: a long paste that took the page longer than the usual deadline of a question to it was
// reported as failed, while the page went on to make it.
TEST_F(EditMenusTest, ALongPasteIsWaitedForAsLongAsItsLengthTakes) {
    open("l.htm", "<p id=\"p\">Start here</p>");
    QString markup = "<html><body><!--StartFragment-->";
    for (int i = 0; markup.size() < 300 * 1024; ++i)
        markup +=
            QString("<div class=\"post\" onclick=\"f()\"><h3><a href=\"/a/%1.html\">Article %1</a></h3>"
                    "<p style=\"color:#333\">Text of <b>article</b> %1.</p><ul><li>point</li></ul></div>\n")
                .arg(i);
    markup += "<div id=\"last\">the end</div><!--EndFragment--></body></html>";
    form->page().design().SetFocus();
    caret("p", 5);
    // A deadline no page meets for this much markup: the paste's own length has to set it.
    DesignBridge& bridge = *form->page().design().bridge();
    const int deadline = bridge.timeoutMs();
    bridge.setTimeoutMs(50);
    EXPECT_TRUE(form->page().design().pasteOutsideMarkup(markup));
    EXPECT_EQ(bridge.timeoutMs(), 50);
    bridge.setTimeoutMs(deadline);
    EXPECT_TRUE(body().contains("the end"));
}

// Guards: a paste taken for the program's own copy by something written inside the data (a mark
// of an earlier copy, which any program can read from the clipboard and send back), so that
// another program's handlers, script addresses and scripts went into the page unclean.
TEST_F(EditMenusTest, MarkupCarryingAnEarlierCopyIsCleanedOnceAnotherProgramChangedTheClipboard) {
    const QString path = open("c.htm", "<p id=\"p\">own <b id=\"b\" onclick=\"mine()\">words</b> here</p>");
    form->page().design().SetFocus();
    select(text("p"), 0, text("b"), 5);
    QTest::keyClick(form->page().design().focusProxy(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return QGuiApplication::clipboard()->text().contains("words"); }));
    // All that the program's copy put there, as another program reads it, and hostile markup after it.
    const QString copied = QGuiApplication::clipboard()->mimeData()->html();
    const QString hostile = copied + "<img id=\"k\" src=\"pic.png\" onerror=\"steal()\">"
                                     "<a href=\"javascript:steal()\">link</a><script>steal()</script>";
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Ctrl+V",
         [&] { QTest::keyClick(form->page().design().focusProxy(), Qt::Key_V, Qt::ControlModifier); }},
        {"Paste command", [&] { form->commands().run(CommandId::EditPaste); }},
    };
    int pasted = 0;
    for (const auto& [way, paste] : ways) {
        SCOPED_TRACE(way);
        auto* md = new QMimeData; // another program's copy takes the clipboard
        md->setHtml(hostile);
        md->setText("words link");
        QGuiApplication::clipboard()->setMimeData(md);
        caret("p", 4);
        paste();
        ++pasted;
        ASSERT_TRUE(testutil::waitFor([&] { return count("#k") == pasted; }));
        EXPECT_FALSE(body().contains("steal")) << body().toStdString();
        EXPECT_EQ(count("[onclick]"), 1); // the page's own handler only
    }
    ASSERT_TRUE(form->FileSave_Click());
    const QString saved = QString::fromUtf8(testutil::readFile(path));
    EXPECT_FALSE(saved.contains("steal")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<b id=\"b\" onclick=\"mine()\">words</b>")) << saved.toStdString();

    // The program's own copy, still on the clipboard, keeps what it holds.
    js("document.querySelector('[onclick]').id = 'own'; true"); // the pasted copies hold its id too
    selectElement("own");
    form->commands().run(CommandId::EditCopy);
    caret("p", 0);
    QTest::keyClick(form->page().design().focusProxy(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return count("[onclick]") == 2; })) << body().toStdString();
}

// Guards: a pasted style sheet kept whole: it restyled every paragraph of the page, loaded what
// its @import names each time the page was shown, and inside SVG its inert text ("<img …
// onerror=…>") was written unescaped into the file.
TEST_F(EditMenusTest, PastedStyleSheetsAreLeftOutAndStyleAttributesKeepNoImport) {
    const QString far = "http://127.0.0.1:9/far.css";
    const struct {
        const char* name;
        QString html;
    } cases[] = {
        {"HTML", "<style>@import url(" + far + "); p { color: red }</style><link rel=\"stylesheet\" href=\"" +
                     far + "\">"},
        {"SVG", "<svg width=\"4\" height=\"4\"><style>@import url(" + far +
                    "); circle { fill: red }</style><style>&lt;img src=x onerror=steal()&gt;</style>"
                    "<circle r=\"2\"></circle></svg>"},
        {"MathML", "<math><style>@import url(" + far + ");</style><mi>x</mi></math>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = open("s.htm", "<p id=\"p\">Start here</p><p id=\"q\">Other</p>");
        auto* md = new QMimeData;
        md->setHtml("<html><body><!--StartFragment--><b id=\"mark\" style=\"@import url(" + far +
                    "); color: green\">mark</b>" + c.html + "<!--EndFragment--></body></html>");
        QGuiApplication::clipboard()->setMimeData(md);
        form->page().design().SetFocus();
        caret("p", 5);
        form->commands().run(CommandId::EditPaste);
        ASSERT_TRUE(testutil::waitFor([&] { return count("#mark") == 1; }));
        // The page's own paragraphs keep their look.
        EXPECT_EQ(js("getComputedStyle(document.getElementById('q')).color").toString(), "rgb(0, 0, 0)");
        ASSERT_TRUE(form->FileSave_Click());
        const QString saved = QString::fromUtf8(testutil::readFile(path));
        for (const char* gone : {"<style", "<link", "@import", "far.css", "steal", "onerror"})
            EXPECT_FALSE(saved.contains(gone, Qt::CaseInsensitive)) << gone << "\n" << saved.toStdString();
        EXPECT_TRUE(saved.contains("<b id=\"mark\" style=\"color: green;\">mark</b>")) << saved.toStdString();
    }
}

// A web server on 127.0.0.1 that notes the address of every request made to it (a saved page
// that loads from outside) and answers each with a small picture.
class FarAddress {
  public:
    FarAddress() {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = m_server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    const QByteArray head = s->readAll();
                    requests << QString::fromLatin1(head.left(head.indexOf('\r')).split(' ').value(1));
                    static const QByteArray png = testutil::readFile(testutil::fixture("pic.png"));
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: " +
                             QByteArray::number(png.size()) + "\r\n\r\n" + png);
                    s->disconnectFromHost();
                });
            }
        });
    }
    QString url(const QString& name) const {
        return "http://127.0.0.1:" + QString::number(m_server.serverPort()) + "/" + name;
    }
    // What the saved page at path asks of this server while a browser shows it, scripts on:
    // loaded, laid out and drawn. A last picture the page is made to ask for once it is drawn
    // comes after all it asked for itself.
    QStringList loadsOf(QWebEngineView& reader, const QString& path) {
        requests.clear();
        bool loaded = false;
        QObject::connect(
            reader.page(), &QWebEnginePage::loadFinished, reader.page(), [&] { loaded = true; },
            Qt::SingleShotConnection);
        reader.load(QUrl::fromLocalFile(path));
        if (!testutil::waitFor([&] { return loaded; }, 60000)) return {"(the page never finished loading)"};
        const QString last = "/last-" + QString::number(++m_lasts);
        reader.page()->runJavaScript("requestAnimationFrame(() => requestAnimationFrame(() => { new Image().src = '" +
                                         url(last.mid(1)) + "'; }));",
                                     QWebEngineScript::ApplicationWorld);
        if (!testutil::waitFor([&] { return requests.contains(last); }, 60000))
            return {"(the last picture was never asked for)"};
        QStringList asked = requests;
        asked.removeAll(last);
        return asked;
    }
    QStringList requests;

  private:
    QTcpServer m_server;
    int m_lasts = 0;
};

// A browser for saved pages: scripts on, pictures and media from the web as a browser loads them
// for a page opened from disk.
struct BrowserReader : QWebEngineView {
    BrowserReader() {
        setAttribute(Qt::WA_DontShowOnScreen);
        QWebEngineSettings* s = settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
        s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
        resize(800, 600);
        show();
    }
};

// Guards: the check that a saved page loads nothing from outside, which counted no request even
// when the page did load from the server (its browser loaded nothing remote for a page opened
// from disk).
TEST_F(EditMenusTest, TheNothingLoadsCheckSeesALoad) {
    FarAddress far;
    BrowserReader reader;
    const QString path = site.path() + "/loads.htm";
    testutil::writeFile(path, ("<html><body><p style=\"background: url(" + far.url("style.png") +
                               ")\">x</p><img src=\"" + far.url("pic.png") +
                               "\"><script>new Image().src = '" + far.url("script.png") + "';</script></body></html>")
                                  .toUtf8());
    QStringList loads = far.loadsOf(reader, path);
    loads.sort();
    EXPECT_EQ(loads, (QStringList{"/pic.png", "/script.png", "/style.png"}));
    testutil::writeFile(path, "<html><body><p>Nothing from outside</p></body></html>");
    EXPECT_EQ(far.loadsOf(reader, path), QStringList{});
}

// Guards: markup pasted into the page's own noscript block kept an attribute value holding
// "</noscript>", and the save wrote it as it was: a browser with scripts on read the block up to
// there and ran and loaded what followed. Pasted into a script, style, xmp or other element read
// as text, the markup went in as that element's text, written as it was.
TEST_F(EditMenusTest, PastedMarkupCannotEndTheElementItLandsIn) {
    FarAddress far;
    BrowserReader reader;
    for (const QString& name : markup::TextElementNames()) {
        SCOPED_TRACE(name.toStdString());
        const QString img =
            "<img src=\"" + far.url(name) + "\" onerror=\"document.body.setAttribute('data-ran',1)\">";
        const QString clips[] = {
            "<p>Pasted <a title=\"</" + name + ">" + img.toHtmlEscaped() + "\">x</a></p>",
            "<p>Pasted &lt;/" + name.toUpper() + "&gt;" + img.toHtmlEscaped() + "</p>",
        };
        for (const QString& clip : clips) {
            const QString own = "<" + name + " id=\"e\">Inside here</" + name + ">";
            const QString path = open("n.htm", "<p id=\"p\">Before</p>" + own + "<p>After</p>");
            auto* md = new QMimeData;
            md->setHtml("<html><body><!--StartFragment-->" + clip + "<!--EndFragment--></body></html>");
            QGuiApplication::clipboard()->setMimeData(md);
            form->page().design().SetFocus();
            caret("e", 3);
            form->statusBar()->clearMessage();
            form->commands().run(CommandId::EditPaste);
            form->page().waitWhileBusy();
            // What went in went into the element; the text that would end it went nowhere, and
            // the status bar says why.
            const QString inside = js("document.getElementById('e').textContent").toString();
            EXPECT_EQ(body().count("Pasted"), inside.count("Pasted")) << body().toStdString();
            if (clip == clips[0]) {
                EXPECT_TRUE(inside.contains("Pasted")) << body().toStdString();
            }
            const bool refused = !body().contains("Pasted");
            EXPECT_EQ(form->statusBar()->currentMessage(),
                      refused ? "Nothing pasted: the text would end the " + name + " element it goes into." : "");
            ASSERT_TRUE(form->FileSave_Click());
            const QString saved = QString::fromUtf8(testutil::readFile(path));
            EXPECT_EQ(far.loadsOf(reader, path), QStringList{}) << saved.toStdString();
            EXPECT_EQ(testutil::runScript(*reader.page(), "document.querySelectorAll('img').length").toInt(), 0)
                << saved.toStdString();
            EXPECT_FALSE(testutil::runScript(*reader.page(), "document.body.hasAttribute('data-ran')").toBool());
        }
    }
}

// Guards: Ctrl+V refused, as markup whose text would end the element it lands in, with nothing
// said: the user saw nothing happen.
TEST_F(EditMenusTest, ARefusedPasteSaysWhy) {
    open("x.htm", "<p id=\"p\">Before</p><xmp id=\"e\">Inside here</xmp>");
    auto* md = new QMimeData;
    md->setHtml("<html><body><!--StartFragment--><p>a &lt;/xmp&gt; b</p><!--EndFragment--></body></html>");
    QGuiApplication::clipboard()->setMimeData(md);
    form->page().design().SetFocus();
    caret("e", 3);
    QTest::keyClick(form->page().design().focusProxy(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(testutil::waitFor([&] { return !form->statusBar()->currentMessage().isEmpty(); }));
    EXPECT_EQ(form->statusBar()->currentMessage(), "Nothing pasted: the text would end the xmp element it goes into.");
    EXPECT_EQ(js("document.getElementById('e').textContent").toString(), "Inside here");
    // A paste that goes in says nothing.
    form->statusBar()->clearMessage();
    md = new QMimeData;
    md->setHtml("<html><body><!--StartFragment--><b>fine</b><!--EndFragment--></body></html>");
    QGuiApplication::clipboard()->setMimeData(md);
    caret("p", 2);
    QTest::keyClick(form->page().design().focusProxy(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return count("b") == 1; }));
    EXPECT_EQ(form->statusBar()->currentMessage(), "");
}

// Guards: pasted or dropped markup loading from another machine each time the saved page is shown,
// by every way of naming a picture, poster, media or SVG paint but the picture the user saw.
TEST_F(EditMenusTest, PastedAndDroppedMarkupLoadsNothingFromAnotherMachineButItsPictures) {
    FarAddress far;
    BrowserReader reader;
    const QString clip =
        "<p id=\"m\">mark</p><img id=\"seen\" src=\"" + far.url("seen.png") + "\">" +
        "<table background=\"" + far.url("table.png") + "\"><tr><td background=\"" + far.url("cell.png") +
        "\">cell</td></tr></table>" + "<img src=\"data:,\" srcset=\"" + far.url("set1.png") + " 1x, " +
        far.url("set2.png") + " 2x\">" + "<picture><source srcset=\"" + far.url("source.png") +
        "\"><img src=\"data:,\" alt=\"p\"></picture>" + "<input type=\"image\" src=\"" + far.url("input.png") +
        "\">" + "<video poster=\"" + far.url("poster.png") + "\" src=\"" + far.url("video.webm") +
        "\"></video>" + "<audio autoplay src=\"" + far.url("audio.ogg") + "\"></audio>" +
        "<svg width=\"20\" height=\"20\"><image href=\"" + far.url("svg-image.png") +
        "\" width=\"10\" height=\"10\"></image><filter id=\"f\"><feImage href=\"" + far.url("fe-image.png") +
        "\"></feImage></filter><rect width=\"10\" height=\"10\" filter=\"url(#f)\" fill=\"url(" +
        far.url("paint.svg") + "#p)\"></rect></svg>";
    const QString far0 = far.url("");
    for (const bool preserve : {true, false}) {
        for (const bool drop : {false, true}) {
            SCOPED_TRACE(std::string(preserve ? "source kept" : "autoformat") + (drop ? ", dropped" : ", pasted"));
            form->setPreserveHtml(preserve);
            form->page().design().setSourceCodePreservation(preserve);
            const QString path = open("far.htm", "<p id=\"p\">Start here</p>");
            form->page().design().SetFocus();
            caret("p", 5);
            if (drop) {
                form->page().dropOutsideMarkupAt(
                    "<html><body><!--StartFragment-->" + clip + "<!--EndFragment--></body></html>", centreOf("p"));
            } else {
                auto* md = new QMimeData;
                md->setHtml("<html><body><!--StartFragment-->" + clip + "<!--EndFragment--></body></html>");
                QGuiApplication::clipboard()->setMimeData(md);
                form->commands().run(CommandId::EditPaste);
            }
            ASSERT_TRUE(testutil::waitFor([&] { return count("#m") == 1; })) << body().toStdString();
            ASSERT_TRUE(form->FileSave_Click());
            const QString saved = QString::fromUtf8(testutil::readFile(path));
            EXPECT_EQ(saved.count(far0), 1) << saved.toStdString();
            // What the user saw, and what loads nothing, stays.
            for (const char* kept : {"<td>cell</td>", "<picture><source><img src=\"data:,\"", "<video", "<audio",
                                     "<rect width=\"10\" height=\"10\" filter=\"url(#f)\""})
                EXPECT_TRUE(saved.contains(kept)) << kept << "\n" << saved.toStdString();
            EXPECT_EQ(far.loadsOf(reader, path), QStringList{"/seen.png"}) << saved.toStdString();
        }
    }
}

// Guards: a pasted element's own style loading from another machine each time the page is shown
// (a tracking picture in the user's page), where a pasted style sheet's @import was already gone.
TEST_F(EditMenusTest, PastedStyleAttributesLoadNothingFromAnotherMachine) {
    FarAddress far;
    const QString path = open("r.htm", "<p id=\"p\">Start here</p>");
    const QString host = far.url("").mid(5); // "//127.0.0.1:port/"
    auto* md = new QMimeData;
    md->setHtml("<html><body><!--StartFragment-->"
                "<p id=\"a\" style=\"background:url(" +
                far.url("a.png") +
                "); color: blue\">one</p>"
                "<p id=\"b\" style=\"background-image: image-set('" +
                far.url("b.png") +
                "' 1x)\">two</p>"
                "<ul><li id=\"c\" style=\"list-style-image: url('" +
                host + "c.png'); cursor: u\\72l(" + far.url("d.cur") +
                "), auto\">three</li></ul>"
                "<p id=\"e\" style=\"background: url(pics/own.png) no-repeat\">four</p>"
                "<!--EndFragment--></body></html>");
    QGuiApplication::clipboard()->setMimeData(md);
    form->page().design().SetFocus();
    caret("p", 5);
    form->commands().run(CommandId::EditPaste);
    ASSERT_TRUE(testutil::waitFor([&] { return count("#e") == 1; }));
    ASSERT_TRUE(form->FileSave_Click());
    const QString saved = QString::fromUtf8(testutil::readFile(path));
    EXPECT_FALSE(saved.contains("127.0.0.1")) << saved.toStdString();
    // What loads nothing from outside stays: the colour, the page's own picture.
    EXPECT_TRUE(saved.contains("<p id=\"a\" style=\"color: blue;\">")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("pics/own.png")) << saved.toStdString();

    BrowserReader reader;
    EXPECT_EQ(far.loadsOf(reader, path), QStringList{}) << saved.toStdString();
    // No element's style, as the browser computes it, names the other machine.
    EXPECT_FALSE(testutil::runScript(*reader.page(), "[...document.querySelectorAll('*')].some((e) => { const c = "
                                                     "getComputedStyle(e); return [...c].some((p) => "
                                                     "c.getPropertyValue(p).includes('127.0.0.1')); })")
                     .toBool());
}

// Guards: the clipboard's markup read in the charset it names rather than in the UTF-8 its bytes
// are in: "café 😀" pasted as "cafÃ© ðŸ˜€", or, claiming UTF-16, as a line of CJK signs.
TEST_F(EditMenusTest, ClipboardMarkupIsReadAsItsBytesAreWritten) {
    const QString words = QString::fromUtf8("café 😀");
    const auto page = [](const QByteArray& head) {
        return "<html><head>" + head + "</head><body><!--StartFragment--><b id=\"m\">" +
               QString::fromUtf8("café 😀").toUtf8() + "</b><!--EndFragment--></body></html>";
    };
    QByteArray utf16 = "\xff\xfe";
    const QString sixteen = QString::fromUtf8(page("<meta charset=\"windows-1252\">"));
    utf16.append(reinterpret_cast<const char*>(sixteen.utf16()), sixteen.size() * 2);
    const struct {
        const char* name;
        QByteArray bytes;
        QString shown;
    } cases[] = {
        {"UTF-8 claiming windows-1252", page("<meta charset=\"windows-1252\">"), words},
        {"UTF-8 claiming UTF-16",
         page("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-16\">"), words},
        {"UTF-16 with its mark", utf16, words},
        // Bytes that are no UTF-8 and agree with the charset named.
        {"windows-1252 as it claims",
         "<html><head><meta charset=\"windows-1252\"></head><body><!--StartFragment--><b id=\"m\">caf\xe9 "
         "\x80</b><!--EndFragment--></body></html>",
         QString::fromUtf8("café €")},
    };
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Ctrl+V",
         [&] { QTest::keyClick(form->page().design().focusProxy(), Qt::Key_V, Qt::ControlModifier); }},
        {"Paste command", [&] { form->commands().run(CommandId::EditPaste); }},
    };
    int pages = 0;
    for (const auto& c : cases) {
        for (const auto& [way, paste] : ways) {
            SCOPED_TRACE(std::string(c.name) + ", " + way);
            open("u" + QString::number(++pages) + ".htm", "<p id=\"p\">Start here</p>");
            auto* md = new QMimeData;
            md->setData("text/html", c.bytes);
            QGuiApplication::clipboard()->setMimeData(md);
            form->page().design().SetFocus();
            caret("p", 5);
            paste();
            ASSERT_TRUE(testutil::waitFor([&] { return count("#m") == 1; })) << body().toStdString();
            EXPECT_EQ(js("document.getElementById('m').textContent").toString(), c.shown);
        }
    }
}

} // namespace
