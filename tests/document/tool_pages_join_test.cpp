// Pages as their tools write them, joined with Delete and saved in both settings of "Autoformat
// HTML Source": an e-book chapter named ".html" that declares itself XML, a word processor's list
// paragraphs and a documentation theme's sidebar template. Only the joined blocks may change; an
// XML page stays XML.
#include "design_form.h"

#include "document/page_view.h"
#include "platform/source_editor.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace {

// Why an XML parser does not read the text (empty when it does).
QString xmlError(const QString& text) {
    QXmlStreamReader r(text);
    while (!r.atEnd())
        r.readNext();
    return r.hasError() ? r.errorString() + " at line " + QString::number(r.lineNumber()) : QString();
}

// Where two texts first and last differ: [from, toA) of a stands where [from, toB) of b stands.
struct Change {
    qsizetype from = 0, toA = 0, toB = 0;
};
Change changeBetween(const QString& a, const QString& b) {
    const qsizetype n = std::min(a.size(), b.size());
    qsizetype pre = 0;
    while (pre < n && a[pre] == b[pre])
        ++pre;
    qsizetype suf = 0;
    while (suf < n - pre && a[a.size() - 1 - suf] == b[b.size() - 1 - suf])
        ++suf;
    return {pre, a.size() - suf, b.size() - suf};
}

class ToolPagesJoinTest : public TypingFormTest {
  protected:
    void setPreserve(bool on) {
        form->setPreserveHtml(on);
        form->page().design().setSourceCodePreservation(on);
    }
    // The fixture's bytes written as `name` in the site folder and opened.
    QByteArray openFixture(const QString& fixture, const QString& name) {
        path = site.path() + "/" + name;
        const QByteArray bytes = testutil::readFile(testutil::fixture("pages/" + fixture));
        testutil::writeFile(path, bytes);
        form->page().setModified(false);
        openPath(path);
        form->page().waitWhileBusy();
        EXPECT_EQ(form->page().filePath(), path);
        form->page().design().SetFocus();
        settle();
        return bytes;
    }
    // The caret after the first occurrence of `text` in a text node of the body.
    void caretAfter(const QString& text) {
        ASSERT_TRUE(
            js("{const t = " + literal(text) +
               "; const w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT); let ok = false;"
               " for (let n; (n = w.nextNode());) { const k = n.data.indexOf(t); if (k < 0) continue;"
               " const r = document.createRange(); r.setStart(n, k + t.length); r.collapse(true);"
               " getSelection().removeAllRanges(); getSelection().addRange(r); ok = true; break; } ok}")
                .toBool())
            << text.toStdString();
        settle();
    }
    // Delete at the caret, and the page saved; the saved file's bytes.
    QByteArray joinAndSave() {
        key(Qt::Key_Delete);
        settle();
        EXPECT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }));
        EXPECT_TRUE(form->page().save(path));
        form->page().setModified(false);
        return testutil::readFile(path);
    }
    static QString literal(const QString& s) {
        QString out = "'";
        for (const QChar c : s) {
            if (c == '\\' || c == '\'') out += '\\';
            if (c == '\n')
                out += "\\n";
            else
                out += c;
        }
        return out + "'";
    }
    // Every change of saved against original lies in [from, to) of original.
    static void expectChangeWithin(const QString& original, const QString& saved, const QString& first,
                                   const QString& last) {
        const qsizetype from = original.indexOf(first);
        const qsizetype to = original.indexOf(last, from) + last.size();
        ASSERT_GE(from, 0);
        ASSERT_GT(to, from);
        const Change c = changeBetween(original, saved);
        EXPECT_GE(c.from, from) << "changed before the joined blocks: "
                                << saved.mid(c.from, c.toB - c.from).left(300).toStdString();
        EXPECT_LE(c.toA, to) << "changed after the joined blocks: "
                             << saved.mid(c.from, c.toB - c.from).right(300).toStdString();
    }

    QString path;
};

// Guards: the chapter, named ".html" as DocBook XSL's e-book stylesheets name it, was read as HTML:
// the join wrote a stray "</a>" into the heading and "<a id="pango">...</a>" round the joined
// paragraph and round both list items (no XML reader took the file, a browser saw three copies of
// one id); written anew, every paragraph after the anchor got a copy of it.
TEST_F(ToolPagesJoinTest, AnXmlChapterNamedHtmlStaysXml) {
    for (const bool preserve : {true, false}) {
        SCOPED_TRACE(preserve ? "preserved" : "autoformat");
        setPreserve(preserve);
        const QString original = QString::fromUtf8(openFixture("docbook_epub_ch01.html", "ch01.html"));
        ASSERT_TRUE(xmlError(original).isEmpty());
        caretAfter("rendering of text.");
        const QString saved = QString::fromUtf8(joinAndSave());
        EXPECT_TRUE(xmlError(saved).isEmpty()) << xmlError(saved).toStdString() << "\n"
                                               << saved.toStdString();
        EXPECT_EQ(saved.count("id=\"pango\""), 1) << saved.toStdString();
        EXPECT_TRUE(saved.contains("rendering of text.Pango is designed")) << saved.toStdString();
        EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"));
        if (preserve) {
            expectChangeWithin(original, saved, "<p>\n      Pango is a library", "modular.\n    </p>");
        } else {
            EXPECT_TRUE(saved.contains(QRegularExpression("<a id=\"pango\" ?/>Chapter.1..Pango</h1>")))
                << saved.toStdString();
            EXPECT_EQ(saved.count("<li class=\"listitem\"><p>"), 2) << saved.toStdString();
        }
    }
}

// Guards: the chapter moved to windows-1251 in the HTML source, a word typed back in the design view
// and saved: written anew, the paragraphs after the self-closed anchor each got a copy of it.
TEST_F(ToolPagesJoinTest, AnXmlChapterNamedHtmlMovedToAnotherCharsetStaysXml) {
    for (const bool preserve : {true, false}) {
        SCOPED_TRACE(preserve ? "preserved" : "autoformat");
        setPreserve(preserve);
        openFixture("docbook_epub_ch01.html", "ch01.html");
        form->showView(View::Source);
        QString source = form->page().source().Text();
        ASSERT_TRUE(source.contains("encoding=\"UTF-8\""));
        source.replace("encoding=\"UTF-8\"", "encoding=\"windows-1251\"");
        form->page().source().setText(source);
        form->showView(View::Normal);
        form->page().waitWhileBusy();
        form->page().design().SetFocus();
        settle();
        caretAfter("Pango is a library");
        type(" zz");
        settle();
        ASSERT_TRUE(form->page().save(path));
        form->page().setModified(false);
        const QString saved = QString::fromLatin1(testutil::readFile(path));
        EXPECT_TRUE(saved.startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\" standalone=\"no\"?>\n"))
            << saved.toStdString();
        EXPECT_TRUE(xmlError(saved).isEmpty()) << xmlError(saved).toStdString() << "\n"
                                               << saved.toStdString();
        EXPECT_EQ(saved.count("id=\"pango\""), 1) << saved.toStdString();
        EXPECT_TRUE(saved.contains("Pango is a library zz for")) << saved.toStdString();
        form->showView(View::Normal);
    }
}

// Guards: written anew, an .xhtml page lost its CDATA text (written as a comment), its self-closed
// anchor (written round the rest of the body) and the letter case of "viewBox".
TEST_F(ToolPagesJoinTest, AnXhtmlPageWrittenAnewKeepsItsXml) {
    setPreserve(false);
    const QString page =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n<html "
        "xmlns=\"http://www.w3.org/1999/xhtml\">\n"
        "<head>\n<title>Notes</title>\n</head>\n<body>\n<a id=\"top\"/>\n<p>First of the notes.</p>\n"
        "<p>Second of the notes.</p>\n<![CDATA[ a < b ]]>\n<p>A square <svg "
        "xmlns=\"http://www.w3.org/2000/svg\" "
        "width=\"20\" height=\"20\" viewBox=\"0 0 10 10\"><rect width=\"8\" height=\"8\"/></svg> drawn.</p>\n"
        "<p><a href=\"#top\">Up</a></p>\n</body>\n</html>\n";
    for (const char* step : {"save", "type", "join"}) {
        SCOPED_TRACE(step);
        path = site.path() + "/notes.xhtml";
        testutil::writeFile(path, page.toUtf8());
        form->page().setModified(false);
        openPath(path);
        form->page().waitWhileBusy();
        form->page().design().SetFocus();
        settle();
        if (QByteArray(step) == "type") {
            caretAfter("First of");
            type(" zz");
            settle();
        } else if (QByteArray(step) == "join") {
            caretAfter("First of the notes.");
            key(Qt::Key_Delete);
            settle();
        }
        ASSERT_TRUE(form->page().save(path));
        form->page().setModified(false);
        const QString saved = QString::fromUtf8(testutil::readFile(path));
        EXPECT_TRUE(xmlError(saved).isEmpty()) << xmlError(saved).toStdString() << "\n"
                                               << saved.toStdString();
        EXPECT_TRUE(saved.contains("<![CDATA[ a < b ]]>")) << saved.toStdString();
        EXPECT_TRUE(saved.contains(QRegularExpression("<a id=\"top\" ?/>\n<p>"))) << saved.toStdString();
        EXPECT_TRUE(saved.contains("viewBox=\"0 0 10 10\"")) << saved.toStdString();
    }
}

// Guards: "<![if !supportLists]>" and "<![endif]>" written as comments ("<!--[if !supportLists]-->"),
// which the word processor reads otherwise, and the first paragraph's "<o:p></o:p>" moved to the
// end of the joined one.
TEST_F(ToolPagesJoinTest, AWordProcessorsListKeepsItsConditionalsAndOfficeElements) {
    for (const bool preserve : {true, false}) {
        SCOPED_TRACE(preserve ? "preserved" : "autoformat");
        setPreserve(preserve);
        const QByteArray bytes = openFixture("word_list.htm", "list.htm");
        const QString original = QStringDecoder("windows-1252")(bytes);
        caretAfter("rain jacket and boots");
        const QByteArray out = joinAndSave();
        // The file's own form: windows-1252 and CRLF.
        EXPECT_TRUE(out.contains("Friday \x96 the bus")) << out.toStdString();
        EXPECT_EQ(out.count("\n"), out.count("\r\n"));
        const QString saved = QStringDecoder("windows-1252")(out);
        EXPECT_EQ(saved.count("<![if !supportLists]>"), 2) << saved.toStdString();
        EXPECT_EQ(saved.count("<![endif]>"), 2) << saved.toStdString();
        EXPECT_FALSE(saved.contains("<!--[if !supportLists]-->")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("<!--[if gte mso 9]><xml>")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("boots<o:p></o:p>")) << saved.toStdString();
        if (preserve)
            expectChangeWithin(original, saved, "<p class=MsoListParagraphCxSpFirst",
                               "form”)<o:p></o:p></span></p>");
    }
}

// Guards: the join wrote "<html><head></head><body>" before the template and "</body></html>" after
// it, the logo's link a second time, "</p>" as "<p></p>", and every tag over several lines on one
// line without its "/>". The template is the theme's own file, whole.
TEST_F(ToolPagesJoinTest, ATemplateOfADocumentationThemeChangesOnlyWhereJoined) {
    setPreserve(true);
    const struct {
        const char* caret; // the join's place: after this text
        const char* first; // the joined blocks in the template, from here
        const char* last;  // to the end of this
    } joins[] = {
        // The template's first line and the logo's paragraph, which the parser takes apart round
        // the heading in its link.
        {"{% if theme_logo %}", "{% if theme_logo %}", "{% endif %}\n  </a>\n</p>\n"},
        {"{{ theme_description }}", "<p class=\"blurb\">", "{% if theme_github_button|lower == 'true' %}"},
    };
    for (const auto& j : joins) {
        SCOPED_TRACE(j.caret);
        const QString original = QString::fromUtf8(openFixture("alabaster_about.html", "about.html"));
        caretAfter(j.caret);
        const QString saved = QString::fromUtf8(joinAndSave());
        EXPECT_FALSE(saved.contains("<html") || saved.contains("<body")) << saved.toStdString();
        expectChangeWithin(original, saved, j.first, j.last);
    }
}

} // namespace
