// Characters a page's charset lacks, written where the page's parser reads them back.
#include "text/charset_escapes.h"

#include "document/print_qstring.h"
#include "platform/page_text_file.h"

#include <gtest/gtest.h>

namespace {

using markup::Unescapable;

struct Case {
    const char* name;
    const char* page;     // UTF-8
    const char* expected; // UTF-8; nullptr: the page as it is
    std::vector<std::pair<char32_t, Unescapable>> unwritable;
};

// Guards: "&#8594;" written inside a script's string and a style sheet's value on an ISO-8859-1
// page, where no parser decodes it; a comment or script code changed without a word.
const Case kLatin1[] = {
    {"text, values, title and textarea take references",
     "<title>\xe2\x86\x92</title><p title=\"\xe2\x82\xac\" "
     "style='content:\"\xe2\x86\x92\"'>\xe2\x86\x92 5 \xe2\x82\xac</p><textarea>\xe2\x86\x92</textarea>",
     nullptr,
     {}},
    {"style sheet",
     "<style>p:after { content: \"\xe2\x86\x92 5 \xe2\x82\xac\"; } .gr\xc3\xb6\xc3\x9f"
     "e\xe2\x80\xa6 { }</style>",
     "<style>p:after { content: \"\\2192  5 \\20AC \"; } .gr\xc3\xb6\xc3\x9f"
     "e\\2026  { }</style>",
     {}},
    {"escaped character in a style sheet",
     "<STYLE>q { quotes: \"\\\xe2\x80\x9c\" }</STYLE>",
     "<STYLE>q { quotes: \"\\201C \" }</STYLE>",
     {}},
    {"script strings",
     "<script>var s = \"Gr\xc3\xb6\xc3\x9f"
     "e \xe2\x86\x92 5 \xe2\x82\xac\", t = '\\\xe2\x86\x92\xf0\x9f\x98\x80';</script>",
     "<script>var s = \"Gr\xc3\xb6\xc3\x9f"
     "e \\u2192 5 \\u20AC\", t = '\\u2192\\u{1F600}';</script>",
     {}},
    {"templates and the code in them",
     "<script type=\"module\">let t = `a \xe2\x86\x92 ${ f(\"\xe2\x82\xac\", `b ${x} \xf0\x9f\x98\x80`) } "
     "c`;</script>",
     "<script type=\"module\">let t = `a \\u2192 ${ f(\"\\u20AC\", `b ${x} \\u{1F600}`) } c`;</script>",
     {}},
    {"regular expressions by their flags",
     "<script>var r = /[\xe2\x86\x92]+/g, u = /\xf0\x9f\x98\x80/u, p = /\xf0\x9f\x98\x80/, d = a / b / "
     "c;</script>",
     "<script>var r = /[\\u2192]+/g, u = /\\u{1F600}/u, p = /\\uD83D\\uDE00/, d = a / b / c;</script>",
     {}},
    {"names",
     "<script>var \xd0\xb6\xd1\x83\xd0\xba = 1;</script>",
     "<script>var \\u0436\\u0443\\u043A = 1;</script>",
     {}},
    {"JSON",
     "<script type=\"application/ld+json\">{\"name\": \"\xe2\x86\x92\xf0\x9f\x98\x80\"}</script>",
     "<script type=\"application/ld+json\">{\"name\": \"\\u2192\\uD83D\\uDE00\"}</script>",
     {}},
    {"a script ends at its end tag", "<script>var a = \"</script><p>\xe2\x86\x92</p>", nullptr, {}},
    {"where nothing keeps the meaning",
     "<!-- \xe2\x86\x92 \xe2\x86\x92 --><script>// \xe2\x82\xac\nx = 1 \xe2\x80\xa2 2; /* \xe2\x80\x94 "
     "*/</script>"
     "<style>/* \xe2\x80\x93 */</style><xmp>\xe2\x80\x98</xmp><script "
     "type=\"text/template\">\xe2\x80\x99</script>"
     "<?php echo \"\xe2\x80\x9c\"; ?><p \xe2\x80\x9d=\"x\">",
     nullptr,
     {{0x2192, Unescapable::Comment},
      {0x20AC, Unescapable::ScriptCode},
      {0x2022, Unescapable::ScriptCode},
      {0x2014, Unescapable::ScriptCode},
      {0x2013, Unescapable::StyleComment},
      {0x2018, Unescapable::RawText},
      {0x2019, Unescapable::OtherScript},
      {0x201C, Unescapable::ServerCode},
      {0x201D, Unescapable::Markup}}},
};

TEST(CharsetEscapes, CharactersTheCharsetLacksAreWrittenWhereTheyReadBack) {
    const auto holds = PageTextFile::holds("ISO-8859-1");
    for (const Case& c : kLatin1) {
        SCOPED_TRACE(c.name);
        const QString page = QString::fromUtf8(c.page);
        const markup::CharsetEscapes got = markup::EscapeForCharset(page, holds);
        EXPECT_EQ(got.text, c.expected ? QString::fromUtf8(c.expected) : page);
        ASSERT_EQ(got.unwritable.size(), qsizetype(c.unwritable.size()));
        for (size_t i = 0; i < c.unwritable.size(); ++i) {
            EXPECT_EQ(got.unwritable[i].ch, c.unwritable[i].first) << i;
            EXPECT_EQ(got.unwritable[i].where, c.unwritable[i].second) << i;
        }
    }
    // A charset that holds every character changes nothing.
    const QString all = QString::fromUtf8(kLatin1[3].page);
    EXPECT_EQ(markup::EscapeForCharset(all, PageTextFile::holds("UTF-8")).text, all);
}

// Guards: a page moved to UTF-8 keeping a declaration of its old charset, or none.
TEST(CharsetEscapes, DeclaringACharset) {
    const struct {
        const char* name;
        const char* page;
        const char* expected;
    } cases[] = {
        {"meta charset", "<head><meta charset=\"KOI8-R\"><title>", "<head><meta charset=\"UTF-8\"><title>"},
        {"lower case kept", "<meta charset=koi8-r>", "<meta charset=utf-8>"},
        {"http-equiv", "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">",
         "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"},
        {"none: at the start of the head", "<html>\n<head>\n<title>T</title>",
         "<html>\n<head>\n<meta charset=\"utf-8\">\n<title>T</title>"},
        {"no head tag", "<HTML><TITLE>T</TITLE><BODY>",
         "<HTML><meta charset=\"utf-8\"><TITLE>T</TITLE><BODY>"},
        {"no tag before the text", "<p>x</p>", "<meta charset=\"utf-8\"><p>x</p>"},
        {"XHTML",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
         "<head profile=\"p\"><title>",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\">"
         "<head profile=\"p\"><meta charset=\"utf-8\" /><title>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(markup::DeclareCharset(QString::fromUtf8(c.page), "UTF-8"), QString::fromUtf8(c.expected));
    }
}

} // namespace
