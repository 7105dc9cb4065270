#include "publish/global_replace_dialog.h"

#include <gtest/gtest.h>

namespace {

using globalreplace::PageMayContain;

struct MayContainCase {
    const char* page;
    const char* find;
    bool matchCase;
    bool may;
};
// Names the case in test listings (the default prints the struct's bytes, pointers included).
void PrintTo(const MayContainCase& c, std::ostream* os) {
    *os << '"' << c.find << '"';
}
class PageMayContainTest : public ::testing::TestWithParam<MayContainCase> {};

// Guards: a page skipped although its displayed text could hold the text.
TEST_P(PageMayContainTest, RulesOutOnlyPagesThatCannotMatch) {
    const auto& c = GetParam();
    EXPECT_EQ(PageMayContain(QString::fromUtf8(c.page), QString::fromUtf8(c.find), c.matchCase), c.may)
        << c.page << " / " << c.find;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageMayContainTest,
    ::testing::Values(MayContainCase{"<p>hello world</p>", "world", true, true},
                      MayContainCase{"<p class=\"world\">x</p>", "world", false, false},
                      MayContainCase{"<world>x</world>", "world", false, false},
                      MayContainCase{"<p>Hello</p>", "hello", true, false},
                      MayContainCase{"<p>Hello</p>", "hello", false, true},
                      MayContainCase{"<p>a</p>\n<p>b</p>", "a b", false, true},
                      MayContainCase{"<p>wo<b>rld</b></p>", "world", false, true},
                      MayContainCase{"<p>caf&eacute;</p>", "zzz", false, true}, // unknown reference
                      MayContainCase{"<p>caf&#233; &amp; co&#x2e;</p>", "café & co.", false, true},
                      MayContainCase{"<p>1 < 2 and 3 > 2</p>", "2 and 3", false, true},
                      MayContainCase{"<p>a&nbsp;b</p>", "a b", false, true},
                      MayContainCase{"<!-- x --><p>y</p>", "z", false, false}));

} // namespace
