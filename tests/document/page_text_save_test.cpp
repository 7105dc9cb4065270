// Pages saved through the whole program, compared whole with what the file must hold: what the
// save may change in the page's text (file links, the charset, references) and what it may not,
// in both settings of "Autoformat HTML Source".
#include "design_form.h"

#include "dialogs/hyperlink_dialog.h"
#include "document/page_view.h"
#include "platform/event_pump.h"
#include "platform/page_text_file.h"
#include "platform/source_editor.h"

#include <QFile>
#include <QLineEdit>
#include <QStringEncoder>
#include <QUrl>
#include <utility>
#include <vector>

namespace {

class PageTextSaveTest : public TypingFormTest {
  protected:
    void setPreserve(bool on) {
        form->setPreserveHtml(on);
        form->page().design().setSourceCodePreservation(on);
    }
    // The fixture copied into the site folder and opened; its path.
    QString openCopy(const QString& name) {
        const QString path = site.path() + "/" + name;
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(testutil::fixture("pages/" + name), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        openPath(path);
        form->page().waitWhileBusy();
        EXPECT_EQ(form->page().filePath(), path);
        return path;
    }
    QByteArray save(const QString& path) {
        EXPECT_TRUE(form->page().save(path));
        form->page().setModified(false);
        return testutil::readFile(path);
    }
    // Types text with real key events, characters beyond Latin-1 too.
    void typeText(const QString& text) {
        for (const QChar c : text) {
            const int want = keyups + 1;
            if (c.unicode() < 128)
                QTest::keyClick(input(), c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, input(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            ASSERT_TRUE(keyHandled(want)) << "key " << int(c.unicode());
        }
    }
    // Types " typed" into the paragraph with id "edit" (after "Paragraph") with real keys; the page
    // saved afterwards must be `before` with just that word added.
    void typeWordAndSaveOnly(const QString& path, QByteArray before) {
        form->page().design().SetFocus();
        const QString edit = "document.getElementById('edit').firstChild";
        select(edit, 9, edit, 9);
        typeText(" typed");
        ASSERT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }));
        before.replace("Paragraph to edit.", "Paragraph typed to edit.");
        EXPECT_EQ(save(path), before);
    }
    static constexpr bool kModes[] = {true, false};
    static const char* modeName(bool preserve) { return preserve ? "preserving" : "autoformat"; }
};

// Guards: "file:" rewritten anywhere on a save without an edit ("protocol!==\"file:\"" in a
// script became "protocol!==\"\"", markup shown as text became a relative path, alt, title and
// value texts lost their "file:").
TEST_F(PageTextSaveTest, OnlyFileLinksOfTagsAreMadeRelative) {
    for (const bool preserve : kModes) {
        SCOPED_TRACE(modeName(preserve));
        setPreserve(preserve);
        const QString path = openCopy("rustdoc_like.html");
        const QByteArray original = testutil::readFile(path);
        EXPECT_EQ(save(path), original);

        // A link the design view holds as a full address is written relative, its escapes kept.
        const QString picture =
            QUrl::fromLocalFile(site.path() + "/my pictures/a b.png").toString(QUrl::FullyEncoded);
        ASSERT_TRUE(picture.contains("my%20pictures/a%20b.png"));
        js("document.getElementById('edit').insertAdjacentHTML('beforeend', '<img src=\"" + picture +
           "\">');"
           "true");
        QByteArray expected = original;
        expected.replace("Paragraph to edit.</p>",
                         "Paragraph to edit.<img src=\"my%20pictures/a%20b.png\"></p>");
        EXPECT_EQ(save(path), expected);
    }
}

// Guards: a page declared US-ASCII saved with raw bytes 0xFC 0xDF 0x80 for "Grüße €" typed into
// it; in autoformat every reference of the page written anew ("&#X2019;" as byte 0x92, "&#XA0;"
// as "&nbsp;", "&#X2003;" as "&#8195;"). An ISO-8859-1 page saved "€" as 0x80, a control code
// there.
TEST_F(PageTextSaveTest, DeclaredCharsetAndReferencesAreKept) {
    const struct {
        const char* page;
        const char* typed; // UTF-8, at the end of the first sentence of #edit
        QByteArray written;
    } cases[] = {
        {"us_ascii.html",
         " Gr\xc3\xbc\xc3\x9f"
         "e \xe2\x82\xac"
         "5",
         " Gr&#252;&#223;e &#8364;5"},
        {"latin1.html", " \xe2\x82\xac \xc3\xbc", " &#8364; \xfc"},
    };
    for (const bool preserve : kModes) {
        setPreserve(preserve);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(modeName(preserve)) + " " + c.page);
            const QString path = openCopy(c.page);
            const QByteArray original = testutil::readFile(path);
            EXPECT_EQ(save(path), original);

            form->page().design().SetFocus();
            const QString edit = "document.getElementById('edit').firstChild";
            const int at = js(edit + ".data.indexOf('.')").toInt();
            select(edit, at, edit, at);
            typeText(QString::fromUtf8(c.typed));
            ASSERT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }));
            QByteArray expected = original;
            const qsizetype dot = expected.indexOf(".</p>", expected.indexOf("id=\"edit\""));
            expected.insert(dot, c.written);
            EXPECT_EQ(save(path), expected);
        }
    }
}

// Guards, with autoformat on: tags inside a comment lower-cased; the second of two body tags
// server code chooses between lost; inline SVG names lower-cased ("viewbox", which XML readers
// of the SVG refuse).
TEST_F(PageTextSaveTest, CommentsServerChoicesAndSvgStayAsWritten) {
    for (const bool preserve : kModes) {
        SCOPED_TRACE(modeName(preserve));
        setPreserve(preserve);
        const QString path = openCopy("body_choice.asp");
        const QByteArray original = testutil::readFile(path);
        EXPECT_EQ(save(path), original);

        typeWordAndSaveOnly(path, original);
    }
}

// Guards, with autoformat on: a link or anchor wrapped round a block inside a paragraph written
// twice (once empty before the block, once inside it).
TEST_F(PageTextSaveTest, ALinkRoundABlockIsWrittenOnce) {
    setPreserve(false);
    const QString path = site.path() + "/old.htm";
    testutil::writeFile(path, "<html><head><title>Old</title></head><body>\n"
                              "<p><a name=\"top\"><h2>Contents</h2></a></p>\n"
                              "<p><a href=\"next.htm\"><div>Next chapter</div></a></p>\n"
                              "<p id=\"edit\">Paragraph to edit.</p>\n</body></html>");
    openPath(path);
    form->page().waitWhileBusy();
    ASSERT_EQ(form->page().filePath(), path);
    EXPECT_EQ(save(path), QByteArray("<html><head><title>Old</title></head><body>\n"
                                     "<p></p><h2><a name=\"top\">Contents</a></h2><p></p>\n"
                                     "<p></p><div><a href=\"next.htm\">Next chapter</a></div><p></p>\n"
                                     "<p id=\"edit\">Paragraph to edit.</p>\n</body></html>"));
}

// Guards, with autoformat on: a comment between <html> and <head> pulled onto one line with
// them, and the blanks after </body> moved into the body, on a save without an edit and after one.
TEST_F(PageTextSaveTest, TheBlanksRoundHeadAndBodyEndStay) {
    setPreserve(false);
    const QString path = site.path() + "/manual.html";
    const QByteArray original = "<!DOCTYPE html>\n<html>\n<!-- Created by a manual generator -->\n<head>\n"
                                "<title>Types</title>\n</head>\n\n<body lang=\"en\">\n"
                                "<p id=\"edit\">Paragraph to edit.</p>\n<hr>\n"
                                "<p>Next: the index of this manual, with every term it explains.</p>\n\n\n"
                                "</body>\n</html>\n";
    testutil::writeFile(path, original);
    openPath(path);
    form->page().waitWhileBusy();
    ASSERT_EQ(form->page().filePath(), path);
    EXPECT_EQ(save(path), original);

    typeWordAndSaveOnly(path, original);
}

// Guards, with autoformat on: pages of three kinds came back with their references respelled.
// Pages whose text the engine writes with ">" and "&" as references (written bare by the page),
// a page on long lines the engine writes otherwise in places ("open" as "open=\"\"") whose
// "&#60;" became "&lt;", a hand-written page with bare "<" and ">" in text, a reference without
// its ";" and double quotes in a single-quoted value. Saved as they were, bar the markup the
// clean-up writes in its own form; a typed word changes only itself.
TEST_F(PageTextSaveTest, AutoformatKeepsHowThePageSpelledItsCharacters) {
    const struct {
        const char* page;
        std::vector<std::pair<QByteArray, QByteArray>> cleanup; // markup written in its own form
    } cases[] = {
        {"node_api_like.html", {{"<!doctype html>", "<!DOCTYPE html>"}}},
        {"rustdoc_latin1.html", {{" open>", " open=\"\">"}, {"class='docblock'", "class=\"docblock\""}}},
        {"hand_written_refs.html",
         {{"<P>", "<p>"},
          {"</P>", "</p>"},
          {"<TT>", "<tt>"},
          {"</TT>", "</tt>"},
          {"<BR>", "<br>"},
          {"ONCLICK=", "onclick="}}},
    };
    setPreserve(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const QString path = openCopy(c.page);
        QByteArray expected = testutil::readFile(path);
        for (const auto& [from, to] : c.cleanup)
            expected.replace(from, to);
        EXPECT_EQ(save(path), expected);

        typeWordAndSaveOnly(path, expected);
    }
}

// Guards, with autoformat on: a page's own empty anchor before a heading taken away when the
// heading holds the same empty anchor (as book pages write them).
TEST_F(PageTextSaveTest, APagesOwnEmptyAnchorsStay) {
    setPreserve(false);
    const QString path = openCopy("docbook_anchors.html");
    QByteArray expected = testutil::readFile(path);
    // The clean-up writes a tag's name and attributes on one line.
    expected.replace("<a\nname=\"AEN518\"\n></a>", "<a name=\"AEN518\"></a>");
    expected.replace("<h1\n><a\nname=\"AEN518\"\n></a\n>References</h1\n>",
                     "<h1><a name=\"AEN518\"></a>References</h1>");
    EXPECT_EQ(save(path), expected);
}

// A page in the charset its declaration names, with the declaration's value as given.
QByteArray pageIn(const char* charset, const QString& text) {
    QStringEncoder e(charset, QStringConverter::Flag::Stateless);
    return e(text);
}

// Guards: a page whose declaration was changed in HTML Source (KOI8-R to UTF-8, and back) written
// in its old charset under the new name, so that every Cyrillic letter read as garbage, in
// browsers and here; both forms of the declaration, both save modes. A charset nothing can write
// was taken without a word.
TEST_F(PageTextSaveTest, ACharsetChangedInTheSourceViewIsWrittenInIt) {
    const QString page =
        QString::fromUtf8("<!DOCTYPE html>\n<html>\n<head>\n%1\n<title>Привет</title>\n</head>\n"
                          "<body>\n<p id=\"edit\">Съешь же ещё этих мягких булок.%2</p>\n"
                          "</body>\n</html>\n");
    const QString word = QString::fromUtf8(" Слово");
    const struct {
        const char* name;
        QString declaration; // "%1": the charset
    } forms[] = {
        {"meta charset", "<meta charset=\"%1\">"},
        {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\">"},
    };
    for (const bool preserve : kModes) {
        setPreserve(preserve);
        for (const auto& f : forms) {
            SCOPED_TRACE(std::string(modeName(preserve)) + " " + f.name);
            const auto text = [&](const char* charset, const QString& typed) {
                return page.arg(f.declaration.arg(charset), typed);
            };
            const QString path = site.path() + "/legacy.htm";
            const QByteArray original = pageIn("KOI8-R", text("koi8-r", ""));
            testutil::writeFile(path, original);
            openPath(path);
            form->page().waitWhileBusy();
            ASSERT_EQ(form->page().filePath(), path);
            EXPECT_EQ(save(path), original);

            // Moved to UTF-8 in the source view, with a word typed, and saved there.
            const auto editSource = [&](const char* from, const char* to, const QString& typed) {
                form->showView(View::Source);
                QString source = form->page().source().Text();
                source.replace(QString("charset=\"%1\"").arg(from), QString("charset=\"%1\"").arg(to));
                source.replace(QString("charset=%1\"").arg(from), QString("charset=%1\"").arg(to));
                source.replace(QString::fromUtf8("булок."), QString::fromUtf8("булок.") + typed);
                form->page().source().setText(source);
                return form->FileSave_Click();
            };
            ASSERT_TRUE(editSource("koi8-r", "utf-8", word));
            EXPECT_EQ(testutil::readFile(path), text("utf-8", word).toUtf8());
            // And back.
            ASSERT_TRUE(editSource("utf-8", "koi8-r", ""));
            EXPECT_EQ(testutil::readFile(path), pageIn("KOI8-R", text("koi8-r", word)));

            // A charset the program cannot write: said, nothing written, the page still changed.
            prompts.shown.clear();
            EXPECT_FALSE(editSource("koi8-r", "koi8-x", ""));
            EXPECT_EQ(testutil::readFile(path), pageIn("KOI8-R", text("koi8-r", word)));
            EXPECT_TRUE(prompts.sawMessage("The page was not saved: it declares the character set "
                                           "\"koi8-x\", which this program does not know or cannot "
                                           "write. Its file stays in KOI8-R. Correct the charset in the "
                                           "page's declaration (UTF-8 suits every page) and save again."))
                << prompts.messages().join('\n').toStdString();
            EXPECT_TRUE(form->page().isModified());

            // Read again, the page shows its letters.
            ASSERT_TRUE(editSource("koi8-x", "utf-8", ""));
            form->showView(View::Normal);
            form->page().setModified(false);
            openPath(path);
            form->page().waitWhileBusy();
            EXPECT_EQ(js("document.getElementById('edit').textContent").toString(),
                      QString::fromUtf8("Съешь же ещё этих мягких булок.") + word);
        }
    }
}

// Guards: a page declaring its charset in an XML declaration and in a <meta>, its <meta> moved to
// UTF-8 in HTML Source: the bytes stayed ISO-8859-2 under "charset=UTF-8", which is what a browser
// reads a ".htm" file by, so every accented letter showed as U+FFFD. Both save modes; the ".xhtml"
// page too, which a browser reads by its XML declaration.
TEST_F(PageTextSaveTest, TwoDeclarationsMovedToUtf8Together) {
    const QString page = QString::fromUtf8(
        "<?xml version=\"1.0\" encoding=\"%1\"?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"pl\">\n<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\" />\n"
        "<title>Zebranie Koła</title>\n</head>\n<body>\n<p id=\"edit\">Łódź, Gdańsk i Kraków.</p>\n"
        "</body>\n</html>\n");
    for (const bool preserve : kModes) {
        setPreserve(preserve);
        for (const char* name : {"zebranie.htm", "zebranie.xhtml"}) {
            SCOPED_TRACE(std::string(modeName(preserve)) + " " + name);
            const QString path = site.path() + "/" + name;
            testutil::writeFile(path, pageIn("ISO-8859-2", page.arg("ISO-8859-2")));
            openPath(path);
            form->page().waitWhileBusy();
            ASSERT_EQ(form->page().filePath(), path);
            form->showView(View::Source);
            QString source = form->page().source().Text();
            source.replace("charset=ISO-8859-2", "charset=UTF-8");
            form->page().source().setText(source);
            ASSERT_TRUE(form->FileSave_Click());
            EXPECT_EQ(testutil::readFile(path), page.arg("UTF-8").toUtf8());
            form->showView(View::Normal);
            form->page().setModified(false);
        }
    }
    // Read again by the engine, the page shows its letters.
    openPath(site.path() + "/zebranie.htm");
    form->page().waitWhileBusy();
    EXPECT_EQ(js("document.getElementById('edit').textContent").toString(),
              QString::fromUtf8("Łódź, Gdańsk i Kraków."));
}

// Guards: characters ISO-2022-JP lacks typed into a Japanese page: each Japanese character
// written behind its own shift into JIS X 0208 and none back to ASCII, so a reader took the rest
// of the page for Japanese text. Both save modes; read back by iconv.
TEST_F(PageTextSaveTest, TypedIntoAnIso2022JpPageTheRestStaysReadable) {
    const QByteArray page = "<html>\n<head>\n<meta charset=\"ISO-2022-JP\">\n<title>設定 (1)</title>\n"
                            "</head>\n<body>\n<p id=\"edit\">Paragraph to edit.</p>\n"
                            "<p>日本語のページです。<a href=\"next.htm\">次へ</a></p>\n</body>\n</html>\n";
    QByteArray jis;
    ASSERT_TRUE(testutil::iconvBytes(page, "UTF-8", "ISO-2022-JP", &jis));
    for (const bool preserve : kModes) {
        SCOPED_TRACE(modeName(preserve));
        setPreserve(preserve);
        const QString path = site.path() + "/settei.htm";
        testutil::writeFile(path, jis);
        openPath(path);
        form->page().waitWhileBusy();
        ASSERT_EQ(form->page().filePath(), path);
        form->page().design().SetFocus();
        const QString edit = "document.getElementById('edit').firstChild";
        select(edit, 9, edit, 9);
        typeText(QString::fromUtf8(" é €"));
        js("document.execCommand('insertText', false, '\\u{1F600}')");
        ASSERT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }));
        ASSERT_TRUE(form->FileSave_Click());
        QByteArray read;
        const QByteArray saved = testutil::readFile(path);
        ASSERT_TRUE(testutil::iconvBytes(saved, "ISO-2022-JP", "UTF-8", &read))
            << saved.toPercentEncoding().constData();
        EXPECT_EQ(read, QByteArray(page).replace("Paragraph to", "Paragraph &#233; &#8364;&#128512; to"));
        form->page().setModified(false);
    }
}

// Guards: "€" and "→" put into a script's string and a style sheet of an ISO-8859-1 page written
// there as "&#8364;" and "&#8594;", which neither the script nor the style sheet decodes; in a
// comment, where nothing stands for them, changed without a word.
TEST_F(PageTextSaveTest, ScriptsAndStyleSheetsKeepWhatTheCharsetLacks) {
    const QByteArray original =
        "<!DOCTYPE html>\n<html>\n<head>\n"
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\">\n"
        "<title>Gr\xf6\xdf"
        "e</title>\n"
        "<style>p.price:after { content: \"\"; }</style>\n"
        "<script>var s = \"Gr\xf6\xdf"
        "e\";</script>\n"
        "</head>\n<body>\n<!-- price list -->\n"
        "<p id=\"edit\" class=\"price\">Paragraph to edit.</p>\n</body>\n</html>\n";
    const QString added = QString::fromUtf8(" \xe2\x86\x92 5 \xe2\x82\xac");
    for (const bool preserve : kModes) {
        SCOPED_TRACE(modeName(preserve));
        setPreserve(preserve);
        const QString path = site.path() + "/latin1_script.htm";
        testutil::writeFile(path, original);
        openPath(path);
        form->page().waitWhileBusy();
        ASSERT_EQ(form->page().filePath(), path);
        EXPECT_EQ(save(path), original);

        const auto editSource = [&](const QString& from, const QString& to) {
            form->showView(View::Source);
            QString source = form->page().source().Text();
            EXPECT_TRUE(source.contains(from)) << from.toStdString();
            form->page().source().setText(source.replace(from, to));
            return form->FileSave_Click();
        };
        ASSERT_TRUE(editSource("content: \"\"", "content: \"" + added + "\""));
        ASSERT_TRUE(editSource("e\";</script>", "e" + added + "\";</script>"));
        ASSERT_TRUE(editSource("to edit.", "to edit." + added));
        QByteArray expected = original;
        expected.replace("content: \"\"", "content: \" \\2192  5 \\20AC \"");
        expected.replace("e\";</script>", "e \\u2192 5 \\u20AC\";</script>");
        expected.replace("to edit.", "to edit. &#8594; 5 &#8364;");
        EXPECT_EQ(testutil::readFile(path), expected);

        // In a comment nothing stands for them: the save stops and says so; Cancel, which Enter
        // answers, writes nothing (Enter moved the page to UTF-8).
        prompts.shown.clear();
        prompts.pressEnterOnRealBoxes();
        EXPECT_FALSE(editSource("price list", "price list" + added));
        prompts.pressEnterOnRealBoxes(false);
        EXPECT_EQ(testutil::readFile(path), expected);
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(
            prompts.shown[0].text,
            QString::fromUtf8("The page's character set, ISO-8859-1, cannot hold these characters, and where "
                              "they stand no character reference or escape can take their place:\n\n"
                              "\"\xe2\x86\x92\" (U+2192) in a comment\n\"\xe2\x82\xac\" (U+20AC) in a "
                              "comment\n\nSave the page in UTF-8 instead, with its charset declaration "
                              "changed to UTF-8? Cancel leaves the file as it is."));
        EXPECT_EQ(prompts.shown[0].buttons, (QStringList{"Save as UTF-8", "Cancel"}));
        EXPECT_EQ(prompts.shown[0].pressed, "Cancel");
        EXPECT_TRUE(form->page().isModified());

        // Saved as UTF-8: the declaration says so, and every character is written as itself.
        prompts.choose("Save as UTF-8");
        EXPECT_TRUE(form->FileSave_Click());
        QByteArray utf8 = QString::fromLatin1(original).toUtf8();
        utf8.replace("charset=iso-8859-1", "charset=utf-8");
        const QByteArray raw = added.toUtf8();
        utf8.replace("content: \"\"", "content: \"" + raw + "\"");
        utf8.replace("e\";</script>", "e" + raw + "\";</script>");
        utf8.replace("to edit.", "to edit." + raw);
        utf8.replace("price list", "price list" + raw);
        EXPECT_EQ(testutil::readFile(path), utf8);
        // Saved is saved: the page is unchanged, in the title too, and stays so once the design
        // view has taken the new declaration.
        form->showView(View::Normal);
        PumpEvents();
        EXPECT_FALSE(form->page().isModified());
        EXPECT_FALSE(form->isWindowModified());
    }
}

// Guards: written anew, an XHTML page's "<isindex ... />" became an element round the rest of the
// body ("<isindex prompt=...><p>...</p></isindex>"), and a page whose body comes before its frameset
// lost the frameset's markup, which the parser passes over where the body won.
TEST_F(PageTextSaveTest, MarkupTheParserPassesOverIsWrittenAsThePageHasIt) {
    const struct {
        const char* name;
        QByteArray page;
    } pages[] = {
        {"search.htm",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
         "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\n<html "
         "xmlns=\"http://www.w3.org/1999/xhtml\">\n"
         "<head>\n<title>Search</title>\n</head>\n<body>\n<isindex prompt=\"Search the notes: \" />\n"
         "<p id=\"edit\">Paragraph to edit.</p>\n<p>Second paragraph.</p>\n</body>\n</html>\n"},
        {"frames.htm",
         "<html>\n<head>\n<title>Frames</title>\n</head>\n<body>\n<p id=\"edit\">Paragraph to edit.</p>\n"
         "</body>\n<frameset cols=\"30%,*\">\n<frame src=\"menu.htm\" name=\"menu\">\n"
         "<frame src=\"main.htm\" name=\"main\">\n</frameset>\n</html>\n"},
    };
    for (const bool preserve : kModes) {
        SCOPED_TRACE(modeName(preserve));
        setPreserve(preserve);
        for (const auto& c : pages) {
            SCOPED_TRACE(c.name);
            const QString path = site.path() + "/" + c.name;
            testutil::writeFile(path, c.page);
            form->page().setModified(false);
            openPath(path);
            form->page().waitWhileBusy();
            ASSERT_EQ(form->page().filePath(), path);
            EXPECT_EQ(save(path), c.page);
            typeWordAndSaveOnly(path, c.page);
        }
    }
}

// Guards: pod2html's XHTML pages begin "<?xml version="1.0" ?>", naming no encoding, so an XML parser
// reads them as UTF-8. Moved to windows-1251 in the HTML source, or typed into in the ISO-8859-1
// they were copied into, they were written in that charset under that declaration, which no XML
// parser read. A file whose bytes were not UTF-8 already is left as its author had it.
TEST_F(PageTextSaveTest, AnXmlPageWrittenInAnotherCharsetThanUtf8NamesItInItsXmlDeclaration) {
    const QString page = QString::fromUtf8(
        "<?xml version=\"1.0\" ?>\n<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
        "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n<html "
        "xmlns=\"http://www.w3.org/1999/xhtml\">\n"
        "<head>\n<title>warnings - Perl pragma</title>\n"
        "<meta http-equiv=\"content-type\" content=\"text/html; charset=%1\" />\n"
        "<link rev=\"made\" href=\"mailto:root@localhost\" />\n</head>\n\n<body>\n\n<h1 "
        "id=\"NAME\">NAME</h1>\n\n"
        "<p id=\"edit\">Paragraph%2 to edit.</p>\n\n</body>\n\n</html>\n\n\n");
    const auto declaring = [](QString text, const char* charset) {
        return text.replace("<?xml version=\"1.0\" ?>",
                            QString("<?xml version=\"1.0\" encoding=\"%1\" ?>").arg(charset));
    };
    for (const bool preserve : kModes) {
        SCOPED_TRACE(modeName(preserve));
        setPreserve(preserve);
        const QString path = site.path() + "/warnings.html";
        {
            SCOPED_TRACE("moved to windows-1251 in the HTML source");
            testutil::writeFile(path, page.arg("utf-8", "").toUtf8());
            form->page().setModified(false);
            openPath(path);
            form->page().waitWhileBusy();
            ASSERT_EQ(form->page().filePath(), path);
            form->showView(View::Source);
            QString source = form->page().source().Text();
            source.replace("charset=utf-8", "charset=windows-1251");
            source.replace("Paragraph to", QString::fromUtf8("Paragraph Слово to"));
            form->page().source().setText(source);
            ASSERT_TRUE(form->FileSave_Click());
            EXPECT_EQ(testutil::readFile(path),
                      pageIn("windows-1251", declaring(page.arg("windows-1251", QString::fromUtf8(" Слово")),
                                                       "windows-1251")));
            form->showView(View::Normal);
            form->page().waitWhileBusy();
        }
        {
            SCOPED_TRACE("typed into in ISO-8859-1");
            const QByteArray original = pageIn("ISO-8859-1", page.arg("ISO-8859-1", ""));
            testutil::writeFile(path, original);
            form->page().setModified(false);
            openPath(path);
            form->page().waitWhileBusy();
            ASSERT_EQ(form->page().filePath(), path);
            EXPECT_EQ(save(path), original);
            form->page().design().SetFocus();
            const QString edit = "document.getElementById('edit').firstChild";
            select(edit, 9, edit, 9);
            typeText(QString::fromUtf8(" café"));
            ASSERT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }));
            EXPECT_EQ(save(path),
                      pageIn("ISO-8859-1",
                             declaring(page.arg("ISO-8859-1", QString::fromUtf8(" café")), "ISO-8859-1")));
        }
        {
            SCOPED_TRACE("its bytes not UTF-8 when read");
            const QByteArray original =
                pageIn("ISO-8859-1", page.arg("ISO-8859-1", QString::fromUtf8(" déjà")));
            testutil::writeFile(path, original);
            form->page().setModified(false);
            openPath(path);
            form->page().waitWhileBusy();
            ASSERT_EQ(form->page().filePath(), path);
            EXPECT_EQ(save(path), original);
        }
    }
}

// Guards: a paragraph typed into and then given a link by the dialog had its reference to a
// character beyond U+FFFF written as a decimal one ("&#x1D400;" became "&#119808;") with the source
// kept, where typing alone keeps the page's spelling: the page's text was matched to the engine's a
// UTF-16 unit at a time, and the character is two.
TEST_F(PageTextSaveTest, ADialogAfterTypingKeepsHowThePageSpelledItsReferences) {
    const QByteArray page =
        "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
        "charset=windows-1252\">\n<title>Math</title>\n</head>\n<body>\n"
        "<p id=\"edit\">Paragraph to edit: &#x1D400; is bold, caf\xe9 &#X2013; &#x3b1;.</p>\n"
        "</body>\n</html>\n";
    for (const bool preserve : kModes) {
        SCOPED_TRACE(modeName(preserve));
        setPreserve(preserve);
        const QString path = site.path() + "/math.htm";
        testutil::writeFile(path, page);
        form->page().setModified(false);
        openPath(path);
        form->page().waitWhileBusy();
        form->page().design().SetFocus();
        const QString edit = "document.getElementById('edit').firstChild";
        select(edit, 9, edit, 9);
        typeText(" typed");
        ASSERT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }));
        // "is bold" made a link.
        const QString words = "document.getElementById('edit').firstChild";
        const QString data = js(words + ".data").toString();
        const int at = int(data.indexOf("is bold"));
        ASSERT_GE(at, 0) << data.toStdString();
        select(words, at, words, at + 7);
        HyperLinkContext ctx;
        ctx.folder = site.path();
        FormHyperLink d(form->page(), ctx);
        d.setAttribute(Qt::WA_DontShowOnScreen);
        ASSERT_TRUE(d.Form_Load());
        d.EditExtURL->setText("bold.htm");
        d.OkCmd_Click();
        form->page().waitWhileBusy();
        const QByteArray out = save(path);
        EXPECT_TRUE(out.contains("<p id=\"edit\">Paragraph typed to edit: &#x1D400; <a href=\"bold.htm\">is "
                                 "bold</a>, caf\xe9 &#X2013; &#x3b1;.</p>"))
            << out.toStdString();
    }
}

// Guards: a page declaring "windows-1200", which no browser knows as a charset, was read as UTF-16LE
// (CJK characters where its text stood) and written back, with a typed word, as a file of mixed
// UTF-16LE and ASCII. Browsers read it as a page that declares nothing: so it is read and written.
TEST_F(PageTextSaveTest, ALabelBrowsersDoNotKnowDeclaresNothing) {
    const QByteArray head = "<!DOCTYPE html>\n<html>\n<head>\n"
                            "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1200\">\n"
                            "<title>Notes</title>\n</head>\n<body>\n<p id=\"edit\">Paragraph to edit.</p>\n";
    const QByteArray tail = "</body>\n</html>\n";
    const std::pair<const char*, QByteArray> pages[] = {
        {"its text in UTF-8", head + "<p>Caf\xc3\xa9 cr\xc3\xa8me</p>\n" + tail},
        {"its text in windows-1252", head + "<p>Caf\xe9 cr\xe8me \x80</p>\n" + tail},
    };
    for (const bool preserve : kModes) {
        SCOPED_TRACE(modeName(preserve));
        setPreserve(preserve);
        for (const auto& [what, bytes] : pages) {
            SCOPED_TRACE(what);
            const QString path = site.path() + "/notes.htm";
            testutil::writeFile(path, bytes);
            form->page().setModified(false);
            openPath(path);
            form->page().waitWhileBusy();
            ASSERT_EQ(form->page().filePath(), path);
            const QString shown = form->page().pageView().text();
            EXPECT_TRUE(shown.contains(QString::fromUtf8("Caf\xc3\xa9 cr\xc3\xa8me"))) << shown.toStdString();
            typeWordAndSaveOnly(path, bytes);
        }
    }
}

// Guards: the first "charset=" anywhere in the text taken for the page's declaration. An
// undeclared UTF-8 page with the sentence typed into it was written in windows-1256; an undeclared
// Windows-1252 page with a script tag's charset="utf-8" pasted in was written in UTF-8, and with
// charset="x-user-defined" not saved at all; "Save as UTF-8" rewrote a code sample and added no
// declaration.
TEST_F(PageTextSaveTest, OnlyADeclarationWhereBrowsersLookNamesTheCharset) {
    for (const bool preserve : kModes) {
        SCOPED_TRACE(modeName(preserve));
        setPreserve(preserve);
        const QString path = site.path() + "/undeclared.htm";

        // Typed into an undeclared UTF-8 page.
        const QByteArray utf8 = QString::fromUtf8("<!DOCTYPE html>\n<html>\n<head>\n<title>Ünïcode</title>\n"
                                                  "</head>\n<body>\n<p id=\"edit\">Paragraph to edit.</p>\n"
                                                  "<p>Café ☕</p>\n</body>\n</html>\n")
                                    .toUtf8();
        testutil::writeFile(path, utf8);
        openPath(path);
        form->page().waitWhileBusy();
        ASSERT_EQ(form->page().filePath(), path);
        form->page().design().SetFocus();
        const QString edit = "document.getElementById('edit').firstChild";
        select(edit, 9, edit, 9);
        typeText(" charset=windows-1256");
        ASSERT_TRUE(testutil::waitFor([&] { return form->page().isModified(); }));
        QByteArray expected = utf8;
        expected.replace("Paragraph to edit.", "Paragraph charset=windows-1256 to edit.");
        EXPECT_EQ(save(path), expected);

        // Pasted into an undeclared Windows-1252 page's source.
        const QByteArray cp1252 = "<!DOCTYPE html>\n<html>\n<head>\n<title>Caf\xe9</title>\n</head>\n<body>\n"
                                  "<p>Caf\xe9 cr\xe8me \x80</p>\n</body>\n</html>\n";
        for (const char* charset : {"utf-8", "x-user-defined"}) {
            SCOPED_TRACE(charset);
            testutil::writeFile(path, cp1252);
            form->page().setModified(false);
            openPath(path);
            form->page().waitWhileBusy();
            form->showView(View::Source);
            const QByteArray snippet =
                QByteArray("<script src=\"w.js\" charset=\"") + charset + "\"></script>\n";
            QString source = form->page().source().Text();
            ASSERT_TRUE(source.contains("<body>\n"));
            form->page().source().setText(
                source.replace("<body>\n", "<body>\n" + QString::fromLatin1(snippet)));
            prompts.shown.clear();
            EXPECT_TRUE(form->FileSave_Click()) << prompts.messages().join('\n').toStdString();
            QByteArray pasted = cp1252;
            pasted.replace("<body>\n", "<body>\n" + snippet);
            EXPECT_EQ(testutil::readFile(path), pasted);
            form->showView(View::Normal);
        }

        // A code sample naming a charset, in a page whose charset lacks a character typed in a comment.
        const QByteArray sample = "<!DOCTYPE html>\n<html>\n<head>\n<title>Sample</title>\n</head>\n<body>\n"
                                  "<!-- note -->\n<pre>&lt;meta charset=iso-8859-1&gt;</pre>\n"
                                  "<p>Gr\xfc\xdf"
                                  "e</p>\n</body>\n</html>\n";
        testutil::writeFile(path, sample);
        form->page().setModified(false);
        openPath(path);
        form->page().waitWhileBusy();
        form->showView(View::Source);
        QString source = form->page().source().Text();
        form->page().source().setText(source.replace("note", QString::fromUtf8("note ☕")));
        prompts.shown.clear();
        prompts.choose("Save as UTF-8");
        EXPECT_TRUE(form->FileSave_Click()) << prompts.messages().join('\n').toStdString();
        QByteArray moved = QString::fromLatin1(sample).toUtf8();
        moved.replace("note", QString::fromUtf8("note ☕").toUtf8());
        moved.replace("<head>\n", "<head>\n<meta charset=\"utf-8\">\n");
        EXPECT_EQ(testutil::readFile(path), moved);
        form->showView(View::Normal);
        PumpEvents();
        form->page().setModified(false);
    }
}

} // namespace
