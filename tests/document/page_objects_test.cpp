// Formulas (MathML) and drawings (inline SVG) are single objects in the design view: keys at their
// edges select or remove them whole, typed text and selections stay outside them, and a save
// writes those the user left alone as the page wrote them. Keys go through the view, on a short
// page and on a long one typed into unfocused; the saved file is compared whole.
#include "design_form.h"

#include "platform/design_bridge.h"

#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace {

// A formula as a LaTeX converter writes it. The engine draws no MathML: it shows the text of the
// formula's tokens and of its TeX annotation.
const QString kFormula =
    "<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"inline\"><semantics><mrow><mi>a</mi>"
    "<msup><mi>x</mi><mn>2</mn></msup><mo>+</mo><mi>b</mi><mi>x</mi><mspace width=\"0.2em\"/><mo>=</mo>"
    "<mn>0</mn></mrow><annotation encoding=\"application/x-tex\">ax^2+bx=0</annotation></semantics></math>";
const QString kCellFormula = "<math><mi>S</mi><mo>=</mo><mn>2</mn></math>";
// A graph drawn by a plotting tool, inline in a paragraph, and an icon after it.
const QString kGraph = "<svg width=\"40\" height=\"20\"\n     viewBox=\"0 0 40 20\"><path d=\"M0 0L10 10\"/>"
                       "<text x=\"1\" y=\"9\">peak</text><path d=\"M10 10L20 0\" /></svg>";
const QString kIcon = "<svg viewBox=\"0 0 4 4\"><path\n  d=\"M0 0L4 4\"/><circle cx=\"2\" cy=\"2\" r=\"1\"/></svg>";

const QString kBody = "<p id=\"f\">Solve " + kFormula + " now.</p>\n<p id=\"r\">Roots of " + kFormula +
                      "</p>\n<table><tr><td id=\"c\">" + kCellFormula + "</td><td>next</td></tr></table>\n<p id=\"i\">An icon " + kIcon + " end.</p>\n";
const QString kHead = "<html>\n<head>\n<title>Formulas</title>\n</head>\n<body>\n";
const QString kTail = "</body>\n</html>\n";

QString filler() {
    QString s;
    for (int i = 0; s.size() < DHTMLEdit::kUnfocusedTypingBytes + 20000; ++i)
        s += QString("<p>Filler paragraph %1 with a few words of text to make the page long.</p>\n").arg(i);
    return s;
}

struct Mode {
    bool longPage, preserve;
};
const Mode kModes[] = {{false, true}, {false, false}, {true, true}};
std::string modeName(const Mode& m) {
    return std::string(m.longPage ? "long page" : "short page") + (m.preserve ? ", preserving" : ", not preserving");
}

class PageObjectsTest : public TypingFormTest {
  public:
    void setPreserve(bool on) {
        form->setPreserveHtml(on);
        form->page().design().setSourceCodePreservation(on);
    }
    // Opens a page of that body; answers what its save writes before any change.
    QString openPage(const QString& body, const Mode& m, const QString& head = kHead) {
        path = site.path() + "/objects.html";
        testutil::writeFile(path, (head + body + (m.longPage ? filler() : QString()) + kTail).toUtf8());
        setPreserve(m.preserve);
        openPath(path);
        form->page().waitWhileBusy();
        EXPECT_EQ(form->page().design().typesUnfocused(), m.longPage);
        form->page().design().SetFocus();
        settle();
        return saved(site.path() + "/before.html");
    }
    QString saved(const QString& to = {}) {
        EXPECT_TRUE(form->page().save(to.isEmpty() ? path : to));
        return QString::fromUtf8(testutil::readFile(to.isEmpty() ? path : to));
    }
    // A selection between points given as script expressions of a node and an offset.
    void selectFrom(const QString& node, int offset, const QString& endNode, int endOffset) {
        select(node, offset, endNode, endOffset);
        settle();
    }
    void caretAt(const QString& node, int offset) { selectFrom(node, offset, node, offset); }
    // The selection is exactly the element the script expression names.
    bool selects(const QString& element) {
        return js("(function () { const s = getSelection(), e = " + element +
                  "; if (!s.rangeCount) return false; const r = s.getRangeAt(0), p = e.parentNode,"
                  " i = Array.prototype.indexOf.call(p.childNodes, e);"
                  " return r.startContainer === p && r.startOffset === i && r.endContainer === p &&"
                  " r.endOffset === i + 1; })()")
            .toBool();
    }
    QString path;
};

const QString kFirstMath = "document.querySelector('#f math')";
const QString kCellMath = "document.querySelector('#c math')";

struct EdgeKey {
    const char* name;
    QString node; // where the caret goes: a node and an offset
    int offset;
    Qt::Key key;
    QString element; // the object the key is at
    QString objectText;
    QString removedFrom, removedInto; // the page's text round it, and without it
};

// Guards: one Delete before a formula took its whole <mrow> while the screen showed one letter
// of its TeX gone; Backspace after it wrote into its annotation.
TEST_F(PageObjectsTest, DeleteAndBackspaceAtAFormulaTakeItWhole) {
    const EdgeKey cases[] = {
        {"delete before a formula", "document.querySelector('#f').firstChild", 6, Qt::Key_Delete, kFirstMath,
         kFormula, "Solve " + kFormula + " now.", "Solve  now."},
        {"backspace after a formula", "document.querySelector('#f').lastChild", 0, Qt::Key_Backspace, kFirstMath,
         kFormula, "Solve " + kFormula + " now.", "Solve  now."},
        {"delete at the start of a cell holding only a formula", "document.getElementById('c')", 0,
         Qt::Key_Delete, kCellMath, kCellFormula, "<td id=\"c\">" + kCellFormula + "</td>",
         "<td id=\"c\"><br></td>"},
        {"delete before a drawing", "document.querySelector('#i').firstChild", 8, Qt::Key_Delete,
         "document.querySelector('#i svg')", kIcon, "An icon " + kIcon + " end.", "An icon  end."},
        {"backspace after a drawing", "document.querySelector('#i').lastChild", 0, Qt::Key_Backspace,
         "document.querySelector('#i svg')", kIcon, "An icon " + kIcon + " end.", "An icon  end."},
        {"backspace at the end of that cell", "document.getElementById('c')", 1, Qt::Key_Backspace, kCellMath,
         kCellFormula, "<td id=\"c\">" + kCellFormula + "</td>", "<td id=\"c\"><br></td>"},
    };
    for (const Mode& m : kModes) {
        for (const EdgeKey& c : cases) {
            SCOPED_TRACE(modeName(m) + ": " + c.name);
            const QString before = openPage(kBody, m);
            ASSERT_EQ(before.count(c.removedFrom), 1);
            caretAt(c.node, c.offset);
            key(c.key);
            settle();
            // The first key selects the formula and changes nothing.
            EXPECT_TRUE(selects(c.element));
            EXPECT_EQ(saved(), before);
            // The second removes it whole.
            key(c.key);
            settle();
            QString want = before;
            want.replace(c.removedFrom, c.removedInto);
            EXPECT_EQ(saved(), want);
            key(Qt::Key_Z, Qt::ControlModifier);
            settle();
            EXPECT_EQ(saved(), before);
        }
    }
}

struct TypedAt {
    const char* name;
    QString node; // where the caret goes first
    int offset;
    std::function<void(PageObjectsTest&)> keys;
    QString from, into;
};

// Guards: a letter typed at a formula's edge written into its <mo>, <mi> or <mn>, or after End
// into its <annotation>, which no browser shows.
TEST_F(PageObjectsTest, TextTypedAtAFormulaGoesBesideIt) {
    const auto type = [](const char* k) { return [k](PageObjectsTest& t) { t.type(k); }; };
    const TypedAt cases[] = {
        {"a letter typed after a formula", "document.querySelector('#f').lastChild", 0, type("X"),
         kFormula + " now.", kFormula + "X now."},
        {"arrow right over a formula, then a letter", "document.querySelector('#f').firstChild", 6,
         [](PageObjectsTest& t) {
             t.key(Qt::Key_Right);
             t.type("X");
         },
         kFormula + " now.", kFormula + "X now."},
        {"end on a line ending with a formula, then a letter", "document.querySelector('#r').firstChild", 2,
         [](PageObjectsTest& t) {
             t.key(Qt::Key_End);
             t.type("Q");
         },
         kFormula + "</p>", kFormula + "Q</p>"},
        // Guards: Enter there split the formula, and the new paragraph began with a copy of it.
        {"enter after a formula ending a line", "document.querySelector('#r').firstChild", 2,
         [](PageObjectsTest& t) {
             t.key(Qt::Key_End);
             t.key(Qt::Key_Return);
             t.type("N");
         },
         kFormula + "</p>\n", kFormula + "</p><p>N</p>\n"},
        {"end in a cell holding only a formula", "document.getElementById('c')", 0,
         [](PageObjectsTest& t) {
             t.key(Qt::Key_End);
             t.type("Z");
         },
         "<td id=\"c\">" + kCellFormula + "</td>", "<td id=\"c\">" + kCellFormula + "Z</td>"},
        // Guards: the formula selected by a click, Home put the caret after it.
        {"home in that cell with the formula selected", "document.querySelector('#r').firstChild", 2,
         [](PageObjectsTest& t) {
             t.selectFrom("document.getElementById('c')", 0, "document.getElementById('c')", 1);
             t.key(Qt::Key_Home);
             t.type("A");
         },
         "<td id=\"c\">" + kCellFormula + "</td>", "<td id=\"c\">A" + kCellFormula + "</td>"},
        {"home in that cell", "document.getElementById('c')", 1,
         [](PageObjectsTest& t) {
             t.key(Qt::Key_Home);
             t.type("A");
         },
         "<td id=\"c\">" + kCellFormula + "</td>", "<td id=\"c\">A" + kCellFormula + "</td>"},
    };
    for (const Mode& m : kModes) {
        for (const TypedAt& c : cases) {
            SCOPED_TRACE(modeName(m) + ": " + c.name);
            const QString before = openPage(kBody, m);
            caretAt(c.node, c.offset);
            c.keys(*this);
            settle();
            QString want = before;
            ASSERT_GE(before.count(c.from), 1);
            want.replace(before.indexOf(c.from), c.from.size(), c.into);
            EXPECT_EQ(saved(), want);
        }
    }
}

// Guards: Home in a table cell holding only a formula leaving the caret after it, so that no key
// put text before such a formula.
TEST_F(PageObjectsTest, HomeInACellHoldingOnlyAFormulaGoesBeforeIt) {
    QString block = kFormula;
    block.replace("display=\"inline\"", "display=\"block\"");
    const QString spaced = "\n  " + kCellFormula + "\n";
    const QString body = "<table><tr><td id=\"t\">" + kFormula + "</td><td id=\"n\">next</td></tr>\n<tr><td id=\"s\">" +
                         kCellFormula + "</td><td id=\"m\">more</td></tr>\n<tr><td id=\"b\">" + block +
                         "</td><td id=\"o\">other</td></tr>\n<tr><td id=\"w\">" + spaced +
                         "</td><td id=\"x\">last</td></tr></table>\n";
    struct Way {
        const char* name;
        QString node;
        int offset;
        std::vector<Qt::Key> keys;
    };
    // Cells of an inline formula, a short one, a block formula and one with blanks round it.
    for (const auto& [cell, next] : {std::pair{"t", "n"}, std::pair{"s", "m"}, std::pair{"b", "o"}, std::pair{"w", "x"}}) {
        const QString c = QString("document.getElementById('%1')").arg(cell);
        const QString n = QString("document.getElementById('%1').firstChild").arg(next);
        const Way ways[] = {
            {"after the formula", c, 1, {Qt::Key_Home}},
            {"end, then home", c, 0, {Qt::Key_End, Qt::Key_Home}},
            {"from the next cell, left, then home", n, 0, {Qt::Key_Left, Qt::Key_Home}},
            {"home twice", c, 1, {Qt::Key_Home, Qt::Key_Home}},
        };
        for (const Mode& m : kModes) {
            for (const Way& w : ways) {
                SCOPED_TRACE(modeName(m) + ", cell " + cell + ": " + w.name);
                const QString before = openPage(body, m);
                caretAt(w.node, w.offset);
                for (const Qt::Key k : w.keys)
                    key(k);
                type("A");
                settle();
                // The letter goes into the cell before the formula, and nothing else changes.
                const QString after = saved();
                const qsizetype at = after.indexOf(QString("<td id=\"%1\">").arg(cell));
                const qsizetype letter = after.indexOf('A', at);
                ASSERT_GE(at, 0);
                EXPECT_LT(letter, after.indexOf("<math", at)) << after.mid(at, 120).toStdString();
                EXPECT_EQ(QString(after).remove(letter, 1), before);
            }
        }
    }
}

// Guards: a selection from a paragraph into a graph, deleted, wrote the SVG elements it left
// "<path .../></path>" and an HTML <br> into the SVG's <text>.
TEST_F(PageObjectsTest, ASelectionIntoADrawingTakesItWhole) {
    const QString body = "<p id=\"a\">Intro text here.</p>\n<p id=\"g\">Graph: " + kGraph + " and " + kIcon +
                         " end.</p>\n";
    for (const Mode& m : kModes) {
        SCOPED_TRACE(modeName(m));
        const QString before = openPage(body, m);
        select("document.querySelector('#a').firstChild", 6, "document.querySelector('#g text').firstChild", 2);
        key(Qt::Key_Delete);
        settle();
        const QString out = saved();
        EXPECT_FALSE(out.contains("peak")) << out.left(1500).toStdString();
        EXPECT_FALSE(out.contains("Graph")) << out.left(1500).toStdString();
        // The second paragraph joined the first, its id kept as an anchor, as every join keeps it.
        EXPECT_TRUE(out.contains("<p id=\"a\">Intro <a id=\"g\"></a> and ")) << out.left(1500).toStdString();
        // The icon the selection never reached, byte for byte.
        EXPECT_TRUE(out.contains(kIcon + " end.</p>")) << out.left(1500).toStdString();
        EXPECT_EQ(out.count("<svg"), 1) << out.left(1500).toStdString();
        static const QRegularExpression htmlInSvg("<svg(?:(?!</svg>)[\\s\\S])*<(br|p|div|span)\\b");
        EXPECT_FALSE(htmlInSvg.match(out).hasMatch()) << out.left(1500).toStdString();
        key(Qt::Key_Z, Qt::ControlModifier);
        settle();
        EXPECT_EQ(saved(), before);
    }
}

// Guards: a save without preservation wrote a script's "defer" as defer="" and a drawing's
// self-closed elements with end tags, its tags broken over lines joined.
TEST_F(PageObjectsTest, AutoformatSaveKeepsScriptTagsAndDrawingsAsWritten) {
    const QString script = "<script defer src=\"site.js\"></script>";
    const QString head = "<html>\n<head>\n<title>Formulas</title>\n" + script + "\n</head>\n<body>\n";
    const QString body = "<p id=\"t\">Text here.</p>\n<p>" + kIcon + " and " + kFormula + "</p>\n";
    const Mode m{false, false};
    openPage(body, m, head);
    caretAt("document.querySelector('#t').firstChild", 4);
    type("X");
    settle();
    const QString out = saved();
    EXPECT_TRUE(out.contains("TextX here.")) << out.left(1500).toStdString();
    EXPECT_TRUE(out.contains(script)) << out.left(1500).toStdString();
    EXPECT_TRUE(out.contains(kIcon)) << out.left(1500).toStdString();
    EXPECT_TRUE(out.contains(kFormula)) << out.left(1500).toStdString();
}

} // namespace
namespace {
// Guards: the engine's End stopped before a drawing in the line, and its Left steps from the end of
// the line passed the drawing with the text before it, so Backspace took a letter far away.
TEST_F(PageObjectsTest, LineKeysReachADrawingAndPassIt) {
    const QString body = "<p id=\"i\">An icon " + kIcon + " end.</p>\n";
    for (const Mode& m : kModes) {
        SCOPED_TRACE(modeName(m));
        const QString before = openPage(body, m);
        caretAt("document.querySelector('#i').firstChild", 1);
        key(Qt::Key_End);
        type("Z");
        settle();
        QString want = before;
        want.replace(" end.</p>", " end.Z</p>");
        EXPECT_EQ(saved(), want);
        // Home passes the drawing too: the letter goes at the line's start.
        key(Qt::Key_Home);
        type("H");
        settle();
        want.replace("<p id=\"i\">An", "<p id=\"i\">HAn");
        EXPECT_EQ(saved(), want);
        key(Qt::Key_End);
        for (int i = 0; i < 6; ++i)
            key(Qt::Key_Left);
        key(Qt::Key_Backspace);
        settle();
        EXPECT_TRUE(selects("document.querySelector('#i svg')"));
        key(Qt::Key_Backspace);
        settle();
        want.replace(kIcon, "");
        EXPECT_EQ(saved(), want);
    }
}
} // namespace
