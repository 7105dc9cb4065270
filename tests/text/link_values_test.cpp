#include "text/link_values.h"

#include <gtest/gtest.h>

namespace {

// A page moved from /site/book/ch1.htm: each relative address still reaches the same file, and
// only the address changes.
TEST(RebaseRelativeAddresses, RewritesWhatNamesAFileByARelativePath) {
    const struct {
        const char* to;
        const char* in;
        const char* out;
    } cases[] = {
        {"/site/book/sub/ch1.htm", R"(<link rel="stylesheet" href="../css/s.css">)",
         R"(<link rel="stylesheet" href="../../css/s.css">)"},
        {"/site/book/sub/ch1.htm", R"(<script src="js/a.js"></script>)",
         R"(<script src="../js/a.js"></script>)"},
        {"/site/book/sub/ch1.htm", "<IMG SRC=img/p.png ALT=x>", "<IMG SRC=../img/p.png ALT=x>"},
        {"/site/book/sub/ch1.htm", R"(<a href='ch2.htm#part?x'>)", R"(<a href='../ch2.htm#part?x'>)"},
        {"/site/book/sub/ch1.htm", R"(<a href="my%20notes/a&amp;b.htm?q=1&amp;r=2">)",
         R"(<a href="../my%20notes/a&amp;b.htm?q=1&amp;r=2">)"},
        {"/site/book/sub/ch1.htm", R"(<body background="bg.gif">)", R"(<body background="../bg.gif">)"},
        // Moved up: the way down is the folder's own name.
        {"/site/ch1.htm", R"(<img src="../pics/a.png"><a href="ch2.htm">)",
         R"(<img src="pics/a.png"><a href="book/ch2.htm">)"},
        // The page itself, by name, follows the page; "#" and "?" alone stay.
        {"/site/book/sub/copy.htm", R"(<a href="ch1.htm#top">T</a><a href="#top">U</a><a href="?v">V</a>)",
         R"(<a href="copy.htm#top">T</a><a href="#top">U</a><a href="?v">V</a>)"},
        // Addresses with a scheme, full paths and other hosts reach the same place from anywhere.
        {"/site/book/sub/ch1.htm",
         R"(<a href="http://example.com/a.htm"><a href="/abs/x.htm"><a href="//cdn/x.js"><a href="mailto:a@b">)",
         R"(<a href="http://example.com/a.htm"><a href="/abs/x.htm"><a href="//cdn/x.js"><a href="mailto:a@b">)"},
        // Not links of the page: text, comments, scripts, other attributes.
        {"/site/book/sub/ch1.htm",
         R"(<p title="x.htm">href="a.htm"</p><!-- <a href="c.htm"> --><script>s.src="d.js"</script>)",
         R"(<p title="x.htm">href="a.htm"</p><!-- <a href="c.htm"> --><script>s.src="d.js"</script>)"},
        // A name that needs an escape in its new part gets one.
        {"/site/book/sub/ch1.htm", R"(<a href="../my notes/a.htm">)", R"(<a href="../../my notes/a.htm">)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RebaseRelativeAddresses(c.in, "/site/book/ch1.htm", c.to), QString(c.out))
            << c.in << " to " << c.to;
}

TEST(RebaseRelativeAddresses, TheSamePlaceChangesNothing) {
    const QString page = R"(<a href="ch1.htm#x"><img src="a b.png">)";
    EXPECT_EQ(RebaseRelativeAddresses(page, "/site/ch1.htm", "/site/ch1.htm"), page);
}

// Guards: the dialogs and the link checker resolving a page's addresses from its own folder when
// its <base> sends them elsewhere.
TEST(LinkBaseDocument, WhatAPagesAddressesResolveAgainst) {
    const struct {
        const char* page;
        const char* base; // "" : no file of this computer
    } cases[] = {
        {"<html><head><base href=\"../docs/\"><title>t</title></head>", "/site/docs/"},
        {"<HEAD><BASE HREF=../docs/index.html TARGET=_top></HEAD>", "/site/docs/index.html"},
        {"<base target=\"_blank\"><base href=\"/pub/\">", "/pub/"},
        {"<base href=\"..\">", "/site/"},
        {"<base href=\"./?lang=en#top\">", "/site/sub/"},
        {"<base href=\"file:///srv/www/a%20b/\">", "/srv/www/a b/"},
        {"<base href=\"https://example.org/docs/\">", ""},
        {"<base href=\"//example.org/docs/\">", ""},
        {"<!-- <base href=\"../docs/\"> --><p>no base</p>", "/site/sub/page.htm"},
        {"<script>document.write('<base href=\"../docs/\">')</script>", "/site/sub/page.htm"},
        {"<base href=\"\"><p>empty</p>", "/site/sub/page.htm"},
        {"<p>none</p>", "/site/sub/page.htm"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkBaseDocument(QString::fromUtf8(c.page), "/site/sub/page.htm"),
                  QString::fromUtf8(c.base))
            << c.page;
}

} // namespace
