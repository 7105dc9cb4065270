// A dialog's changed page text going back into the design view: changed in place where a
// single element covers the change, with the same outcome as loading the whole text.
#include "platform/dhtml_commands.h"
#include "support/page_fixture.h"

#include <QRegularExpression>
#include <functional>

namespace {

using WriteBackTest = PageFixture;

int caretOffset(DHTMLEdit& view) {
    return view.DOM().selection().createRange().offsets().first;
}

// Replaces the first occurrence of from by to.
std::function<QString(QString)> swap(const QString& from, const QString& to) {
    return [from, to](QString text) {
        const int i = int(text.indexOf(from));
        return i < 0 ? text : text.replace(i, from.size(), to);
    };
}

struct Change {
    const char* name;
    std::function<QString(QString)> apply;
    bool inPlace; // no reload of the page
};

const QString kPage =
    "<!DOCTYPE html>\n<html><head><title>Old</title></head><body bgcolor=white>\n"
    "<p id=\"a\">alpha <b>bold</b> text</p>\n"
    "<table border=\"1\"><tbody><tr><td id=\"c\" width=\"50\">cell</td></tr></tbody></table>\n"
    "<p id=\"z\">omega</p>\n</body></html>\n";

// The same with server code before the doctype, in the head, in an attribute and in text, and a
// table whose body the engine adds: the design view holds another text than the page's own.
const QString kServerPage =
    "<?php $t = \"Shop\"; ?>\n<!DOCTYPE html>\n<html><head><title>Old</title><?php include \"h.php\"; "
    "?></head>"
    "<body bgcolor=white>\n"
    "<p id=\"a\">alpha <b>bold</b> text</p>\n"
    "<table border=\"1\"><tr><td id=\"c\" width=\"50\">cell</td></tr></table>\n"
    "<p id=\"z\">omega</p>\n<p id=\"s\" title=\"<?= $t ?>\"><?= $t ?> sold</p>\n</body></html>\n";

// Two parts whose markup is the same: where either stands is not found by its text alone.
const QString kRepeated =
    "<!DOCTYPE html>\n<html><head><title>Old</title></head><body bgcolor=white>\n"
    "<p id=\"a\">alpha <b>bold</b> text</p>\n<div><p>same</p></div>\n<div><p>same</p></div>\n"
    "<table border=\"1\"><tbody><tr><td id=\"c\" width=\"50\">cell</td></tr></tbody></table>\n"
    "<p id=\"z\">omega</p>\n</body></html>\n";

// A page the design view holds as its own text (no table for the engine to give a body).
const QString kPlain = "<!DOCTYPE html>\n<html><head><title>Old</title></head><body>\n"
                       "<p id=\"a\">alpha <b>bold</b> text</p>\n<p id=\"z\">omega</p>\n</body></html>\n";

TEST_F(WriteBackTest, DialogChangesGiveWhatLoadingTheWholeTextGives) {
    const Change changes[] = {
        {"attribute added", swap("<td id=\"c\" width=\"50\">", "<TD id=c width=50 BGCOLOR=#FFFF00>"), true},
        {"attribute removed", swap(" width=\"50\"", ""), true},
        {"only the attribute order", swap("<td id=\"c\" width=\"50\">", "<td width=\"50\" id=\"c\">"), true},
        {"attribute added and order changed", swap("<td id=\"c\" width=\"50\">", "<td width=50 id=c nowrap>"),
         true},
        {"tag renamed", swap("<b>bold</b>", "<I>bold</I>"), true},
        {"row inserted", swap("</tr>", "</tr><TR><TD>new</TD></TR>"), true},
        {"map added before the body end",
         swap("</body>", "<MAP name=m><AREA shape=rect coords=0,0,1,1 href=x.htm></MAP></body>"), true},
        {"body attribute", swap("bgcolor=\"white\"", "bgcolor=\"#000080\""), true},
        {"a break put in after the caret", swap("omega", "om<br>ega"), true},
        {"title changed in the head", swap("<title>Old</title>", "<TITLE>New &amp; better</TITLE>"), true},
        {"two changes far apart", [](QString t) { return swap("omega", "OMEGA")(swap("alpha", "ALPHA")(t)); },
         true},
        {"element split", swap("alpha <b>", "al</p><p>pha <b>"), true},
        {"head and body both", [](QString t) { return swap("omega", "OMEGA")(swap("Old", "New")(t)); },
         false},
        {"text becoming a table inside a paragraph",
         swap("text</p>", "<table><tr><td>x</td></tr></table></p>"), true},
    };
    for (const QString& page : {kPage, kServerPage})
        for (const Change& c : changes) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(page == kPage ? "table with its own body" : "server code, a body the engine adds");
            open("p.php", page);
            caret("c", 2);
            doc->roundTrip().SaveSelection();
            const int savedAt = caretOffset(*design);
            const QString before = design->DocumentHTML();
            ASSERT_TRUE(doc->roundTrip().GetSelection());
            const QString changed = c.apply(doc->roundTrip().selection().docbuf);
            ASSERT_NE(changed, doc->roundTrip().selection().docbuf);
            doc->roundTrip().selection().docbuf = changed;
            ASSERT_TRUE(doc->roundTrip().WriteBackDocbuf());
            const bool inPlace = !design->Busy();
            EXPECT_EQ(inPlace, c.inPlace);
            if (design->Busy()) {
                doc->waitWhileBusy(60000);
                doc->roundTrip().RestoreSelection();
            }
            const QString after = design->DocumentHTML();
            const int caret = caretOffset(*design);
            EXPECT_TRUE(doc->isModified());
            // Where the caret was, in characters, whether the page held its place or not.
            EXPECT_EQ(doc->roundTrip().savedCaretPos(), savedAt);

            if (inPlace) {
                // The next round trip finds the selection in the text it wrote; the page reads
                // the same and the selection stands where a fresh reading finds it.
                ASSERT_TRUE(doc->roundTrip().GetSelection());
                EXPECT_EQ(doc->roundTrip().selection().docbuf, after);
                PageDocument fresh(*design, *source, [] { return View::Normal; });
                ASSERT_TRUE(fresh.roundTrip().GetSelection());
                EXPECT_EQ(doc->roundTrip().selection().SelStart, fresh.roundTrip().selection().SelStart);
                EXPECT_EQ(doc->roundTrip().selection().SelLen, fresh.roundTrip().selection().SelLen);

                // A second round trip on the text the first one left: in place too, the same
                // as loading its text whole.
                const QString second = swap("<p id=\"z\">", "<p id=\"z\" class=\"k\">")(doc->roundTrip().selection().docbuf);
                ASSERT_NE(second, doc->roundTrip().selection().docbuf);
                doc->roundTrip().selection().docbuf = second;
                ASSERT_TRUE(doc->roundTrip().WriteBackDocbuf());
                EXPECT_FALSE(design->Busy());
                const QString afterSecond = design->DocumentHTML();
                ASSERT_TRUE(doc->roundTrip().GetSelection());
                EXPECT_EQ(doc->roundTrip().selection().docbuf, afterSecond);

                design->ExecCommand(DECMD_UNDO);
                EXPECT_EQ(design->DocumentHTML(), after);
                design->ExecCommand(DECMD_UNDO);
                EXPECT_EQ(design->DocumentHTML(), before);
                EXPECT_TRUE(doc->isModified());

                put(second);
                EXPECT_EQ(afterSecond, design->DocumentHTML());
            }

            // The same text loaded whole.
            put(changed);
            doc->roundTrip().RestoreSelection();
            EXPECT_EQ(after, design->DocumentHTML());
            EXPECT_EQ(caret, caretOffset(*design));
        }
}

// The page edited between two round trips (typing, a toolbar command, undo): the next round trip
// reads what a fresh reading of the page reads, and writing back after it gives what loading
// its text whole gives.
TEST_F(WriteBackTest, EditsBetweenRoundTripsReadAsAFreshReading) {
    struct Edit {
        const char* name;
        std::function<void()> apply;
    };
    auto script = [this](const QString& code) { return [this, code] { js(code + "; true"); }; };
    auto caretThen = [this](const char* id, int at, const QString& code) {
        return [this, id, at, code] {
            caret(id, at);
            js(code + "; true");
        };
    };
    const Edit edits[] = {
        {"character put into a text", script("document.getElementById('a').firstChild.insertData(2, 'x')")},
        {"character typed", caretThen("a", 3, "document.execCommand('insertText', false, 'q')")},
        {"characters typed at the caret", caretThen("c", 2,
                                                    "document.execCommand('insertText', false, 'a');"
                                                    "document.execCommand('insertText', false, '<&')")},
        {"character deleted", caretThen("z", 2, "document.execCommand('delete')")},
        {"no-break space typed", caretThen("z", 1, "document.execCommand('insertText', false, '\u00a0')")},
        {"body attribute set", script("document.body.setAttribute('title', 'x \"y\"')")},
        {"body attribute changed", script("document.body.setAttribute('bgcolor', 'red')")},
        {"body attribute removed", script("document.body.removeAttribute('bgcolor')")},
        {"inner attribute set", script("document.getElementById('c').setAttribute('align', 'right')")},
        {"inner attribute removed", script("document.getElementById('c').removeAttribute('width')")},
        {"attribute removed before others", script("document.getElementById('c').removeAttribute('id')")},
        {"bold from the toolbar",
         [this] {
             select(text("a"), 0, text("a"), 5);
             design->ExecCommand(DECMD_BOLD);
         }},
        {"paragraph split by Enter", caretThen("a", 2, "document.execCommand('insertParagraph')")},
        {"paragraph taken out", script("document.getElementById('a').remove()")},
        {"write-back undone", [this] { design->ExecCommand(DECMD_UNDO); }},
        {"write-back undone and redone",
         [this] {
             design->ExecCommand(DECMD_UNDO);
             design->ExecCommand(DECMD_REDO);
         }},
        {"two edits far apart", script("document.getElementById('a').firstChild.insertData(1, 'x');"
                                       "document.getElementById('z').firstChild.insertData(1, 'y')")},
        {"title changed", script("document.title = 'New'")},
        {"text next to server code", script("document.getElementById('s').lastChild.appendData('!')")},
        {"typed into the second of two equal parts",
         script("document.querySelectorAll('div p')[1].firstChild.insertData(1, 'x')")},
        {"attribute set on the second of two equal parts",
         script("document.querySelectorAll('div')[1].setAttribute('class', 'k')")},
        {"two edits, then one taken back", script("var t = document.getElementById('a').firstChild;"
                                                  "t.insertData(0, 'ab'); t.deleteData(0, 2)")},
    };
    const std::pair<const char*, QString> pages[] = {{"table with its own body", kPage},
                                                     {"server code, a body the engine adds", kServerPage},
                                                     {"parts with the same markup", kRepeated}};
    for (const auto& [pageName, page] : pages)
        for (const Edit& e : edits) {
            SCOPED_TRACE(e.name);
            SCOPED_TRACE(pageName);
            open("p.php", page);
            // A dialog's round trip first: the snapshot is held from here on.
            caret("c", 2);
            doc->roundTrip().SaveSelection();
            ASSERT_TRUE(doc->roundTrip().GetSelection());
            doc->roundTrip().selection().docbuf =
                swap("<td id=\"c\" width=\"50\">", "<td id=\"c\" width=\"50\" nowrap>")(doc->roundTrip().selection().docbuf);
            ASSERT_TRUE(doc->roundTrip().WriteBackDocbuf());
            ASSERT_FALSE(design->Busy());

            e.apply();
            doc->roundTrip().SaveSelection();
            ASSERT_TRUE(doc->roundTrip().GetSelection());
            PageDocument fresh(*design, *source, [] { return View::Normal; });
            ASSERT_TRUE(fresh.roundTrip().GetSelection());
            EXPECT_EQ(doc->roundTrip().selection().docbuf, fresh.roundTrip().selection().docbuf);
            EXPECT_EQ(doc->roundTrip().selection().SelStart, fresh.roundTrip().selection().SelStart);
            EXPECT_EQ(doc->roundTrip().selection().SelLen, fresh.roundTrip().selection().SelLen);

            // A write-back on that text, and the next round trip on what it left.
            const QString changed = swap("<p id=\"z\">", "<p id=\"z\" class=\"k\">")(doc->roundTrip().selection().docbuf);
            ASSERT_NE(changed, doc->roundTrip().selection().docbuf);
            doc->roundTrip().selection().docbuf = changed;
            ASSERT_TRUE(doc->roundTrip().WriteBackDocbuf());
            doc->waitWhileBusy(60000);
            const QString after = design->DocumentHTML();
            ASSERT_TRUE(doc->roundTrip().GetSelection());
            EXPECT_EQ(doc->roundTrip().selection().docbuf, after);
            put(changed);
            EXPECT_EQ(after, design->DocumentHTML());
        }
}

// Guards: a held page text brought up to date wrongly after edits of every kind (random, but
// the same each run): a dialog would then rewrite the page from a text it does not have.
TEST_F(WriteBackTest, RandomEditsBetweenRoundTripsReadAsAFreshReading) {
    const char* edit = R"(
(() => {
%1
const pieces = ['<p>x y</p>', 'a &amp; b ', '<br>', '<img src="x.gif">', '<b> q </b>', '<div><p>d</p> e</div>',
    '<table><tr><td>c1</td></tr></table>', '<input type="text" value="v">', '<ul><li>l</li></ul>', '<p></p>'];
const all = [];
const w = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
while (w.nextNode()) all.push(w.currentNode);
const n = all[rnd(all.length)];
const piece = () => document.createRange().createContextualFragment(pieces[rnd(pieces.length)]);
const op = rnd(8);
if (op === 0) n.before(piece());
else if (op === 1) n.after(piece());
else if (op === 2 && n.nodeType === 1) n.append(piece());
else if (op === 3 && all.length > 6) n.remove();
else if (op === 4 && n.nodeType === 3) n.insertData(rnd(n.length + 1), ['x', ' ', '<&', '\u00a0'][rnd(4)]);
else if (op === 5 && n.nodeType === 1) n.setAttribute(['title', 'class', 'align'][rnd(3)], ['k', 'a "b"', ''][rnd(3)]);
else if (op === 6 && n.nodeType === 1 && n.attributes.length) n.removeAttribute(n.attributes[rnd(n.attributes.length)].name);
else if (op === 7) tw.call('execCommand', [5049]);
// The caret into some text.
const texts = all.filter((t) => t.nodeType === 3 && t.isConnected && t.length && t.parentNode.closest('body'));
if (!texts.length) return false;
const t = texts[rnd(texts.length)];
getSelection().collapse(t, rnd(t.length + 1));
return true;
})()
)";
    const QRegularExpression bodyMark(R"(<body( data-step="\d+")?)");
    for (int seed = 1; seed <= 3; ++seed)
        for (const QString& page : {kPage, kServerPage}) {
            SCOPED_TRACE(seed);
            open("p.php", page);
            caret("c", 2);
            doc->roundTrip().SaveSelection();
            ASSERT_TRUE(doc->roundTrip().GetSelection());
            for (int step = 0; step < 20; ++step) {
                SCOPED_TRACE(step);
                if (!js(QString(edit).arg(testutil::seededRandomScript(seed * 1000 + step))).toBool()) continue;
                doc->roundTrip().SaveSelection();
                const bool found = doc->roundTrip().GetSelection();
                PageDocument fresh(*design, *source, [] { return View::Normal; });
                ASSERT_EQ(found, fresh.roundTrip().GetSelection());
                if (!found) continue;
                ASSERT_EQ(doc->roundTrip().selection().docbuf, fresh.roundTrip().selection().docbuf);
                ASSERT_EQ(doc->roundTrip().selection().SelStart, fresh.roundTrip().selection().SelStart);
                ASSERT_EQ(doc->roundTrip().selection().SelLen, fresh.roundTrip().selection().SelLen);
                // A dialog's change, and the text it leaves for the next one.
                QString changed = doc->roundTrip().selection().docbuf;
                changed.replace(bodyMark, QString("<body data-step=\"%1\"").arg(step));
                if (changed == doc->roundTrip().selection().docbuf) continue;
                doc->roundTrip().selection().docbuf = changed;
                ASSERT_TRUE(doc->roundTrip().WriteBackDocbuf());
                doc->waitWhileBusy(60000);
                ASSERT_TRUE(doc->roundTrip().GetSelection());
                ASSERT_EQ(doc->roundTrip().selection().docbuf, design->DocumentHTML());
            }
        }
}

TEST_F(WriteBackTest, ChangesToServerCodeAreLoadedWhole) {
    const std::function<QString(QString)> changes[] = {
        swap("<?= $t ?> sold", "<?= $u ?> sold"),          // code changed
        swap("<p id=\"z\">", "<p id=\"z\" title=\"<?= $t ?>\">"), // code written by the dialog
    };
    for (const auto& change : changes) {
        open("p.php", kServerPage);
        caret("c", 1);
        ASSERT_TRUE(doc->roundTrip().GetSelection());
        const QString changed = change(doc->roundTrip().selection().docbuf);
        ASSERT_NE(changed, doc->roundTrip().selection().docbuf);
        doc->roundTrip().selection().docbuf = changed;
        ASSERT_TRUE(doc->roundTrip().WriteBackDocbuf());
        EXPECT_TRUE(design->Busy());
        doc->waitWhileBusy(60000);
        EXPECT_EQ(design->DocumentHTML(), changed);
    }
}

TEST_F(WriteBackTest, EarlierHistorySurvivesAndUndoGoesBackStepByStep) {
    open("p.htm", kPlain);
    const QString original = design->DocumentHTML();
    design->DOM().body().setAttribute("title", "typed");
    const QString edited = design->DocumentHTML();
    ASSERT_NE(edited, original);
    caret("a", 1);
    ASSERT_TRUE(doc->roundTrip().GetSelection());
    doc->roundTrip().selection().docbuf = swap("<p id=\"z\"", "<p id=\"z\" class=\"red\"")(doc->roundTrip().selection().docbuf);
    ASSERT_TRUE(doc->roundTrip().WriteBackDocbuf());
    EXPECT_FALSE(design->Busy()); // changed in place: no reload
    EXPECT_TRUE(design->DocumentHTML().contains("class=\"red\""));
    design->ExecCommand(DECMD_UNDO);
    EXPECT_EQ(design->DocumentHTML(), edited);
    design->ExecCommand(DECMD_UNDO);
    EXPECT_EQ(design->DocumentHTML(), original);
    design->ExecCommand(DECMD_REDO);
    design->ExecCommand(DECMD_REDO);
    EXPECT_TRUE(design->DocumentHTML().contains("class=\"red\""));
}

TEST_F(WriteBackTest, PageChangedSinceTheSnapshotIsLoadedWhole) {
    open("p.htm", kPage);
    caret("c", 1);
    ASSERT_TRUE(doc->roundTrip().GetSelection());
    const QString changed = swap("omega", "OMEGA")(doc->roundTrip().selection().docbuf);
    doc->roundTrip().selection().docbuf = changed;
    // Something changes the page between the snapshot and the write-back: the dialog's text
    // wins, as with a whole load.
    js("document.getElementById('a').textContent = 'meanwhile'; true");
    ASSERT_TRUE(doc->roundTrip().WriteBackDocbuf());
    EXPECT_TRUE(design->Busy());
    doc->waitWhileBusy(60000);
    const QString after = design->DocumentHTML();
    EXPECT_TRUE(after.contains("OMEGA"));
    EXPECT_FALSE(after.contains("meanwhile"));
}

} // namespace
