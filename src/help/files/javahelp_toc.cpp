/*
 * Turns the contents tree into nested tocitem markup and back. Saving walks the tree depth first,
 * encodes the markup and commits it under hhcfile, with toc_dirty deciding whether anything is
 * written. Reading goes through the file's tags once, with a stack of open items giving each new
 * node its parent. Both directions share one packed properties string, so its layout must stay the
 * same in the writer and the reader. Topics and aliases have to be loaded before reading, since
 * targets are resolved against them on the spot.
 */
#include "help/files/javahelp_toc.h"

#include "help/files/javahelp_xml.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

#include <algorithm>
#include <vector>

namespace javahelp {

namespace {

const QString kSecondaryWindow = QStringLiteral("javax.help.SecondaryWindow");

// A contents item's text as its "text" attribute holds it: blanks before it are dropped, but a
// text of blanks alone is kept, or it would read back as "Untitled".
QString ItemTextAttr(const QString& raw) {
    const QString text = OneLineXmlText(raw);
    const QString escaped = markup::EscapeItemText(text);
    return escaped.isEmpty() ? text : escaped;
}

void TocItems(QString& out, const ContentsTree::Node* first, int level) {
    for (const ContentsTree::Node* node = first; node; node = node->next()) {
        const auto& [page, target, props] = node->value.tag;
        QString line = QString(5 * level, u' ') + "<tocitem text=\"" + ItemTextAttr(node->value.text) + u'"';
        if (!target.isEmpty()) line += Attr("target", target);
        // The properties are packed as image, ":;", then five values split by commas.
        // "pic:;Main,,,," gives image="pic", presentationname="Main" and the secondary window
        // type. Without ":;" neither image nor values are written.
        const qsizetype mark = props.indexOf(QLatin1String(":;"));
        if (mark >= 0) {
            const QString image = props.left(mark);
            QStringList v = props.mid(mark + 2).split(u',');
            // Padding keeps v[1] to v[4] valid for a short list; values past the fifth are
            // ignored.
            while (v.size() < 5)
                v << QString();
            if (v[1].isEmpty() && !v[0].isEmpty()) v[1] = kSecondaryWindow;
            const char* names[] = {"presentationname", "presentationtype", "expand", "mergetype", "xml:lang"};
            if (!image.isEmpty()) line += Attr("image", image);
            for (int k = 0; k < 5; ++k)
                if (!v[k].isEmpty()) line += Attr(QString::fromLatin1(names[k]), v[k]);
        }
        if (node->childCount() == 0) {
            out += line + "/>" + kCrLf;
        } else {
            out += line + ">" + kCrLf;
            TocItems(out, node->firstChild(), level + 1);
            out += QString(5 * level, u' ') + "</tocitem>" + kCrLf;
        }
    }
}

QString TocMarkup(const HelpProject& p) {
    QString out = Head(p, Kind::Toc, p.is_jh2);
    if (p.is_jh2) {
        out += "<toc version=\"2.0\"";
        if (!p.jtoc_topicimage.isEmpty()) out += Attr("topicimage", p.jtoc_topicimage);
        if (!p.jtoc_xmllang.isEmpty()) out += Attr("xml:lang", p.jtoc_xmllang);
        if (!p.jtoc_categoryclosedimage.isEmpty())
            out += Attr("categoryclosedimage", p.jtoc_categoryclosedimage);
        if (!p.jtoc_categoryopenimage.isEmpty()) out += Attr("categoryopenimage", p.jtoc_categoryopenimage);
        out += ">" + kCrLf;
    } else {
        out += "<toc version=\"1.0\">" + kCrLf;
    }
    out += kCrLf;
    // topLevel(0) is asked for only when the tree has a node; an empty tree gives a root without
    // items.
    if (!p.contents.isEmpty()) TocItems(out, p.contents.topLevel(0), 0);
    out += "</toc>" + kCrLf;
    return out;
}
} // namespace

QByteArray TocText(const HelpProject& p) {
    return Encode(p, p.hhcfile, TocMarkup(p)).bytes;
}

// Nodes are only appended, so the caller clears the tree first.
void ReadTocLines(HelpProject& p, const QStringList& lines, ContentsTree& tree, bool outline) {
    const QVector<TopicRow>& topics = p.topics.rows();
    // Where map IDs repeat, the first row wins, because the lookups are filled from the last row
    // to the first.
    const Lookups l = Lookups::ForReading(topics, p.aliases);
    // The items are read tag by tag, in the order the file nests them, wherever its lines break.
    const QString text = lines.join(u'\n');
    const markup::QuoteLimits quotes(text);
    // The open items' nodes; items nested deeper than kMaxDepth go under the node at that depth.
    constexpr std::size_t kMaxDepth = 31;
    // Items past the depth limit are pushed too, so that each closing tag still pops its own item.
    std::vector<ContentsTree::Node*> open;
    for (Tag tag = NextTag(text, 0, quotes); tag.at >= 0; tag = NextTag(text, tag.end + 1, quotes)) {
        if (!outline && !tag.closing && tag.is(QLatin1String("toc"))) {
            const QString root = text.mid(tag.at, tag.end + 1 - tag.at);
            p.jtoc_topicimage = AttrAt(root, 0, QStringLiteral("TOPICIMAGE"));
            p.jtoc_categoryclosedimage = AttrAt(root, 0, QStringLiteral("CATEGORYCLOSEDIMAGE"));
            p.jtoc_categoryopenimage = AttrAt(root, 0, QStringLiteral("CATEGORYOPENIMAGE"));
            p.jtoc_xmllang = AttrAt(root, 0, QStringLiteral("XML:LANG"));
            continue;
        }
        if (!tag.is(QLatin1String("tocitem"))) continue;
        if (tag.closing) {
            // A closing tag with no open item is ignored.
            if (!open.empty()) open.pop_back();
            continue;
        }
        // The line runs on past the tag, as an item without a TEXT attribute takes the text after
        // its ">".
        const QString line = TagLine(text, tag);
        const QString itemText = ItemText(line, 0);
        const QString target = AttrAt(line, 0, QStringLiteral("TARGET"));
        QString image = AttrAt(line, 0, QStringLiteral("IMAGE"));
        // The writer splits at the first ":;", so an image must not hold one: "a:;b" becomes
        // "a:b".
        if (image.contains(QLatin1String(":;"))) image.remove(u';');
        QString props = image;
        if (!outline) {
            QStringList v;
            for (const char* name :
                 {"PRESENTATIONNAME", "PRESENTATIONTYPE", "EXPAND", "MERGETYPE", "XML:LANG"})
                v << AttrAt(line, 0, QString::fromLatin1(name)).remove(u',');
            // The type a window named without one is written with.
            if (v[1].isEmpty() && !v[0].isEmpty()) v[1] = kSecondaryWindow;
            props += ":;" + v.join(u',');
        }
        QString page;
        // A topic wins over an alias with the same map ID. A target that matches neither leaves
        // the page empty but stays in the node, so it is written back.
        if (!target.isEmpty()) {
            if (const auto t = l.topicByMapId.constFind(target); t != l.topicByMapId.cend())
                page = topics[*t].fullPath;
            else if (const auto a = l.aliasByMapId.constFind(target); a != l.aliasByMapId.cend())
                page = p.aliases[*a].target;
        }
        const ContentsNode value{itemText, {page, target, props}, 3, 3};
        // With 40 items open, min(40, 31) - 1 picks index 30, the 31st open item, as the parent.
        ContentsTree::Node* parent = open.empty() ? nullptr : open[std::min(open.size(), kMaxDepth) - 1];
        ContentsTree::Node* node =
            parent ? tree.add(parent, ContentsTree::Relation::LastChild, value) : tree.addAtEnd(value);
        // A node starts with image 3 and changes to 2 when it gets its first child.
        if (parent && (parent->value.image != 2 || parent->value.selectedImage != 2))
            tree.setImage(parent, 2, 2);
        if (!tag.selfClosed) open.push_back(node);
    }
}

} // namespace javahelp

using namespace javahelp;

bool WriteJavaTOC(HelpProject& p, QString* message) {
    if (!p.toc_dirty) return true;
    if (HasMarker(p.hhcfile)) {
        // With the marker in the path, an empty tree needs no file; otherwise the path is cleared
        // and a name is made from the project's.
        if (p.contents.isEmpty()) {
            p.toc_dirty = false;
            return true;
        }
        p.hhcfile.clear();
    }
    if (p.hhcfile.isEmpty()) p.hhcfile = ProjectBasedName(p.proj, "TOC.xml");
    helpfiles::Replaced how{};
    if (!Commit(p, p.hhcfile, Encode(p, p.hhcfile, TocMarkup(p)), "Table of Contents", true, message, &how))
        return false;
    // The flag stays set after Left, so the next call tries to write again.
    if (how == helpfiles::Replaced::Left) return true;
    p.toc_dirty = false;
    return true;
}

void ReadJavaTOC(HelpProject& p, QStringList* messages) {
    p.ShowProgress(QStringLiteral("Reading Table of Contents..."));
    p.contents.clear();
    p.jtoc_topicimage.clear();
    QStringList lines;
    if (ReadLines(p.hhcfile, "Table of Contents", messages, &lines, &p.files_read))
        ReadTocLines(p, lines, p.contents, false);
}

void ImportJavaTOCToDoc(HelpProject& p) {
    p.ShowProgress(QStringLiteral("Importing Table of Contents..."));
    p.outline.clear();
    QStringList lines;
    // No message list is passed, so a failed read is silent, and the read is not noted in
    // files_read.
    if (ReadLines(p.hhcfile, "Table of Contents", nullptr, &lines)) ReadTocLines(p, lines, p.outline, true);
}
