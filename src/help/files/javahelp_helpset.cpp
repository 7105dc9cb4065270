#include "help/files/javahelp_helpset.h"

#include "help/files/help_file_read.h"
#include "help/files/javahelp_xml.h"
#include "help/model/help_project.h"
#include "text/markup_text.h"
#include "text/path_functions.h"

namespace javahelp {

namespace {

// The presentation windows, subhelpsets and implementation sections of a helpset's text, in the
// order the file holds them and none inside another, so what is written back (windows, then
// subhelpsets, then the rest) reads back the same. A kind whose element is not closed is read no
// further; the others still are. `ranges` gets where each element lies in `text`.
void ReadSections(const QString& text, QStringList& presentations, QString& othersec,
                  QVector<std::pair<qsizetype, qsizetype>>* ranges = nullptr) {
    struct Kind {
        QLatin1String open, close;
        qsizetype next = -2; // where its next element starts; -2 not searched yet, -1 none
    };
    Kind kinds[] = {{QLatin1String("<presentation"), QLatin1String("</presentation")},
                    {QLatin1String("<subhelpset"), QLatin1String("/>")},
                    {QLatin1String("<impl"), QLatin1String("</impl>")}};
    QString subhelpsets, impls;
    for (qsizetype at = 0;;) {
        Kind* first = nullptr;
        for (Kind& k : kinds) {
            if (k.next == -1) continue;
            if (k.next < at) k.next = Find(text, k.open, at);
            if (k.next >= 0 && (!first || k.next < first->next)) first = &k;
        }
        if (!first) break;
        const qsizetype start = first->next;
        qsizetype end = Find(text, first->close, start + 1);
        if (end >= 0) end += first->close.size();
        // A window's closing tag runs to its ">".
        if (end >= 0 && first == &kinds[0]) end = text.indexOf(u'>', end - 1) + 1;
        if (end <= 0) {
            first->next = -1;
            continue;
        }
        const QString element = text.mid(start, end - start);
        if (ranges) ranges->append({start, end});
        if (first == &kinds[0])
            presentations << GetVal(1, element, QStringLiteral("name")) + u'=' + element;
        else
            (first == &kinds[1] ? subhelpsets : impls) += kCrLf + element;
        at = end;
    }
    othersec += subhelpsets + impls;
}

QString ElementText(const QString& text) {
    return markup::EscapeXmlElementText(OneLineXmlText(text));
}

enum class View { Toc, Index, Search, Glossary, Favorites };
constexpr View kViews[] = {View::Toc, View::Index, View::Search, View::Glossary, View::Favorites};

// Whether the project has the view, as the program decides it.
bool Wanted(const HelpProject& p, View view) {
    switch (view) {
    case View::Toc:
        return !p.contents.isEmpty() || HasMarker(p.hhcfile);
    case View::Index:
        return !p.index.isEmpty() || HasMarker(p.hhkfile);
    case View::Search:
        return p.javahelp_do_fts;
    case View::Glossary:
        return p.is_jh2 && !p.glossary.isEmpty();
    case View::Favorites:
        return p.is_jh2 && p.jh2_has_fav;
    }
    return false;
}

// Whether a view's text is of that kind, by the words the reader knows it by.
bool IsView(const QString& text, View view) {
    switch (view) {
    case View::Toc:
        return Find(text, QLatin1String("TOCVIEW")) >= 0;
    case View::Index:
        return Find(text, QLatin1String("INDEXVIEW")) >= 0;
    case View::Search:
        return Find(text, QLatin1String("SEARCHENGINE")) >= 0 || Find(text, QLatin1String("SEARCHVIEW")) >= 0;
    case View::Glossary:
        return Find(text, QLatin1String("GLOSSARYVIEW")) >= 0;
    case View::Favorites:
        return Find(text, QLatin1String("FAVORITESVIEW")) >= 0;
    }
    return false;
}

QString DataLine(const HelpProject& p, const QString& path) {
    return "    <data>" + ElementText(Rel(p, path)) + "</data>" + kCrLf;
}

// The lines of a view as the program writes it, with the empty line after it.
QString ViewBlock(const HelpProject& p, View view) {
    const bool v2 = p.is_jh2;
    const auto block = [](const QString& open, const char* name, const char* label, const char* type,
                          const QString& data) {
        return open + kCrLf + "    <name>" + name + "</name>" + kCrLf + "    <label>" + label + "</label>" +
               kCrLf + "    <type>" + type + "</type>" + kCrLf + data + "</view>" + kCrLf + kCrLf;
    };
    switch (view) {
    case View::Toc:
        return block(v2 ? "<view mergetype=\"javax.help.UniteAppendMerge\">" : "<view>", "TOC",
                     "Table Of Contents", "javax.help.TOCView",
                     HasMarker(p.hhcfile) ? QString() : DataLine(p, p.hhcfile));
    case View::Index:
        return block(v2 ? "<view mergetype=\"javax.help.SortMerge\">" : "<view>", "Index", "Index",
                     "javax.help.IndexView", HasMarker(p.hhkfile) ? QString() : DataLine(p, p.hhkfile));
    case View::Search:
        return block("<view>", "Search", "Search", "javax.help.SearchView",
                     "    <data engine=\"com.sun.java.help.search.DefaultSearchEngine\">" + kCrLf +
                         "     JavaHelpSearch</data>" + kCrLf);
    case View::Glossary:
        return block("<view mergetype=\"javax.help.SortMerge\">", "glossary", "Glossary",
                     "javax.help.GlossaryView", DataLine(p, p.glossfile));
    case View::Favorites:
        return block("<view>", "favorites", "Favorites", "javax.help.FavoritesView", QString());
    }
    return {};
}

// The presentation windows and the other sections, as the program writes them.
QString SectionsBlock(const HelpProject& p) {
    QString out;
    // "name=<presentation...": a name may hold "=" but not "<".
    for (const QString& item : p.ListPresents) {
        const qsizetype lt = item.indexOf(u'<'), eq = item.indexOf(u'=');
        out += (lt >= 0 ? item.mid(lt) : eq >= 0 ? item.mid(eq + 1) : item) + kCrLf;
    }
    if (!p.jh2_othersec.isEmpty()) out += kCrLf + p.jh2_othersec + kCrLf;
    return out;
}

QString HelpSetMarkup(const HelpProject& p) {
    const bool v2 = p.is_jh2;
    // The helpset's language stays with it: its index is sorted by it.
    QString out = Head(p, Kind::HelpSet, v2) +
                  (v2 ? "<helpset version=\"2.0\"" : "<helpset version=\"1.0\"") +
                  (p.jhelpset_lang.isEmpty() ? QString() : Attr("xml:lang", p.jhelpset_lang)) + u'>' + kCrLf;
    auto line = [&](const QString& s) { out += s + kCrLf; };
    line("");
    line("<!-- title -->");
    line("<title>" + ElementText(p.project_title) + "</title>");
    line("");
    line("<!-- maps -->");
    line("<maps>");
    line("    <homeID>" + ElementText(p.project_def_topic) + "</homeID>");
    line("    <mapref" + Attr("location", Rel(p, p.java_map_file)) + " />");
    line("</maps>");
    line("");
    line("<!-- views -->");
    for (const View view : kViews)
        if (Wanted(p, view)) out += ViewBlock(p, view);
    if (v2) {
        // The text of the other sections ends right before the root's end tag.
        QString sections = SectionsBlock(p);
        if (!p.jh2_othersec.isEmpty()) sections.chop(2);
        out += sections;
    }
    line("</helpset>");
    return out;
}

// ---- A helpset kept as the author wrote it

// Where the line holding `at` starts, and where the line holding `end - 1` ends (after its line
// end), when nothing but blanks stands before and after; else the range itself.
std::pair<qsizetype, qsizetype> WholeLines(const QString& t, qsizetype at, qsizetype end) {
    qsizetype a = at;
    while (a > 0 && (t[a - 1] == u' ' || t[a - 1] == u'\t'))
        --a;
    qsizetype b = end;
    while (b < t.size() && (t[b] == u' ' || t[b] == u'\t'))
        ++b;
    const bool startsLine = a == 0 || t[a - 1] == u'\n' || t[a - 1] == u'\r';
    const bool endsLine = b == t.size() || t[b] == u'\r' || t[b] == u'\n';
    if (!startsLine || !endsLine) return {at, end};
    if (b < t.size() && t[b] == u'\r') ++b;
    if (b < t.size() && t[b] == u'\n') ++b;
    return {a, b};
}

// The text of an element's content replaced; false when the element is not there.
bool ReplaceContent(QString& t, QLatin1String open, QLatin1String close, const QString& content) {
    const qsizetype a = Find(t, open);
    const qsizetype gt = a >= 0 ? t.indexOf(u'>', a) : -1;
    const qsizetype b = gt >= 0 ? Find(t, close, gt) : -1;
    if (b < 0) return false;
    t.replace(gt + 1, b - gt - 1, content);
    return true;
}

// The views of the text, each as its range from "<view" to after its "</view>".
QVector<std::pair<qsizetype, qsizetype>> ViewRanges(const QString& t) {
    QVector<std::pair<qsizetype, qsizetype>> out;
    qsizetype at = Find(t, QLatin1String("<view"));
    while (at >= 0) {
        if (at + 5 < t.size() && t[at + 5].isLetterOrNumber()) { // "<views>"
            at = Find(t, QLatin1String("<view"), at + 5);
            continue;
        }
        const qsizetype end = Find(t, QLatin1String("</view"), at);
        const qsizetype gt = end >= 0 ? t.indexOf(u'>', end) : -1;
        if (gt < 0) break;
        out.append({at, gt + 1});
        at = Find(t, QLatin1String("<view"), gt + 1);
    }
    return out;
}

// The views the user turned on or off, and the data files they named anew; every other view
// stays as the author wrote it.
void KeepViews(const HelpProject& p, QString& t) {
    const HelpProjectFields& was = p.jhelpset_fields;
    const auto dataOf = [&](View view, const HelpProjectFields& f) {
        return view == View::Toc        ? f.hhcfile
               : view == View::Index    ? f.hhkfile
               : view == View::Glossary ? f.glossfile
                                        : QString();
    };
    const auto turnedOff = [&](View view) {
        return (view == View::Search && was.javahelp_do_fts && !p.javahelp_do_fts) ||
               (view == View::Favorites && was.jh2_has_fav && !p.jh2_has_fav);
    };
    const QString eol = t.contains(kCrLf) ? kCrLf : QStringLiteral("\n");
    for (const View view : kViews) {
        const auto ranges = ViewRanges(t);
        qsizetype found = -1;
        for (qsizetype i = 0; i < ranges.size() && found < 0; ++i)
            if (IsView(t.mid(ranges[i].first, ranges[i].second - ranges[i].first), view)) found = i;
        if (found >= 0 && turnedOff(view)) {
            const auto [a, b] = WholeLines(t, ranges[found].first, ranges[found].second);
            t.remove(a, b - a);
        } else if (found >= 0 && dataOf(view, p) != dataOf(view, was) && !HasMarker(dataOf(view, p))) {
            QString v = t.mid(ranges[found].first, ranges[found].second - ranges[found].first);
            if (!ReplaceContent(v, QLatin1String("<data"), QLatin1String("</data"),
                                ElementText(Rel(p, dataOf(view, p))))) {
                // A view that had no data gets its line, before its end tag's line.
                qsizetype end = Find(v, QLatin1String("</view"));
                while (end > 0 && v[end - 1] != u'\n' && v[end - 1] != u'\r')
                    --end;
                v.insert(end, QString(DataLine(p, dataOf(view, p))).replace(kCrLf, eol));
            }
            t.replace(ranges[found].first, ranges[found].second - ranges[found].first, v);
        } else if (found < 0 && Wanted(p, view)) {
            qsizetype at =
                ranges.isEmpty() ? -1 : WholeLines(t, ranges.back().first, ranges.back().second).second;
            if (at < 0)
                at = std::max(Find(t, QLatin1String("<presentation")), Find(t, QLatin1String("</helpset")));
            if (at < 0) at = t.size();
            while (at > 0 && t[at - 1] != u'\n' && t[at - 1] != u'\r')
                --at;
            t.insert(at, QString(ViewBlock(p, view)).replace(kCrLf, eol));
        }
    }
}

// The presentation windows and other sections, written anew where the user changed them.
void KeepSections(const HelpProject& p, QString& t) {
    const HelpProjectFields& was = p.jhelpset_fields;
    if (p.ListPresents == was.ListPresents && p.jh2_othersec == was.jh2_othersec) return;
    QStringList presentations;
    QString others;
    QVector<std::pair<qsizetype, qsizetype>> ranges;
    ReadSections(t, presentations, others, &ranges);
    const QString eol = t.contains(kCrLf) ? kCrLf : QStringLiteral("\n");
    qsizetype at = -1;
    for (qsizetype i = ranges.size() - 1; i >= 0; --i) {
        const auto [a, b] = WholeLines(t, ranges[i].first, ranges[i].second);
        t.remove(a, b - a);
        at = a;
    }
    if (at < 0) at = Find(t, QLatin1String("</helpset"));
    if (at < 0) at = t.size();
    t.insert(at, QString(SectionsBlock(p)).replace(kCrLf, eol));
}

// The helpset as the author wrote it, with what the user changed made anew: the title, the
// home ID, the own map, the views turned on or off, the windows and other sections. A change of
// version changes every part: the file is written anew.
QString KeptHelpSet(const HelpProject& p) {
    const HelpProjectFields& was = p.jhelpset_fields;
    if (p.jhelpset_text.isEmpty() || p.is_jh2 != was.is_jh2) return HelpSetMarkup(p);
    QString t = p.jhelpset_text;
    if (p.project_title != was.project_title &&
        !ReplaceContent(t, QLatin1String("<title"), QLatin1String("</title"), ElementText(p.project_title)))
        return HelpSetMarkup(p);
    if (p.project_def_topic != was.project_def_topic &&
        !ReplaceContent(t, QLatin1String("<homeid"), QLatin1String("</homeid"),
                        ElementText(p.project_def_topic)))
        return HelpSetMarkup(p);
    if (p.java_map_file != was.java_map_file) {
        const qsizetype map = Find(t, QLatin1String("<mapref"));
        const qsizetype gt = map >= 0 ? t.indexOf(u'>', map) : -1;
        if (gt < 0) return HelpSetMarkup(p);
        const QString tag = t.mid(map, gt + 1 - map);
        const QString now = "<mapref" + Attr("location", Rel(p, p.java_map_file)) +
                            (tag.endsWith(QLatin1String("/>")) ? " />" : ">");
        t.replace(map, gt + 1 - map, now);
    }
    KeepViews(p, t);
    if (p.is_jh2) KeepSections(p, t);
    return t;
}

} // namespace

QByteArray HelpSetText(const HelpProject& p) {
    return Encode(p, p.proj, KeptHelpSet(p)).bytes;
}

bool WriteHelpSetFile(HelpProject& p, QString* message, bool viewsChanged) {
    const QString text = KeptHelpSet(p);
    helpfiles::Replaced how{};
    if (!Commit(p, p.proj, Encode(p, p.proj, text), "HelpSet", viewsChanged || p.fieldsModified(), message,
                &how))
        return false;
    if (how == helpfiles::Replaced::Written) {
        p.jhelpset_text = text;
        p.jhelpset_fields = p;
    }
    return true;
}

void ReadHelpSetText(HelpProject& p, const QString& text, HelpSetForm form) {
    p.jhelpset_text = text;
    // The older form knows nothing of version 2.0: its flags and sections stay as they are.
    const bool v1Only = form == HelpSetForm::Version1;
    p.javahelp_do_fts = false;
    p.jhelpset_lang.clear();
    if (const qsizetype root = Find(text, QLatin1String("<helpset ")); root >= 0)
        if (const QString lang = AttrAt(text, root, QStringLiteral("XML:LANG")); lang != u"<ON>")
            p.jhelpset_lang = lang.trimmed();
    if (!v1Only) {
        p.is_jh2 = text.contains(QLatin1String("helpset_2_0"), Qt::CaseInsensitive);
        if (const qsizetype root = Find(text, QLatin1String("<helpset ")); root >= 0 && !p.is_jh2)
            p.is_jh2 = AttrAt(text, root, QStringLiteral("VERSION")).trimmed() == u"2.0";
        p.jh2_othersec.clear();
    }
    // The favorites view, the windows and the other sections are a 2.0 helpset's own: a 1.0 one
    // cannot hold them, so they are not taken from it.
    const bool v2Parts = !v1Only && p.is_jh2;

    // Joined: every line after one blank; lines: every line after a line break, so the
    // presentations and other sections keep their lines.
    QString joined, lineText;
    {
        QString t = text;
        t.replace(kCrLf, QLatin1String("\n")).replace(u'\r', u'\n');
        if (t.endsWith(u'\n')) t.chop(1);
        const QStringList lines = t.split(u'\n');
        joined.reserve(t.size() + lines.size());
        lineText.reserve(t.size() + 2 * lines.size());
        for (const QString& l : lines) {
            joined += u' ' + l;
            lineText += kCrLf + l;
        }
    }

    auto element = [&](QLatin1String open, QLatin1String close, QString& member) {
        const qsizetype a = Find(joined, open);
        if (a < 0) return;
        const qsizetype b = Find(joined, close, a);
        if (b >= 0)
            member =
                OneLineXmlText(markup::DecodeReferences(joined.mid(a + open.size(), b - a - open.size())));
    };
    element(QLatin1String("<title>"), QLatin1String("</title>"), p.project_title);
    element(QLatin1String("<homeid>"), QLatin1String("</homeid>"), p.project_def_topic);
    // Every map the helpset names holds IDs of the help set; the first is the project's own.
    p.java_other_maps.clear();
    for (qsizetype map = Find(joined, QLatin1String("<mapref")); map >= 0;
         map = Find(joined, QLatin1String("<mapref"), map + 7)) {
        const QString location = AttrAt(joined, map, QStringLiteral("LOCATION"));
        if (location.isEmpty() || location == u"<ON>") continue;
        const QString path = FullFilePath(location, p.proj_path);
        if (map == Find(joined, QLatin1String("<mapref")))
            p.java_map_file = path;
        else if (path != p.java_map_file && !p.java_other_maps.contains(path))
            p.java_other_maps << path;
    }

    if (!v1Only) {
        p.jh2_has_fav = false;
        p.jh2_has_gloss = false;
    }
    // The windows, subhelpsets and other sections of a 2.0 helpset are written back as they
    // stand, after the views: a view inside one of them is no view of this helpset.
    QVector<std::pair<qsizetype, qsizetype>> sections;
    if (v2Parts) {
        QStringList presentations;
        QString others;
        ReadSections(joined, presentations, others, &sections);
    }
    qsizetype section = 0;
    // A view runs to the first end tag after it, and the next one starts after that: views
    // never nest, and a file of unclosed view tags is read in one pass.
    for (qsizetype at = Find(joined, QLatin1String("<view")), end = 0; at >= 0;
         at = Find(joined, QLatin1String("<view"), end)) {
        while (section < sections.size() && sections[section].second <= at)
            ++section;
        if (section < sections.size() && sections[section].first <= at) {
            end = sections[section].second;
            continue;
        }
        end = Find(joined, QLatin1String("</view"), at);
        if (end < 0) break;
        const QString view = joined.mid(at, end - at);
        auto has = [&](QLatin1String word) { return Find(view, word) >= 0; };
        if (!v1Only) {
            if (has(QLatin1String("FAVORITESVIEW")) && v2Parts) p.jh2_has_fav = true;
            if (has(QLatin1String("TOCVIEW")) && p.hhcfile.isEmpty()) p.hhcfile = kNoDataMarker;
            if (has(QLatin1String("INDEXVIEW")) && p.hhkfile.isEmpty()) p.hhkfile = kNoDataMarker;
        }
        const qsizetype d = Find(view, QLatin1String("<data"));
        const qsizetype dEnd = d >= 0 ? Find(view, QLatin1String("</data"), d) : -1;
        const qsizetype gt = d >= 0 ? view.indexOf(u'>', d) : -1;
        if (dEnd < 0 || gt < 0 || gt > dEnd) continue;
        const QString value = OneLineXmlText(markup::DecodeReferences(view.mid(gt + 1, dEnd - gt - 1)));
        if (has(QLatin1String("TOCVIEW"))) p.hhcfile = value;
        if (has(QLatin1String("INDEXVIEW"))) p.hhkfile = value;
        if (has(QLatin1String("GLOSSARYVIEW")) && !v1Only) {
            p.glossfile = value;
            p.jh2_has_gloss = true;
        }
        if (has(QLatin1String("SEARCHENGINE"))) p.javahelp_do_fts = true;
    }

    if (!v1Only) p.ListPresents.clear();
    if (v2Parts) ReadSections(lineText, p.ListPresents, p.jh2_othersec);

    for (QString* path : {&p.hhcfile, &p.hhkfile, &p.glossfile})
        if (!path->isEmpty()) *path = FullFilePath(*path, p.proj_path);
    p.jhelpset_fields = p;
}

} // namespace javahelp

using namespace javahelp;

bool WriteHelpSet(HelpProject& p, QString* message) {
    return WriteHelpSetFile(p, message,
                            p.contents.isModified() || p.index.isModified() || p.glossary.isModified());
}

bool ReadHelpSet(HelpProject& p, QStringList* messages, HelpSetForm form) {
    p.ShowProgress(QStringLiteral("Reading HelpSet File..."));
    const helpfiles::ReadResult r = helpfiles::ReadHelpFile(p.proj);
    helpfiles::NoteRead(p.files_read, p.proj, "HelpSet", r);
    if (!r.ok()) {
        if (messages) *messages << helpfiles::ReadFailureMessage("HelpSet", p.proj, r.reason);
        return false;
    }
    ReadHelpSetText(p, DecodeXmlBytes(r.bytes, &p.files_read[p.proj].encoding), form);
    return true;
}
