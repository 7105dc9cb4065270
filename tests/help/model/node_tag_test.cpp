#include "help/model/node_tag.h"

#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/model/contents_tree.h"
#include "help/model/help_project.h"

#include <QDataStream>
#include <QIODevice>

#include <gtest/gtest.h>

namespace {

// The tree hands the tag out as item data, and item data copied as a whole (a drag or a copy of
// the row) keeps it.
TEST(NodeTag, IsTheTreesItemDataAndStreamsWhole) {
    ContentsTree tree;
    const NodeTag tag{"/site/a.htm#top", "ID_A", "1,fr,,0,"};
    const ContentsTree::Node* node = tree.addAtEnd({"A", tag, 3, 3});
    const QVariant data = tree.data(tree.indexOf(node), kNodeTagRole);
    ASSERT_TRUE(data.canConvert<NodeTag>());
    EXPECT_EQ(data.value<NodeTag>(), tag);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << data;
    }
    QVariant back;
    QDataStream in(bytes);
    in >> back;
    EXPECT_EQ(in.status(), QDataStream::Ok);
    EXPECT_EQ(back.value<NodeTag>(), tag);
}

// Guards: fields once joined into one text with "#^#" between them came back cut at a "#^#" of
// their own (a page name, a kept parameter line of the contents file).
TEST(NodeTag, FieldsHoldingTheOldSeparatorReadBackWhole) {
    HelpProject p;
    p.proj = "/p/guide.hhp";
    p.proj_path = "/p";
    const QString tail = "              <param name=\"Comment\" value=\"a#^#b\">\r\n";
    const NodeTag tag{"/p/x#^#y.htm", "", "1,,,," + tail};
    p.contents.addAtEnd({"X", tag, 3, 3});
    const QByteArray text = htmlhelp::ContentsFileText(p);
    HelpProject back;
    back.proj = p.proj;
    back.proj_path = p.proj_path;
    htmlhelp::ReadContentsLines(back, htmlhelp::DecodeLines(text));
    ASSERT_EQ(back.contents.count(), 1);
    EXPECT_EQ(back.contents.topLevel(0)->value.tag, tag);
    EXPECT_EQ(htmlhelp::ContentsFileText(back), text);
}

} // namespace
