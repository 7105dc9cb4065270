/*
 * Feeds small pieces of markup to the tag helpers and compares what comes back. TagValue does
 * three jobs, chosen by its last argument: it reads an attribute, writes or removes it, or
 * switches a valueless one on and off. Its rows share one struct and one runner, while a separate
 * test chains calls on the same tag. The later tests work on whole pages and check where a body
 * would open, whether a frameset counts, and where an element starts and ends. They keep their own
 * local tables, because their results are positions or flags and not strings.
 */
#include "text/tag_value.h"

#include "document/print_qstring.h"

#include <gtest/gtest.h>

namespace {

// One TagValue call. The fields from sel to dorep stand in the order of the call's arguments, so a
// row reads like the call itself; name only labels a failure.
struct Case {
    const char* name;
    const char* sel;
    // Counts from 1, so 0 finds nothing. In "<TD WIDTH=1><TD WIDTH=2>" the first tag is 12
    // characters long, and 13 therefore names the "<" of the second. The position may also stand
    // before the tag, as in the row that starts with two tabs.
    int start;
    // Matched without regard to case and only as a whole attribute name. A leading blank does not
    // hinder the match, but it is written out when the attribute has to be appended, which gives
    // two blanks there: one as separator, one from the token.
    const char* token;
    // With dorep 1 an empty string removes the attribute, so an empty value has to be asked for as
    // a pair of double quotes. With dorep 2, "1" switches on and "0" switches off. The reading
    // rows leave it empty.
    const char* rep;
    // 0 reads, 1 sets or removes, 2 switches a valueless attribute.
    int dorep;
    // The attribute's value when dorep is 0, otherwise the whole text after the change. When
    // reading, "<ON>" stands for an attribute without a value; an empty string comes back for an
    // empty value, a missing attribute, a start out of range and a tag without its ">" alike.
    const char* expected;
};

// Each row guards a rule the dialogs and file readers build on.
const Case kRead[] = {
    {"bare value", "<TD WIDTH=5>", 1, "WIDTH", "", 0, "5"},
    {"quotes removed", "<TD WIDTH=\"50%\">", 1, "WIDTH", "", 0, "50%"},
    {"names match in any case", "<td width=\"7\">", 1, "WIDTH", "", 0, "7"},
    {"valueless attribute", "<TD NOWRAP WIDTH=5>", 1, "NOWRAP", "", 0, "<ON>"},
    {"value after a valueless attribute", "<TD NOWRAP WIDTH=5>", 1, "WIDTH", "", 0, "5"},
    {"empty value is not valueless", "<IMG ALT=\"\">", 1, "ALT", "", 0, ""},
    {"longer name ending in the token", "<TABLE BORDERCOLOR=#000000 BORDER=1>", 1, "BORDER", "", 0, "1"},
    {"only a longer name", "<TABLE BORDERCOLOR=#000000>", 1, "BORDER", "", 0, ""},
    {"name that ends with the token", "<TD VALIGN=TOP>", 1, "ALIGN", "", 0, ""},
    {"style property is not an attribute", "<TD style=\"border-width: 2px\" width=9>", 1, "WIDTH", "", 0,
     "9"},
    {"attribute text inside a quoted value", "<IMG alt=\"set width=5\" width=10>", 1, "WIDTH", "", 0, "10"},
    {"value with blanks", "<IMG ALT=\"a b  c\">", 1, "ALT", "", 0, "a b  c"},
    {"single-quoted value is one value", "<A href='x y.htm'>", 1, "HREF", "", 0, "x y.htm"},
    {"blanks around the equals sign", "<A href = \"x.htm\">", 1, "HREF", "", 0, "x.htm"},
    {"'>' inside a quoted value", "<A title=\"a>b\" href=x.htm>", 1, "HREF", "", 0, "x.htm"},
    {"quote never closed ends at '>'", "<TD WIDTH=\"50>text", 1, "WIDTH", "", 0, "50"},
    {"no '>' after start", "<TD WIDTH=5", 1, "WIDTH", "", 0, ""},
    {"start picks the tag", "<TD WIDTH=1><TD WIDTH=2>", 13, "WIDTH", "", 0, "2"},
    {"start beyond the text", "<TD WIDTH=1>", 40, "WIDTH", "", 0, ""},
    {"start below 1", "<TD WIDTH=1>", 0, "WIDTH", "", 0, ""},
    {"line that starts with tabs", "\t\t<param name=\"Local\" value=\"a.htm\">", 1, "NAME", "", 0, "Local"},
    {"name with a colon", "<index version=\"1.0\" xml:lang=\"en\">", 1, "XML:LANG", "", 0, "en"},
    {"token with a leading blank", "<IMG SRC=x ALT=\"Logo\">", 1, " ALT", "", 0, "Logo"},
    {"attribute on the next line", "<TD\r\nWIDTH=5>", 1, "WIDTH", "", 0, "5"},
    {"only the first tag counts", "<TD><IMG WIDTH=5>", 1, "WIDTH", "", 0, ""},
    {"'>' only inside a quoted value", "<LINK HREF=\">\"", 1, "HREF", "", 0, ""},
};

// Written values come out in double quotes whatever stood there before, and a double quote inside
// one becomes "&quot;". An attribute already in the tag keeps its place and the case of its name:
// "<td width="5">" set through WIDTH stays "width". A new one goes last, before the ">", in the
// token's spelling. Removal takes the blank before the name along, so "<TD WIDTH=5 HEIGHT=3>"
// becomes "<TD HEIGHT=3>" with a single blank.
const Case kSet[] = {
    {"replace bare value in place", "<TD WIDTH=5 HEIGHT=3>", 1, "WIDTH", "80", 1,
     "<TD WIDTH=\"80\" HEIGHT=3>"},
    {"replace quoted value", "<TD WIDTH=\"5\">", 1, "WIDTH", "80", 1, "<TD WIDTH=\"80\">"},
    {"replace in lower-case tag", "<td width=\"5\">", 1, "WIDTH", "6", 1, "<td width=\"6\">"},
    {"value with blanks survives", "<IMG ALT=x>", 1, "ALT", "a b", 1, "<IMG ALT=\"a b\">"},
    {"double quote inside value", "<IMG ALT=x>", 1, "ALT", "say \"hi\"", 1,
     "<IMG ALT=\"say &quot;hi&quot;\">"},
    {"caller's own quotes not doubled", "<IMG SRC=X>", 1, "SRC", "\"img/a b.gif\"", 1,
     "<IMG SRC=\"img/a b.gif\">"},
    {"caller's empty quoted value", "<INPUT >", 1, "VALUE", "\"\"", 1, "<INPUT  VALUE=\"\">"},
    {"absent appended before '>'", "<BODY TEXT=#000000>", 1, "BGCOLOR", "#FFFFFF", 1,
     "<BODY TEXT=#000000 BGCOLOR=\"#FFFFFF\">"},
    {"leading blank of token kept", "<IMG SRC=\"x\">", 1, " ALT", "Logo", 1, "<IMG SRC=\"x\"  ALT=\"Logo\">"},
    {"absent and empty: unchanged", "<TD WIDTH=5>", 1, "HEIGHT", "", 1, "<TD WIDTH=5>"},
    {"remove with the blank before it", "<TD WIDTH=5 HEIGHT=3>", 1, "WIDTH", "", 1, "<TD HEIGHT=3>"},
    {"remove quoted value with blanks", "<IMG ALT=\"a b\" SRC=x>", 1, "ALT", "", 1, "<IMG SRC=x>"},
    {"set a valueless attribute", "<OPTION SELECTED>", 1, "SELECTED", "selected", 1,
     "<OPTION SELECTED=\"selected\">"},
    {"remove a valueless attribute", "<TD NOWRAP WIDTH=5>", 1, "NOWRAP", "", 1, "<TD WIDTH=5>"},
    {"single-quoted value replaced whole", "<A href='x y'>", 1, "HREF", "z", 1, "<A href=\"z\">"},
    {"unclosed quote replaced up to '>'", "<TD WIDTH=\"50>x", 1, "WIDTH", "6", 1, "<TD WIDTH=\"6\">x"},
    {"attribute text in a quoted value untouched", "<IMG alt=\"width=5\" width=10>", 1, "WIDTH", "20", 1,
     "<IMG alt=\"width=5\" width=\"20\">"},
    {"text around the tag unchanged", "<P>a</P><TD WIDTH=5>b</TD>", 9, "WIDTH", "6", 1,
     "<P>a</P><TD WIDTH=\"6\">b</TD>"},
    {"no '>': text unchanged, not emptied", "<TD WIDTH=5", 1, "WIDTH", "6", 1, "<TD WIDTH=5"},
    // Appended after a quote never closed, the new attribute became part of that value.
    {"absent after an unclosed quote", "<META NAME=\"keywords>", 1, "CONTENT", "q", 1,
     "<META NAME=\"keywords\" CONTENT=\"q\">"},
    // The tag's only ">" stood in a quoted value: rewriting that value left the tag without one.
    {"'>' only inside a quoted value: unchanged", "<LINK HREF=\">\"", 1, "HREF", "u", 1, "<LINK HREF=\">\""},
    {"absent after an '=' with nothing after it", "<META N=>", 1, "CONTENT", "q", 1,
     "<META N=\"\" CONTENT=\"q\">"},
};

// An attribute counts as on in any form, so switching on leaves nowrap="" as it is, and switching
// off takes the name and value together. A quote left open is closed with its own kind before the
// name is appended: "<TD TITLE='a>" becomes "<TD TITLE='a' NOWRAP>".
const Case kToggle[] = {
    {"switch on when absent", "<TD>", 1, "NOWRAP", "1", 2, "<TD NOWRAP>"},
    {"absent and off: unchanged", "<TD>", 1, "NOWRAP", "0", 2, "<TD>"},
    {"switch off", "<TD NOWRAP>", 1, "NOWRAP", "0", 2, "<TD>"},
    {"already on: unchanged", "<TD NOWRAP>", 1, "NOWRAP", "1", 2, "<TD NOWRAP>"},
    {"switch off in lower case", "<td nowrap width=5>", 1, "NOWRAP", "0", 2, "<td width=5>"},
    {"on with a value: unchanged", "<td nowrap=\"\">", 1, "NOWRAP", "1", 2, "<td nowrap=\"\">"},
    {"off removes the value too", "<td nowrap=\"\" width=5>", 1, "NOWRAP", "0", 2, "<td width=5>"},
    {"no '>': text unchanged", "<TD", 1, "NOWRAP", "1", 2, "<TD"},
    {"on after an unclosed quote", "<TD TITLE='a>", 1, "NOWRAP", "1", 2, "<TD TITLE='a' NOWRAP>"},
};

// Takes a half-open range, so end is never read. EXPECT_EQ lets the loop go on after a failed row,
// and since all rows fail at the same source line, the streamed name is what tells them apart.
void RunTable(const Case* begin, const Case* end) {
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(TagValue(QString::fromUtf8(c->sel), c->start, c->token, c->rep, c->dorep),
                  QString::fromUtf8(c->expected))
            << c->name;
}

TEST(TagValueTest, Read) {
    RunTable(std::begin(kRead), std::end(kRead));
}
TEST(TagValueTest, SetAndRemove) {
    RunTable(std::begin(kSet), std::end(kSet));
}
TEST(TagValueTest, Toggle) {
    RunTable(std::begin(kToggle), std::end(kToggle));
}

// A dialog reads what it wrote: values with blanks and quotes come back as set.
TEST(TagValueTest, ReadBackWhatWasSet) {
    const QString page = "<P>x</P><TABLE BORDER=1><TR><TD>y</TD></TR></TABLE>";
    // indexOf counts from 0 and TagValue from 1, hence the + 1: "<P>x</P>" has 8 characters, so
    // the tag is at index 8 and at is 9. The edits below all fall behind the tag's "<", so at
    // stays valid for each later call.
    const int at = int(page.indexOf("<TABLE")) + 1;
    QString t = TagValue(page, at, "SUMMARY", "two words", 1);
    // Works on the result of the call before it. BORDER is replaced where it stands, and so still
    // comes before the SUMMARY appended earlier.
    t = TagValue(t, at, "BORDER", "3", 1);
    EXPECT_EQ(TagValue(t, at, "SUMMARY", "", 0), "two words");
    EXPECT_EQ(TagValue(t, at, "BORDER", "", 0), "3");
    // Comparing the whole page shows that the paragraph before the tag and the table's cells after
    // it were left alone, which reading the values back cannot show.
    EXPECT_EQ(t, "<P>x</P><TABLE BORDER=\"3\" SUMMARY=\"two words\"><TR><TD>y</TD></TR></TABLE>");
    // Removing the last attribute must not leave a blank before the ">".
    t = TagValue(t, at, "SUMMARY", "", 1);
    EXPECT_EQ(t, "<P>x</P><TABLE BORDER=\"3\"><TR><TD>y</TD></TR></TABLE>");
}

} // namespace

namespace {

TEST(HasAttribute, PresenceIgnoresHowAValuelessAttributeIsWritten) {
    for (const char* tag :
         {"<td nowrap>", "<td nowrap=\"\">", "<td NOWRAP=\"nowrap\" width=\"5\">", "<td noWrap>"})
        EXPECT_TRUE(HasAttribute(tag, 1, "NOWRAP")) << tag;
    // Neither a longer name that begins with the token nor the same word as another attribute's
    // value counts as presence.
    for (const char* tag : {"<td>", "<td nowrapx>", "<td class=\"nowrap\">"})
        EXPECT_FALSE(HasAttribute(tag, 1, "NOWRAP")) << tag;
}

} // namespace

#include "text/tag_scan.h"

namespace {

// Where a page without a body tag has its body opened: the head's elements, with what they hold
// (a "<p>" in a script or a title is no content), comments and server code come before it.
TEST(ImpliedBodyStart, OpensAtTheFirstContentOutsideTheHead) {
    const struct {
        const char* page;
        const char* opens; // what the body opens before; nullptr: at the end; "": none (-1)
    } cases[] = {
        {"<h1>T</h1>", "<h1>"},
        {"  text <b>x</b>", "text"},
        {"<!DOCTYPE html>\n<!-- c --><html><HEAD><title>a <p> b</title>"
         "<script>if (a < b) document.write('<p>')</script></head>\n<meta charset=utf-8><div>",
         "<div>"},
        {"<% Option Explicit %>\n<?php $x = 1 ?><link rel=stylesheet href=a.css><Style>p{}</STYLE ><p>",
         "<p>"},
        {"<html><head></head></html>", "</html>"},
        {"<head><title>only</title></head>\n", nullptr},
        {"<html><frameset cols=\"50%,50%\"><frame src=a.htm></frameset></html>", ""},
        {"<!-- never closed <p>x</p>", ""},
        {"<title>never closed <p>x</p>", ""},
    };
    for (const auto& c : cases) {
        const QString page = QString::fromUtf8(c.page);
        // The null test has to come first because the next one dereferences opens. A given text is
        // looked up at its first occurrence, so it must not appear earlier in the page: the row
        // with "<p>" in its title and script uses "<div>" for that reason. It must also occur at
        // all, since a failed lookup gives -1, the same as "none". For "  text <b>x</b>" the
        // result is 2, past the leading blanks.
        const int want = !c.opens ? int(page.size()) : *c.opens ? int(page.indexOf(c.opens)) : -1;
        EXPECT_EQ(markup::ImpliedBodyStart(page), want) << c.page;
    }
}

// Frames as a browser builds them, never by the tag standing somewhere in the text: a frameset
// before the body opens, or in the body before text or an element that rules it out.
TEST(HoldsFrameset, AsTheParserBuildsThePage) {
    // Several rows come in near pairs that show what decides: the page with a comment and "<div>"
    // before its frameset is true without a body tag and false with one, and so is the hidden
    // input.
    const struct {
        const char* page;
        bool frames;
    } cases[] = {
        {"<html><head><title>F</title></head><FRAMESET cols=*><frame src=a.htm></FRAMESET>", true},
        {"<frameset rows=\"50%,*\">", true},
        {"<!DOCTYPE html><!-- x --><html>\n<head><script>var a = '<p>';</script></head><frameset>", true},
        {"<html>\n<!-- c --><div><frameset cols=*>", true},
        {"<input type=HIDDEN name=a><frameset>", true},
        // A body start tag rules it out, as an element of the body does.
        {"<html><body>\n<!-- c --><div><frameset cols=*>", false},
        {"<body><input type=HIDDEN name=a><frameset>", false},
        {"<!-- <frameset cols=\"20%,*\"> --><html><body><p>x</p></body></html>", false},
        {"<html><head><script>document.write('<frameset>')</script></head><body>x</body>", false},
        {"<html><body><template><frameset></template><p>x</p>", false},
        {"<html><body>text<frameset>", false},
        {"<html><body><img src=a.png><frameset>", false},
        {"<html><body><input name=a><frameset>", false},
        {"<html><body><textarea><frameset></textarea>", false},
        {"<p>Write &lt;frameset&gt; for frames.</p>", false},
        {"<html><head><title>never ends", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(markup::HoldsFrameset(QString::fromUtf8(c.page)), c.frames) << c.page;
}

} // namespace

namespace {

// An element is found where a browser's parser builds it, never where its name stands in a
// comment, a script, a style, server code, a template, an SVG picture or a longer tag name; and
// one read as text (a title) ends only at its own end tag.
TEST(FindElement, AsTheParserBuildsThePage) {
    const struct {
        const char* page; // "@" marks the element's "<"; none: the page has no such element
        const char* name;
        const char* content; // nullptr: no end tag closes it
    } cases[] = {
        {"<!-- <title>old</title> --><html><head>@<title lang=en>Real</title>", "title", "Real"},
        {"<head><script>var s = \"<title>no</title>\";</script>@<TITLE>Real</TITLE ></head>", "title",
         "Real"},
        {"<style>p::after { content: \"<title>\" }</style>@<Title>R</title>", "title", "R"},
        {"<?php echo '<title>x</title>' ?><% t = \"<title>\" %>@<title>y</title>", "title", "y"},
        {"<p title=\"<title>x</title>\">@<title>y</title>", "title", "y"},
        {"<title-x>a</title-x>@<title>b</title>", "title", "b"},
        {"@<title>a < b <i>c</i></titlex></title>", "title", "a < b <i>c</i></titlex>"},
        {"<svg><title>icon</title></svg>@<title>page</title>", "title", "page"},
        {"<svg viewBox=\"0 0 1 1\"/>@<title>page</title>", "title", "page"},
        {"<body><template><title>t</title></template></body>", "title", nullptr},
        {"<textarea><title>no</title></textarea>", "title", nullptr},
        {"@<title>never closed", "title", nullptr},
        {"<!-- <body></body> --><html>@<Body class=x onload=\"if (a>b) f()\"><p>Text</p></BODY >", "body",
         "<p>Text</p>"},
        {"<bodyx>@<body>x</body>", "body", "x"},
        {"@<body><script>w('</body>')</script><!-- </body> -->text</body>", "body",
         "<script>w('</body>')</script><!-- </body> -->text"},
        {"@<body/>x</body>", "body", "x"},
        {"@<body>text", "body", nullptr},
        // Comments end where the parser ends them: "<!-->" and "<!--->" at once, "--!>" too.
        {"<head><!-->@<title>Real</title></head><!-- end -->", "title", "Real"},
        {"<!--->@<title>Real</title><!-- x -->", "title", "Real"},
        {"<!-- <title>no</title> --!>@<title>Real</title>", "title", "Real"},
        // A browser running scripts reads noscript as text.
        {"<head><noscript><title>No scripts</title></noscript>@<title>Real</title></head>", "title", "Real"},
        // A script's "<!--<script>" is doubly escaped: its "</script>" does not end the script.
        {"<script><!--\ndocument.write('<script "
         "src=\"s.js\"></script><title>Wait</title>');\n//--></script>\n"
         "@<title>Real</title>",
         "title", "Real"},
        {"<script>a<!-->b('<script>')</script>@<title>Real</title>", "title", "Real"},
        {"<script><!--->x</script>@<title>Real</title>", "title", "Real"},
        {"<html><p>no body tag</p></html>", "body", nullptr},
    };
    for (const auto& c : cases) {
        QString page = QString::fromUtf8(c.page);
        // Taken before the marker is removed. The "@" stands directly before the "<", so once it
        // is gone the same index names the "<": in "<bodyx>@<body>x</body>" that is 7. Without a
        // marker at is -1.
        const int at = int(page.indexOf(u'@'));
        // Only this first "@" is taken out, so a page can hold no other one. The count of 0 makes
        // the call remove nothing when there is no marker.
        page.remove(at, at < 0 ? 0 : 1);
        const markup::Element e = markup::FindElement(page, QString::fromUtf8(c.name));
        // Covers both outcomes, as FindElement is expected to report a missing element with a
        // start of -1, the value at has then.
        EXPECT_EQ(e.start, at) << c.page;
        if (at < 0) continue;
        // The element was found but has no end tag, so its content and end positions are not
        // looked at.
        if (!c.content) {
            EXPECT_FALSE(e.closed()) << c.page;
            continue;
        }
        // ASSERT and not EXPECT, because the lines below index the page with positions that need a
        // closed element. A failure here ends the whole test, and the remaining rows do not run.
        ASSERT_TRUE(e.closed()) << c.page;
        // contentEnd is one past the last character of the content. For "<bodyx><body>x</body>"
        // the content runs from 13 to 14, which gives "x".
        EXPECT_EQ(page.mid(e.contentBegin, e.contentEnd - e.contentBegin), QString::fromUtf8(c.content)) << c.page;
        // end lies just behind the end tag's ">", also where a blank stands before it, as in
        // "</TITLE >".
        EXPECT_EQ(page.at(e.end - 1), u'>') << c.page;
        // Both sides are wrapped so that the text is compared and not the two pointers.
        // BodyStartTag has to agree with FindElement on where the body starts; rows whose body is
        // missing or never closed have left the loop body before this.
        if (QLatin1String(c.name) == QLatin1String("body")) {
            EXPECT_EQ(markup::BodyStartTag(page), at) << c.page;
        }
    }
}

} // namespace
