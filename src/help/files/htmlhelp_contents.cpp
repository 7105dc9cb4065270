#include "help/files/htmlhelp_contents.h"

#include "help/files/help_file_read.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/files/project_folder.h"
#include "help/model/help_project.h"
#include "help/model/node_tag.h"
#include "platform/safe_write.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <tuple>

namespace htmlhelp {

namespace {

constexpr int kPageImage = 3;
constexpr int kClosedBook = 2;
constexpr int kDeepest = 30; // nodes nest at most 31 levels; deeper ones join the deepest parent

// A node read from an entry that merges another project's contents and has no name of its own:
// no text and no page, its "Merge" parameter among those kept as read.
bool IsUnnamedMerge(const ContentsNode& node) {
    if (!node.text.isEmpty() || !node.tag.location.isEmpty()) return false;
    static const QRegularExpression merge(QStringLiteral(R"(name\s*=\s*["']?merge\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    return merge.match(SplitHtmlHelpProperties(node.tag.properties).field[4]).hasMatch();
}

// The lines of a node's own entry, without its sub-nodes.
void EntryText(const ContentsTree::Node* node, int level, const QString& proj, QString& out) {
    const auto& [page, mapId, props] = node->value.tag;
    out += EntryStart(level);
    // Blanks before a title are dropped, but a title of blanks alone is kept: without a name the
    // entry could not be read back.
    const QString name = markup::WithoutLeadingBlanks(node->value.text);
    if (!IsUnnamedMerge(node->value))
        out += Param(level, QStringLiteral("Name"), name.isEmpty() ? node->value.text : name);
    if (!page.isEmpty()) out += Param(level, QStringLiteral("Local"), MakeRelPathRel(page, proj));
    if (!props.isEmpty()) {
        HtmlHelpFields p = SplitHtmlHelpProperties(props);
        if (p.field[3] == QLatin1String("0")) p.field[3].clear();
        if (!p.field[1].isEmpty()) out += Param(level, QStringLiteral("FrameName"), p.field[1]);
        if (!p.field[2].isEmpty()) out += Param(level, QStringLiteral("WindowName"), p.field[2]);
        if (!p.field[3].isEmpty()) out += Param(level, QStringLiteral("New"), p.field[3]);
        if (!p.field[0].isEmpty()) out += Param(level, QStringLiteral("ImageNumber"), p.field[0]);
        if (p.field[4].size() > 10) out += p.field[4];
    }
    out += QString(5 * level, u' ') + QStringLiteral("     </OBJECT>") + kEol;
}

void WriteEntry(const ContentsTree& tree, const ContentsTree::Node* node, int level, const QString& proj,
                QString& out) {
    EntryText(node, level, proj, out);
    if (node->childCount() > 0) {
        out += NestedList(level, true);
        WriteContentsItems(tree, node, level + 1, proj, out);
        out += NestedList(level, false);
    }
}

// The entries the writer makes of the tree, in order, with their depths and the lines each
// node was read from (`spans`).
QVector<MadeEntry> MadeEntries(const ContentsTree& tree, const QString& proj,
                               const NodeSpans* spans = nullptr) {
    QVector<MadeEntry> out;
    out.reserve(tree.count());
    std::function<void(const ContentsTree::Node*, int)> walk = [&](const ContentsTree::Node* node,
                                                                   int depth) {
        MadeEntry e{{}, depth};
        EntryText(node, depth, proj, e.text);
        if (spans) std::tie(e.first, e.last) = spans->value(node, {-1, -1});
        out.append(std::move(e));
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelCount(); ++i)
        walk(tree.topLevel(i), 1);
    return out;
}

} // namespace

void WriteContentsItems(const ContentsTree& tree, const ContentsTree::Node* parent, int level,
                        const QString& proj, QString& out) {
    const int n = parent ? parent->childCount() : tree.topLevelCount();
    for (int i = 0; i < n; ++i)
        WriteEntry(tree, parent ? parent->child(i) : tree.topLevel(i), level, proj, out);
}

QByteArray SitemapTreeText(const ContentsTree& tree, const HelpProject& project) {
    QString out = SitemapHead(project.hhc_site_props);
    WriteContentsItems(tree, nullptr, 1, project.proj, out);
    out += SitemapTail();
    return EncodeLines(out);
}

bool WriteSitemapTree(const ContentsTree& tree, HelpProject& project, bool& dirty, QString& path,
                      const QString& extension, const QString& what, QString* message) {
    if (!dirty) return true;
    if (path.isEmpty()) path = ProjectBasedName(project.proj, extension);
    helpfiles::Replaced how{};
    if (!helpfiles::SaveProjectFile(project, path, what, true, SitemapTreeText(tree, project), Backup::Keep,
                                    message, &how))
        return false;
    if (how != helpfiles::Replaced::Left) dirty = false;
    return true;
}

QByteArray ContentsFileText(const HelpProject& project, KeptSitemap* after) {
    return KeptOrNewSitemap(
        project.hhc_kept, project.hhcfile, [&] { return MadeEntries(project.contents, project.proj); },
        [&] { return SitemapTreeText(project.contents, project); }, after);
}

bool WriteContentsFile(HelpProject& project, QString* message) {
    if (!project.toc_dirty) return true;
    if (project.hhcfile.isEmpty()) project.hhcfile = ProjectBasedName(project.proj, QStringLiteral(".hhc"));
    KeptSitemap after;
    const QByteArray text = ContentsFileText(project, &after);
    return SaveSitemapFile(project, project.hhcfile, QStringLiteral("Table of Contents"), text, after,
                           project.hhc_kept, project.toc_dirty, message);
}

QString ReadSitemapTree(ContentsTree& tree, const QStringList& lines, const QString& base,
                        bool keepProperties, const std::function<QString(const QString& page)>& mapIdFor,
                        SitemapLoss* loss, NodeSpans* spans) {
    tree.clear();
    // The node made last when each depth was opened: the parent of the entries at that depth.
    ContentsTree::Node* opener[kDeepest + 2] = {};
    ContentsTree::Node* newest = nullptr;
    int made = 0;

    SitemapReader reader;
    reader.items = [&] { return made; };
    reader.nestedList = [&](int depth) {
        if (depth >= 0 && depth <= kDeepest + 1) opener[depth] = newest;
    };
    reader.entry = [&](const SitemapEntry& e) {
        const auto is = [](const SitemapParam& p, const char* n) {
            return p.name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0;
        };
        qsizetype first = -1;
        for (qsizetype i = 0; i < e.params.size() && first < 0; ++i)
            if (is(e.params[i], "Name") && !e.params[i].value.isEmpty()) first = i;
        EntryLoss lost;
        // A nameless entry is kept only in the form a merged project's contents take, a Merge and no
        // page, and only where the entry's parameters are kept: otherwise it could not be written
        // back.
        bool merge = false, local = false;
        for (const SitemapParam& param : e.params) {
            merge = merge || (is(param, "Merge") && !param.value.isEmpty());
            local = local || (is(param, "Local") && !param.value.isEmpty());
        }
        if (first < 0 && (!merge || local || !keepProperties)) {
            // Nothing to show it by: it cannot be kept.
            for (const SitemapParam& param : e.params)
                lost.entry = lost.entry || !param.value.isEmpty();
            return lost;
        }
        ContentsTree::Node* parent = e.depth > 1 ? opener[std::min(e.depth, kDeepest + 1)] : nullptr;
        ContentsTree::Node* current = nullptr;
        QString page, mapId, field[5];
        bool hasLocal = false;
        const auto makeNode = [&](const QString& text) {
            current = parent ? tree.add(parent, ContentsTree::Relation::LastChild,
                                        {text, {}, kPageImage, kPageImage})
                             : tree.addAtEnd({text, {}, kPageImage, kPageImage});
            if (parent && (parent->value.image != kClosedBook || parent->value.selectedImage != kClosedBook))
                tree.setImage(parent, kClosedBook, kClosedBook);
            newest = current;
            page.clear();
            mapId.clear();
            for (QString& f : field)
                f.clear();
            hasLocal = false;
            ++made;
        };
        const int madeBefore = made;
        // A merged project's contents inserted without a name (as a help compiler's editor
        // writes them) are a node of their own, with no text: written back without a name.
        if (first < 0) makeNode(QString());
        // The parameters before the first name belong to its node, as if written after it.
        QVector<SitemapParam> params = first < 0 ? e.params : e.params.mid(first);
        if (first > 0) params.append(e.params.mid(0, first));
        for (const SitemapParam& param : params) {
            if (param.name.isEmpty() || param.value.isEmpty()) continue;
            if (is(param, "Name")) {
                // Every name makes a node; what follows it belongs to that node.
                makeNode(SitemapText(param.value));
                continue;
            }
            const QString value = markup::DecodeReferences(param.value);
            // The first four fields are split at commas: a value holding one is kept as it
            // stands in the file, with the parameters this program does not know.
            if (value.contains(u',') && (is(param, "FrameName") || is(param, "WindowName") ||
                                         is(param, "New") || is(param, "ImageNumber")))
                field[4] += param.kept + kEol;
            else if (is(param, "FrameName"))
                field[1] = value;
            else if (is(param, "WindowName"))
                field[2] = value;
            else if (is(param, "New"))
                field[3] = value == QLatin1String("0") ? QString() : value; // the default, never written
            else if (is(param, "ImageNumber"))
                field[0] = value;
            else if (is(param, "Local") && !hasLocal) {
                // One naming no file ("file://") leaves the place to the next.
                page = SitemapPagePath(value, base);
                hasLocal = !page.isEmpty();
            } else
                field[4] += param.kept + kEol;
        }
        bool any = false;
        for (const QString& f : field)
            any = any || !f.isEmpty();
        const QString props = keepProperties && any
                                  ? QStringList{field[0], field[1], field[2], field[3], field[4]}.join(u',')
                                  : QString();
        // Only the last node of the entry gets a tag, so only its page is looked up (which may
        // give the page a map ID of its own).
        if (!page.isEmpty()) mapId = mapIdFor(page);
        tree.setTag(current, {page, mapId, props});
        if (spans && made == madeBefore + 1) spans->insert(current, {e.line - 1, e.lastLine - 1});
        return lost;
    };
    return ReadSitemap(lines, reader, loss);
}

QHash<QString, QString> TopicMapIds(const HelpProject& project) {
    // Map IDs by page, any case; the last row of a page wins.
    QHash<QString, QString> mapIds;
    for (const TopicRow& row : project.topics)
        mapIds.insert(row.fullPath.toCaseFolded(), row.mapId);
    return mapIds;
}

void ReadContentsLines(HelpProject& project, const QStringList& lines, SitemapLoss* loss) {
    const QHash<QString, QString> mapIds = TopicMapIds(project);
    project.hhc_site_props = ReadSitemapTree(
        project.contents, lines, project.proj, true,
        [&](const QString& page) { return mapIds.value(page.toCaseFolded()); }, loss);
}

bool ReadSitemapFile(const QString& path, const QString& kind, HelpProject& project, QString* message,
                     const std::function<QString(const QStringList&, SitemapLoss*)>& read,
                     QByteArray* bytes) {
    if (path.isEmpty() || !helpfiles::HelpFileExists(path)) return true;
    const helpfiles::ReadResult r = helpfiles::ReadHelpFile(path);
    if (bytes) *bytes = r.bytes;
    helpfiles::NoteRead(project.files_read, path, kind, r);
    helpfiles::FileRead& state = project.files_read[path];
    SitemapLoss loss;
    int unreadable = 0;
    const QString refused =
        r.ok() ? read(DecodeLines(r.bytes, true, project.hh_codepage, &unreadable), &loss) : r.reason;
    loss.unreadable = unreadable;
    loss.codePage = project.hh_codepage;
    if (!refused.isEmpty()) {
        state.state = helpfiles::ReadState::NotRead;
        state.loss = refused;
        if (message) *message = helpfiles::ReadFailureMessage(kind, path, refused);
        return false;
    }
    state.state = loss.any() ? helpfiles::ReadState::WithLosses : helpfiles::ReadState::Whole;
    state.loss = loss.describe();
    return true;
}

bool ReadKeptSitemapFile(
    const QString& path, const QString& kind, HelpProject& project, QString* message, KeptSitemap& kept,
    const std::function<QString(const QStringList&, SitemapLoss*, QVector<MadeEntry>*)>& read, bool utf8) {
    kept = KeptSitemap();
    QByteArray bytes;
    QStringList lines;
    QVector<MadeEntry> made;
    const bool ok = ReadSitemapFile(
        path, kind, project, message,
        [&](const QStringList& l, SitemapLoss* loss) {
            const QString refused = read(l, loss, &made);
            if (refused.isEmpty()) lines = l;
            return refused;
        },
        &bytes);
    if (ok && !lines.isEmpty()) kept = KeepSitemap(path, bytes, lines, made, project.hh_codepage, utf8);
    return ok;
}

bool SaveSitemapFile(HelpProject& project, const QString& path, const QString& what, const QByteArray& text,
                     const KeptSitemap& after, KeptSitemap& kept, bool& dirty, QString* message) {
    helpfiles::Replaced how{};
    if (!helpfiles::SaveProjectFile(project, path, what, true, text, Backup::Keep, message, &how))
        return false;
    if (how == helpfiles::Replaced::Left) return true;
    dirty = false;
    if (!after.path.isEmpty()) kept = after;
    return true;
}

bool ReadContentsFile(HelpProject& project, QString* message) {
    project.contents.clear();
    project.hhc_site_props.clear();
    return ReadKeptSitemapFile(
        project.hhcfile, QStringLiteral("Table of Contents"), project, message, project.hhc_kept,
        [&](const QStringList& lines, SitemapLoss* loss, QVector<MadeEntry>* made) {
            const QHash<QString, QString> mapIds = TopicMapIds(project);
            NodeSpans spans;
            project.hhc_site_props = ReadSitemapTree(
                project.contents, lines, project.proj, true,
                [&](const QString& page) { return mapIds.value(page.toCaseFolded()); }, loss, &spans);
            // What a save keeps of the file: each node's lines as read.
            *made = MadeEntries(project.contents, project.proj, &spans);
            return QString();
        });
}

} // namespace htmlhelp
