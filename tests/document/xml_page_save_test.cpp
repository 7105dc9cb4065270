// Pages a browser reads as XML (".xhtml", ".xht"): saved after an edit and without one, in both
// settings of "Autoformat HTML Source", each must still be read by an XML parser, and as the
// edited document.
#include "dialogs/hyperlink_dialog.h"
#include "platform/page_text_file.h"
#include "support/page_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Written as an EPUB or a hand-kept XHTML page is: a self-closed anchor at the top, inline SVG
// under a prefix with a mixed-case attribute and a self-closed child, a code sample in CDATA, and
// a self-closed element (the empty cell) that an HTML parser would leave open.
const QString kPage = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE html>\n"
                      "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:svg=\"http://www.w3.org/2000/svg\""
                      " xml:lang=\"en\">\n"
                      "<head>\n<title>Shapes</title>\n</head>\n"
                      "<body>\n"
                      "<a id=\"top\"/>\n"
                      "<h1>Shapes</h1>\n"
                      "<p id=\"fig\">A square <svg:svg width=\"20\" height=\"20\" viewBox=\"0 0 10 10\">"
                      "<svg:rect x=\"1\" y=\"1\" width=\"8\" height=\"8\" fill=\"teal\"/></svg:svg>"
                      " and its name.</p>\n"
                      "<pre id=\"code\"><![CDATA[if (a < b && c > d) { go(); }]]></pre>\n"
                      "<table><tr><td>side</td><td/></tr></table>\n"
                      "<p id=\"end\"><a href=\"#top\">Back to the top</a></p>\n"
                      "</body>\n"
                      "</html>\n";

// What an XML parser reads: elements by namespace and name with their attributes, text (CDATA
// marked as such) without the blanks between elements. Empty when the text is no well-formed XML,
// with the parser's complaint in error.
QStringList xmlRead(const QString& text, QString* error) {
    QXmlStreamReader r(text);
    QStringList out;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            QStringList attrs;
            for (const QXmlStreamAttribute& a : r.attributes())
                attrs << "{" + a.namespaceUri().toString() + "}" + a.name().toString() + "=" +
                             a.value().toString();
            attrs.sort();
            out << "<{" + r.namespaceUri().toString() + "}" + r.name().toString() + " " + attrs.join(' ');
        } else if (r.isEndElement()) {
            out << "</" + r.name().toString();
        } else if (r.isCharacters() && !r.isWhitespace()) {
            out << QString(r.isCDATA() ? "cdata:" : "text:") + r.text().toString();
        }
    }
    if (r.hasError()) {
        *error = r.errorString() + " at line " + QString::number(r.lineNumber()) + ", column " +
                 QString::number(r.columnNumber());
        return {};
    }
    return out;
}

class XmlPageSaveTest : public PageFixture {
  protected:
    QString saved(const QString& path) {
        EXPECT_TRUE(doc->save(path));
        return PageTextFile::decode(testutil::readFile(path)).text;
    }
    // The saved text read by an XML parser as the expected text is.
    void expectReadAs(const QString& saved, const QString& expected) {
        QString error;
        const QStringList got = xmlRead(saved, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << saved.toStdString();
        QString none;
        const QStringList want = xmlRead(expected, &none);
        ASSERT_TRUE(none.isEmpty()) << none.toStdString();
        EXPECT_EQ(got, want) << saved.toStdString();
        // The author's own XML forms stay: CDATA, self-closed elements, the attribute's case.
        EXPECT_TRUE(saved.contains("<![CDATA[if (a < b && c > d) { go(); }]]>")) << saved.toStdString();
        EXPECT_TRUE(saved.contains(QRegularExpression("<a id=\"top\" ?/>"))) << saved.toStdString();
        EXPECT_TRUE(saved.contains(QRegularExpression("<td ?/>"))) << saved.toStdString();
        EXPECT_TRUE(saved.contains("viewBox=\"0 0 10 10\"")) << saved.toStdString();
        EXPECT_TRUE(saved.contains(QRegularExpression("<svg:rect [^>]*/>"))) << saved.toStdString();
    }
};

// Guards: opened and saved with "Autoformat HTML Source" on, the page was read as HTML and written
// back so: "<a id=\"top\"/>" became an anchor round the rest of the body, the CDATA a comment,
// "<svg:rect/>" took what followed as its content, and "viewBox" was written "viewbox".
TEST_F(XmlPageSaveTest, OpenedAndSavedItReadsAsTheSameDocument) {
    for (const QString name : {"shapes.xhtml", "shapes.xht"}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = open(name, kPage);
        expectReadAs(saved(path), kPage);
    }
}

// The parameter: the page kept in its own source form.
class XmlPageLinkTest : public XmlPageSaveTest, public ::testing::WithParamInterface<bool> {
  protected:
    void SetUp() override {
        XmlPageSaveTest::SetUp();
        design->setSourceCodePreservation(GetParam());
    }
};

// Guards: with the source kept, a link put into the paragraph that holds the drawing wrote
// "viewbox" and an end tag "</svg:rect>" with no start tag, which no XML parser reads; written
// anew, the page as HTML (as above). With the source kept, only the link's words change.
TEST_P(XmlPageLinkTest, ALinkFromTheDialogChangesOnlyItsWords) {
    const QString path = open("shapes.xhtml", kPage);
    // " and its name." after the drawing: its words "its name".
    select("document.getElementById('fig').lastChild", 5, "document.getElementById('fig').lastChild", 13);
    HyperLinkContext ctx;
    ctx.folder = site.path();
    FormHyperLink d(*doc, ctx);
    d.setAttribute(Qt::WA_DontShowOnScreen);
    ASSERT_TRUE(d.Form_Load());
    d.EditExtURL->setText("names.htm");
    d.OkCmd_Click();
    doc->waitWhileBusy();
    QString expected = kPage;
    expected.replace(" and its name.", " and <a href=\"names.htm\">its name</a>.");
    const QString out = saved(path);
    expectReadAs(out, expected);
    if (GetParam()) {
        EXPECT_EQ(out, expected);
    }
}

// Guards: the e-book's navigation document, as pandoc writes it, holds a link inside the link of an
// entry ("<a href=...><a id="tcl">2.</a> See Tcl README.md</a>"). The HTML parser took the inner
// one out, and a frame target given to the entry's link through the dialog wrote
// "<a href=... target=...></a><a id="tcl">2.</a> See Tcl README.md": the entry led nowhere.
TEST_P(XmlPageLinkTest, ANestedLinkOfANavigationDocumentKeepsItsNesting) {
    const QString kNav = QString::fromUtf8(testutil::readFile(testutil::fixture("pages/pandoc_nav.xhtml")));
    const QString path = open("nav.xhtml", kNav);
    // "See Tcl" in the second entry, after the inner link.
    const QString words = "document.getElementById('toc-li-2').firstChild.lastChild";
    ASSERT_EQ(js(words + ".data").toString(), " See Tcl README.md");
    select(words, 1, words, 8);
    HyperLinkContext ctx;
    ctx.folder = site.path();
    FormHyperLink d(*doc, ctx);
    d.setAttribute(Qt::WA_DontShowOnScreen);
    ASSERT_TRUE(d.Form_Load());
    EXPECT_EQ(d.EditExtURL->text() + "#" + d.ComboBookmark->currentText(),
              "text/ch002.xhtml#2-see-tcl-readmemd");
    d.ComboTarget->setEditText("_blank");
    d.OkCmd_Click();
    doc->waitWhileBusy();
    const QString out = saved(path);
    QString error;
    EXPECT_FALSE(xmlRead(out, &error).isEmpty()) << error.toStdString() << "\n" << out.toStdString();
    const QString entry =
        "<a href=\"text/ch002.xhtml#2-see-tcl-readmemd\" target=\"_blank\"><a id=\"tcl\">2.</a>"
        " See Tcl README.md</a>";
    EXPECT_TRUE(out.contains(entry)) << out.toStdString();
    if (GetParam()) {
        QString expected = kNav;
        expected.replace("<a href=\"text/ch002.xhtml#2-see-tcl-readmemd\">",
                         "<a href=\"text/ch002.xhtml#2-see-tcl-readmemd\" target=\"_blank\">");
        EXPECT_EQ(out, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, XmlPageLinkTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Preserved" : "Autoformat"; });

} // namespace
