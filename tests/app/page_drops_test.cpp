#include "app/commands/page_drop_commands.h"
#include "app/file_pane.h"
#include "app/main_form.h"
#include "document/page_document.h"
#include "document/side_drag.h"
#include "help/model/help_project.h"
#include "platform/dhtml_edit.h"
#include "platform/file_name.h"
#include "support/started_form.h"
#include "support/web_script.h"
#include <QWebEngineScript>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabBar>
#include <QTreeView>
#include <QUrl>
#include <QWebEnginePage>

namespace {

class PageDropsTest : public StartedForm {
  protected:
    void SetUp() override {
        testutil::writeFile(
            site.path() + "/index.htm",
            "<html><head><title>Home</title></head><body><p id=\"p\">Before <span id=\"t\">X</span> "
            "after</p><p id=\"q\">Keep this text</p></body></html>\n");
        testutil::writeFile(site.path() + "/sub/my page.htm",
                            "<html><head><title>Page Title</title></head><body></body></html>\n");
        start();
        openPath(site.path() + "/index.htm");
    }
    QVariant js(const QString& script) { return testutil::designScript(*form, script); }
    QString body() { return js("document.body.innerHTML").toString(); }
    void selectText(const QString& id) {
        js("var r = document.createRange(); r.selectNodeContents(document.getElementById('" + id +
           "')); var s = getSelection(); s.removeAllRanges(); s.addRange(r); true");
    }
    // Which of a drag's events the widget took.
    struct Taken {
        bool enter = false, move = false, drop = false;
    };
    // What the window system sends while mime is dragged over `on` (moved over it when `move`)
    // and let go at p: no drop where the widget refused the move.
    static Taken drag(QWidget& on, const QPoint& p, const QMimeData& mime, bool move = true) {
        Taken taken;
        QDragEnterEvent enter(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&on, &enter);
        taken.enter = enter.isAccepted();
        if (move) {
            QDragMoveEvent over(p, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&on, &over);
            taken.move = over.isAccepted();
            if (!taken.move) return taken;
        }
        QDropEvent drop(QPointF(p), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&on, &drop);
        taken.drop = drop.isAccepted();
        return taken;
    }
    // What the engine does while an item is dragged over the design view and let go.
    bool dropAt(const QPoint& p, const QString& text) {
        QMimeData mime;
        mime.setText(text);
        const Taken taken = drag(form->page().design(), p, mime);
        return taken.enter && taken.drop;
    }
    // The design view's point of the character at offset in the text of the element with id.
    QPoint pointOfText(const QString& id, int offset) {
        const QVariantList at =
            js(QString("var r = document.createRange(); var t = document.getElementById('%1').firstChild;"
                       " r.setStart(t, %2); r.setEnd(t, %2); var b = r.getClientRects()[0] ||"
                       " r.getBoundingClientRect(); [b.left, (b.top + b.bottom) / 2]")
                   .arg(id)
                   .arg(offset))
                .toList();
        if (at.size() != 2) return {-1, -1};
        const qreal zoom = form->page().design().zoomFactor();
        return {qRound(at[0].toReal() * zoom), qRound(at[1].toReal() * zoom)};
    }
};

TEST_F(PageDropsTest, FileRowDroppedOnThePageBecomesALinkAtTheDropPoint) {
    testutil::child<FilePane>(*form)->setDir1Path(site.path() + "/sub");
    auto* list = testutil::child<QTreeView>(*form->centralWidget(), "ListTopics");
    list->setCurrentIndex(list->model()->index(0, 0));
    const QString link = "<a href=\"sub/my%20page.htm\">Page Title</a>";
    // The design view as it is read-only, and in edit mode.
    for (const char* mode : {"off", "on"}) {
        js(QString("document.designMode = '%1'; document.getElementById('p').innerHTML = 'Before <span "
                   "id=\"t\">X</span> after'; true")
               .arg(mode));
        testutil::child<FilePane>(*form)->ListTopics_OLEStartDrag();
        installSideDropTarget(*form);
        const QVariantList rect =
            js("var b = document.getElementById('t').getBoundingClientRect(); [b.left, b.top, b.height]")
                .toList();
        ASSERT_EQ(rect.size(), 3);
        const QPoint at(int(rect[0].toDouble()) + 1, int(rect[1].toDouble() + rect[2].toDouble() / 2));
        ASSERT_TRUE(dropAt(at, "my page.htm"));
        EXPECT_TRUE(form->drop().DropPending);

        testutil::child<FilePane>(*form)->ListTopics_OLECompleteDrag();
        form->DHTMLEdit1_DisplayChanged(); // the drop's own display change
        EXPECT_FALSE(form->drop().DropPending);
        const QString html = body();
        ASSERT_TRUE(html.contains(link)) << html.toStdString();
        // At the drop point, with its blanks on both sides.
        const QString text =
            js("document.getElementById('p').textContent").toString().replace(QChar(0xA0), ' ');
        EXPECT_TRUE(QRegularExpression("^Before\\s+Page Title\\s+X\\s+after$").match(text).hasMatch())
            << mode << ": " << text.toStdString();
        EXPECT_TRUE(html.contains("Keep this text"));
        EXPECT_TRUE(form->page().isModified());

        // Later display changes leave the page alone.
        selectText("q");
        form->DHTMLEdit1_DisplayChanged();
        EXPECT_EQ(body(), html);
    }
}

TEST_F(PageDropsTest, DropsFromElsewhereAreTheViewsOwn) {
    // No side-pane drag under way: the filter does not take the drop.
    QMimeData mime;
    mime.setText("outside");
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    installSideDropTarget(*form);
    QApplication::sendEvent(&form->page().design(), &drop);
    EXPECT_FALSE(form->drop().DropPending);

    // A drag that ends without touching the page pastes nothing.
    form->drop().DropHTML = " <a href=\"x.htm\">X</a> ";
    form->drop().DragState = 1;
    testutil::child<FilePane>(*form)->ListTopics_OLECompleteDrag();
    const QString before = body();
    form->DHTMLEdit1_DisplayChanged();
    EXPECT_EQ(body(), before);

    // Off the design view display changes do nothing.
    {
        const QSignalBlocker block(testutil::child<QTabBar>(*form, "TabStrip2"));
        form->showView(View::Source);
        form->drop().DragState = 1;
        form->DHTMLEdit1_DisplayChanged();
        EXPECT_FALSE(form->drop().DropPending);
        form->drop().DragState = -1;
        form->showView(View::Normal);
    }
}

TEST_F(PageDropsTest, PaletteDropsOpenTheirDialogAndLeaveNothingPending) {
    struct Case {
        const char* caption;
        int fieldType;
        const char* message;
    } cases[] = {
        {"Radio Group", 13, "Insert/Edit Form Field"},
        {"Something Else", 13, "Insert/Edit Form Field"}, // keeps the type
        {"Text Box", 0, "Insert/Edit Form Field"},
        {"Validation", 0,
         "This feature will allow you to add Javascript-powered field validation to your form. We recommend "
         "that "
         "you add all the fields to your form before adding validation. Your page will automatically be "
         "saved as "
         "part of the process. Do you want to proceed?"},
        {"Form", 0, "Insert Form"},
        {"Knowledgebase", 0, "Insert Web Knowledgebase"},
    };
    prompts.answer(Msg::No); // the validation question
    const QString page = body();
    for (const Case& c : cases) {
        form->ListForm_OLEStartDrag(c.caption);
        form->DHTMLEdit1_DisplayChanged(); // the drop, while the drag is under way
        EXPECT_TRUE(form->drop().DropPending) << c.caption;
        form->ListForm_OLECompleteDrag();
        form->DHTMLEdit1_DisplayChanged();
        // A message, or the title of the modal dialog shown.
        EXPECT_EQ(prompts.shown.back().text, c.message) << c.caption;
        EXPECT_EQ(form->formBuilder.field_type, c.fieldType) << c.caption;
        EXPECT_FALSE(form->drop().DropPending) << c.caption;
        EXPECT_TRUE(form->drop().DropHTML.isEmpty()) << c.caption;
        // The user's next selection survives the next display change.
        selectText("q");
        form->DHTMLEdit1_DisplayChanged();
        EXPECT_EQ(body(), page) << c.caption;
    }
}
// Files dragged in from a file manager: the first opens as a page; a folder and the files after
// the first are named, not silently dropped.
TEST_F(PageDropsTest, PagesDroppedFromAnotherProgramOpen) {
    const QString other = site.path() + "/sub/my page.htm";
    const auto dropFiles = [&](QWidget& on, const QStringList& paths) {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        const Taken taken = drag(on, QPoint(20, 20), mime, false);
        return taken.enter && taken.drop;
    };
    ASSERT_TRUE(dropFiles(form->page().design(), {other, site.path() + "/index.htm"}));
    ASSERT_TRUE(testutil::waitFor([&] { return form->page().filePath() == other; }));
    EXPECT_EQ(prompts.messages(),
              QStringList{"Only one page opens in a window. Not opened: " + site.path() + "/index.htm."});

    // On another part of the window: a folder is said to be one, and the page stays.
    ASSERT_TRUE(dropFiles(*testutil::child<QTabBar>(*form), {site.path() + "/sub"}));
    ASSERT_TRUE(testutil::waitFor([&] { return prompts.messages().size() == 2; }));
    EXPECT_EQ(prompts.messages().last(), site.path() + "/sub is a folder.");
    EXPECT_EQ(form->page().filePath(), other);

    // A page whose name is not UTF-8 (a file manager sends its bytes percent-escaped).
    const QString latin = site.path() + "/" + filename::FromBytes("caf\xE9.htm");
    const testutil::RemovedAtEnd removed(filename::ToBytes(latin));
    QFile f;
    ASSERT_TRUE(filename::Open(f, latin, QIODevice::WriteOnly));
    f.write("<html><head><title>Caf</title></head><body><p>Latin</p></body></html>\n");
    f.close();
    QMimeData mime;
    mime.setData("text/uri-list", filename::ToUrl(latin).toEncoded() + "\r\n");
    drag(form->page().design(), QPoint(20, 20), mime, false);
    EXPECT_TRUE(testutil::waitFor([&] { return form->page().filePath() == latin; }))
        << prompts.messages().join("\n").toStdString();
}

// A picture dragged in from a file manager goes in where it was let go, as a file dragged from the
// file pane does: its address relative to the page, its size read from the picture. On a part of
// the window that holds no page it is not taken.
TEST_F(PageDropsTest, PicturesDroppedFromAnotherProgramGoInAtTheDropPoint) {
    QDir(site.path()).mkdir("pics");
    ASSERT_TRUE(QFile::copy(testutil::fixture("imagemap/photo.gif"), site.path() + "/pics/photo one.gif"));
    ASSERT_TRUE(QFile::copy(testutil::fixture("pic.png"), site.path() + "/pics/pic.png"));
    const QImage png(site.path() + "/pics/pic.png");
    // The data a file manager puts on a drag: the files' addresses, one a line.
    QMimeData mime;
    mime.setData("text/uri-list",
                 QUrl::fromLocalFile(site.path() + "/pics/photo one.gif").toEncoded() + "\r\n" +
                     QUrl::fromLocalFile(site.path() + "/pics/pic.png").toEncoded() + "\r\n");
    const auto send = [&](QWidget& on, const QPoint& p) {
        const Taken taken = drag(on, p, mime);
        return taken.move && taken.drop;
    };
    EXPECT_FALSE(send(*testutil::child<QTabBar>(*form), QPoint(20, 10)));

    // Let go in the middle of a word: "Keep th|is text".
    const QPoint at = pointOfText("q", 7);
    ASSERT_NE(at, QPoint(-1, -1));
    ASSERT_TRUE(send(form->page().design(), at));
    const QString pictures = "<img src=\"pics/photo%20one.gif\" width=\"300\" height=\"200\">"
                             "<img src=\"pics/pic.png\" width=\"" +
                             QString::number(png.width()) + "\" height=\"" + QString::number(png.height()) +
                             "\">";
    ASSERT_TRUE(testutil::waitFor([&] { return body().contains(pictures); })) << body().toStdString();
    EXPECT_EQ(js("document.getElementById('q').innerHTML").toString(), "Keep th" + pictures + "is text");
    EXPECT_TRUE(form->page().isModified());
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join("\n").toStdString();
}

// Guards: markup dragged in from another program's window went in by the engine's own drop, past
// the clean-up a paste of it gets: a remote frame (loaded each time the page opens), vbscript: and
// data:text/html links and handlers were saved.
TEST_F(PageDropsTest, MarkupDroppedFromAnotherProgramIsCleanedAsAPasteOfItIs) {
    const QString path = site.path() + "/index.htm";
    QMimeData mime;
    mime.setHtml("<html><body><!--StartFragment--><span id=\"dropped\">dropped "
                 "<iframe src=\"http://127.0.0.1:9/frame.htm\"></iframe>"
                 "<a href=\"vbscript:msgbox(1)\">vb</a> "
                 "<a href=\"data:text/html,&lt;script&gt;parent.document.body.setAttribute('data-ran',1)"
                 "&lt;/script&gt;\">data</a>"
                 "<img src=\"x.png\" onerror=\"document.body.setAttribute('data-ran',1)\">"
                 "<a href=\"page.htm\">kept</a></span><!--EndFragment--></body></html>");
    mime.setText("dropped vb data kept");
    const QPoint p = pointOfText("q", 4);
    ASSERT_NE(p, QPoint(-1, -1));
    EXPECT_TRUE(drag(form->page().design(), p, mime).drop);
    ASSERT_TRUE(testutil::waitFor([&] { return body().contains("kept</a>"); })) << body().toStdString();
    // Where it was let go.
    EXPECT_TRUE(js("document.getElementById('q').firstChild.data").toString() == "Keep")
        << body().toStdString();
    ASSERT_TRUE(form->FileSave_Click());
    const QString saved = QString::fromUtf8(testutil::readFile(path));
    for (const char* gone : {"<iframe", "frame.htm", "vbscript", "data:text/html", "onerror"})
        EXPECT_FALSE(saved.contains(gone, Qt::CaseInsensitive)) << gone << "\n" << saved.toStdString();
    EXPECT_TRUE(saved.contains("<a href=\"page.htm\">kept</a>")) << saved.toStdString();

    // The saved page as a browser reads it, scripts on: nothing ran and nothing of it would.
    QWebEnginePage reader;
    bool loaded = false;
    QObject::connect(&reader, &QWebEnginePage::loadFinished, &reader, [&] { loaded = true; });
    reader.load(QUrl::fromLocalFile(path));
    ASSERT_TRUE(testutil::waitFor([&] { return loaded; }, 60000));
    const QString found = testutil::runScript(reader, R"(
        (() => {
          const found = [];
          for (const el of document.querySelectorAll('*')) {
            if (/^(iframe|frame|object|embed|script)$/.test(el.localName)) found.push(el.localName);
            for (const a of el.attributes)
              if (a.name.startsWith('on') || /^\s*(java|vb)script:|^\s*data:text\/html/i.test(a.value))
                found.push(el.localName + ' ' + a.name + '=' + a.value);
          }
          if (document.body.hasAttribute('data-ran')) found.push('a handler ran');
          return found.join(' | ');
        })())")
                              .toString();
    EXPECT_EQ(found, QString()) << saved.toStdString();
}

// Guards: addresses dragged in alone (text/uri-list, no markup) went in by the engine's own drop,
// which makes a link of each whatever it runs: vbscript: and data:text/html links were saved.
TEST_F(PageDropsTest, AddressesDroppedAloneAreCleanedAsAPasteOfThemIs) {
    const QString path = site.path() + "/index.htm";
    QMimeData mime;
    mime.setData("text/uri-list", "vbscript:msgbox(1)\r\n"
                                  "data:text/html,%3Cscript%3Eparent.document.body.setAttribute('data-ran',1)"
                                  "%3C/script%3E\r\n"
                                  "http://example.com/kept.htm?a=1&b=2\r\n");
    const QPoint p = pointOfText("q", 4);
    ASSERT_NE(p, QPoint(-1, -1));
    EXPECT_TRUE(drag(form->page().design(), p, mime).drop);
    ASSERT_TRUE(testutil::waitFor([&] { return body().contains("kept.htm"); })) << body().toStdString();
    EXPECT_TRUE(js("document.getElementById('q').firstChild.data").toString() == "Keep")
        << body().toStdString();
    ASSERT_TRUE(form->FileSave_Click());
    const QString saved = QString::fromUtf8(testutil::readFile(path));
    // The addresses that would run stay as text, links to nowhere.
    for (const char* gone : {"href=\"vbscript", "href=\"data:", "<script"})
        EXPECT_FALSE(saved.contains(gone, Qt::CaseInsensitive)) << gone << "\n" << saved.toStdString();
    EXPECT_EQ(saved.count("href="), 1) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<a href=\"http://example.com/kept.htm?a=1&amp;b=2\">"))
        << saved.toStdString();
}

// Guards: a picture dropped on a definition list's term went in by the engine's own insert, which
// gave it the look of the text around it as a style (style="font-size: 14.4px;"), and a drop past
// the term's text put it beside the term, directly inside the list.
TEST_F(PageDropsTest, PictureDroppedOnATermGoesInsideItWithNoStyleOfItsOwn) {
    const QString page = site.path() + "/list.htm";
    testutil::writeFile(page, "<html><head><title>L</title></head><body><dl style=\"font-size: 90%\">"
                              "<dt id=\"dt\">Term</dt><dd id=\"dd\">Definition</dd></dl></body></html>\n");
    openPath(page);
    form->page().waitWhileBusy();
    ASSERT_TRUE(QFile::copy(testutil::fixture("pic.png"), site.path() + "/pic.png"));
    const QImage png(site.path() + "/pic.png");
    const QString picture = "<img src=\"pic.png\" width=\"" + QString::number(png.width()) + "\" height=\"" +
                            QString::number(png.height()) + "\">";
    QMimeData mime;
    mime.setData("text/uri-list", QUrl::fromLocalFile(site.path() + "/pic.png").toEncoded() + "\r\n");
    const qreal zoom = form->page().design().zoomFactor();
    // In the middle of the term's word, and past its end (still over the term).
    const struct {
        const char* where;
        const char* point;
        const char* term;
    } cases[] = {
        {"in the word",
         "var r = document.createRange(); var t = document.getElementById('dt').firstChild; r.setStart(t, 2);"
         " r.setEnd(t, 2); var b = r.getClientRects()[0]; [b.left, (b.top + b.bottom) / 2]",
         "Te%1rm"},
        {"past the word",
         "var b = document.getElementById('dt').getBoundingClientRect(); [b.right - 5, (b.top + b.bottom) / "
         "2]",
         "Term%1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        js("document.getElementById('dt').innerHTML = 'Term'; true");
        const QVariantList at = js(c.point).toList();
        ASSERT_EQ(at.size(), 2);
        drag(form->page().design(), QPoint(qRound(at[0].toReal() * zoom), qRound(at[1].toReal() * zoom)),
             mime, false);
        ASSERT_TRUE(testutil::waitFor([&] { return body().contains("<img"); })) << body().toStdString();
        EXPECT_EQ(js("document.getElementById('dt').innerHTML").toString(), QString(c.term).arg(picture))
            << body().toStdString();
        EXPECT_EQ(
            js("Array.from(document.querySelector('dl').children).map(e => e.localName).join()").toString(),
            "dt,dd");
        js("for (const i of document.querySelectorAll('img')) i.remove(); true");
    }
}

} // namespace
