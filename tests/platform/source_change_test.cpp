// A change made in the source view placed in the page's loaded text, for the design view to parse
// again only the element that holds it.
#include "platform/source_change.h"

#include <cstring>
#include <gtest/gtest.h>
#include <tuple>

using namespace designtext;

namespace {

// The source view shows the page through its clean-up (names in lower case, values quoted): a
// change there is placed in the page by the clean-up's moves, and the element holding it is handed
// over with those moves.
TEST(SourceChange, ChangeThroughTheCleanUp) {
    const QString page = "<P CLASS=x>ab</P><P CLASS=y>cd</P>";
    const QString shown = "<p class=\"x\">ab</p><p class=\"y\">cd</p>";
    const QString after = "<p class=\"x\">ab</p><p class=\"y\">cXd</p>";
    SourceChange change;
    ASSERT_TRUE(FindSourceChange(page, shown, after, change));
    EXPECT_EQ(change.a, 33);
    EXPECT_EQ(change.end, 33);
    EXPECT_EQ(change.delta, 1);
    EXPECT_EQ(change.pageFrom, 29); // before the page's "d"
    EXPECT_EQ(change.pageTo, 29);
    ChangeHolder holder;
    ASSERT_TRUE(FindChangeHolder(page, after, change, {{"p", 17}}, holder));
    EXPECT_EQ(holder.at, 17);
    EXPECT_FALSE(holder.startTag);
    EXPECT_EQ(page.mid(holder.from, holder.to - holder.from), "cd");
    SourcePatch patch;
    ASSERT_TRUE(PrepareSourcePatch(page, after, change, holder, false, patch));
    EXPECT_EQ(patch.old, "cd");
    EXPECT_EQ(patch.fresh, "cXd");
    EXPECT_EQ(patch.freshFrom, 32);
    // From each end tag after a value quoted on, the places in the shown text are further on.
    EXPECT_EQ(patch.marks, QList<int>({13, 30}));
    EXPECT_EQ(patch.moves, QList<int>({2, 4}));
    // A text that differs otherwise than by the clean-up is no change in the page.
    EXPECT_FALSE(FindSourceChange(page, "<p class=\"x\">ab</p><p class=\"z\">cd</p>", after, change));
}

// The element parsed again is the innermost that holds the change in its content, up to its own
// end tag, or in its start tag after its name; never the head, nor the body's or the document's
// own tags.
TEST(SourceChange, TheInnermostElementHoldsTheChange) {
    const QString page = "<html><head><title>t</title></head><body><div><ul><li>ab</ul><p id=x>cd</p>"
                         "<script>e</script></div></body></html>";
    const auto at = [&page](const char* what) { return int(page.indexOf(QString::fromUtf8(what))); };
    const QList<ChainElement> body = {{"html", 0}, {"body", at("<body")}},
                              div = body + QList<ChainElement>{{"div", at("<div")}};
    const struct {
        const char* name;
        const char* from; // the change writes this text of the page anew
        const char* to;
        QList<ChainElement> chain;
        const char* holder; // the holder's start tag starts so; nullptr: none
        bool startTag;
    } rows[] = {
        {"text of an element", "cd", "X", div + QList<ChainElement>{{"p", at("<p")}}, "<p", false},
        {"a value in a start tag", "x>", "y>", div + QList<ChainElement>{{"p", at("<p")}}, "<p", true},
        {"an element left open passes to its parent", "ab", "X",
         div + QList<ChainElement>{{"ul", at("<ul")}, {"li", at("<li")}}, "<ul", false},
        {"a script's text", "e<", "E<", div + QList<ChainElement>{{"script", at("<script")}}, "<div", false},
        {"the body's start tag", "<body>", "<body class=a>", div, nullptr, false},
        {"the head",
         "t<",
         "T<",
         {{"html", 0}, {"head", at("<head")}, {"title", at("<title")}},
         nullptr,
         false},
        {"children the design view names that do not hold it", "cd", "X",
         body + QList<ChainElement>{{"div", at("<div"), -1, at("<ul"), at("<p")}}, nullptr, false},
    };
    for (const auto& r : rows) {
        QString after = page;
        after.replace(at(r.from), int(strlen(r.from)), QString::fromUtf8(r.to));
        SourceChange change;
        ASSERT_TRUE(FindSourceChange(page, page, after, change)) << r.name;
        ChangeHolder holder;
        const bool found = FindChangeHolder(page, after, change, r.chain, holder);
        EXPECT_EQ(found, r.holder != nullptr) << r.name;
        if (!found || !r.holder) continue;
        EXPECT_EQ(holder.at, at(r.holder)) << r.name;
        EXPECT_EQ(holder.startTag, r.startTag) << r.name;
        EXPECT_LE(holder.from, change.pageFrom) << r.name;
        EXPECT_GE(holder.to, change.pageTo) << r.name;
    }
}

// Server code goes in through a whole load, which keeps it apart, and so does a CDATA section of
// a page read as XML.
TEST(SourceChange, ServerCodeAndCdataNeedAWholeLoad) {
    const QString page = "<p>ab</p>";
    for (const auto& [typed, xml, ok] :
         {std::tuple{"<?= $x ?>", false, false}, std::tuple{"<% x %>", false, false},
          std::tuple{"<![CDATA[x]]>", true, false}, std::tuple{"<![CDATA[x]]>", false, true}}) {
        const QString after = QString(page).replace("ab", QString("a") + typed + "b");
        SourceChange change;
        ASSERT_TRUE(FindSourceChange(page, page, after, change));
        ChangeHolder holder;
        ASSERT_TRUE(FindChangeHolder(page, after, change, {{"p", 0}}, holder));
        SourcePatch patch;
        EXPECT_EQ(PrepareSourcePatch(page, after, change, holder, xml, patch), ok) << typed;
    }
}

} // namespace
