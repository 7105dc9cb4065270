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

QString HelpSetMarkup(const HelpProject& p) {
    const bool v2 = p.is_jh2;
    // The helpset's language stays with it: its index is sorted by it.
    QString out = Head(p, Kind::HelpSet, v2) +
                  (v2 ? "<helpset version=\"2.0\"" : "<helpset version=\"1.0\"") +
                  (p.jhelpset_lang.isEmpty() ? QString() : Attr("xml:lang", p.jhelpset_lang)) + u'>' + kCrLf;
    auto line = [&](const QString& s) { out += s + kCrLf; };
    auto data = [&](const QString& path) { line("    <data>" + ElementText(Rel(p, path)) + "</data>"); };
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
    if (!p.contents.isEmpty() || HasMarker(p.hhcfile)) {
        line(v2 ? "<view mergetype=\"javax.help.UniteAppendMerge\">" : "<view>");
        line("    <name>TOC</name>");
        line("    <label>Table Of Contents</label>");
        line("    <type>javax.help.TOCView</type>");
        if (!HasMarker(p.hhcfile)) data(p.hhcfile);
        line("</view>");
        line("");
    }
    if (!p.index.isEmpty() || HasMarker(p.hhkfile)) {
        line(v2 ? "<view mergetype=\"javax.help.SortMerge\">" : "<view>");
        line("    <name>Index</name>");
        line("    <label>Index</label>");
        line("    <type>javax.help.IndexView</type>");
        if (!HasMarker(p.hhkfile)) data(p.hhkfile);
        line("</view>");
        line("");
    }
    if (p.javahelp_do_fts) {
        line("<view>");
        line("    <name>Search</name>");
        line("    <label>Search</label>");
        line("    <type>javax.help.SearchView</type>");
        line("    <data engine=\"com.sun.java.help.search.DefaultSearchEngine\">");
        line("     JavaHelpSearch</data>");
        line("</view>");
        line("");
    }
    if (v2 && !p.glossary.isEmpty()) {
        line("<view mergetype=\"javax.help.SortMerge\">");
        line("    <name>glossary</name>");
        line("    <label>Glossary</label>");
        line("    <type>javax.help.GlossaryView</type>");
        data(p.glossfile);
        line("</view>");
        line("");
    }
    if (v2 && p.jh2_has_fav) {
        line("<view>");
        line("    <name>favorites</name>");
        line("    <label>Favorites</label>");
        line("    <type>javax.help.FavoritesView</type>");
        line("</view>");
        line("");
    }
    if (v2) {
        // "name=<presentation...": a name may hold "=" but not "<".
        for (const QString& item : p.ListPresents) {
            const qsizetype lt = item.indexOf(u'<'), eq = item.indexOf(u'=');
            line(lt >= 0 ? item.mid(lt) : eq >= 0 ? item.mid(eq + 1) : item);
        }
        if (!p.jh2_othersec.isEmpty()) {
            line("");
            out += p.jh2_othersec;
        }
    }
    line("</helpset>");
    return out;
}

} // namespace

QByteArray HelpSetText(const HelpProject& p) {
    return Encode(p, p.proj, HelpSetMarkup(p)).bytes;
}

bool WriteHelpSetFile(HelpProject& p, QString* message, bool viewsChanged) {
    return Commit(p, p.proj, Encode(p, p.proj, HelpSetMarkup(p)), "HelpSet",
                  viewsChanged || p.fieldsModified(), message);
}

void ReadHelpSetText(HelpProject& p, const QString& text, HelpSetForm form) {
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
    if (const qsizetype map = Find(joined, QLatin1String("<mapref")); map >= 0) {
        const QString location = AttrAt(joined, map, QStringLiteral("LOCATION"));
        if (!location.isEmpty() && location != u"<ON>") p.java_map_file = FullFilePath(location, p.proj_path);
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
