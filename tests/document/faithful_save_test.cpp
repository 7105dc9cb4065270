// Pages nobody here wrote the way the editor writes them, opened and saved through the whole
// program without an edit: what the page means must come back, in both settings of
// "Autoformat HTML Source".
#include "app/main_form.h"
#include "document/page_document.h"
#include "platform/design_bridge.h"
#include "platform/design_text.h"
#include "platform/dhtml_commands.h"
#include "platform/dhtml_edit.h"
#include "platform/page_text_file.h"
#include "platform/source_editor.h"
#include "support/started_form.h"

#include <QFile>
#include <QRegularExpression>
#include <QTabBar>

namespace {

const QStringList kPages = {"libxslt_news.html", "valgrind_dist_news.html",
                            "cp1252.htm",        "shop.php",
                            "orders.asp",        "comments.htm",
                            "tables.htm",        "crlf.htm"};

QStringList serverBlocks(const QString& text) {
    static const QRegularExpression re(QStringLiteral("<\\?.*?\\?>|<%.*?%>"),
                                       QRegularExpression::DotMatchesEverythingOption);
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();)
        out << it.next().captured();
    return out;
}

bool isXhtml(const QString& text) {
    return text.contains("XHTML", Qt::CaseInsensitive) || text.contains("http://www.w3.org/1999/xhtml");
}

// Empty elements written without the closing slash.
QStringList unclosedEmptyTags(const QString& text) {
    static const QRegularExpression re(QStringLiteral("<(br|img|meta|link|hr|input)\\b[^>]*>"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const QString tag = it.next().captured();
        if (!tag.endsWith(QLatin1String(" />"))) out << tag;
    }
    return out;
}

// The characters outside ASCII, each once.
QString nonAscii(const QString& text) {
    QString out;
    for (QChar c : text)
        if (c.unicode() > 127 && !out.contains(c)) out += c;
    return out;
}

class FaithfulSaveTest : public StartedForm {
  protected:
    void SetUp() override { start(); }

    void setPreserve(bool on) {
        form->setPreserveHtml(on);
        form->page().design().setSourceCodePreservation(on);
    }
    // The fixture copied into the site folder and opened; its path.
    QString openCopy(const QString& name) {
        const QString path = site.path() + "/" + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(testutil::fixture("pages/" + name), path));
        openPath(path);
        EXPECT_EQ(form->page().filePath(), path);
        return path;
    }
    QByteArray save(const QString& path) {
        EXPECT_TRUE(form->page().save(path));
        return testutil::readFile(path);
    }
};

// With preservation on, a page saved without an edit is the file it was.
TEST_F(FaithfulSaveTest, PreservingSaveWithoutEditsWritesTheSameBytes) {
    setPreserve(true);
    for (const QString& name : kPages) {
        SCOPED_TRACE(name.toStdString());
        const QString path = openCopy(name);
        const QByteArray original = testutil::readFile(path);
        EXPECT_EQ(save(path), original);
    }
}

// With autoformat on the engine's markup is written, but nothing the page means changes, and
// a second save writes the same bytes.
TEST_F(FaithfulSaveTest, AutoformatSaveKeepsWhatThePageMeans) {
    setPreserve(false);
    for (const QString& name : kPages) {
        SCOPED_TRACE(name.toStdString());
        const QString path = openCopy(name);
        const auto original = PageTextFile::decode(testutil::readFile(path));
        const QByteArray first = save(path);
        const auto saved = PageTextFile::decode(first);
        const QString& in = original.text;
        const QString& out = saved.text;

        EXPECT_EQ(saved.encoding, original.encoding);
        EXPECT_EQ(saved.lineEnding, original.lineEnding);
        // Declaration, processing instructions and server code, byte for byte and in order.
        EXPECT_EQ(serverBlocks(out), serverBlocks(in));
        EXPECT_FALSE(out.contains("<!--?")) << out.toStdString();
        EXPECT_FALSE(out.contains("&lt;?") || out.contains("&lt;%")) << out.toStdString();
        if (isXhtml(in)) {
            EXPECT_EQ(unclosedEmptyTags(out), QStringList());
        }
        EXPECT_EQ(out.count("<tbody"), in.count("<tbody"));
        // Characters stay characters; references stay references.
        // (a reference the engine gives back as its character is no change of meaning)
        for (QChar c : nonAscii(in))
            EXPECT_GE(out.count(c), in.count(c)) << "lost " << QString(c).toStdString();
        EXPECT_EQ(out.count("&nbsp;"), in.count("&nbsp;"));
        EXPECT_EQ(out.count("&#"), in.count("&#"));
        // Comments, conditional ones included, come back as they were.
        static const QRegularExpression comment(QStringLiteral("<!--.*?-->"),
                                                QRegularExpression::DotMatchesEverythingOption);
        QStringList inComments, outComments;
        for (auto it = comment.globalMatch(in); it.hasNext();)
            inComments << it.next().captured();
        for (auto it = comment.globalMatch(out); it.hasNext();)
            outComments << it.next().captured();
        EXPECT_EQ(outComments, inComments);

        EXPECT_EQ(save(path), first);
    }
}

// The lines of `saved` that are not the lines of `original`: the stretch between the lines both
// begin and end with.
QStringList changedLines(const QString& original, const QString& saved) {
    const QStringList a = original.split('\n'), b = saved.split('\n');
    qsizetype pre = 0, suf = 0;
    while (pre < a.size() && pre < b.size() && a[pre] == b[pre])
        ++pre;
    while (suf < a.size() - pre && suf < b.size() - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf])
        ++suf;
    return b.mid(pre, b.size() - pre - suf);
}

// With preservation on, an edit rewrites only the element it changed: typing into a paragraph,
// bolding a word in it, adding a table row. Everything else keeps its bytes.
TEST_F(FaithfulSaveTest, PreservingSaveRewritesOnlyTheChangedElement) {
    setPreserve(true);
    const QString firstParagraph = "const isText = n => n.nodeType === 3 && n.data.trim();"
                                   "const p = [...document.querySelectorAll('body p')].find("
                                   "e => [...e.childNodes].some(isText));"
                                   "const t = [...p.childNodes].find(isText);";
    const struct {
        const char* what;
        const char* script; // t: a text node of the first paragraph with text
        int command;
        const char* expect;
    } edits[] = {
        {"type a word", "t.appendData(' Typed');", 0, " Typed"},
        {"bold a word",
         "const r = document.createRange(); r.setStart(t, 0); r.setEnd(t, 3);"
         "getSelection().removeAllRanges(); getSelection().addRange(r);",
         DECMD_BOLD, "<b>"},
    };
    for (const QString& name : kPages) {
        for (const auto& e : edits) {
            SCOPED_TRACE((name + ": " + e.what).toStdString());
            const QString path = openCopy(name);
            const auto original = PageTextFile::decode(testutil::readFile(path));
            const int lines =
                testutil::designScript(*form, "{" + firstParagraph + "p.outerHTML.split('\\n').length}")
                    .toInt();
            testutil::designScript(*form, "{" + firstParagraph + e.script + "true}");
            if (e.command) form->page().design().ExecCommand(e.command, OLECMDEXECOPT_DONTPROMPTUSER);
            ASSERT_TRUE(form->page().design().IsDirty());
            const auto saved = PageTextFile::decode(save(path));
            EXPECT_EQ(saved.encoding, original.encoding);
            EXPECT_EQ(saved.lineEnding, original.lineEnding);
            const QStringList changed = changedLines(original.text, saved.text);
            EXPECT_GE(changed.size(), 1);
            EXPECT_LE(changed.size(), lines) << saved.text.toStdString();
            EXPECT_TRUE(changed.join('\n').contains(e.expect)) << changed.join('\n').toStdString();
            if (isXhtml(original.text)) {
                EXPECT_EQ(unclosedEmptyTags(saved.text), QStringList());
            }
            form->page().setModified(false);
            form->page().design().MarkSaved(saved.text);
        }
    }

    // Preservation switched on after the page was opened (the page went in without the element
    // offsets): the same single element comes back new.
    for (const QString& name : kPages) {
        SCOPED_TRACE((name + ": preservation switched on after opening").toStdString());
        setPreserve(false);
        const QString path = openCopy(name);
        setPreserve(true);
        const auto original = PageTextFile::decode(testutil::readFile(path));
        const int lines =
            testutil::designScript(*form, "{" + firstParagraph + "p.outerHTML.split('\\n').length}").toInt();
        testutil::designScript(*form, "{" + firstParagraph + "t.appendData(' Typed'); true}");
        const QStringList changed = changedLines(original.text, PageTextFile::decode(save(path)).text);
        EXPECT_GE(changed.size(), 1);
        EXPECT_LE(changed.size(), lines);
        EXPECT_TRUE(changed.join('\n').contains(" Typed")) << changed.join('\n').toStdString();
        form->page().setModified(false);
    }

    // A dialog's way: the page text round the selection, rewritten and put back.
    for (const QString& name : kPages) {
        SCOPED_TRACE((name + ": text put back by a dialog").toStdString());
        const QString path = openCopy(name);
        const auto original = PageTextFile::decode(testutil::readFile(path));
        const int lines =
            testutil::designScript(*form, "{" + firstParagraph + "p.outerHTML.split('\\n').length}").toInt();
        testutil::designScript(*form,
                               "{" + firstParagraph +
                                   "const r = document.createRange(); r.setStart(t, t.data.length);"
                                   "getSelection().removeAllRanges(); getSelection().addRange(r); true}");
        PageDocument& page = form->page();
        ASSERT_TRUE(page.roundTrip().GetSelection());
        EXPECT_EQ(page.roundTrip().selection().docbuf, original.text); // nothing changed yet: the file's own text
        page.roundTrip().selection().docbuf.insert(page.roundTrip().selection().SelStart - 1, " Dialog");
        ASSERT_TRUE(page.roundTrip().WriteBackDocbuf());
        const auto saved = PageTextFile::decode(save(path));
        const QStringList changed = changedLines(original.text, saved.text);
        EXPECT_EQ(changed.size(), 1);
        EXPECT_LE(changed.size(), lines);
        EXPECT_TRUE(changed.join('\n').contains(" Dialog")) << saved.text.toStdString();
        form->page().setModified(false);
    }

    // An edit taken back leaves the file as it was.
    {
        const QString path = openCopy("crlf.htm");
        const QByteArray original = testutil::readFile(path);
        testutil::designScript(*form,
                               "{" + firstParagraph +
                                   "const r = document.createRange(); r.setStart(t, 0); r.setEnd(t, 5);"
                                   "getSelection().removeAllRanges(); getSelection().addRange(r); true}");
        ASSERT_TRUE(form->page().design().ExecCommand(DECMD_DELETE, OLECMDEXECOPT_DONTPROMPTUSER).isValid());
        ASSERT_FALSE(form->page().design().DocumentHTML().contains("Paragraph to edit"));
        ASSERT_TRUE(form->page().design().ExecCommand(DECMD_UNDO, OLECMDEXECOPT_DONTPROMPTUSER).isValid());
        EXPECT_EQ(save(path), original);
        form->page().setModified(false);
    }

    // A new row: only the table's lines change.
    const QString path = openCopy("tables.htm");
    const QString original = QString::fromUtf8(testutil::readFile(path));
    testutil::designScript(*form, "{const c = document.querySelector('td'); const r = document.createRange();"
                                  "r.setStart(c.firstChild, 0); getSelection().removeAllRanges();"
                                  "getSelection().addRange(r); true}");
    ASSERT_TRUE(form->page().design().ExecCommand(DECMD_INSERTROW, OLECMDEXECOPT_DONTPROMPTUSER).isValid());
    const QString saved = QString::fromUtf8(save(path));
    const QStringList changed = changedLines(original, saved);
    EXPECT_LE(changed.size(), 4) << saved.toStdString();
    EXPECT_TRUE(saved.startsWith(original.left(original.indexOf("<table border"))));
    EXPECT_TRUE(saved.endsWith(original.mid(original.indexOf("<table>\n<thead>"))));
    EXPECT_FALSE(changed.join('\n').contains("<tbody"));
}

// A page with several <pre> blocks, a reference and the line breaks after its end.
const QByteArray kManual = "<!DOCTYPE html>\n<html>\n<head>\n<title>Manual</title>\n</head>\n<body>\n"
                           "<h1>Options</h1>\n<p>First paragraph &amp; more&hellip;</p>\n"
                           "<pre>\nvalgrind --tool=memcheck\n  --leak-check=full\n</pre>\n"
                           "<p id=\"edit\">Paragraph to edit.</p>\n"
                           "<pre>\n\nstarts with an empty line</pre>\n"
                           "<pre>no break here</pre>\n<textarea>\nkept</textarea>\n"
                           "<p>Last &copy; paragraph.</p>\n</body>\n</html>\n";

// Guards: the line break after <pre> dropped by every save once a table was inserted, even
// after the table was taken back; the body written anew after a table taken back (blank lines
// before "</body>", "&copy;" written as its character); a later edit rewriting more than its own
// element.
TEST_F(FaithfulSaveTest, ATableInsertedAndTakenBackLeavesThePageAsItWas) {
    setPreserve(true);
    const QString path = site.path() + "/manual.html";
    const QString caretInHeading = "{const t = document.querySelector('h1').firstChild;"
                                   "const r = document.createRange(); r.setStart(t, 3);"
                                   "getSelection().removeAllRanges(); getSelection().addRange(r); true}";
    const struct {
        const char* what;
        const char* after; // a script run after the undo
        QByteArray from, to;
    } cases[] = {
        {"nothing after", "", "", ""},
        {"typing elsewhere", "document.getElementById('edit').firstChild.appendData(' Typed');",
         "Paragraph to edit.", "Paragraph to edit. Typed"},
        {"typing in the heading split", "document.querySelector('h1').lastChild.appendData(' Typed');",
         "<h1>Options</h1>", "<h1>Options Typed</h1>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::writeFile(path, kManual);
        openPath(path);
        ASSERT_EQ(form->page().filePath(), path);
        testutil::designScript(*form, caretInHeading);
        ASSERT_TRUE(form->page().design().ExecCommand(DECMD_INSERTTABLE, OLECMDEXECOPT_DONTPROMPTUSER,
                                                      DEInsertTableParam()));
        ASSERT_TRUE(form->page().design().DocumentHTML().contains("<table"));
        ASSERT_TRUE(form->page().design().ExecCommand(DECMD_UNDO, OLECMDEXECOPT_DONTPROMPTUSER).isValid());
        testutil::designScript(*form, QString("{") + c.after + "true}");
        QByteArray expected = kManual;
        expected.replace(c.from, c.to);
        EXPECT_EQ(save(path), expected);
        form->page().setModified(false);
    }
    // Pages nobody here wrote, the table put into their first paragraph and taken back.
    for (const QString& name : kPages) {
        SCOPED_TRACE(name.toStdString());
        const QString copy = openCopy(name);
        const QByteArray original = testutil::readFile(copy);
        testutil::designScript(*form, "{const p = [...document.querySelectorAll('body p')].find(e => "
                                      "e.firstChild && e.firstChild.nodeType === 3);"
                                      "const r = document.createRange(); r.setStart(p.firstChild, 1);"
                                      "getSelection().removeAllRanges(); getSelection().addRange(r); true}");
        ASSERT_TRUE(form->page().design().ExecCommand(DECMD_INSERTTABLE, OLECMDEXECOPT_DONTPROMPTUSER,
                                                      DEInsertTableParam()));
        ASSERT_TRUE(form->page().design().ExecCommand(DECMD_UNDO, OLECMDEXECOPT_DONTPROMPTUSER).isValid());
        EXPECT_EQ(save(copy), original);
        form->page().setModified(false);
    }
}

// A table inserted is the only change the file gets: the body round it keeps its bytes.
TEST_F(FaithfulSaveTest, AnInsertedTableIsTheOnlyChangeSaved) {
    setPreserve(true);
    const QString path = site.path() + "/manual.html";
    const struct {
        const char* what;
        const char* caret;  // the element whose text's end takes the caret
        QByteArray before;  // what the table comes after
        const char* typeIn; // then typed at the end of this element, if any
        QByteArray from, to;
    } cases[] = {
        {"after a paragraph", "document.getElementById('edit')", "Paragraph to edit.</p>", nullptr, "", ""},
        {"after the last paragraph", "document.querySelector('p:last-of-type')", "paragraph.</p>", nullptr,
         "", ""},
        // The lines between the two changes keep their bytes ("&hellip;" among them).
        {"with an edit further on", "document.querySelector('h1')", "Options</h1>",
         "document.getElementById('edit')", "Paragraph to edit.", "Paragraph to edit. Typed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testutil::writeFile(path, kManual);
        openPath(path);
        ASSERT_EQ(form->page().filePath(), path);
        testutil::designScript(*form, QString("{const t = ") + c.caret +
                                          ".lastChild; const r = document.createRange();"
                                          "r.setStart(t, t.data.length); getSelection().removeAllRanges();"
                                          "getSelection().addRange(r); true}");
        ASSERT_TRUE(form->page().design().ExecCommand(DECMD_INSERTTABLE, OLECMDEXECOPT_DONTPROMPTUSER,
                                                      DEInsertTableParam()));
        if (c.typeIn)
            testutil::designScript(*form, QString("{") + c.typeIn + ".lastChild.appendData(' Typed'); true}");
        const QByteArray saved = save(path);
        QByteArray expected = kManual;
        expected.replace(c.from, c.to);
        const qsizetype at = expected.indexOf(c.before) + c.before.size();
        EXPECT_TRUE(saved.startsWith(expected.left(at))) << saved.toStdString();
        EXPECT_TRUE(saved.endsWith(expected.mid(at))) << saved.toStdString();
        const QByteArray table = saved.mid(at, saved.size() - expected.size());
        EXPECT_TRUE(table.startsWith("<table") && table.endsWith("</table>")) << table.toStdString();
        form->page().setModified(false);
    }
}

// Server code is kept through an edit elsewhere, and the source view, the selection snapshot
// the dialogs work on and the file all show it as the page has it.
TEST_F(FaithfulSaveTest, ServerCodeSurvivesAnEditElsewhere) {
    setPreserve(false);
    for (const QString& name : {QString("shop.php"), QString("orders.asp")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = openCopy(name);
        const QString in = QString::fromUtf8(testutil::readFile(path));
        // Code between elements shows as a mark with no text of its own to type into; the page
        // text has none.
        const QStringList marks =
            testutil::designScript(*form, "[...document.querySelectorAll('tw-code')].filter(m => "
                                          "!m.firstChild).map(m => m.dataset.code)")
                .toStringList();
        EXPECT_TRUE(
            marks.contains(name == "shop.php" ? "<% Response.Write(\"x\") %>" : "<%= Session(\"user\") %>"))
            << marks.join(" | ").toStdString();
        EXPECT_FALSE(form->page().design().DocumentHTML().contains("tw-code"));
        testutil::designScript(*form, "{const p = [...document.querySelectorAll('p')].find("
                                      "e => e.textContent === 'Paragraph to edit.');"
                                      "p.firstChild.appendData(' Edited'); true}");
        // The design view tells the page of the change through the event loop.
        ASSERT_TRUE(testutil::waitFor([this] { return form->page().isModified(); }));
        ASSERT_TRUE(form->page().roundTrip().GetSelection());
        EXPECT_EQ(serverBlocks(form->page().roundTrip().selection().docbuf), serverBlocks(in));

        const QString out = QString::fromUtf8(save(path));
        EXPECT_TRUE(out.contains("Paragraph to edit. Edited"));
        EXPECT_EQ(serverBlocks(out), serverBlocks(in));
        EXPECT_EQ(serverBlocks(form->page().source().Text()), serverBlocks(in));
        EXPECT_EQ(form->page().design().DocumentTitle(),
                  name == "shop.php" ? "<?php echo $t; ?>" : "<%= title %>");
    }
}

// A page whose markup is written by halves in server code is refused; the page that was open
// stays open.
TEST_F(FaithfulSaveTest, PageOfServerScriptIsRefused) {
    const QString good = openCopy("tables.htm");
    const QString bad = site.path() + "/halves.php";
    testutil::writeFile(bad, "<html><body><?php echo \"<a href='\"; ?>x.htm<?php echo \"'>\"; ?>link</a>"
                             "</body></html>");
    openPath(bad);
    EXPECT_TRUE(prompts.sawMessage(
        "Error occurred while loading document: Document is primarily server side script."));
    EXPECT_EQ(form->page().filePath(), good);
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("own body"));

    // The same text typed in the source view stays there, unchanged and still to be carried over.
    form->showView(View::Source);
    form->page().source().setText(QString::fromUtf8(testutil::readFile(bad)));
    ASSERT_TRUE(form->page().source().IsChanged());
    const qsizetype shown = prompts.messages().size();
    form->showView(View::Normal);
    EXPECT_EQ(
        prompts.messages().mid(shown),
        QStringList{"Error occurred while loading document: Document is primarily server side script."});
    EXPECT_TRUE(form->page().source().IsChanged());
    EXPECT_TRUE(form->page().source().Text().contains("x.htm"));
    EXPECT_TRUE(form->page().design().DocumentHTML().contains("own body"));
}

} // namespace

// Guards: a save with "Autoformat HTML Source" off writes typed text into the page's own text and
// reads again only what it patched. Where the page's text round the typing is not read as it
// stands (a "<" or "&" it left as text, a preformatted element's first line break, text a table
// moves out of it), the file written must still read as the page the user sees.
TEST_F(FaithfulSaveTest, TypedTextSavedWithPreservationReadsAsThePage) {
    setPreserve(true);
    const struct {
        const char* name;
        const char* body;
        const char* edit; // run with t, the first text node of the element with id "e"
    } cases[] = {
        {"a word typed", "<P id=e>Some &copy; text</P>", "t.appendData(' Typed')"},
        {"markup typed", "<P id=e>Some text</P>", "t.insertData(4, ' <b>&amp;')"},
        {"a letter after a < the page left bare", "<P id=e>a < b</P>", "t.insertData(3, 'x')"},
        {"a / after a < the page left bare", "<P id=e>a < b</P>", "t.insertData(3, '/')"},
        {"a reference's name after a bare &", "<P id=e>x & y</P>", "t.insertData(3, 'amp;')"},
        {"a line break first in a preformatted element", "<DIV id=e><PRE>code</PRE></DIV>",
         "t = document.querySelector('pre').firstChild; t.insertData(0, '\\n')"},
        {"text a table moves out of it made blank",
         "<DIV id=e><TABLE>moved<TR><TD>cell</TD></TR></TABLE></DIV>", "t.replaceData(0, t.length, ' ')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = site.path() + "/typed.htm";
        testutil::writeFile(path, QByteArray("<HTML><BODY>\n<P>Before</P>\n") + c.body +
                                      "\n<P>After</P>\n</BODY></HTML>\n");
        openPath(path);
        ASSERT_EQ(form->page().filePath(), path);
        testutil::designScript(*form, QString("{let t = document.getElementById('e').firstChild; ") + c.edit +
                                          "; true}");
        // The design view tells the page of the change through the event loop.
        ASSERT_TRUE(testutil::waitFor([this] { return form->page().isModified(); }));
        const auto engineMarkup = [this] {
            bool read = false;
            const QString html =
                form->page().design().bridge()->call(QStringLiteral("documentHTML"), {}, &read).toString();
            EXPECT_TRUE(read);
            // The design view's marks (a preformatted element's first line break) as the page's text.
            return designtext::RestoreFromDesign(html);
        };
        const QString shown = engineMarkup();
        save(path);
        // The file read again is the page that was shown.
        form->page().setModified(false);
        openPath(path);
        EXPECT_EQ(engineMarkup(), shown);
    }
}
