// Replace All of the folder-wide dialog replaces a page's matches in one pass; the saved page
// must be what finding and pasting over each match in turn writes, and where the page is changed
// in its own text instead, what the design view writes.
#include "publish/global_replace_dialog.h"
#include "publish/global_replace_text.h"

#include "platform/dhtml_edit.h"
#include "platform/page_text_file.h"
#include "text/page_write.h"
#include "support/test_pane_host.h"
#include "support/test_support.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

struct Case {
    const char* name;
    const char* page;
    const char* find;
    const char* replace;
    bool wholeWords;
    bool matchCase;
    int count;                   // replacements expected
    bool inText;                 // every match stands in the page's text as shown: no design view needed
    bool designRespells = false; // the design view writes the changed elements' tags its own way
};

const Case kCases[] = {
    {"references", "<html><body><p>caf&eacute; word&amp;word &#119;ord w&#x6f;rd&nbsp;x</p></body></html>\n",
     "word", "term", false, false, 4, false},
    {"pre", "<html><body><pre>  word\n\tword  word\n</pre><p>word</p></body></html>\n", "word", "w", false,
     false, 4, true},
    {"split by inline tags",
     "<html><body><p>wo<b>rd</b> and w<i>or</i>d, <a href=\"x.htm\">word</a>s</p></body></html>\n", "word",
     "term", false, false, 3, false},
    {"whole words", "<html><body><p>word swordfish words word_x word-y (word)</p></body></html>\n", "word",
     "term", true, false, 3, true},
    {"match case", "<html><body><p>Word WORD word wOrd</p></body></html>\n", "Word", "Term", false, true, 1,
     true},
    {"any case", "<html><body><p>Word WORD word wOrd</p></body></html>\n", "Word", "Term", false, false, 4,
     true},
    {"non-ASCII", "<html><body><p>Ärger ärger ÄRGER, Straße straße</p></body></html>\n", "ärger", "Ölung",
     false, false, 3, true},
    {"non-ASCII whole word", "<html><body><p>Straße straßen xstraße straße</p></body></html>\n", "straße",
     "weg", true, false, 2, true},
    {"hidden and attribute text",
     "<html><head><title>word</title><script>var word = 1;</script></head>\r\n<body>\r\n"
     "<!-- word --><p title=\"word\">word</p>\r\n<p>and word</p>\r\n</body></html>\r\n",
     "word", "term", false, false, 2, true},
    {"replacement holds the text", "<html><body><p>word word</p><p>a word</p></body></html>\n", "word",
     "a word b", false, false, 3, true},
    {"adjacent matches", "<html><body><p>wordword wordwordword</p></body></html>\n", "word", "x", false,
     false, 5, true},
    {"adjacent whole-word signs", "<html><body><p>a - -- b --- c</p></body></html>\n", "-", "x", true, false,
     4, true},
    {"empty replacement", "<html><body><p>one word, word.</p></body></html>\n", "word", "", false, false, 2,
     true},
    {"markup replacement", "<html><body><p>one word</p><ul><li>word two</li></ul></body></html>\n", "word",
     "<b>term</b>", false, false, 2, false},
    {"collapsed white space", "<html><body><p>two  words\n here, two\twords</p></body></html>\n", "two words",
     "2 words", false, false, 2, false},
    {"source spelling kept",
     "<!DOCTYPE html>\r\n<HTML>\r\n<HEAD><TITLE>t</TITLE></HEAD>\r\n<BODY BGCOLOR=white>\r\n"
     "<P ALIGN=center>word<BR>\r\n<TABLE BORDER=1><TR><TD>a word</TD><TD>none</TD></TR></TABLE>\r\n"
     "<P>no match here &copy;\r\n</BODY>\r\n</HTML>\r\n",
     "word", "term", false, false, 2, true, true},
    {"XHTML with its declaration",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
     "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
     "<head><title>two words</title></head>\n<body>\n<p>two words &amp; more<br />two words, A &lt; B</p>\n"
     "</body></html>\n",
     "two words", "2 words", false, false, 2, true},
    {"split by a comment", "<html><body><p>wo<!-- x -->rd and word</p></body></html>\n", "word", "term",
     false, false, 2, false},
};

class ReplaceAllInPageTest : public ::testing::Test {
  protected:
    TempSettings settings;
    ScriptedPrompts prompts;
    QTemporaryDir dir;
    TestPageHost window;
    TestStatusHost status;
    TestProjectHost projectHost;
    std::unique_ptr<DialogGlobalReplace> dialog;

    void SetUp() override {
        dialog = std::make_unique<DialogGlobalReplace>(nullptr, window, status, projectHost);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    }

    struct Result {
        int count = 0;
        QByteArray saved;
    };
    // Loads the page as the dialog does, replaces and saves it.
    Result replaceIn(const QString& path, bool perMatch) {
        DHTMLEdit* edit = dialog->DHTMLEdit1;
        PageTextFile file;
        EXPECT_TRUE(file.LoadFile(path));
        EXPECT_TRUE(edit->LoadDocument(path, file));
        EXPECT_TRUE(testutil::waitFor([edit] { return !edit->Busy(); }));
        EXPECT_EQ(edit->LastError(), DHTMLEdit::DocError::None);
        const QString loaded = edit->DocumentHTML();
        Result r;
        if (perMatch) {
            dialog->match_found = false;
            dialog->FindInDocument();
            for (; dialog->match_found && r.count < 100; ++r.count)
                dialog->ReplaceCurrent();
        } else {
            dialog->ReplaceAllInDocument();
            r.count = dialog->doc_replacements;
            // One undo step takes every replacement back.
            const QString replaced = edit->DocumentHTML();
            edit->ExecCommand(DECMD_UNDO);
            EXPECT_EQ(edit->DocumentHTML(), loaded);
            edit->ExecCommand(DECMD_REDO);
            EXPECT_EQ(edit->DocumentHTML(), replaced);
        }
        if (r.count > 0) {
            EXPECT_EQ(pagewrite::Save(file, path, edit->DocumentHTML()), "");
        }
        r.saved = testutil::readFile(path);
        return r;
    }
};

QByteArray tagNamesLowered(const QByteArray& text) {
    QString out = QString::fromUtf8(text);
    static const QRegularExpression name(QStringLiteral("</?[A-Za-z][A-Za-z0-9]*"));
    for (auto it = name.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out.replace(m.capturedStart(), m.capturedLength(), m.captured().toLower());
    }
    return out.toUtf8();
}

TEST_F(ReplaceAllInPageTest, OnePassSavesWhatReplacingEachMatchInTurnSaves) {
    for (const bool preserve : {true, false}) {
        dialog->DHTMLEdit1->setSourceCodePreservation(preserve);
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + (preserve ? " (source kept)" : ""));
            dialog->EditFind->setText(QString::fromUtf8(c.find));
            dialog->EditReplace->setText(QString::fromUtf8(c.replace));
            dialog->CheckWholeWords->setChecked(c.wholeWords);
            dialog->CheckCase->setChecked(c.matchCase);
            const QByteArray page(c.page);
            const QString each = dir.path() + "/each.htm", once = dir.path() + "/once.htm";
            testutil::writeFile(each, page);
            testutil::writeFile(once, page);
            const Result old = replaceIn(each, true);
            const Result now = replaceIn(once, false);
            EXPECT_EQ(old.count, c.count);
            EXPECT_EQ(now.count, c.count);
            // Where the design view spells a changed element's tags anew, one pass and a pass per
            // match may differ in the letter case of those tag names, and in nothing else.
            if (c.designRespells && preserve)
                EXPECT_EQ(tagNamesLowered(now.saved), tagNamesLowered(old.saved));
            else
                EXPECT_EQ(now.saved, old.saved);
            EXPECT_NE(now.saved, page);

            // In the page's own text, saved as the dialog saves it: what the dialog's design view
            // writes, which keeps the page's source form.
            if (!preserve) continue;
            const QString inText = dir.path() + "/text.htm";
            testutil::writeFile(inText, page);
            PageTextFile file;
            ASSERT_TRUE(file.LoadFile(inText));
            const auto direct = globalreplace::ReplaceInPageText(
                file.Text(), dialog->EditFind->text(), dialog->EditReplace->text(),
                (c.wholeWords ? 2 : 0) + (c.matchCase ? 4 : 0));
            ASSERT_EQ(direct.has_value(), c.inText);
            if (!direct) continue;
            EXPECT_EQ(direct->count, c.count);
            ASSERT_EQ(pagewrite::Save(file, inText, direct->text), "");
            // Where the design view spells a changed element's own tags anew, the page's text
            // keeps them.
            const QByteArray faithful =
                c.designRespells ? QByteArray(page).replace(c.find, c.replace) : old.saved;
            EXPECT_EQ(testutil::readFile(inText), faithful);
        }
    }
}

} // namespace
