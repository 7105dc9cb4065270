// The design view's editing component against the real web engine (offscreen).
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"
#include "text/page_write.h"
#include "platform/find_text_dialog.h"
#include "platform/page_text_file.h"
#include "support/test_support.h"
#include "support/web_script.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <memory>
#include <sys/stat.h>

namespace {

class DesignView : public ::testing::Test {
  protected:
    void SetUp() override { edit = testutil::offscreenDesignView(); }

    // Runs start() and waits for the document-complete event it causes.
    // The deadline is for a machine that is busy with other work too.
    bool complete(const std::function<void()>& start, int ms = 60000) {
        QSignalSpy spy(edit.get(), &DHTMLEdit::DocumentComplete);
        start();
        return testutil::waitFor([&] { return spy.count() > 0 && !edit->Busy(); }, ms);
    }
    void put(const QString& html) {
        ASSERT_TRUE(complete([&] { edit->setDocumentHTML(html); }));
    }
    void putBody(const QString& body) {
        put("<html><head><title>t</title></head><body>" + body + "</body></html>");
    }
    void load(const QString& path) {
        ASSERT_TRUE(complete([&] { ASSERT_TRUE(edit->LoadDocument(path)); }));
    }
    QString body() { return edit->DOM().body().innerHTML(); }
    QString path(const QString& name) { return dir.path() + "/" + name; }
    QString copyFixture(const QString& name) {
        QFile::copy(testutil::fixture(name), path(name));
        return path(name);
    }
    TextRange bodyRange() { return edit->DOM().body().createTextRange(); }
    TextRange rangeAt(int from, int to) {
        TextRange r = bodyRange();
        r.collapse(true);
        r.move("character", from);
        r.moveEnd("character", to - from);
        return r;
    }
    // The body's text, and for each offset the character after it and where a caret put there
    // reads: the same for a page whose count was kept up to date and for the page loaded afresh.
    QStringList countedReading() {
        QStringList out{bodyRange().text()};
        TextRange all = bodyRange();
        all.collapse(false);
        const int count = -all.move("character", -5000000);
        for (int k = 0; k <= count; ++k) {
            TextRange at = rangeAt(k, k + 1);
            QString line = at.text();
            at.collapse(true);
            at.select();
            TextRange back = selection().createRange();
            line += "@" + QString::number(-back.move("character", -5000000));
            out << line;
        }
        return out;
    }
    void selectChars(int from, int to) { ASSERT_TRUE(rangeAt(from, to).select()); }
    DomSelection selection() { return edit->DOM().selection(); }
    // The element holding the character after offset `at`.
    DomElement elementAt(int at) { return rangeAt(at, at + 1).parentElement(); }
    QWidget* input() { return edit->focusProxy(); }
    void click(const QPoint& p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mouseClick(input(), b, m, p);
    }
    // A double click as Qt delivers it to a widget: press, release, then the second press as
    // a double-click event, release.
    void doubleClick(const QPoint& p) {
        static ulong t = 1000000;
        t += 10000;
        auto send = [&](QEvent::Type type, ulong ts) {
            QMouseEvent e(type, QPointF(p), QPointF(input()->mapToGlobal(p)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            e.setTimestamp(ts);
            QApplication::sendEvent(input(), &e);
        };
        send(QEvent::MouseButtonPress, t);
        send(QEvent::MouseButtonRelease, t + 5);
        send(QEvent::MouseButtonDblClick, t + 40);
        send(QEvent::MouseButtonRelease, t + 45);
    }
    // Lets events from the engine arrive.
    void settle(int ms = 200) { testutil::pause(ms); }
    QVariant js(const QString& script) {
        QVariant result;
        bool done = false;
        edit->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
            result = v;
            done = true;
        });
        EXPECT_TRUE(testutil::waitFor([&] { return done; }, 30000));
        return result;
    }

    TempSettings settings;
    QTemporaryDir dir;
    std::unique_ptr<DHTMLEdit> edit;
};

// Row by row, the cells of the first table: "a1,b1/a2,b2"; a spanned cell shows its spans
// as "x[2x1]" (columns x rows).
QString tableShape(const QString& html) {
    QStringList rows;
    static const QRegularExpression rowRe("<tr[^>]*>(.*?)</tr>",
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellRe("<t[dh]([^>]*)>(.*?)</t[dh]>",
                                           QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression spanRe("(col|row)span=\"(\\d+)\"");
    for (auto r = rowRe.globalMatch(html); r.hasNext();) {
        QStringList cells;
        const QString row = r.next().captured(1);
        for (auto c = cellRe.globalMatch(row); c.hasNext();) {
            const auto m = c.next();
            QString text = m.captured(2).replace("&nbsp;", "_");
            int cs = 1, rs = 1;
            for (auto s = spanRe.globalMatch(m.captured(1)); s.hasNext();) {
                const auto sm = s.next();
                (sm.captured(1) == "col" ? cs : rs) = sm.captured(2).toInt();
            }
            if (cs > 1 || rs > 1) text += QString("[%1x%2]").arg(cs).arg(rs);
            cells << text;
        }
        rows << cells.join(',');
    }
    return rows.join('/');
}

// ---- Document text

// Guards: markup lost or rewritten between load, get and put; the editing machinery
// leaking into the saved page; preservation returning anything but the file's text.
TEST_F(DesignView, PageKeepsEverythingThroughLoadGetPut) {
    copyFixture("pic.png");
    const QString page = copyFixture("design_page.htm");
    const QByteArray original = testutil::readFile(page);
    edit->setShowBorders(true);
    edit->setShowDetails(true);
    load(page);
    EXPECT_EQ(edit->DocumentTitle(), "Design fixture");
    EXPECT_FALSE(edit->IsDirty());

    edit->setSourceCodePreservation(true);
    PageTextFile text;
    ASSERT_TRUE(text.LoadFile(page));
    EXPECT_EQ(edit->DocumentHTML(), text.Text());
    ASSERT_EQ(pagewrite::Save(text, path("saved.htm"), edit->DocumentHTML()), "");
    EXPECT_EQ(testutil::readFile(path("saved.htm")), original);

    edit->setSourceCodePreservation(false);
    const QString html = edit->DocumentHTML();
    EXPECT_TRUE(html.startsWith(
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" "
        "\"http://www.w3.org/TR/html4/loose.dtd\">\n<!-- Saved by the editor: keep this comment -->\n<html>"))
        << qPrintable(html.left(200));
    EXPECT_TRUE(html.contains("<!-- trailing comment -->"));
    for (const char* piece :
         {"<!-- a comment in the body -->", "<form action=\"send.php\" method=\"post\">",
          "<map name=\"map1\">", "<area shape=\"rect\" coords=\"0,0,10,10\" href=\"a.htm\" alt=\"A\">",
          "document.title = 'hacked';", "return 1 < 2 &amp;&amp; \"x\";", "p.note { color: #336699; }",
          "<textarea name=\"msg\">Hi there</textarea>", "<input type=\"hidden\" name=\"secret\" value=\"x\">",
          "<option value=\"2\" selected=\"\">Two</option>",
          "<img src=\"pic.png\" usemap=\"#map1\" alt=\"picture\">", "Café menu", "world \u2013 déjà vu",
          "<table border=\"0\" id=\"grid\">"}) {
        if (QString(piece).contains("&amp;&amp;")) continue; // script text is not escaped
        EXPECT_TRUE(html.contains(QString::fromUtf8(piece))) << piece;
    }
    EXPECT_TRUE(html.contains("return 1 < 2 && \"x\";"));
    for (const char* trace :
         {"contenteditable", "tw-design", "tw-doc", "designmode", "outline", "2693", "<style>"})
        EXPECT_FALSE(html.contains(trace, Qt::CaseInsensitive)) << trace;

    const QString base = edit->BaseURL();
    put(html);
    edit->setBaseURL(base);
    EXPECT_FALSE(edit->Busy());
    EXPECT_EQ(edit->DocumentHTML(), html);
    EXPECT_EQ(edit->CurrentDocumentPath(), page);
}

// Guards: the 2 MB limit of data: URLs; a large page cut short.
TEST_F(DesignView, FiveMegabytePageComesBackWhole) {
    QByteArray page = "<html><head><title>big</title></head><body>\n";
    for (int i = 0; page.size() < 5 * 1024 * 1024; ++i)
        page +=
            "<p>Paragraph " + QByteArray::number(i) + " with some text to fill the page &amp; more.</p>\n";
    page += "<p>LAST-PARAGRAPH</p>\n</body></html>\n";
    testutil::writeFile(path("big.htm"), page);
    // Under a heavy load a page this size takes minutes; the view's own deadlines grow with it.
    ASSERT_TRUE(complete([&] { ASSERT_TRUE(edit->LoadDocument(path("big.htm"))); }, 600000));
    EXPECT_EQ(edit->LastError(), DHTMLEdit::DocError::None);
    EXPECT_GT(edit->bridge()->timeoutMs(), 30000);
    const QString html = edit->DocumentHTML();
    EXPECT_GT(html.size(), 5 * 1024 * 1024);
    EXPECT_TRUE(html.contains("<p>Paragraph 0 with some text"));
    EXPECT_TRUE(html.endsWith("<p>LAST-PARAGRAPH</p>\n\n</body></html>"));
    edit->setSourceCodePreservation(true);
    EXPECT_EQ(edit->DocumentHTML(), QString::fromUtf8(page));
}

// Guards: the title the view has right after a load standing for the document once it changed.
TEST_F(DesignView, TitleFollowsTheDocumentAfterItsLoad) {
    put("<html><head></head><body><p>x</p></body></html>");
    EXPECT_EQ(edit->DocumentTitle(), "");
    ASSERT_TRUE(edit->DOM().body().setInnerHTML("<title>Later</title><p>x</p>"));
    EXPECT_EQ(edit->DocumentTitle(), "Later");
}

// Guards: page scripts, inline handlers or a refresh changing the document being edited.
TEST_F(DesignView, PageScriptsNeverRun) {
    put("<html><head><title>orig</title><script>document.title='hacked'</script>"
        "<meta http-equiv=\"refresh\" content=\"0;url=http://example.invalid/\"></head>"
        "<body onload=\"document.body.innerHTML='gone'\"><p>text</p>"
        "<script>document.write('<p>written</p>')</script><img src=\"none.png\" "
        "onerror=\"document.title='err'\"></body></html>");
    settle(1500);
    EXPECT_EQ(edit->DocumentTitle(), "orig");
    EXPECT_TRUE(body().startsWith("<p>text</p>"));
    EXPECT_EQ(bodyRange().text(), "text\r\n");                // the script's text is kept, never run
    EXPECT_EQ(edit->QueryStatus(DECMD_BOLD), DECMDF_ENABLED); // still our document
}

// Guards: relative pictures broken after a put (base lost), a page file's encoding misread.
TEST_F(DesignView, RelativePicturesShowAfterLoadAndPut) {
    copyFixture("pic.png");
    // The box around the picture takes the picture's own size once it was read from disk.
    const QByteArray boxed =
        "<div style=\"display:inline-block\"><img src=\"pic.png\" style=\"display:block\"></div>";
    testutil::writeFile(path("page.htm"), "<html><head><meta charset=\"windows-1252\"></head><body>" + boxed +
                                              "<p>Caf\xe9</p></body></html>");
    load(path("page.htm"));
    EXPECT_EQ(edit->BaseURL(), QUrl::fromLocalFile(path("page.htm")).toString());
    EXPECT_TRUE(body().contains(QString::fromUtf8("<p>Café</p>")));
    auto pictureShown = [&] { return elementAt(0).getBoundingClientRect().size() == QSize(37, 23); };
    EXPECT_TRUE(testutil::waitFor(pictureShown));
    const QString base = edit->BaseURL();
    put(QString::fromLatin1(boxed) + "<p>again</p>");
    edit->setBaseURL(base);
    EXPECT_FALSE(edit->Busy());
    EXPECT_TRUE(testutil::waitFor(pictureShown));
}

// Guards: callers waiting for ever (no event), reading half-loaded text, bad paths.
TEST_F(DesignView, BusyUntilTheTextIsInAndFailuresSaySo) {
    QSignalSpy done(edit.get(), &DHTMLEdit::DocumentComplete);
    edit->setDocumentHTML("<p>first</p>");
    EXPECT_TRUE(edit->Busy());
    EXPECT_EQ(edit->DocumentHTML(), "<p>first</p>");
    EXPECT_EQ(edit->QueryStatus(DECMD_BOLD), DECMDF_DISABLED);
    ASSERT_TRUE(done.wait(30000));
    EXPECT_FALSE(edit->Busy());
    EXPECT_EQ(body(), "<p>first</p>");

    EXPECT_FALSE(edit->LoadDocument(path("missing.htm")));
    EXPECT_EQ(edit->LastError(), DHTMLEdit::DocError::FileNotFound);
    EXPECT_FALSE(edit->LoadDocument(path("no/such/folder/missing.htm")));
    EXPECT_EQ(edit->LastError(), DHTMLEdit::DocError::PathNotFound);
    EXPECT_FALSE(edit->Busy());
    EXPECT_FALSE(edit->LoadDocument({}));
    EXPECT_EQ(edit->LastError(), DHTMLEdit::DocError::InvalidArgument);

    // Two puts in a row: the last one wins and is the one completed.
    edit->setDocumentHTML("<p>one</p>");
    put("<p>two</p>");
    settle();
    EXPECT_EQ(body(), "<p>two</p>");

    ASSERT_TRUE(complete([&] { edit->NewDocument(); }));
    EXPECT_EQ(edit->CurrentDocumentPath(), "");
    EXPECT_EQ(edit->BaseURL(), "");
}

// A file opened while the text put before it is still going in (the put read again for a new
// base address, as the blank-page guard does): the file is what completes, without waiting out
// the deadline for an answer from the document it replaced.
TEST_F(DesignView, FileOpenedWhileAPutIsGoingInIsTheOneShown) {
    testutil::writeFile(path("a.htm"), "<p>page a</p>");
    testutil::writeFile(path("b.htm"), "<p>page b</p>");
    load(path("a.htm"));
    QWebEnginePage* engine = edit->page();
    // Moments of the put's own load at which the file is opened.
    const struct {
        const char* when;
        std::function<void(const std::function<void()>&)> at;
    } moments[] = {
        {"right after the put", [](const std::function<void()>& open) { QTimer::singleShot(0, open); }},
        {"when the put starts loading",
         [&](const std::function<void()>& open) {
             QObject::connect(engine, &QWebEnginePage::loadStarted, edit.get(), open,
                              Qt::SingleShotConnection);
         }},
        {"when the put has loaded",
         [&](const std::function<void()>& open) {
             QObject::connect(engine, &QWebEnginePage::loadFinished, edit.get(), open,
                              Qt::SingleShotConnection);
         }},
        {"once the bridge is going into the put",
         [&](const std::function<void()>& open) {
             QObject::connect(
                 engine, &QWebEnginePage::loadFinished, edit.get(), [open] { QTimer::singleShot(0, open); },
                 Qt::SingleShotConnection);
         }},
    };
    for (const auto& m : moments) {
        SCOPED_TRACE(m.when);
        for (const QString& file : {QString("a.htm"), QString("b.htm")}) {
            QElapsedTimer timer;
            bool opened = false;
            m.at([&] {
                opened = edit->LoadDocument(path(file));
                timer.start();
            });
            edit->setDocumentHTML("<html><head><title>t</title></head><body><p>restored</p></body></html>");
            edit->setBaseURL(QUrl::fromLocalFile(path("x.htm")).toString());
            ASSERT_TRUE(testutil::waitFor([&] { return opened && !edit->Busy(); }, 120000));
            EXPECT_EQ(edit->LastError(), DHTMLEdit::DocError::None);
            EXPECT_EQ(edit->CurrentDocumentPath(), path(file));
            EXPECT_EQ(body(), "<p>page " + file.left(1) + "</p>");
            EXPECT_LT(timer.elapsed(), edit->bridge()->timeoutMs());
        }
    }
}

// A load the engine reports finished while its document is still being read (as happens to a
// load asked again over one still under way, whose real end is then never reported) completes
// once the document is read, without waiting for another report.
TEST_F(DesignView, LoadReportedFinishedBeforeItsDocumentIsReadStillCompletes) {
    putBody("<p>before</p>");
    QWebEnginePage* engine = edit->page();
    QSignalSpy completed(edit.get(), &DHTMLEdit::DocumentComplete);
    {
        // The engine's own report of the load's end never reaches the view.
        const QSignalBlocker unreported(engine);
        edit->setDocumentHTML("<html><head><title>t</title></head><body><p>after</p></body></html>");
        ASSERT_TRUE(testutil::waitFor([&] {
            return testutil::runScript(*engine, "document.readyState === 'complete' && "
                                                "document.body.innerHTML.includes('after')")
                .toBool();
        }));
        // Only an early one does, while the document still reads as not read to its end.
        ASSERT_TRUE(testutil::runScript(*engine, "Object.defineProperty(document, 'readyState', "
                                                 "{configurable: true, get: () => 'loading'}); true")
                        .toBool());
    }
    emit engine->loadFinished(true);
    ASSERT_TRUE(testutil::waitFor([&] { return edit->bridge()->lastError() == "still loading"; }));
    ASSERT_TRUE(testutil::runScript(*engine, "delete document.readyState").toBool());
    ASSERT_TRUE(testutil::waitFor([&] { return completed.count() > 0 && !edit->Busy(); }, 60000));
    EXPECT_EQ(edit->LastError(), DHTMLEdit::DocError::None);
    EXPECT_EQ(body(), "<p>after</p>");
}

// A page read ahead is taken over by the open of the same file with the same text: one engine
// load and one completion, also when the read ended long before. Any other text or file is
// loaded afresh, so a page changed on disk meanwhile never shows its old text.
TEST_F(DesignView, PageReadAheadIsTakenOverOnlyByTheSameText) {
    const struct {
        const char* name;
        bool waitForTheRead;
        QString opened;     // file opened after the read ahead of a.htm
        QByteArray rewrite; // a.htm's text changed on disk before it is opened
        QString shown;
        int engineLoads; // -1: not counted
    } cases[] = {
        {"same file at once", false, "a.htm", {}, "<p>page a</p>", 1},
        {"same file after the read ended", true, "a.htm", {}, "<p>page a</p>", 1},
        {"same file changed on disk", true, "a.htm", "<p>page a changed</p>", "<p>page a changed</p>", 2},
        {"another file", false, "b.htm", {}, "<p>page b</p>", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::writeFile(path("a.htm"), "<p>page a</p>");
        testutil::writeFile(path("b.htm"), "<p>page b</p>");
        ASSERT_TRUE(complete([&] { edit->NewDocument(); }));
        QSignalSpy done(edit.get(), &DHTMLEdit::DocumentComplete);
        QSignalSpy loads(edit->page(), &QWebEnginePage::loadStarted);
        edit->PreloadDocument(path("a.htm"));
        EXPECT_TRUE(edit->Busy());
        if (c.waitForTheRead) {
            ASSERT_TRUE(testutil::waitFor([&] { return !edit->Busy(); }, 60000));
            settle();
            EXPECT_EQ(done.count(), 0); // not announced before it is opened
        }
        if (!c.rewrite.isEmpty()) testutil::writeFile(path("a.htm"), c.rewrite);
        ASSERT_TRUE(edit->LoadDocument(path(c.opened)));
        EXPECT_TRUE(edit->Busy());
        ASSERT_TRUE(testutil::waitFor([&] { return done.count() > 0 && !edit->Busy(); }, 60000));
        settle();
        EXPECT_EQ(done.count(), 1);
        if (c.engineLoads >= 0) {
            EXPECT_EQ(loads.count(), c.engineLoads);
        }
        EXPECT_EQ(edit->LastError(), DHTMLEdit::DocError::None);
        EXPECT_EQ(edit->CurrentDocumentPath(), path(c.opened));
        EXPECT_EQ(body(), c.shown);
    }
}

// Guards: a dirty flag that misses typing, survives a load, or is raised by the borders.
TEST_F(DesignView, DirtyAfterTypingAndCleanAfterLoadOrSave) {
    testutil::writeFile(path("page.htm"), "<html><body><p>Hello world</p></body></html>\r\n");
    load(path("page.htm"));
    edit->setShowBorders(false);
    edit->setShowBorders(true);
    EXPECT_FALSE(edit->IsDirty());
    edit->setSourceCodePreservation(true);
    click(elementAt(0).getBoundingClientRect().topLeft() + QPoint(2, 5));
    settle();
    QTest::keyClicks(input(), "abc");
    ASSERT_TRUE(testutil::waitFor([&] { return edit->IsDirty(); }));
    EXPECT_TRUE(edit->DocumentHTML().contains("abc"));

    // The typed word is one step of the undo history, taken back from the keyboard too.
    QTest::keyClick(input(), Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return !body().contains("abc"); }));
    EXPECT_EQ(body(), "<p>Hello world</p>\n");
    QTest::keyClick(input(), Qt::Key_Y, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return body().contains("abc"); }));

    edit->MarkSaved(edit->DocumentHTML());
    EXPECT_FALSE(edit->IsDirty());
    EXPECT_TRUE(edit->DocumentHTML().contains("abc"));

    QTest::keyClicks(input(), "x");
    ASSERT_TRUE(testutil::waitFor([&] { return edit->IsDirty(); }));
    load(path("page.htm"));
    EXPECT_FALSE(edit->IsDirty());
}

// ---- Character counting of text ranges

struct CountCase {
    const char* body;
    const char* text; // the body's text as text() reads it
    int count;        // characters from start to end
};

// Guards: offsets that differ between moving back and moving forward, or between text()
// and moves, which would put the caret elsewhere after a reload.
TEST_F(DesignView, CharacterCountingFollowsTheDocumentedRule) {
    const CountCase cases[] = {
        {"<p>ab</p><p>cd</p>", "ab\r\ncd", 5},
        {"<p>a<br>b</p>", "a\r\nb", 3},
        {"<p>a<br></p><p>b</p>", "a\r\nb", 3},
        {"<p>  a \n  b  </p>", "a b", 3},
        {"<pre>a\n  b</pre>", "a\r\n  b", 5},
        {"<p>x<img src=\"a.gif\">y</p>", "xy", 3},
        {"<div><p>a</p></div><div><p>b</p></div>", "a\r\nb", 3},
        {"<p>a<script>var x=1;</script><input type=\"hidden\" value=\"h\">b</p>", "ab", 2},
        {"<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>", "a\r\nb", 3},
        {"<p>a&nbsp;&nbsp;b</p>", "a\u00a0\u00a0b", 4},
        {"<p><b>a</b> <i>b</i></p>", "a b", 3},
        {"<p>a <b> b</b></p>", "a b", 3},
        {"<p>a</p>\n  <p>b</p>", "a\r\nb", 3},
        {"<p>a<br><br>b</p>", "a\r\n\r\nb", 4},
    };
    for (const CountCase& c : cases) {
        putBody(c.body);
        SCOPED_TRACE(c.body);
        EXPECT_EQ(bodyRange().text(), QString::fromUtf8(c.text));
        TextRange r = bodyRange();
        r.collapse(false);
        EXPECT_EQ(r.move("character", -5000000), -c.count);
        EXPECT_EQ(r.move("character", 5000000), c.count);
        for (int k = 0; k <= c.count; ++k) {
            TextRange at = bodyRange();
            at.collapse(true);
            ASSERT_EQ(at.move("character", k), k);
            ASSERT_TRUE(at.select());
            TextRange back = selection().createRange();
            EXPECT_EQ(back.move("character", -5000000), -k) << "offset " << k;
        }
    }
}

// Guards: a range counted on the blocks round it, while the page's own count is out of date,
// must read, move and find its element as the whole page's count does.
TEST_F(DesignView, RangesCountedNearbyAgreeWithTheWholePage) {
    const char* bodies[] = {
        "<p>one two</p><p>a <b>bc</b> d</p><p>x<br>y</p><p>last</p>",
        "<div><p>a</p><p>b  c</p></div><h1> head </h1><p>x<img src=\"a.gif\">y</p><p>z</p>",
        "<ul><li>one</li><li>t<i>w</i>o</li><li>three</li></ul><pre>a\n b</pre><p>e</p>",
        "<table><tr><td>a b</td><td>c</td></tr><tr><td>d</td></tr></table><p>q <a href=\"x\">link</a> r</p>"
        "<p>s</p>",
        "<pre>p\n<b>q</b>\n r</pre><p>a<br><br>b</p><p>c&nbsp; d</p>",
        "x y<p>a</p>z <p> b</p>w",
    };
    // What a range reads: its text, its text one character shorter, and the element and offset of
    // the character after its start.
    const auto reading = [&](const TextRange& r) {
        QStringList out{r.text()};
        TextRange shorter = r.duplicate();
        shorter.moveEnd("character", -1);
        out << shorter.text();
        TextRange at = r.duplicate();
        at.move("character", 0);
        out << at.parentElement().outerHTML();
        at.select();
        out << QString::number(-selection().createRange().move("character", -5000000));
        return out;
    };
    for (const char* b : bodies) {
        SCOPED_TRACE(b);
        putBody(QString::fromUtf8(b));
        TextRange all = bodyRange();
        all.collapse(false);
        const int count = -all.move("character", -5000000);
        for (int k = 0; k <= count; ++k)
            for (int len : {0, 1, 3}) {
                if (k + len > count) continue;
                TextRange counted = rangeAt(k, k + len);
                TextRange nearby = counted.duplicate();
                const QStringList expected = reading(counted);
                // A change that leaves the text as it is still puts the page's count out of date.
                js("document.body.appendChild(document.createTextNode('')); true");
                EXPECT_EQ(reading(nearby), expected) << "at " << k << " length " << len;
            }
    }
}

// Guards: characters counted wrongly after typing changed one text node, when only that node is
// counted again: every offset must read as in the same page loaded afresh.
TEST_F(DesignView, CountingAfterTypingEqualsAFreshCount) {
    struct Typed {
        const char* body;
        const char* change; // on text node t
    };
    const Typed cases[] = {
        {"<p id=\"p\">Hello world</p><p>next</p>", "t.insertData(3, 'x')"},
        {"<p id=\"p\">ab cd</p><p>x</p>", "t.data = 'ab  c\\n d e'"},
        {"<p>a <b id=\"p\"> b c </b> d</p>", "t.data = ' b cc  '"},
        {"<p>a<b id=\"p\"> b </b><br>d</p>", "t.data = '  bb '"},
        {"<p id=\"p\">ab</p><p>c</p>", "t.data = 'ab '"},
        {"<p id=\"p\">ab</p><p>c</p>", "t.data = ' ab'"},
        {"<p id=\"p\">a</p><p>b</p>", "t.data = ''"},
        {"<p id=\"p\">a b</p><p>c</p>", "t.data = '  '"},
        {"<pre id=\"p\">a b</pre>", "t.data = 'a  b\\nc'"},
        {"<p id=\"p\">x y<br>z</p>", "t.data = 'x yy'; t.deleteData(0, 1)"},
        {"<p id=\"p\">x\u00a0y</p>", "t.insertData(1, '\u00a0q')"},
        {"<ul><li id=\"p\">one</li><li>two</li></ul>",
         "t.appendData('s'); t.parentNode.nextSibling.firstChild.appendData('!')"},
        {"<table><tr><td id=\"p\">a</td><td>b</td></tr></table>", "t.data = 'abc'"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.body);
        putBody(c.body);
        // Counted once before the change.
        bodyRange().text();
        js(QString("var t = document.getElementById('p').firstChild; %1; true").arg(c.change));
        const QStringList typed = countedReading();
        put(edit->DocumentHTML());
        EXPECT_EQ(typed, countedReading()) << c.change;
    }
}

// Guards: characters counted wrongly after a change of the page's structure, when only the
// blocks around the change are counted again (and the rest moved along).
TEST_F(DesignView, CountingAfterStructuralChangesEqualsAFreshCount) {
    struct Changed {
        const char* body;
        const char* change; // e: the element with id "e"
        bool undo;          // the change taken back by Undo before reading
    };
    const Changed cases[] = {
        // A paragraph split, as Enter does.
        {"<p>one</p><p id=\"e\">Hello world</p><p>three</p>",
         "const q = document.createElement('p'); q.textContent = 'world'; e.after(q); "
         "e.firstChild.data = 'Hello '",
         false},
        {"<p>one</p><p id=\"e\">two <i>x</i></p><p>three</p>",
         "const b = document.createElement('b'); b.textContent = 'new'; e.prepend(b)", false},
        {"<p>a</p><p id=\"e\">b</p><p>c</p>", "e.remove()", false},
        {"<p>a</p><p id=\"e\">b</p><p>c</p>", "e.textContent = ''", false},
        {"<p>a</p><p id=\"e\">b</p><p>c</p>", "e.append(document.createElement('br'))", false},
        {"<p>a</p><p id=\"e\">b<br></p><p>c</p>", "e.lastChild.remove()", false},
        // Pictures right in the body after the change: their places move.
        {"<p>a</p><p id=\"e\">b</p><img src=\"x.gif\"><p>c</p><img src=\"y.gif\"><p>d</p>",
         "e.after(document.createElement('hr'), document.createElement('p'))", false},
        {"<p>a</p><img src=\"x.gif\"><p id=\"e\">b</p><img src=\"y.gif\">", "e.previousSibling.remove()",
         false},
        {"<table><tbody><tr id=\"e\"><td>a</td><td>b</td></tr></tbody></table><p>after</p>",
         "e.after(e.cloneNode(true)); e.firstChild.textContent = 'z'", false},
        {"<ul><li>one</li><li id=\"e\">two</li></ul><p>x</p>", "e.innerHTML = 'a<br>b <b>c</b>'", false},
        {"<p>x <span id=\"e\">y</span> z</p><p>w</p>", "e.replaceWith('q  r')", false},
        {"text <p id=\"e\">a</p> more", "e.firstChild.replaceWith(document.createElement('img'))", false},
        {"<p id=\"e\">first</p><p>mid</p><div><p id=\"f\">last</p></div>",
         "e.append(' one'); document.getElementById('f').prepend(document.createElement('img'))", false},
        {"<p>a<input id=\"e\" type=\"text\">b</p><p>c</p>", "e.type = 'hidden'", false},
        {"<pre id=\"e\">a  b</pre><p>c</p>", "e.append('\\nd')", false},
        {"<p>a</p><script id=\"e\">var x;</script><p>b</p>", "e.textContent = 'var y;'", false},
        {"<p>a</p><p id=\"e\">b</p>", "document.title = 'new title'; e.before(document.createElement('p'))",
         false},
        {"<p>a</p><p id=\"e\">b</p><p>c</p>",
         "const q = document.createElement('p'); q.textContent = 'new'; e.replaceWith(q)", true},
    };
    for (const Changed& c : cases) {
        SCOPED_TRACE(c.body);
        putBody(c.body);
        bodyRange().text();
        js(QString("(() => { const e = document.getElementById('e'); %1; })(); true").arg(c.change));
        if (c.undo) {
            bodyRange().text();
            ASSERT_TRUE(edit->ExecCommand(DECMD_UNDO).isValid());
        }
        const QStringList changed = countedReading();
        put(edit->DocumentHTML());
        EXPECT_EQ(changed, countedReading()) << c.change;
    }
}

// Guards: a recount of part of the page that drifts from a whole count over many changes of
// every kind (random, but the same each run).
TEST_F(DesignView, CountingKeptThroughRandomChangesEqualsAFreshCount) {
    const char* script = R"(
(() => {
%1
const pieces = ['<p>x y</p>', 'a b ', '<br>', '<img src="x.gif">', '<b> q </b>', '<div><p>d</p> e</div>',
    '<table><tr><td>c1</td><td>c2 </td></tr></table>', '<pre>p  q\nr</pre>', '<input type="hidden">',
    '<input type="text">', ' ', '<script>s</script>', '<ul><li>l</li><li> m</li></ul>', '<hr>', '<p></p>'];
const nodes = () => {
    const list = [];
    const w = document.createTreeWalker(document.body, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    while (w.nextNode()) list.push(w.currentNode);
    return list;
};
const fragment = () => document.createRange().createContextualFragment(pieces[rnd(pieces.length)]);
const log = [];
for (let step = 0; step < 120; step++) {
    for (let times = 1 + rnd(2); times > 0; times--) {
        const all = nodes();
        const n = all.length ? all[rnd(all.length)] : document.body;
        const op = rnd(9);
        log.push(op + ':' + (n.nodeName || ''));
        if (op === 0) n.before(fragment());
        else if (op === 1) n.after(fragment());
        else if (op === 2 && n.nodeType === 1) n.append(fragment());
        else if (op === 3 && all.length > 3) n.remove();
        else if (op === 4 && n.nodeType === 3) n.data = ['', ' ', 'w', ' w  v ', 'z\n'][rnd(5)];
        else if (op === 5 && n.nodeType === 1 && n.localName === 'input') n.type = n.type === 'hidden' ? 'text' : 'hidden';
        else if (op === 6) {
            const to = all[rnd(all.length)];
            if (to.nodeType === 1 && !n.contains(to)) to.append(n);
        } else if (op === 7) tw.call('execCommand', [5049]);
        else if (op === 8) tw.call('execCommand', [5033]);
    }
    const answer = tw.call('modelDifference', []);
    if (!answer.ok) return 'error ' + answer.e;
    if (answer.v) return 'step ' + step + ': ' + answer.v + ' after ' + log.slice(-4).join(' ') + '\n' + document.body.innerHTML;
}
return '';
})()
)";
    for (int seed = 1; seed <= 8; ++seed) {
        putBody("<p>one two</p><div><p>three <b>four</b></p><img src=\"a.gif\"></div>text<br><p>end</p>");
        EXPECT_EQ(js(QString(script).arg(testutil::seededRandomScript(seed))).toString(), "")
            << "seed " << seed;
    }
}

// Guards: a caret put back at the wrong place after the page was re-read (the program
// keeps the caret as an offset across every dialog that rewrites the page).
TEST_F(DesignView, CaretOffsetSurvivesARereadOfThePage) {
    putBody("<p>Hello <b>world</b></p>\n<p>Second line</p>");
    selectChars(15, 15);
    TextRange r = selection().createRange();
    const int moved = r.move("character", -5000000);
    EXPECT_EQ(moved, -15);
    ASSERT_TRUE(r.select());
    EXPECT_EQ(selection().createRange().offsets(), qMakePair(0, 0));

    put(edit->DocumentHTML());
    TextRange again = bodyRange();
    again.collapse(false);
    again.move("character", -5000000);
    EXPECT_EQ(again.move("character", -moved), 15);
    again.select();
    TextRange after = selection().createRange();
    after.moveEnd("character", 3);
    EXPECT_EQ(after.text(), "ond");
    EXPECT_EQ(after.parentElement().tagName(), "P");
}

// Guards: a range scrolled to or measured in the wrong place (spell checking places its
// dialog by the word's distance from the top of the view).
TEST_F(DesignView, RangesScrollIntoViewAndTellTheirTop) {
    QString paragraphs;
    for (int i = 0; i < 80; ++i)
        paragraphs += QString("<p>line %1</p>").arg(i, 2, 10, QChar('0'));
    putBody(paragraphs);
    TextRange last = bodyRange();
    ASSERT_TRUE(last.findText("line 79"));
    EXPECT_GT(last.offsetTop(), 600);
    ASSERT_TRUE(last.scrollIntoView());
    settle();
    EXPECT_GE(last.offsetTop(), 0);
    EXPECT_LT(last.offsetTop(), 600);
    TextRange first = bodyRange();
    first.collapse(true);
    EXPECT_LT(first.offsetTop(), 0);
}

struct FindCase {
    const char* what;
    int from;
    int count;
    int flags;
    int hit; // offset of the hit, -1 for none
};

// Guards: direction, whole-word and case options of the find commands.
TEST_F(DesignView, FindTextHonoursDirectionWholeWordAndCase) {
    putBody("<p>The cat. A Cat sat on the <i>cat</i>egory.</p>");
    const FindCase cases[] = {
        {"cat", 0, 1000000, 0, 4},    {"cat", 5, 1000000, 0, 11},   {"Cat", 0, 1000000, 4, 11},
        {"cat", 5, 1000000, 2, 11},   {"cat", 12, 1000000, 2, -1},  {"cat", 5, 1000000, 6, -1},
        {"cat", 35, -1000000, 0, 26}, {"cat", 35, -1000000, 2, 11}, {"cat", 11, -1000000, 0, 4},
        {"cat", 0, 3, 0, -1},         {"dog", 0, 1000000, 0, -1},   {"egory", 0, 1000000, 2, -1},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(QString("%1 from %2 count %3 flags %4")
                         .arg(c.what)
                         .arg(c.from)
                         .arg(c.count)
                         .arg(c.flags)
                         .toStdString());
        TextRange r = rangeAt(c.from, c.from);
        const bool found = r.findText(c.what, c.count, c.flags);
        EXPECT_EQ(found, c.hit >= 0);
        if (found) {
            EXPECT_EQ(r.offsets(), qMakePair(c.hit, c.hit + int(strlen(c.what))));
            EXPECT_EQ(r.text().toLower(), QString(c.what).toLower());
        } else {
            EXPECT_EQ(r.offsets(), qMakePair(c.from, c.from));
        }
    }
}

// ---- Selection model

// Guards: a picture click not giving a control selection, and the element markup.
TEST_F(DesignView, ClickOnPictureSelectsItAsAControl) {
    putBody("<p>before</p><p><img src=\"x.png\" width=\"40\" height=\"30\"></p>");
    QSignalSpy clicks(edit.get(), &DHTMLEdit::onclick);
    QSignalSpy doubles(edit.get(), &DHTMLEdit::ondblclick);
    const QRect para = elementAt(0).getBoundingClientRect();
    const QRect box = elementAt(7).getBoundingClientRect(); // the picture's paragraph
    const QPoint picture(box.left() + 20, box.top() + 15);
    click(QPoint(para.left() + 2, para.center().y()));
    settle();
    EXPECT_EQ(selection().type(), "None");
    click(picture);
    settle();
    ASSERT_EQ(selection().type(), "Control");
    const DomElement img = selection().createControlRange().commonParentElement();
    EXPECT_TRUE(img.outerHTML().startsWith("<IMG src=\"x.png\"")) << qPrintable(img.outerHTML());
    EXPECT_EQ(img.tagName(), "IMG");
    EXPECT_EQ(img.parentElement().tagName(), "P");
    EXPECT_TRUE(selection().createRange().isNull());
    EXPECT_EQ(edit->QueryStatus(DECMD_BOLD), DECMDF_DISABLED);
    EXPECT_EQ(edit->QueryStatus(DECMD_COPY), DECMDF_ENABLED);
    EXPECT_TRUE(testutil::waitFor([&] { return clicks.count() == 2; }));
    TextRange atPoint = bodyRange();
    ASSERT_TRUE(atPoint.moveToPoint(para.left() + 1, para.center().y()));
    EXPECT_EQ(atPoint.offsets(), qMakePair(0, 0));

    doubleClick(picture);
    EXPECT_TRUE(testutil::waitFor([&] { return doubles.count() == 1; }));
    EXPECT_EQ(selection().type(), "Control");
    EXPECT_EQ(edit->CurrentEvent().type, "dblclick");

    EXPECT_TRUE(edit->ExecCommand(DECMD_DELETE).isValid());
    EXPECT_EQ(body(), "<p>before</p><p></p>");
}

// Guards: callers testing element markup for "<A " never finding a link; a link command after
// replacing a link's markup inserting a second link whose text is the address.
TEST_F(DesignView, ElementMarkupNamesTheTagInUpperCaseAndAReplacedElementIsSelected) {
    putBody("<p>before <a href=\"a.htm\" title=\"T\">the <b>link</b></a> after</p><p><span>x</span></p>");
    DomElement link = elementAt(8);
    ASSERT_EQ(link.tagName(), "A") << body().toStdString();
    EXPECT_EQ(link.outerHTML(), "<A href=\"a.htm\" title=\"T\">the <b>link</b></A>");
    EXPECT_EQ(elementAt(0).outerHTML(),
              "<P>before <a href=\"a.htm\" title=\"T\">the <b>link</b></a> after</P>");

    ASSERT_TRUE(link.setOuterHTML("<a href=\"b.htm\">the <b>link</b></a>"));
    EXPECT_EQ(selection().type(), "Text");
    EXPECT_EQ(selection().createRange().text(), "the link");
    ASSERT_TRUE(edit->ExecCommand(DECMD_HYPERLINK, OLECMDEXECOPT_DONTPROMPTUSER, "c.htm").isValid());
    EXPECT_EQ(body(), "<p>before <a href=\"c.htm\">the <b>link</b></a> after</p><p><span>x</span></p>");
}

// Guards: the platform's word selection lost to the program's own double-click handling.
TEST_F(DesignView, DoubleClickSelectsTheWord) {
    putBody("<p><span id=\"w\">second</span> first third</p>");
    QSignalSpy doubles(edit.get(), &DHTMLEdit::ondblclick);
    const QRect box = elementAt(0).getBoundingClientRect();
    doubleClick(box.center());
    EXPECT_TRUE(testutil::waitFor([&] { return doubles.count() == 1; }));
    EXPECT_TRUE(testutil::waitFor([&] { return selection().type() == "Text"; }));
    EXPECT_EQ(selection().createRange().text().trimmed(), "second");
}

// Guards: markup pasted as text, the selection not replaced, elements rewritten wrongly.
TEST_F(DesignView, RangesAndElementsEditTheDocument) {
    putBody("<p>one two three</p><table><tbody><tr><td>cell</td></tr></tbody></table>");
    selectChars(4, 7);
    TextRange r = selection().createRange();
    EXPECT_EQ(r.htmlText(), "two");
    ASSERT_TRUE(r.pasteHTML("<b>x</b>"));
    EXPECT_EQ(body().left(30), "<p>one <b>x</b> three</p><tabl");
    EXPECT_EQ(selection().createRange().offsets(), qMakePair(5, 5)); // caret after the paste

    TextRange t = rangeAt(4, 5);
    ASSERT_TRUE(t.setText("y & z"));
    EXPECT_TRUE(body().startsWith("<p>one <b>y &amp; z</b> three</p>")) << qPrintable(body());

    DomElement cell = elementAt(16);
    ASSERT_EQ(cell.tagName(), "TD");
    EXPECT_EQ(cell.outerHTML(), "<TD>cell</TD>");
    ASSERT_TRUE(cell.setOuterHTML("<td bgcolor=\"red\">new</td>"));
    EXPECT_TRUE(body().contains("<tr><td bgcolor=\"red\">new</td></tr>"));
    DomElement para = elementAt(0);
    ASSERT_TRUE(para.insertAdjacentHTML("AfterBegin", "TWZSEL28"));
    EXPECT_TRUE(body().startsWith("<p>TWZSEL28one"));
    EXPECT_EQ(para.innerHTML().left(11), "TWZSEL28one");
    EXPECT_TRUE(para.parentElement().parentElement().parentElement().isNull()); // p, body, html, none
    ASSERT_TRUE(para.setInnerHTML("plain"));
    EXPECT_TRUE(body().startsWith("<p>plain</p>"));

    // Undo takes each of those back, in order; redo brings the last one again.
    const QString changed = body();
    ASSERT_EQ(edit->QueryStatus(DECMD_UNDO), DECMDF_ENABLED);
    EXPECT_TRUE(edit->ExecCommand(DECMD_UNDO).isValid());
    EXPECT_TRUE(body().startsWith("<p>TWZSEL28one"));
    EXPECT_TRUE(edit->ExecCommand(DECMD_REDO).isValid());
    EXPECT_EQ(body(), changed);
    while (edit->QueryStatus(DECMD_UNDO) == DECMDF_ENABLED)
        edit->ExecCommand(DECMD_UNDO);
    EXPECT_EQ(body(), "<p>one two three</p><table><tbody><tr><td>cell</td></tr></tbody></table>");
    EXPECT_EQ(edit->QueryStatus(DECMD_REDO), DECMDF_ENABLED);
}

// A whole page put is undone only when the page as it is now could be read: otherwise the redo
// would bring back an empty page.
TEST_F(DesignView, PageStepIsKeptWhenThePageCannotBeRead) {
    const QString before = "<html><head><title>t</title></head><body><p>before</p></body></html>";
    put(before);
    ASSERT_TRUE(complete([&] {
        edit->setDocumentHTMLAsStep("<html><head><title>t</title></head><body><p>after</p></body></html>",
                                    before);
    }));
    ASSERT_EQ(body(), "<p>after</p>");
    js("window.twCall = tw.call; tw.call = (n, a, r) => n === 'execCommand' || n === 'queryStatus'"
       " ? window.twCall(n, a, r) : { ok: false, e: 'no answer' };");
    EXPECT_FALSE(edit->ExecCommand(DECMD_UNDO).toBool());
    js("tw.call = window.twCall;");
    EXPECT_EQ(body(), "<p>after</p>");

    ASSERT_TRUE(complete([&] { EXPECT_TRUE(edit->ExecCommand(DECMD_UNDO).toBool()); }));
    EXPECT_EQ(body(), "<p>before</p>");
    ASSERT_TRUE(complete([&] { EXPECT_TRUE(edit->ExecCommand(DECMD_REDO).toBool()); }));
    EXPECT_EQ(body(), "<p>after</p>");
}

// Guards: the selection marker technique: paste at the selection, read the page text,
// undo, and the live page is as before.
TEST_F(DesignView, MarkerPasteIsTakenBackByUndo) {
    putBody("<p>alpha <i>beta</i> gamma</p>");
    const QString before = edit->DocumentHTML();
    selectChars(6, 6);
    TextRange r = selection().createRange();
    ASSERT_TRUE(r.pasteHTML("TWZSEL28" + r.htmlText()));
    const QString withMarker = edit->DocumentHTML();
    EXPECT_TRUE(withMarker.contains("alpha <i>TWZSEL28beta</i>"));
    ASSERT_TRUE(edit->ExecCommand(DECMD_UNDO, OLECMDEXECOPT_DODEFAULT).isValid());
    EXPECT_EQ(edit->DocumentHTML(), before);
    EXPECT_EQ(selection().createRange().offsets(), qMakePair(6, 6));
}

// ---- Commands

// Guards: formatting status values the toolbar and menus depend on.
TEST_F(DesignView, FormattingCommandsAndTheirStatus) {
    putBody("<p>plain <b>bold</b> <font face=\"Arial\" color=\"#ff0000\" size=\"5\">red</font></p>");
    selectChars(0, 5);
    EXPECT_EQ(edit->QueryStatus(DECMD_BOLD), DECMDF_ENABLED);
    ASSERT_TRUE(edit->ExecCommand(DECMD_BOLD, OLECMDEXECOPT_DONTPROMPTUSER).isValid());
    EXPECT_EQ(edit->QueryStatus(DECMD_BOLD), DECMDF_LATCHED);
    selectChars(7, 12);
    EXPECT_EQ(edit->QueryStatus(DECMD_BOLD), DECMDF_NINCHED);
    selectChars(12, 12);
    EXPECT_EQ(edit->QueryStatus(DECMD_GETFONTNAME), DECMDF_ENABLED);
    EXPECT_EQ(edit->ExecCommand(DECMD_GETFONTNAME).toString(), "Arial");
    EXPECT_EQ(edit->ExecCommand(DECMD_GETFONTSIZE).toInt(), 5);
    EXPECT_EQ(edit->ExecCommand(DECMD_GETFORECOLOR).toString(), "#FF0000");
    selectChars(0, 14);
    EXPECT_EQ(edit->QueryStatus(DECMD_GETFONTNAME), DECMDF_NINCHED);
    EXPECT_EQ(edit->QueryStatus(DECMD_GETFONTSIZE), DECMDF_NINCHED);

    selectChars(6, 10);
    ASSERT_TRUE(edit->ExecCommand(DECMD_SETFORECOLOR, 2, "#00FF00").isValid());
    EXPECT_EQ(edit->ExecCommand(DECMD_GETFORECOLOR).toString(), "#00FF00");
    EXPECT_FALSE(edit->ExecCommand(DECMD_SETFONTSIZE, 2, 9).isValid());
    ASSERT_TRUE(edit->ExecCommand(DECMD_SETFONTSIZE, 2, 2).isValid());
    EXPECT_EQ(edit->ExecCommand(DECMD_GETFONTSIZE).toInt(), 2);

    DEGetBlockFmtNamesParam names;
    ASSERT_TRUE(edit->ExecCommand(DECMD_GETBLOCKFMTNAMES, 2, names));
    EXPECT_TRUE(names.Names.contains("Normal"));
    EXPECT_TRUE(names.Names.contains("Heading 1"));
    EXPECT_EQ(edit->ExecCommand(DECMD_GETBLOCKFMT).toString(), "Normal");
    ASSERT_TRUE(edit->ExecCommand(DECMD_SETBLOCKFMT, 2, "Heading 2").isValid());
    EXPECT_EQ(edit->ExecCommand(DECMD_GETBLOCKFMT).toString(), "Heading 2");
    EXPECT_TRUE(body().startsWith("<h2>"));
    ASSERT_TRUE(edit->ExecCommand(DECMD_UNORDERLIST, 2).isValid());
    EXPECT_EQ(edit->QueryStatus(DECMD_UNORDERLIST), DECMDF_LATCHED);
    EXPECT_EQ(edit->ExecCommand(DECMD_GETBLOCKFMT).toString(), "Bulleted List");
    ASSERT_TRUE(edit->ExecCommand(DECMD_JUSTIFYCENTER, 2).isValid());
    EXPECT_EQ(edit->QueryStatus(DECMD_JUSTIFYCENTER), DECMDF_LATCHED);

    for (int hidden : std::initializer_list<int>{DECMD_LOCK_ELEMENT, DECMD_MAKE_ABSOLUTE, DECMD_SEND_BACKWARD,
                                                 DECMD_BRING_FORWARD, DECMD_SEND_BELOW_TEXT,
                                                 DECMD_BRING_ABOVE_TEXT, DECMD_SEND_TO_BACK,
                                                 DECMD_BRING_TO_FRONT, DECMD_PROPERTIES, 5001, 4999, 6000}) {
        EXPECT_EQ(edit->QueryStatus(hidden), DECMDF_NOTSUPPORTED) << hidden;
        EXPECT_FALSE(edit->ExecCommand(hidden).isValid()) << hidden;
    }
}

// Guards: links made around the wrong text, addresses written as markup, unlink leaving
// the link behind.
TEST_F(DesignView, HyperlinkAndUnlink) {
    putBody("<p>see the page here</p>");
    selectChars(8, 12);
    EXPECT_EQ(edit->QueryStatus(DECMD_UNLINK), DECMDF_DISABLED);
    ASSERT_TRUE(edit->ExecCommand(DECMD_HYPERLINK, 2, "a.htm?x=1&y=\"2\"").isValid());
    EXPECT_EQ(body(), "<p>see the <a href=\"a.htm?x=1&amp;y=&quot;2&quot;\">page</a> here</p>");
    // The selection lies inside the link.
    TextRange r = selection().createRange();
    r.collapse(true);
    r.move("character", 1);
    EXPECT_EQ(r.parentElement().tagName(), "A");
    ASSERT_TRUE(edit->ExecCommand(DECMD_HYPERLINK, 2, "b.htm").isValid());
    EXPECT_EQ(body(), "<p>see the <a href=\"b.htm\">page</a> here</p>");
    selectChars(10, 10);
    EXPECT_EQ(edit->QueryStatus(DECMD_UNLINK), DECMDF_ENABLED);
    ASSERT_TRUE(edit->ExecCommand(DECMD_UNLINK, 2).isValid());
    EXPECT_EQ(body(), "<p>see the page here</p>");
}

struct TableCase {
    const char* name;
    int cmd;
    int from, to; // selection in characters
    const char* shape;
};

// Guards: table commands that break the grid or run outside a table.
TEST_F(DesignView, TableCommandsChangeTheTableAsExpected) {
    const QString grid = "<p>out</p><table border=\"1\"><tbody><tr><td>a1</td><td>b1</td><td>c1</td></tr>"
                         "<tr><td>a2</td><td>b2</td><td>c2</td></tr></tbody></table>";
    // Offsets: out=0-3, a1=4, b1=7, c1=10, a2=13, b2=16, c2=19.
    const TableCase cases[] = {
        {"insert row above", DECMD_INSERTROW, 14, 14, "a1,b1,c1/_,_,_/a2,b2,c2"},
        {"insert column left", DECMD_INSERTCOL, 8, 8, "a1,_,b1,c1/a2,_,b2,c2"},
        {"insert cell", DECMD_INSERTCELL, 8, 8, "a1,_,b1,c1/a2,b2,c2"},
        {"delete row", DECMD_DELETEROWS, 5, 5, "a2,b2,c2"},
        {"delete column", DECMD_DELETECOLS, 8, 8, "a1,c1/a2,c2"},
        {"delete two columns", DECMD_DELETECOLS, 8, 11, "a1/a2"},
        {"delete cells", DECMD_DELETECELLS, 17, 17, "a1,b1,c1/a2,c2"},
        {"merge across", DECMD_MERGECELLS, 4, 8, "a1 b1[2x1],c1/a2,b2,c2"},
        {"merge a block", DECMD_MERGECELLS, 7, 20, "a1,b1 c1 b2 c2[2x2]/a2"},
        {"split a plain cell", DECMD_SPLITCELL, 8, 8, "a1,b1,_,c1/a2,b2[2x1],c2"},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        putBody(grid);
        selectChars(1, 1);
        EXPECT_EQ(edit->QueryStatus(c.cmd), DECMDF_DISABLED);
        EXPECT_FALSE(edit->ExecCommand(c.cmd).isValid());
        selectChars(c.from, c.to);
        EXPECT_EQ(edit->QueryStatus(c.cmd), DECMDF_ENABLED);
        ASSERT_TRUE(edit->ExecCommand(c.cmd).isValid());
        EXPECT_EQ(tableShape(body()), c.shape);
        EXPECT_TRUE(edit->ExecCommand(DECMD_UNDO).isValid());
        EXPECT_EQ(body(), grid);
    }
    // Merge then split gives two cells again.
    putBody(grid);
    selectChars(4, 8);
    ASSERT_TRUE(edit->ExecCommand(DECMD_MERGECELLS).isValid());
    selectChars(5, 5);
    EXPECT_EQ(edit->QueryStatus(DECMD_MERGECELLS), DECMDF_DISABLED);
    ASSERT_TRUE(edit->ExecCommand(DECMD_SPLITCELL).isValid());
    EXPECT_EQ(tableShape(body()), "a1 b1,_,c1/a2,b2,c2");
    // Deleting every row takes the table away.
    selectChars(4, 20);
    ASSERT_TRUE(edit->ExecCommand(DECMD_DELETEROWS).isValid());
    EXPECT_EQ(body(), "<p>out</p>");
}

// Guards: the insert-table parameters: shape, attribute markup, escaped caption, place.
TEST_F(DesignView, InsertTableFromItsParameters) {
    putBody("<p>before</p><p>after</p>");
    selectChars(6, 6);
    DEInsertTableParam p;
    p.NumRows = 3;
    p.NumCols = 2;
    p.TableAttrs = " border=1 width=100%";
    p.Caption = "Prices & <stock>";
    EXPECT_EQ(edit->QueryStatus(DECMD_INSERTTABLE), DECMDF_ENABLED);
    ASSERT_TRUE(edit->ExecCommand(DECMD_INSERTTABLE, OLECMDEXECOPT_DONTPROMPTUSER, p));
    const QString cells = "<tr><td>&nbsp;</td><td>&nbsp;</td></tr>";
    EXPECT_EQ(body(), "<p>before</p><table border=\"1\" width=\"100%\"><caption>Prices &amp; "
                      "&lt;stock&gt;</caption><tbody>" +
                          cells + cells + cells + "</tbody></table><p>after</p>");
    EXPECT_EQ(edit->QueryStatus(DECMD_INSERTROW), DECMDF_ENABLED); // the caret went into the table

    // Inside a paragraph the table splits it; attribute markup cannot bring in elements.
    putBody("<p>left right</p>");
    selectChars(5, 5);
    p.NumRows = 1;
    p.NumCols = 1;
    p.Caption.clear();
    p.TableAttrs = " border=0><img src=x onerror=alert(1)";
    p.CellAttrs = "valign=top";
    ASSERT_TRUE(edit->ExecCommand(DECMD_INSERTTABLE, 2, p));
    EXPECT_EQ(body(), "<p>left </p><table border=\"0\"><tbody><tr><td "
                      "valign=\"top\">&nbsp;</td></tr></tbody></table><p>right</p>");
    p.NumRows = 0;
    EXPECT_FALSE(edit->ExecCommand(DECMD_INSERTTABLE, 2, p));
}

// Guards: clipboard commands that lose markup or enable without a selection.
TEST_F(DesignView, CutCopyPasteThroughTheClipboard) {
    putBody("<p>one <b>two</b> three</p>");
    selectChars(0, 0);
    EXPECT_EQ(edit->QueryStatus(DECMD_COPY), DECMDF_DISABLED);
    selectChars(3, 8);
    ASSERT_TRUE(edit->ExecCommand(DECMD_COPY).isValid());
    // The markup alone: nothing in it tells the program's own copy from another program's.
    EXPECT_EQ(QApplication::clipboard()->mimeData()->html(), " <b>two</b> ");
    EXPECT_EQ(QApplication::clipboard()->text(), " two ");
    selectChars(13, 13);
    EXPECT_EQ(edit->QueryStatus(DECMD_PASTE), DECMDF_ENABLED);
    ASSERT_TRUE(edit->ExecCommand(DECMD_PASTE).isValid());
    EXPECT_EQ(body(), "<p>one <b>two</b> three <b>two</b> </p>");
    selectChars(0, 4);
    ASSERT_TRUE(edit->ExecCommand(DECMD_CUT).isValid());
    EXPECT_EQ(body(), "<p><b>two</b> three <b>two</b> </p>");
    EXPECT_EQ(QApplication::clipboard()->text(), "one ");
    ASSERT_TRUE(edit->ExecCommand(DECMD_SELECTALL).isValid());
    EXPECT_EQ(selection().createRange().text(), "two three two");
    selectChars(0, 0);
    QApplication::clipboard()->setText("a < b\nc");
    selectChars(3, 3);
    ASSERT_TRUE(edit->ExecCommand(DECMD_PASTE).isValid());
    EXPECT_EQ(body(), "<p><b>two</b>a &lt; b<br>c three <b>two</b> </p>");
}

// Guards: the component's own dialogs (option 1) doing nothing or ignoring the answer.
TEST_F(DesignView, FontFindAndPictureDialogs) {
    struct FontPrompts : ScriptedPrompts {
        bool ChooseFont(QFont& font) override {
            asked = font;
            font.setFamily("Courier");
            font.setPointSize(18);
            font.setBold(true);
            return true;
        }
        QFont asked;
    } prompts;
    putBody("<p>some words here</p>");
    selectChars(5, 10);
    ASSERT_TRUE(edit->ExecCommand(DECMD_FONT, OLECMDEXECOPT_PROMPTUSER).isValid());
    EXPECT_FALSE(prompts.asked.bold());
    EXPECT_EQ(edit->QueryStatus(DECMD_BOLD), DECMDF_LATCHED);
    EXPECT_EQ(edit->ExecCommand(DECMD_GETFONTNAME).toString(), "Courier");
    EXPECT_EQ(edit->ExecCommand(DECMD_GETFONTSIZE).toInt(), 5);

    selectChars(0, 0);
    ASSERT_TRUE(edit->ExecCommand(DECMD_FINDTEXT, OLECMDEXECOPT_PROMPTUSER).isValid());
    FindTextDialog* find = edit->FindDialog();
    ASSERT_NE(find, nullptr);
    find->findEdit()->setText("here");
    EXPECT_TRUE(find->findNext());
    EXPECT_EQ(selection().createRange().text(), "here");
    EXPECT_FALSE(find->findNext());

    copyFixture("pic.png");
    testutil::writeFile(path("page.htm"), "<p>x</p>");
    load(path("page.htm"));
    prompts.file(path("pic.png"));
    selectChars(1, 1);
    ASSERT_TRUE(edit->ExecCommand(DECMD_IMAGE, OLECMDEXECOPT_PROMPTUSER).isValid());
    EXPECT_EQ(body(), "<p>x<img src=\"pic.png\"></p>");
    EXPECT_FALSE(edit->ExecCommand(DECMD_IMAGE, OLECMDEXECOPT_PROMPTUSER).isValid()); // cancelled
}

// ---- Events

// Guards: events missing or carrying the wrong key state.
TEST_F(DesignView, EventsReachTheProgram) {
    putBody("<p>Hello world</p>");
    QSignalSpy display(edit.get(), &DHTMLEdit::DisplayChanged);
    QSignalSpy down(edit.get(), &DHTMLEdit::onkeydown);
    QSignalSpy up(edit.get(), &DHTMLEdit::onkeyup);
    QSignalSpy clicks(edit.get(), &DHTMLEdit::onclick);
    const QRect para = elementAt(0).getBoundingClientRect();
    click(para.topLeft() + QPoint(3, para.height() / 2));
    ASSERT_TRUE(testutil::waitFor([&] { return clicks.count() == 1; }));
    EXPECT_FALSE(edit->CurrentEvent().altKey);
    click(para.topLeft() + QPoint(3, para.height() / 2), Qt::LeftButton, Qt::AltModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return clicks.count() == 2; }));
    EXPECT_TRUE(edit->CurrentEvent().altKey);

    settle();
    display.clear();
    QTest::keyClick(input(), Qt::Key_Right);
    EXPECT_TRUE(testutil::waitFor([&] { return display.count() > 0; }));

    down.clear();
    QTest::keyClick(input(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(testutil::waitFor([&] { return down.count() >= 2 && up.count() >= 1; }));
    const auto first = down.at(0).at(0).value<DHTMLEvent>();
    const auto second = down.at(1).at(0).value<DHTMLEvent>();
    EXPECT_EQ(first.keyCode, 17);
    EXPECT_EQ(second.keyCode, 83);
    EXPECT_TRUE(second.ctrlKey);
    EXPECT_EQ(body(), "<p>Hello world</p>"); // Ctrl+S typed nothing
}

// Guards: the context menu not built from the program's items, actions not reported, and
// the caret not moved to where the user right-clicked.
TEST_F(DesignView, ContextMenuComesFromTheProgram) {
    putBody("<p>text</p><table border=\"1\"><tbody><tr><td>cell one</td></tr></tbody></table>");
    int insertRowStatus = -1;
    QObject::connect(edit.get(), &DHTMLEdit::ShowContextMenu, edit.get(), [&](const QPoint&) {
        insertRowStatus = edit->QueryStatus(DECMD_INSERTROW);
        edit->SetContextMenu({"Cut", "", "Insert Row"}, {2, 0, 0});
    });
    QSignalSpy actions(edit.get(), &DHTMLEdit::ContextMenuAction);
    const QRect cell = elementAt(6).getBoundingClientRect();
    click(cell.center(), Qt::RightButton);
    ASSERT_TRUE(testutil::waitFor([&] { return edit->ContextMenuWidget() != nullptr; }));
    EXPECT_EQ(insertRowStatus, DECMDF_ENABLED);
    const QList<QAction*> items = edit->ContextMenuWidget()->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_FALSE(items[0]->isEnabled());
    EXPECT_TRUE(items[1]->isSeparator());
    items[2]->trigger();
    ASSERT_EQ(actions.count(), 1);
    EXPECT_EQ(actions.at(0).at(0).toInt(), 2);
    edit->ContextMenuWidget()->close();

    // No captions: no menu.
    QObject::disconnect(edit.get(), &DHTMLEdit::ShowContextMenu, nullptr, nullptr);
    settle();
    click(cell.center(), Qt::RightButton);
    settle(300);
    EXPECT_EQ(edit->ContextMenuWidget(), nullptr);
}

// ---- The bridge

// Guards: calls into a document that is not there, objects outliving their document or view.
TEST_F(DesignView, ObjectsFailQuietlyOnceTheirDocumentIsGone) {
    DHTMLEdit fresh;
    EXPECT_FALSE(fresh.bridge()->ready());
    bool ok = true;
    fresh.bridge()->call("selectionType", {}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(fresh.QueryStatus(DECMD_BOLD), DECMDF_DISABLED);
    EXPECT_EQ(fresh.DOM().selection().type(), "None");
    EXPECT_TRUE(fresh.DOM().body().isNull());

    putBody("<p>old</p>");
    TextRange range = bodyRange();
    DomElement para = elementAt(0);
    EXPECT_EQ(para.tagName(), "P");
    putBody("<p>new</p>");
    EXPECT_TRUE(range.isNull());
    EXPECT_TRUE(para.isNull());
    EXPECT_EQ(range.text(), "");
    EXPECT_FALSE(para.setOuterHTML("<p>x</p>"));
    EXPECT_EQ(body(), "<p>new</p>");

    TextRange live = bodyRange();
    DomDocument doc = edit->DOM();
    edit.reset();
    EXPECT_TRUE(live.isNull());
    EXPECT_FALSE(live.pasteHTML("x"));
    EXPECT_TRUE(doc.body().isNull());
    EXPECT_EQ(doc.selection().type(), "None");
}

} // namespace

namespace {
// The page printed to a PDF file keeps its words as text (the engine's print layout, not a
// picture of the view), and printing to a file proposes the page's name in its folder.
TEST_F(DesignView, PrintsAPdfThatHoldsThePagesWords) {
    putBody("<h1>Quarterly harvest</h1><p>Willow baskets counted: forty-two.</p>");
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path("page.pdf"));
    ASSERT_TRUE(edit->PrintDocument(printer));
    QProcess text;
    text.start("pdftotext", {path("page.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(words.contains("Quarterly harvest")) << words.toStdString();
    EXPECT_TRUE(words.contains("Willow baskets counted: forty-two.")) << words.toStdString();

    // A file that cannot be written is a failure, not a print.
    printer->setOutputFileName(path("no-such-folder/page.pdf"));
    EXPECT_FALSE(edit->PrintDocument(printer));

    if (!QPrinterInfo::availablePrinterNames().isEmpty()) GTEST_SKIP() << "a printer is installed";
    ScriptedPrompts prompts;
    QString proposed;
    prompts.modal([&](QDialog& d) {
        proposed = static_cast<QPrintDialog&>(d).printer()->outputFileName();
        return int(QDialog::Rejected);
    });
    edit->PrintDocument(path("chapter.pdf"));
    EXPECT_EQ(proposed, path("chapter.pdf"));
}

// The first page of a PDF file drawn in grey at 100 dots per inch.
QImage firstPage(const QString& pdf) {
    QProcess draw;
    draw.start("pdftoppm", {"-r", "100", "-f", "1", "-l", "1", "-gray", "-png", "-singlefile", pdf, pdf});
    if (!draw.waitForFinished(60000)) return {};
    return QImage(pdf + ".png").convertToFormat(QImage::Format_Grayscale8);
}

// Paper gets the page as a reader sees it: a border-less table's dotted editing outline, the
// selection and the caret stay on the screen, and the print matches the same page printed from a
// plain browser view (the preview). The file is made as any file the user makes, under the umask.
TEST_F(DesignView, PrintHoldsNoEditingAidsAndIsMadeUnderTheUmask) {
    const QString page = "<html><head><title>t</title></head><body><p id=\"p\">Willow baskets</p>"
                         "<table cellpadding=\"8\"><tr><td>one</td><td>two</td></tr>"
                         "<tr><td>three</td><td>four</td></tr></table></body></html>";
    edit->setShowBorders(true); // as View > Borders is at start
    put(page);
    edit->SetFocus();
    ASSERT_TRUE(js(testutil::selectRangeScript(testutil::firstTextOf("p"), 0, testutil::firstTextOf("p"), 6))
                    .toBool());
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path("design.pdf"));
    const mode_t was = ::umask(022);
    const bool printed = edit->PrintDocument(printer);
    ::umask(was);
    ASSERT_TRUE(printed);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path("design.pdf")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);

    QWebEnginePage plain;
    QSignalSpy loaded(&plain, &QWebEnginePage::loadFinished);
    plain.setHtml(page);
    ASSERT_TRUE(testutil::waitFor([&] { return loaded.count() > 0; }, 60000));
    QSignalSpy done(&plain, &QWebEnginePage::pdfPrintingFinished);
    plain.printToPdf(path("preview.pdf"), printer->pageLayout(), printer->pageRanges());
    ASSERT_TRUE(testutil::waitFor([&] { return done.count() > 0; }, 60000));

    const QImage design = firstPage(path("design.pdf"));
    const QImage preview = firstPage(path("preview.pdf"));
    ASSERT_FALSE(design.isNull());
    ASSERT_EQ(design.size(), preview.size());
    int differ = 0;
    for (int y = 0; y < design.height(); ++y) {
        const uchar* a = design.constScanLine(y);
        const uchar* b = preview.constScanLine(y);
        for (int x = 0; x < design.width(); ++x)
            if (std::abs(int(a[x]) - int(b[x])) > 40) ++differ;
    }
    EXPECT_EQ(differ, 0) << "pixels that differ from the preview's print";
}
} // namespace
