// What the dialogs write into a page, saved with and without the page kept in its source form:
// every attribute value by the one rule ("<", "&" and quotes as references), an XHTML page still
// XML after each of them, and nothing else of the page changed.
#include "app/main_form.h"
#include "dialogs/bookmark_dialog.h"
#include "dialogs/form_background.h"
#include "dialogs/form_cell_prop.h"
#include "dialogs/form_image.h"
#include "dialogs/form_table_prop.h"
#include "dialogs/hyperlink_dialog.h"
#include "dialogs/insert_table_dlg.h"
#include "document/page_document.h"
#include "forms/form_field_dialog.h"
#include "help/project/page_properties_panel.h"
#include "imagemap/map_markup.h"
#include "picture_run.h"
#include "platform/dhtml_commands.h"
#include "platform/dhtml_edit.h"
#include "platform/page_text_file.h"
#include "support/help_tools.h"
#include "support/started_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <functional>
#include <vector>

namespace {

// The selection a dialog works on, by a script: a word of the first paragraph, or a caret in a
// cell (the bold text "name" inside it).
const char* const kWord = "var p = document.querySelector('p'); var r = document.createRange();"
                          "r.setStart(p.firstChild, 5); r.setEnd(p.firstChild, 13);"
                          "getSelection().removeAllRanges(); getSelection().addRange(r); true";
QString caretInCell(const QString& text) {
    return "var t = [...document.querySelectorAll('td')].find(d => d.textContent.trim() === '" + text +
           "'); var n = t; while (n.firstChild) n = n.firstChild; var r = document.createRange();"
           "r.setStart(n, 2); r.collapse(true); getSelection().removeAllRanges(); "
           "getSelection().addRange(r); true";
}

void picture(MainForm& f, const QString& site, const QString& map) {
    const QString alt = "Shapes & <things> \"x\"";
    if (map.isEmpty()) return insertPicture(f.page(), site, alt);
    imagemap::HotspotTable table;
    imagemap::HotspotRow& row = imagemap::AddHotspotRow(table, imagemap::ShapeRect, "0", "0", "5", "5", 0);
    row[imagemap::ColHref] = "a.htm?x=1&y=<2>";
    row[imagemap::ColAlt] = "a < b & \"c\"";
    insertPicture(f.page(), site, alt, imagemap::CreateImageSource(map),
                  imagemap::CreateImageMap(map, table, false));
}

void cell(MainForm& f, int mode) {
    FormCellProp d(f.page(), mode);
    d.CheckUseBkImage->setChecked(true);
    d.EditBkImage->setText("c<1> & \"d\".gif");
    d.CheckNoWrap->setChecked(true);
    d.OkCmd->click();
}

// Where two page texts differ, each side with a little around it.
std::string Difference(const QString& a, const QString& b) {
    qsizetype pre = 0;
    while (pre < a.size() && pre < b.size() && a[pre] == b[pre])
        ++pre;
    qsizetype suf = 0;
    while (suf < a.size() - pre && suf < b.size() - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf])
        ++suf;
    const qsizetype from = std::max<qsizetype>(0, pre - 40);
    return ("saved: " + a.mid(from, a.size() - suf - from + 20) +
            "\nexpected: " + b.mid(from, b.size() - suf - from + 20))
        .toStdString();
}

struct Change {
    Change(QString from, QString to, QString writtenTo = {})
        : from(std::move(from)), to(std::move(to)), writtenTo(std::move(writtenTo)) {}
    QString from;      // the first place in the page saved before the dialog
    QString to;        // what the dialog made of it
    QString writtenTo; // the same in a page written anew, where that differs
};

struct DialogCase {
    const char* name;
    QString place;
    std::function<void(MainForm&, const QString& site)> run;
    std::vector<Change> changes;
};

const QString kPicture =
    "<img src=\"logo.png\" alt=\"Shapes &amp; &lt;things&gt; &quot;x&quot;\" border=\"0\" "
    "hspace=\"0\" vspace=\"0\" width=\"37\" height=\"23\"";
const QString kMainMenuCell = "<td colspan=\"1\" bgcolor=\"#eecfa1\" align=\"center\"><center><b>Main Menu";
const QString kCellWritten =
    "bgcolor=\"#EECFA1\" align=\"CENTER\" background=\"c&lt;1&gt; &amp; &quot;d&quot;.gif\" "
    "nowrap=\"nowrap\"";

const std::vector<DialogCase>& xhtmlCases() {
    static const std::vector<DialogCase> cases = {
        {"Insert Graphic",
         kWord,
         [](MainForm& f, const QString& site) { picture(f, site, {}); },
         {{"This document describes", "This " + kPicture + " /> describes"}}},
        {"Insert Graphic with an image map",
         kWord,
         [](MainForm& f, const QString& site) { picture(f, site, "nav<1>"); },
         {{"This document describes", "This " + kPicture + " usemap=\"#nav&lt;1&gt;\" /> describes"},
          // Written anew, the map written at the body's end keeps its blanks, and the blank the
          // parser moved into the body from after </html> goes back there.
          {"</body></html>\n",
           "\n<map name=\"nav&lt;1&gt;\">\n <area shape=\"RECT\" coords=\"0,0,5,5\" "
           "href=\"a.htm?x=1&amp;y=&lt;2&gt;\" alt=\"a &lt; b &amp; &quot;c&quot;\" />\n "
           "</map>\n\n</body></html>\n",
           "\n\n<map name=\"nav&lt;1&gt;\">\n <area shape=\"RECT\" coords=\"0,0,5,5\" "
           "href=\"a.htm?x=1&amp;y=&lt;2&gt;\" alt=\"a &lt; b &amp; &quot;c&quot;\" />\n "
           "</map>\n</body></html>\n"}}},
        {"Bookmark",
         kWord,
         [](MainForm& f, const QString&) {
             FormBookmark d(f.page());
             d.EditBookmark->setText("mark<1> & \"2\"");
             d.OkCmd->click();
         },
         {{"This document describes", "This <a name=\"mark&lt;1&gt; &amp; &quot;2&quot;\"></a> describes"}}},
        {"Hyperlink",
         kWord,
         [](MainForm& f, const QString& site) {
             HyperLinkContext ctx;
             ctx.folder = site;
             FormHyperLink d(f.page(), ctx);
             d.setAttribute(Qt::WA_DontShowOnScreen);
             ASSERT_TRUE(d.Form_Load());
             d.EditExtURL->setText("http://example.org/?a=1&b=<2>");
             d.ComboTarget->setEditText("_x<y>");
             d.OkCmd_Click();
         },
         {{"This document describes", "This <a href=\"http://example.org/?a=1&amp;b=&lt;2&gt;\" "
                                      "target=\"_x&lt;y&gt;\">document</a> describes"}}},
        // The new cell's no-break space is a character: XML knows no "&nbsp;" without the DTD.
        {"Insert Table",
         kWord,
         [](MainForm& f, const QString&) {
             InsertTableDlg d(f.page());
             d.Rows->setText("1");
             d.Cols->setText("1");
             d.TableCaption->setText("cap <1> & \"2\"");
             d.OkCmd->click();
         },
         {{"<p>This document describes",
           "<p>This </p><table width=\"100%\" align=\"CENTER\" border=\"0\" cellpadding=\"3\" "
           "cellspacing=\"0\">"
           "<caption>cap &lt;1&gt; &amp; \"2\"</caption><tr><td>\u00a0</td></tr></table><p> describes"}}},
        {"Table Properties",
         caretInCell("Main Menu"),
         [](MainForm& f, const QString&) {
             FormTableProp d(f.page());
             d.CheckUseBkImage->setChecked(true);
             d.EditBkImage->setText("t<1> & \"2\".gif");
             d.OkCmd->click();
         },
         {{"cellpadding=\"3\"><tr><td colspan=\"1\" bgcolor=\"#eecfa1\"",
           "cellpadding=\"3\" background=\"t&lt;1&gt; &amp; &quot;2&quot;.gif\"><tr><td colspan=\"1\" "
           "bgcolor=\"#eecfa1\""}}},
        {"Cell Properties",
         caretInCell("Main Menu"),
         [](MainForm& f, const QString&) { cell(f, 0); },
         {{kMainMenuCell, "<td " + kCellWritten + "><center><b>Main Menu"}}},
        {"Row Properties",
         caretInCell("Main Menu"),
         [](MainForm& f, const QString&) { cell(f, 1); },
         {{kMainMenuCell, "<td " + kCellWritten + "><center><b>Main Menu"}}},
        // Column scope writes no column span: the cell keeps its own.
        {"Column Properties",
         caretInCell("Main Menu"),
         [](MainForm& f, const QString&) { cell(f, 2); },
         {{kMainMenuCell, "<td colspan=\"1\" " + kCellWritten + "><center><b>Main Menu"},
          {"</tr><tr><td bgcolor=\"#fffacd\">", "</tr><tr><td bgcolor=\"#EECFA1\" background=\"c&lt;1&gt; "
                                                "&amp; &quot;d&quot;.gif\" align=\"CENTER\" "
                                                "nowrap=\"nowrap\">"}}},
        {"Set Page Background",
         kWord,
         [](MainForm& f, const QString&) {
             FormBackground d(f.page(), PickerPlace{});
             d.Form_Load();
             d.CheckUseBkImage->setChecked(true);
             d.EditBkImage->setText("bg<1> & \"2\".gif");
             d.OKButton->click();
         },
         {{"<body bgcolor=\"#8b7765\" text=\"#000000\" link=\"#a06060\" vlink=\"#000000\">",
           "<body bgcolor=\"#8b7765\" text=\"#000000\" link=\"#a06060\" vlink=\"#000000\" "
           "background=\"bg&lt;1&gt; &amp; &quot;2&quot;.gif\">"}}},
        {"Form Field",
         kWord,
         [](MainForm& f, const QString&) {
             FormField d(f.page(), 0);
             d.setAttribute(Qt::WA_DontShowOnScreen);
             d.Form_Load();
             d.EditName->setText("f_1");
             d.EditValue->setText("a & <b> \"c\"");
             d.OKButton_Click();
         },
         {{"This document describes", "This <input type=\"TEXT\" name=\"f_1\" size=\"20\" value=\"a &amp; "
                                      "&lt;b&gt; &quot;c&quot;\" /> describes"}}},
        {"Page Properties",
         kWord,
         [](MainForm& f, const QString&) {
             testutil::child<PagePropertiesPanel>(f)->load();
             testutil::propertiesBox<QLineEdit>(f, "EditStyle")->setText("s<1> & \"2\".css");
             testutil::propertiesBox<QPlainTextEdit>(f, "TextMetaKeys")->setPlainText("k<1> & \"2\"");
             testutil::child<PagePropertiesPanel>(f)->save();
         },
         {{"<head>", "<head>\n<link rel=\"stylesheet\" href=\"s&lt;1&gt; &amp; &quot;2&quot;.css\" />\n\n"
                     "<meta name=\"keywords\" content=\"k&lt;1&gt; &amp; &quot;2&quot;\" />\n"}}},
    };
    return cases;
}

// The parameter: the page kept in its own source form ("preserveHTML"=1).
class DialogMarkupTest : public StartedForm, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        start();
        form->setPreserveHtml(GetParam());
        form->page().design().setSourceCodePreservation(GetParam());
        QFile::copy(testutil::fixture("pic.png"), site.path() + "/logo.png");
    }
    // A fresh copy of the fixture, opened; its path.
    QString openCopy(const QString& fixture, const QString& name) {
        const QString path = site.path() + "/" + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(testutil::fixture("pages/" + fixture), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        openPath(path);
        form->page().waitWhileBusy();
        return path;
    }
    QString saved(const QString& path) {
        EXPECT_TRUE(form->page().save(path));
        return PageTextFile::decode(testutil::readFile(path)).text;
    }
    // Runs the dialog on a fresh copy; the page saved before it with the changes made, and the
    // page saved after it.
    std::pair<QString, QString> run(const QString& fixture, const QString& name, const DialogCase& c) {
        const QString path = openCopy(fixture, name);
        QString expected = saved(path);
        EXPECT_TRUE(testutil::designScript(*form, c.place).toBool());
        c.run(*form, site.path());
        form->page().waitWhileBusy();
        for (const Change& ch : c.changes) {
            const qsizetype at = expected.indexOf(ch.from);
            EXPECT_GE(at, 0) << ch.from.toStdString();
            if (at >= 0)
                expected.replace(at, ch.from.size(),
                                 GetParam() || ch.writtenTo.isEmpty() ? ch.to : ch.writtenTo);
        }
        return {expected, saved(path)};
    }
};

// Guards: a "<" of a picture's alternate text or a bookmark name written raw into the attribute
// (xmllint refuses the page), and the markup of the dialogs that put the page whole going to the
// file as they wrote it (NOWRAP without a value, bare values, unclosed AREA tags).
TEST_P(DialogMarkupTest, AnXhtmlPageStaysXmlAfterEveryDialog) {
    for (const DialogCase& c : xhtmlCases()) {
        SCOPED_TRACE(c.name);
        const auto [expected, out] = run("libxslt_intro.html", "intro.html", c);
        EXPECT_TRUE(out == expected) << Difference(out, expected);
        EXPECT_EQ(testutil::xmllint(site.path() + "/intro.html").error, "");
    }
}

// An HTML page takes the same rule (attribute names as each form writes them); Column
// Properties on a navigation footer rewrites the cells of the column the caret's cell stands in,
// and the cells spanning the rows beside it keep their row span.
TEST_P(DialogMarkupTest, AnHtmlPageTakesTheSameRule) {
    const DialogCase cases[] = {
        {"Insert Graphic",
         kWord,
         [](MainForm& f, const QString& site) { picture(f, site, {}); },
         {{"Release 3.19.0", "Relea<img src=\"logo.png\" alt=\"Shapes &amp; &lt;things&gt; &quot;x&quot;\" "
                             "border=\"0\" hspace=\"0\" vspace=\"0\" width=\"37\" height=\"23\">0"}}},
        {"Column Properties",
         caretInCell("Home"),
         [](MainForm& f, const QString&) {
             FormCellProp d(f.page(), 2);
             d.CheckSetBkColor->setChecked(true);
             d.OkCmd->click();
         },
         {{"<td width=\"20%\" align=\"center\"><a accesskey=\"u\"",
           "<td width=\"20%\" align=\"CENTER\" bgcolor=\"#FFFFFF\"><a accesskey=\"u\""},
          {"<tr><td width=\"20%\" align=\"center\"><a accesskey=\"h\"",
           "<tr><td width=\"20%\" align=\"CENTER\" bgcolor=\"#FFFFFF\"><a accesskey=\"h\""}}},
    };
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [expected, out] = run("valgrind_quickstart.html", "QuickStart.html", c);
        EXPECT_TRUE(out.compare(expected, Qt::CaseInsensitive) == 0) << Difference(out, expected);
    }
}

// Selects the first whole word of the page's text that is `word`.
QString selectWord(const QString& word) {
    return "var w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT); var n, at = -1;"
           "while ((n = w.nextNode()) && (at = n.data.search(/\\b" +
           word + "\\b/)) < 0) {} var r = document.createRange(); r.setStart(n, at); r.setEnd(n, at + " +
           QString::number(word.size()) +
           "); getSelection().removeAllRanges(); getSelection().addRange(r); true";
}

const DialogCase& dialogCase(const char* name) {
    for (const DialogCase& c : xhtmlCases())
        if (QLatin1String(c.name) == QLatin1String(name)) return c;
    ADD_FAILURE() << name;
    return xhtmlCases().front();
}

// The page text the design view holds once it is settled.
QString settledText(MainForm& f) {
    f.page().waitWhileBusy(60000);
    return f.page().design().DocumentHTML();
}

// Guards: dialogs that put the page whole wiping what came before (the edits of the dialogs before
// lost to Undo), a dialog taking two undo steps or leaving a trace once taken back.
TEST_P(DialogMarkupTest, TakingEveryDialogBackLeavesThePageAsItWas) {
    const struct {
        const char* dialog;
        QString place;
    } steps[] = {
        {"Insert Graphic", selectWord("document")},
        {"Bookmark", selectWord("key")},
        {"Hyperlink", selectWord("library")},
        {"Insert Table", selectWord("plain")},
        {"Table Properties", caretInCell("Main Menu")},
        {"Cell Properties", caretInCell("Main Menu")},
        {"Row Properties", caretInCell("Related links")},
        {"Column Properties", caretInCell("API Indexes")},
        {"Set Page Background", selectWord("processor")},
        {"Form Field", selectWord("processor")},
        {"Insert Graphic with an image map", selectWord("embedding")},
    };
    const QString path = openCopy("libxslt_intro.html", "intro.html");
    const QByteArray original = testutil::readFile(path);
    const QString untouched = saved(path);
    QStringList texts{settledText(*form)};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.dialog);
        ASSERT_TRUE(testutil::designScript(*form, s.place).toBool());
        dialogCase(s.dialog).run(*form, site.path());
        texts << settledText(*form);
        ASSERT_NE(texts.last(), texts[texts.size() - 2]);
    }
    // One Ctrl+Z for each dialog, each giving back the page as it was before that dialog.
    form->page().design().SetFocus();
    for (qsizetype i = texts.size() - 2; i >= 0; --i) {
        SCOPED_TRACE(steps[i].dialog);
        ASSERT_GE(form->page().design().QueryStatus(DECMD_UNDO), DECMDF_ENABLED);
        QTest::keyClick(form->page().design().focusProxy(), Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(testutil::waitFor([&] { return settledText(*form) == texts[i]; }, 60000));
    }
    EXPECT_LT(form->page().design().QueryStatus(DECMD_UNDO), DECMDF_ENABLED);
    // Kept in its source form the page is the file it was; else as it was saved untouched.
    const QString out = saved(path);
    if (GetParam())
        EXPECT_EQ(testutil::readFile(path), original);
    else
        EXPECT_TRUE(out == untouched) << Difference(out, untouched);
}

// Guards: OK in the background dialog rewriting the values the user left as they were
// ("white" as "#FFFFFF", quotes added, hexadecimal digits in upper case, the picture's address
// escaped anew); a changed colour rewriting the others with it.
TEST_P(DialogMarkupTest, BackgroundKeepsTheValuesLeftAsTheyWere) {
    const QByteArray original = "<HTML><HEAD><TITLE>T</TITLE></HEAD>\n<BODY bgcolor=\"white\" text=\"black\" "
                                "link=\"#00f\" vlink=\"#800080\" background=\"img/a%20b.gif\">\n"
                                "<P>Some text&nbsp;here.</P>\n</BODY></HTML>\n";
    const struct {
        const char* what;
        std::function<void(FormBackground&)> change;
        QString from, to;
    } cases[] = {
        {"nothing changed", [](FormBackground&) {}, "", ""},
        {"a colour changed", [](FormBackground& d) { d.setColour(*d.row("TEXT"), 0x0000FF); },
         "text=\"black\"", "text=\"#FF0000\""},
        {"a colour changed and back",
         [](FormBackground& d) {
             d.setColour(*d.row("LINK"), 0x00FF00);
             d.setColour(*d.row("LINK"), 0xFF0000);
         },
         "", ""},
        {"a colour unticked", [](FormBackground& d) { d.row("VLINK")->check->setChecked(false); },
         " vlink=\"#800080\"", ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = page(QString("background%1.htm").arg(n++), original);
        openPath(path);
        form->page().waitWhileBusy();
        QString expected = saved(path);
        if (GetParam()) {
            EXPECT_EQ(expected, QString::fromUtf8(original));
        }
        FormBackground d(form->page(), PickerPlace{});
        ASSERT_TRUE(d.Form_Load());
        c.change(d);
        d.OKButton->click();
        EXPECT_EQ(form->page().isModified(), !c.from.isEmpty());
        if (!c.from.isEmpty()) {
            ASSERT_TRUE(expected.contains(c.from)) << expected.toStdString();
            expected.replace(c.from, c.to);
        }
        EXPECT_EQ(saved(path), expected);
    }
}

// A page that leaves its body tag to the parser (a fragment, a template, a head and no body) takes
// the colour in a body tag put where the body opens, spelt as its tags are; the rest stays as
// written. Guard: with the source kept, OK closed the dialog without the colour and without a word.
TEST_P(DialogMarkupTest, BackgroundOnAPageWithoutABodyTagIsWritten) {
    const struct {
        const char* what;
        QByteArray original;
        const char* opens; // what the body opens before
        const char* tag;
    } cases[] = {
        {"fragment",
         "<h1>Openbox</h1>\n\n<ol class=\"toc\">\n  <li><a href=\"b.html\">Building</a></li>\n</ol>\n",
         "<h1>", "<body bgcolor=\"#123456\">"},
        {"template",
         "{% extends \"skeleton.html\" %}\n{% block body %}\n<div id=\"console\"><h3>Console</h3></div>\n",
         "{%", "<body bgcolor=\"#123456\">"},
        {"head without body",
         "<HTML>\n<HEAD>\n<TITLE>T</TITLE>\n<STYLE>p { color: red }</STYLE>\n</HEAD>\n<!-- note -->\n"
         "<P>Some text.</P>\n</HTML>\n",
         "<P>", "<BODY BGCOLOR=\"#123456\">"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = page(QString("bodiless%1.htm").arg(n++), c.original);
        openPath(path);
        form->page().waitWhileBusy();
        QString expected = saved(path);
        FormBackground d(form->page(), PickerPlace{});
        ASSERT_TRUE(d.Form_Load());
        d.row("BGCOLOR")->check->setChecked(true);
        d.setColour(*d.row("BGCOLOR"), 0x563412);
        d.OKButton->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_TRUE(form->page().isModified());
        if (GetParam()) {
            expected = QString::fromUtf8(c.original);
            expected.insert(expected.indexOf(c.opens), QString::fromLatin1(c.tag));
        } else {
            ASSERT_EQ(expected.count("<body>"), 1) << expected.toStdString();
            expected.replace("<body>", "<body bgcolor=\"#123456\">");
        }
        EXPECT_EQ(saved(path), expected);
    }
}

// An old hand-written page: tags and attribute names in upper case, values bare or in single
// quotes, line breaks inside tags, references, "<br/>", and a body tag in a comment and a script
// before the page's own.
const QByteArray kOldPage =
    "<HTML>\n<HEAD><TITLE>Old</TITLE>\n<!-- <BODY BGCOLOR=red> -->\n"
    "<SCRIPT>document.write(\"<body>\")</SCRIPT>\n</HEAD>\n<BODY\nBGCOLOR=white "
    "LINK='#0000ff'\n>\n<TABLE BORDER=1><TR><TH\n>Head</TH\n></TR></TABLE>\n"
    "<P>Say &quot;hi&quot; to <A HREF=x.htm\n  NAME=\"n1\">the link</A> here<br/>next</P\n>\n"
    "<P>Other &quot;q&quot;<br/></P\n>\n</BODY>\n</HTML>\n";

void linkDialog(MainForm& f, const std::function<void(FormHyperLink&)>& change) {
    HyperLinkContext ctx;
    FormHyperLink d(f.page(), ctx);
    d.setAttribute(Qt::WA_DontShowOnScreen);
    ASSERT_TRUE(d.Form_Load());
    change(d);
    d.OkCmd_Click();
}

// Guards: with the source kept, the element a dialog changed written in the engine's spelling
// (lower case, quoted, the line breaks in its tags gone) and, for a body tag in a comment, the
// whole page so; written anew, the colour put into the comment's tag and the body left alone.
TEST_P(DialogMarkupTest, ADialogChangesOnlyTheValuesItChanged) {
    const struct {
        const char* what;
        std::function<void(MainForm&)> run;
        std::vector<Change> kept, written; // in the page as it was, and as it is written anew
    } cases[] = {
        {"link address",
         [](MainForm& f) { linkDialog(f, [](FormHyperLink& d) { d.EditExtURL->setText("y.htm"); }); },
         {{"HREF=x.htm\n", "HREF=y.htm\n"}},
         {{"<a href=\"x.htm\" name=\"n1\">", "<a href=\"y.htm\" name=\"n1\">"}}},
        {"link target",
         [](MainForm& f) { linkDialog(f, [](FormHyperLink& d) { d.ComboTarget->setEditText("_blank"); }); },
         {{"NAME=\"n1\">", "NAME=\"n1\" TARGET=\"_blank\">"}},
         {{"name=\"n1\">", "name=\"n1\" target=\"_blank\">"}}},
        {"background",
         [](MainForm& f) {
             FormBackground d(f.page(), PickerPlace{});
             ASSERT_TRUE(d.Form_Load());
             d.setColour(*d.row("LINK"), 0x563412);
             d.row("TEXT")->check->setChecked(true);
             d.setColour(*d.row("TEXT"), 0x00FF00);
             d.OKButton->click();
         },
         {{"LINK='#0000ff'\n>", "LINK='#123456' TEXT='#00FF00'\n>"}},
         {{"<body bgcolor=\"white\" link=\"#0000ff\">",
           "<body bgcolor=\"white\" link=\"#123456\" text=\"#00FF00\">"}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = page(QString("old%1.htm").arg(n++), kOldPage);
        openPath(path);
        form->page().waitWhileBusy();
        QString expected = saved(path);
        ASSERT_TRUE(testutil::designScript(*form, selectWord("link")).toBool());
        c.run(*form);
        form->page().waitWhileBusy();
        for (const Change& ch : GetParam() ? c.kept : c.written) {
            ASSERT_EQ(expected.count(ch.from), 1) << ch.from.toStdString() << "\n" << expected.toStdString();
            expected.replace(ch.from, ch.to);
        }
        const QString out = saved(path);
        EXPECT_TRUE(out == expected) << Difference(out, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(BothForms, DialogMarkupTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "KeptSource" : "Default"; });

} // namespace
