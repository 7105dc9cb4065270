// Where a path leads, links and all, and whether that is inside a folder.
#include "platform/real_path.h"

#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using resolvedpath::Last;

TEST(ResolvedPath, LinksAreFollowedWhereverTheyStand) {
    QTemporaryDir dir;
    const QString r = QFileInfo(dir.path()).canonicalFilePath();
    const QString site = r + "/site", out = r + "/out";
    QDir().mkpath(site + "/sub");
    QDir().mkpath(out);
    testutil::writeFile(site + "/a.htm", "a");
    testutil::writeFile(out + "/secret.htm", "s");
    ASSERT_TRUE(QFile::link(out + "/secret.htm", site + "/passwd.htm"));
    ASSERT_TRUE(QFile::link("../out/new.htm", site + "/dangling.htm")); // a write would create it there
    ASSERT_TRUE(QFile::link("a.htm", site + "/same.htm"));
    ASSERT_TRUE(QFile::link("../a.htm", site + "/sub/up.htm"));
    ASSERT_TRUE(QFile::link(out, site + "/outdir"));
    ASSERT_TRUE(QFile::link("loop.htm", site + "/loop.htm"));
    ASSERT_TRUE(QFile::link("ping.htm", site + "/pong.htm"));
    ASSERT_TRUE(QFile::link("pong.htm", site + "/ping.htm"));
    struct Case {
        QString path;
        Last last;
        QString resolved; // empty: a loop
        bool inside;
    };
    const Case cases[] = {
        {site + "/a.htm", Last::Follow, site + "/a.htm", true},
        {site + "/missing/x.htm", Last::Follow, site + "/missing/x.htm", true},
        {site + "/passwd.htm", Last::Follow, out + "/secret.htm", false},
        {site + "/passwd.htm", Last::Keep, site + "/passwd.htm", true}, // removing it removes the link
        {site + "/dangling.htm", Last::Follow, out + "/new.htm", false},
        {site + "/same.htm", Last::Follow, site + "/a.htm", true},
        {site + "/sub/up.htm", Last::Follow, site + "/a.htm", true},
        {site + "/outdir/secret.htm", Last::Keep, out + "/secret.htm", false},
        {site + "/outdir/../a.htm", Last::Follow, r + "/a.htm",
         false}, // ".." after a link goes from where it leads
        {site + "/sub/../a.htm", Last::Follow, site + "/a.htm", true},
        {"sub/../a.htm", Last::Follow, site + "/a.htm", true}, // taken from the folder
        {site + "/loop.htm", Last::Follow, {}, false},
        {site + "/ping.htm", Last::Follow, {}, false},
        {site + "/loop.htm", Last::Keep, site + "/loop.htm", true},
        {site, Last::Follow, site, false}, // the folder itself is not inside it
    };
    for (const Case& c : cases) {
        resolvedpath::Resolved where;
        EXPECT_EQ(resolvedpath::Inside(c.path, site, c.last, &where), c.inside) << c.path.toStdString();
        EXPECT_EQ(where.loop, c.resolved.isEmpty()) << c.path.toStdString();
        EXPECT_EQ(where.path, c.resolved) << c.path.toStdString();
    }
    // A folder reached through a link is judged where it leads.
    ASSERT_TRUE(QFile::link(site, r + "/alias"));
    EXPECT_TRUE(resolvedpath::Inside(site + "/a.htm", r + "/alias"));
    EXPECT_FALSE(resolvedpath::Inside(site + "/a.htm", r + "/alias/loop.htm"));
    EXPECT_EQ(resolvedpath::OutsideReason({out + "/secret.htm", false}),
              "it leads outside the folder, to " + out + "/secret.htm");
}

} // namespace
