// The charset a page declares, found where a browser finds it and nowhere else.
#include "platform/charset_declaration.h"
#include "platform/page_text_file.h"
#include "support/test_util.h"
#include "text/charset_escapes.h"

#include <QStringEncoder>

namespace {

// Guards: the first "charset=" anywhere taken for the declaration (typed text, a code sample, a
// comment, a script's string or its charset attribute), so that an undeclared page was read and
// written in a charset it never declared; and real declarations missed.
TEST(CharsetDeclaration, FoundWhereABrowserLooks) {
    const QByteArray filler(1100, 'x');
    const struct {
        const char* name;
        QByteArray page;
        const char* declared; // "" for none
    } cases[] = {
        {"meta charset", "<html><head><meta charset=\"koi8-r\"><title>t</title>", "koi8-r"},
        {"upper case, unquoted", "<HTML><HEAD><META CHARSET=TIS-620></HEAD>", "TIS-620"},
        {"blanks round the name", "<meta charset=' windows-1251 '>", "windows-1251"},
        {"http-equiv", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1256\">",
         "windows-1256"},
        {"http-equiv after content",
         "<meta content='text/html;charset=\"iso-8859-6\"' http-equiv=content-type>", "iso-8859-6"},
        {"content without http-equiv", "<meta content=\"text/html; charset=windows-1255\"><p>", ""},
        {"typed in a paragraph", "<p>save it with charset=windows-1256</p>", ""},
        {"a code sample", "<pre>&lt;meta charset=iso-8859-1&gt;</pre>", ""},
        {"a comment", "<!-- <meta charset=\"koi8-r\"> --><p>x</p>", ""},
        {"a comment closed at once", "<!--><meta charset=\"koi8-u\">", "koi8-u"},
        {"a script's string", "<head><script>var m = '<meta charset=\"koi8-r\">';</script></head>", ""},
        {"a script's charset", "<script async src=\"w.js\" charset=\"utf-8\"></script><p>Caf\xe9</p>", ""},
        {"x-user-defined on a script", "<script src=w.js charset=\"x-user-defined\"></script>", ""},
        {"x-user-defined on a meta", "<meta charset=\"x-user-defined\">", "x-user-defined"},
        {"another tag's attribute value", "<a title='<meta charset=koi8-r>' href=x>", ""},
        {"an unknown name, then a known one", "<meta charset=\"bogus\"><meta charset=\"cp1251\">", "cp1251"},
        {"an unknown name alone", "<meta charset=\"bogus\">", ""},
        {"the first of two", "<meta charset=\"iso-8859-8\"><meta charset=\"utf-8\">", "iso-8859-8"},
        {"late in a long head", "<head><style>" + filler + "</style><meta charset=windows-1257></head>",
         "windows-1257"},
        {"late after the head", "<head></head><body><p>" + filler + "<meta charset=windows-1257>", ""},
        {"xml declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>\n<html>", "ISO-8859-9"},
        {"xml declaration naming nothing", "<?xml version=\"1.0\" encoding=\"\"?><meta charset=koi8-r>",
         "koi8-r"},
        {"xml declaration not at the start", "<p>x</p><?xml version=\"1.0\" encoding=\"ISO-8859-9\"?>", ""},
        // Names a codec library knows that are no labels of the Encoding standard.
        {"a label browsers do not know", "<meta charset=\"windows-1200\">", ""},
        {"another", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-32\">", ""},
        {"one they do not know, then one they do", "<meta charset=\"latin-1\"><meta charset=\"l1\">", "l1"},
        {"a label of the standard only", "<meta charset=\"x-mac-ukrainian\">", "x-mac-ukrainian"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PageTextFile::declaredCharset(c.page), QString::fromLatin1(c.declared));
        const charsetdecl::Declaration d = charsetdecl::FindInBytes(c.page);
        if (d.found()) {
            EXPECT_EQ(c.page.mid(d.start, d.length), d.label.toLatin1());
        }
    }
}

// Guards: a chapter of an e-book named ".html" (DocBook XSL's e-book stylesheets name them so, and
// the book lists them as XHTML) was edited and written as HTML: only the name told a page read as XML.
TEST(CharsetDeclaration, APageThatDeclaresItselfXmlIsWrittenAsXml) {
    const QString chapter =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<!DOCTYPE html PUBLIC "
        "\"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\"><html "
        "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title></head><body><h1><a id=\"p\"/>"
        "T</h1><p>a &#x2013; b</p></body></html>";
    EXPECT_TRUE(charsetdecl::WrittenAsXml(u"/book/OEBPS/ch01.html", chapter));
    EXPECT_TRUE(charsetdecl::WrittenAsXml(u"/book/ch01.html", QChar(0xFEFF) + chapter));
    EXPECT_TRUE(charsetdecl::WrittenAsXml(u"/book/ch01.xhtml", "<p>x"));
    // A declaration moved to another charset in the HTML source still declares XML.
    EXPECT_TRUE(
        charsetdecl::WrittenAsXml(u"/book/ch01.html", QString(chapter).replace("UTF-8", "windows-1251")));
    // Named .html, it is XML only where it says so and an XML parser reads it whole.
    const struct {
        const char* name;
        QString page;
    } html[] = {
        {"no XML declaration", QString(chapter).remove(0, chapter.indexOf('\n') + 1)},
        {"not well formed", QString(chapter).replace("<a id=\"p\"/>", "<a id=\"p\">")},
        {"another namespace", QString(chapter).replace("1999/xhtml", "TR/REC-html40")},
        {"the declaration later", "\n" + chapter},
        {"an HTML page", "<!DOCTYPE html><html><body><p>x</p></body></html>"},
    };
    for (const auto& c : html) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(charsetdecl::WrittenAsXml(u"/book/ch01.html", c.page));
    }
}

// Guards: pages that only mention a charset read in it; a page with a real declaration read
// without it.
TEST(CharsetDeclaration, OpeningReadsThePageInWhatItDeclares) {
    const QString text = QString::fromUtf8("<p>Привет, charset=koi8-r и charset=windows-1256</p>");
    const PageTextFile::Decoded utf8 = PageTextFile::decodeText(text.toUtf8());
    EXPECT_EQ(utf8.encoding, "UTF-8");
    EXPECT_EQ(utf8.text, text);

    const QString declared = "<meta http-equiv=Content-Type content=\"text/html; charset=koi8-r\">" + text;
    const QByteArray koi8 = QStringEncoder("KOI8-R")(declared);
    const PageTextFile::Decoded read = PageTextFile::decodeText(koi8);
    EXPECT_EQ(read.encoding.toLower(), "koi8-r");
    EXPECT_EQ(read.text, declared);
}

// Guards: "Save as UTF-8" rewriting the author's own text that merely mentions a charset, and
// adding no declaration; a declaration put before the doctype.
TEST(CharsetDeclaration, DeclaringUtf8TouchesOnlyTheDeclaration) {
    const struct {
        const char* name;
        const char* page;
        const char* expected;
    } cases[] = {
        {"a code sample",
         "<html>\n<head>\n<title>t</title>\n</head>\n<body><pre>&lt;meta charset=iso-8859-1&gt;</pre></body>",
         "<html>\n<head>\n<meta charset=\"utf-8\">\n<title>t</title>\n</head>\n<body><pre>&lt;meta "
         "charset=iso-8859-1&gt;</pre></body>"},
        {"a head tag in a comment", "<!-- <head> -->\n<HTML><Head>\n<p>x",
         "<!-- <head> -->\n<HTML><Head>\n<meta charset=\"utf-8\">\n<p>x"},
        {"no head, a doctype", "<!DOCTYPE html>\n<p>charset=koi8-r</p>",
         "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<p>charset=koi8-r</p>"},
        {"a declaration changed in its own case",
         "<META HTTP-EQUIV=content-type CONTENT=\"text/html; CHARSET=WINDOWS-1251\">",
         "<META HTTP-EQUIV=content-type CONTENT=\"text/html; CHARSET=UTF-8\">"},
        {"an html tag that never ends", "<!DOCTYPE html>\n<html lang=\"en",
         "<!DOCTYPE html>\n<meta charset=\"utf-8\">\n<html lang=\"en"},
        {"an unknown name is the author's declaration", "<meta charset=\"bogus\"><p>",
         "<meta charset=\"utf-8\"><p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(markup::DeclareCharset(QString::fromUtf8(c.page), "UTF-8"), QString::fromUtf8(c.expected));
    }
}

} // namespace
