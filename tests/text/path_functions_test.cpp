#include "text/path_functions.h"

#include "document/print_qstring.h"
#include <QDir>

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    const char* path;
    const char* base; // the page, the project folder or the open page, by function
    const char* expected;
};

// "~" in the page and result columns stands for the home folder; the path column keeps it.
QString Home(const char* s) {
    QString r = QString::fromUtf8(s);
    if (r.startsWith(u'~')) r.replace(0, 1, QDir::homePath());
    return r;
}

const Case kRel[] = {
    {"page's folder", "/site/img/a.gif", "/site/index.htm", "img/a.gif"},
    {"the page's own folder", "/site/", "/site/index.htm", "./"},
    {"a name that reads as an address", "/site/http:/a.htm", "/site/index.htm", "./http:/a.htm"},
    {"one folder up", "/site/img/a.gif", "/site/pages/p.htm", "../img/a.gif"},
    {"two folders up", "/site/img/a.gif", "/site/pages/sub/p.htm", "../../img/a.gif"},
    {"folder name that merely begins alike", "/site/pages2/a.htm", "/site/pages/p.htm", "../pages2/a.htm"},
    {"names compare exactly", "/SITE/img/a.gif", "/site/index.htm", "../SITE/img/a.gif"},
    {"shares only the root", "/other/a.gif", "/site/index.htm", "../other/a.gif"},
    {"address unchanged", "http://example.com/a.gif", "/site/index.htm", "http://example.com/a.gif"},
    {"relative path unchanged", "img/a.gif", "/site/index.htm", "img/a.gif"},
    {"double slash collapsed", "/site//img/a.gif", "/site/index.htm", "img/a.gif"},
    {"file address", "file:///site/my%20img/a.gif", "/site/index.htm", "my img/a.gif"},
    {"home folder", "~/site/a.gif", "~/site/index.htm", "a.gif"},
    {"page without a folder", "/site/a.gif", "NEW PAGE", "/site/a.gif"},
    {"no page", "/site/a.gif", "", "/site/a.gif"},
    {"empty path", "", "/site/index.htm", ""},
};

const Case kFullRel[] = {
    {"one folder up", "../img/a.gif", "/site/pages/p.htm", "/site/img/a.gif"},
    {"in the page's folder", "img/a.gif", "/site/pages/p.htm", "/site/pages/img/a.gif"},
    {"full path unchanged", "/other/a.gif", "/site/pages/p.htm", "/other/a.gif"},
    {"full path cleaned", "/other/x/.././/a.gif", "/site/pages/p.htm", "/other/a.gif"},
    {"climbing stops at the root", "../../../a.gif", "/site/p.htm", "/a.gif"},
    {"backslashes as browsers read them", "..\\img\\a.gif", "/site/pages/p.htm", "/site/img/a.gif"},
    {"inner '..' resolved in place", "a/../b.gif", "/site/pages/p.htm", "/site/pages/b.gif"},
    {"'.' segment", "./img/a.gif", "/site/pages/p.htm", "/site/pages/img/a.gif"},
    {"address unchanged", "http://example.com/a.gif", "/site/p.htm", "http://example.com/a.gif"},
    {"mail address unchanged", "mailto:a@example.com", "/site/p.htm", "mailto:a@example.com"},
    {"file address", "file:///site/a%20b.gif", "/site/p.htm", "/site/a b.gif"},
    {"bookmark kept", "page.htm#top", "/site/pages/p.htm", "/site/pages/page.htm#top"},
    {"home folder", "~/a.gif", "/site/p.htm", "~/a.gif"},
    {"no page: not made full against the root", "img/a.gif", "", "img/a.gif"},
    {"empty path", "", "/site/p.htm", ""},
};

const Case kFull[] = {
    {"relative to project", "pages/a.htm", "/proj", "/proj/pages/a.htm"},
    {"project folder ending in '/'", "pages/a.htm", "/proj/", "/proj/pages/a.htm"},
    {"backslashes from help files", "pages\\a.htm", "/proj", "/proj/pages/a.htm"},
    {"full path unchanged", "/abs/a.htm", "/proj", "/abs/a.htm"},
    // One file, one name: a name read back from what a writer made relative is the same text.
    {"'..' resolved", "sub/../a.htm", "/proj", "/proj/a.htm"},
    {"outside the folder", "../../other/a.htm", "/home/proj", "/other/a.htm"},
    {"climbing stops at the root", "../../../../a.htm", "/proj", "/a.htm"},
    {"full path cleaned", "/abs/x/../a.htm", "/proj", "/abs/a.htm"},
    {"file address cleaned", "file:///abs/./x/../a.htm", "/proj", "/abs/a.htm"},
    {"address unchanged", "http://example.com/a.htm", "/proj", "http://example.com/a.htm"},
    {"file address", "file:///abs/a.htm", "/proj", "/abs/a.htm"},
    {"file address with backslashes", "file:///abs\\sub%5Ca.htm", "/proj", "/abs/sub/a.htm"},
    {"relative file address", "file:sub/a.htm", "/proj", "/proj/sub/a.htm"},
    {"file address from home", "file:~/a.htm", "/proj", "~/a.htm"},
    {"no project: not made full against the root", "a.htm", "", "a.htm"},
    {"empty path", "", "/proj", ""},
};

const Case kGetRel[] = {
    {"file address in the page's folder", "file:///site/img/a.gif", "/site/index.htm", "img/a.gif"},
    {"host localhost", "file://localhost/site/img/a.gif", "/site/index.htm", "img/a.gif"},
    {"plain path", "/site/img/a.gif", "/site/index.htm", "img/a.gif"},
    {"compared exactly", "/Site/img/a.gif", "/site/index.htm", "/Site/img/a.gif"},
    {"elsewhere: decoded path", "file:///other/a%20b.gif", "/site/index.htm", "/other/a b.gif"},
    {"relative path unchanged", "img/a.gif", "/site/index.htm", "img/a.gif"},
    {"address alone", "file://", "/site/index.htm", ""},
    {"empty path", "", "/site/index.htm", ""},
};

template <typename F> void RunTable(const Case* begin, const Case* end, F f) {
    for (const Case* c = begin; c != end; ++c)
        EXPECT_EQ(f(QString::fromUtf8(c->path), Home(c->base)), Home(c->expected)) << c->name;
}

TEST(PathFunctionsTest, MakeRelPathRel) {
    RunTable(std::begin(kRel), std::end(kRel), MakeRelPathRel);
}
TEST(PathFunctionsTest, MakeFullPathRel) {
    RunTable(std::begin(kFullRel), std::end(kFullRel), MakeFullPathRel);
}
TEST(PathFunctionsTest, MakeFullPath) {
    RunTable(std::begin(kFull), std::end(kFull), MakeFullPath);
}
TEST(PathFunctionsTest, GetRelativePath) {
    RunTable(std::begin(kGetRel), std::end(kGetRel), GetRelativePath);
}

// What is made relative for a page is found again from that page.
TEST(PathFunctionsTest, RelativeAndFullAreInverse) {
    const char* pages[] = {"/site/index.htm", "/site/pages/p.htm", "/site/pages/sub/p.htm", "/x/y.htm"};
    const char* targets[] = {"/site/img/a.gif", "/site/pages/sub/b c.htm", "/site/a.htm"};
    for (const char* page : pages)
        for (const char* target : targets)
            EXPECT_EQ(MakeFullPathRel(MakeRelPathRel(target, page), page), target) << page << " " << target;
}

} // namespace
