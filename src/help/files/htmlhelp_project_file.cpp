#include "help/files/htmlhelp_project_file.h"

#include "help/files/alias_file.h"
#include "help/files/code_page_text.h"
#include "help/files/help_file_read.h"
#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/files/project_folder.h"
#include "help/model/help_project.h"
#include "platform/file_name.h"
#include "platform/safe_write.h"
#include "settings/file_list.h"
#include "text/path_functions.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QUrl>

#include <utility>

namespace htmlhelp {

namespace {

// The supporting files of expanding sections and the default style, listed after the pages.
const QStringList& SupportFiles() {
    static const QStringList names = {QStringLiteral("rtex.gif"), QStringLiteral("dwnex.gif"),
                                      QStringLiteral("htmlhelp.css"), QStringLiteral("master.js")};
    return names;
}

// The options the project owns, in the order they are written.
const QStringList& OwnedOptions() {
    static const QStringList keys = {QStringLiteral("Compiled file"), QStringLiteral("Contents file"),
                                     QStringLiteral("Index file"),    QStringLiteral("Title"),
                                     QStringLiteral("Default topic"), QStringLiteral("Error log file")};
    return keys;
}

using Line = CodePageLine;

// A full path under the name the disk holds the file by (a project's Windows-1252 names).
QString DiskPath(const QString& path) {
    return path.startsWith(u'/') ? filename::OnDisk(path) : path;
}

// A file's name from the project as it reads back: one starting with ";" would be a comment in
// [FILES], with "[" perhaps a section; the reader trims blanks, so one ending with a blank goes
// as a file address.
QString ListedName(const QString& path, const QString& proj) {
    QString name = MakeRelPathRel(DiskPath(path), proj);
    if (name.isEmpty()) return name;
    if (name.front() == u';' || name.front() == u'[' || name.front().isSpace())
        name.prepend(QStringLiteral("./"));
    if (name.back().isSpace())
        name = QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(name, "/"));
    return name;
}

QVector<Line> OwnedOptionLines(const HelpProject& p) {
    const QString& proj = p.proj;
    return {Line(QStringLiteral("Compiled file="),
                 MakeRelPathRel(DiskPath(ProjectBasedName(proj, QStringLiteral(".chm"))), proj)),
            Line(QStringLiteral("Contents file="), ListedName(p.hhcfile, proj)),
            Line(QStringLiteral("Index file="), ListedName(p.hhkfile, proj)),
            Line(QStringLiteral("Title=") + p.project_title),
            Line(QStringLiteral("Default topic="), ListedName(p.project_def_topic, proj)),
            Line(QStringLiteral("Error log file=compiler.log"))};
}

// The key of an option line, empty for a line without "=".
QString OptionKey(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.left(eq).trimmed();
}

bool IsOwnedOption(const QString& line) {
    const QString key = OptionKey(line);
    if (key.isEmpty()) return false;
    for (const QString& k : OwnedOptions())
        if (key.compare(k, Qt::CaseInsensitive) == 0) return true;
    return false;
}

const QString kLanguage = QStringLiteral("Language");

// A file read whole by its UTF-16 or UTF-32 mark.
bool HasWideMark(const QByteArray& bytes) {
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
           bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4));
}

// The value of the first "Language=" of an [OPTIONS] section, found in a file's bytes line by
// line up to it: the key and the section names are ASCII in every code page.
QString LanguageInBytes(const QByteArray& bytes) {
    bool inOptions = false;
    for (qsizetype from = 0; from < bytes.size();) {
        qsizetype end = from;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        // A UTF-8 mark, at the start or inside (files joined together), is no text.
        const QString line =
            QString::fromLatin1(bytes.constData() + from, end - from).remove(QLatin1String("\xEF\xBB\xBF"));
        from = end + 1;
        const QString section = HhpText::sectionOf(line);
        if (!section.isNull()) {
            inOptions = section.compare(QLatin1String("OPTIONS"), Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inOptions && eq >= 0 && line.left(eq).trimmed().compare(kLanguage, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1).trimmed();
    }
    return {};
}

// The sections the writer makes anew from the project; the others it copies.
bool IsRegenerated(const QString& section) {
    const QString upper = section.toUpper();
    return upper == QLatin1String("FILES") || upper == QLatin1String("ALIAS") ||
           upper == QLatin1String("MAP") || upper == QLatin1String("TEXT POPUPS");
}

// Whether a [FILES] line of the old file that names no topic is kept as it stands: a file of
// the project that is no page (a picture, a style sheet, a script another tool listed). Pages
// are the topics' to list, so a page taken out of the project stays out.
bool IsKeptFile(const HelpProject& project, const QString& entry) {
    if (entry.isEmpty() || entry.startsWith(u';') || SupportFiles().contains(entry)) return false;
    const QString path = MakeFullPath(entry, project.proj_path);
    if (!filename::IsFile(filename::OnDisk(path))) return false;
    return filelist::readPageTitle(path).kind == filelist::PageTitle::Nothing;
}

// Entries of a ","-joined list, empty ones left out.
QStringList ListEntries(const QString& list) {
    QStringList out;
    for (const QString& e : list.split(u','))
        if (!e.isEmpty()) out << e;
    return out;
}

// The title the reader gives a listed page that has no ";Title=" line: the page's own title, or
// its file name once its body shows; nothing for a page that shows neither (no row).
std::optional<QString> PagesOwnTitle(const QString& fullPath) {
    const filelist::PageTitle title = filelist::readPageTitle(fullPath);
    if (title.kind == filelist::PageTitle::Nothing) return std::nullopt;
    return title.kind == filelist::PageTitle::Body ? QFileInfo(fullPath).fileName() : title.text;
}

// Whether a topic's ";Title=" line is left out: the code page cannot hold its title, and the
// title is the page's own, which the reader takes without the line. Generators write projects in
// other languages so (their titles in the pages and the sitemaps, which say their charset).
bool TitleLeftToThePage(const TopicRow& row, const QString& codePage) {
    return !Unheld(row.title, codePage).isEmpty() && PagesOwnTitle(row.fullPath) == row.title;
}

QString Location(const QString& fullPath, const QString& projPath) {
    if (!projPath.isEmpty() && fullPath.startsWith(projPath + u'/', Qt::CaseInsensitive))
        return fullPath.mid(projPath.size());
    return fullPath;
}

} // namespace

// ---- HhpText

HhpText HhpText::fromLines(QStringList lines) {
    HhpText t;
    t.m_lines = std::move(lines);
    return t;
}

QString HhpText::sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']')) return {};
    return t.mid(1, t.size() - 2).trimmed();
}

int HhpText::lineOf(const QString& section, const QString& key) const {
    bool in = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString& line = m_lines[i];
        const QString name = sectionOf(line);
        if (!name.isNull()) {
            in = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!in) continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

QString HhpText::value(const QString& section, const QString& key, const QString& def) const {
    const int i = lineOf(section, key);
    return i < 0 ? def : m_lines[i].mid(m_lines[i].indexOf(u'=') + 1).trimmed();
}

QString HhpText::name(int line, const QString& text, const QString& folder) const {
    return NameAsRead(text, m_encodings.value(line), folder);
}

std::optional<QByteArray> HhpText::bytes(int line) const {
    if (line < 0 || line >= m_bytes.size() || m_encodings.value(line).isEmpty()) return std::nullopt;
    return m_bytes[line];
}

QStringList HhpText::entries(const QString& section) const {
    QStringList out;
    bool in = false;
    for (const QString& line : m_lines) {
        const QString name = sectionOf(line);
        if (!name.isNull()) {
            in = name.compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (in && line.contains(u'=')) out << line.trimmed();
    }
    return out;
}

void HhpText::setValue(const QString& section, const QString& key, const QString& value) {
    const QString kv = key + u'=' + value;
    // A line set or added was not read: it has no bytes as read.
    const auto insert = [this](int at, const QString& line) {
        m_lines.insert(at, line);
        if (at <= m_encodings.size()) m_encodings.insert(at, QString());
        if (at <= m_bytes.size()) m_bytes.insert(at, QByteArray());
    };
    int lastOfSection = -1;
    bool in = false;
    for (int i = 0; i < m_lines.size(); ++i) {
        const QString name = sectionOf(m_lines[i]);
        if (!name.isNull()) {
            in = name.compare(section, Qt::CaseInsensitive) == 0;
            if (in) lastOfSection = i;
            continue;
        }
        if (!in) continue;
        if (!m_lines[i].trimmed().isEmpty()) lastOfSection = i;
        const qsizetype eq = m_lines[i].indexOf(u'=');
        if (eq >= 0 && m_lines[i].left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) {
            m_lines[i] = kv;
            if (i < m_encodings.size()) m_encodings[i].clear();
            return;
        }
    }
    if (lastOfSection >= 0) {
        insert(lastOfSection + 1, kv);
    } else {
        insert(int(m_lines.size()), u'[' + section + u']');
        insert(int(m_lines.size()), kv);
    }
}

bool ReadHhp(const QString& path, HhpText* text, QString* message, helpfiles::ReadResult* read) {
    const helpfiles::ReadResult r = helpfiles::ReadHelpFile(path);
    if (read) {
        read->reason = r.reason;
        read->stamp = r.stamp;
    }
    if (!r.ok()) {
        if (message) *message = helpfiles::ReadFailureMessage(QStringLiteral("Project"), path, r.reason);
        return false;
    }
    // "Language=" is ASCII in every code page: read first, it names the code page of the rest.
    const auto take = [&](const QVector<PlainLine>& lines) {
        text->m_lines.clear();
        text->m_encodings.clear();
        text->m_bytes.clear();
        text->m_lines.reserve(lines.size());
        text->m_encodings.reserve(lines.size());
        text->m_bytes.reserve(lines.size());
        for (const PlainLine& line : lines) {
            text->m_lines << line.text;
            text->m_encodings << line.encoding;
            text->m_bytes << line.bytes;
        }
    };
    *text = HhpText();
    if (!HasWideMark(r.bytes)) {
        // Found in the bytes, so the file is decoded once.
        text->m_codePage = CodePageOfLanguage(LanguageInBytes(r.bytes));
        take(DecodePlainLines(r.bytes, text->m_codePage, &text->m_unreadable));
        return true;
    }
    take(DecodePlainLines(r.bytes));
    text->m_codePage = CodePageOfLanguage(text->value(QStringLiteral("OPTIONS"), kLanguage, {}));
    if (!text->m_codePage.isEmpty()) take(DecodePlainLines(r.bytes, text->m_codePage, &text->m_unreadable));
    return true;
}

QString Gethhp(const QString& proj, const QString& section, const QString& key, const QString& def) {
    HhpText t;
    if (!ReadHhp(proj, &t, nullptr)) return def;
    return t.value(section, key, def);
}

bool Sethhp(const QString& proj, const QString& section, const QString& key, const QString& value) {
    if (value.contains(u'\n') || value.contains(u'\r') || key.contains(u'=')) return false;
    HhpText t;
    if (QFileInfo::exists(proj) && !ReadHhp(proj, &t, nullptr)) return false;
    t.setValue(section, key, value);
    // The value in the code page of the language; the other lines as they were read.
    QVector<Line> lines;
    for (int i = 0; i < t.lines().size(); ++i)
        lines << Line::Read(t.lines()[i], t.bytes(i));
    return bool(CommitTempFile(proj, CodePageFile(lines, WrittenCodePage(t)), Backup::Keep));
}

void GethhpWins(HelpProject& project, const HhpText& hhp) {
    project.ListPresents = hhp.entries(QStringLiteral("WINDOWS"));
}

// ---- Reading [FILES]

void ReadProjectFiles(HelpProject& project, const HhpText& hhp) {
    const QStringList& lines = hhp.lines();
    const int n = int(lines.size());
    // Passes over the supporting files the writer lists after the pages, in their order.
    const auto filtered = [&](int& i) {
        for (const QString& name : SupportFiles())
            if (i < n && lines[i] == name) ++i;
    };
    QVector<TopicRow> rows = project.topics.rows();
    QString firstTitled, firstTopic;
    bool inFiles = false;
    int i = 0;
    while (true) {
        filtered(i);
        if (i >= n) break;
        const QString line = lines[i++];
        const QString section = HhpText::sectionOf(line);
        if (!inFiles) {
            inFiles = section.compare(QLatin1String("FILES"), Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!section.isNull()) break;
        const QString entry = hhp.name(i - 1, line.trimmed(), project.proj_path);
        if (entry.isEmpty() || entry.startsWith(u';')) continue;
        TopicRow row;
        row.fullPath = MakeFullPath(entry, project.proj_path);
        row.location = Location(row.fullPath, project.proj_path);
        row.picture = 3;
        int j = i;
        filtered(j);
        static const QString titleMark = QStringLiteral(";Title=");
        if (row.fullPath.isEmpty()) {
            // Names no file ("file://host"): it goes, with its title.
            if (j < n && lines[j].contains(titleMark)) i = j + 1;
            continue;
        }
        if (j < n && lines[j].contains(titleMark)) {
            row.title = lines[j].mid(lines[j].indexOf(titleMark) + titleMark.size());
            i = j + 1;
            if (firstTitled.isEmpty()) firstTitled = row.fullPath;
        } else {
            // A page without a title is listed under its file name once its body shows.
            const std::optional<QString> title = PagesOwnTitle(row.fullPath);
            if (!title) continue;
            row.title = *title;
        }
        if (firstTopic.isEmpty()) firstTopic = row.fullPath;
        rows.append(row);
    }
    project.topics.setRows(std::move(rows));
    // The file written gives every topic its title line: its first topic is the one that reads
    // back as the first titled.
    if (firstTitled.isEmpty()) firstTitled = firstTopic;
    // Named as the file names it once written, so it reads back the same.
    if (project.project_def_topic.isEmpty())
        project.project_def_topic = MakeRelPathRel(firstTitled, project.proj);
}

// ---- Writing

QString WrittenCodePage(const HhpText& old) {
    const QString language = old.value(QStringLiteral("OPTIONS"), kLanguage, {});
    return language.isEmpty() ? QStringLiteral("windows-1252") : CodePageOfLanguage(language);
}

namespace {

// The [FILES] lines of the project: those of the old file in their order and as they were read,
// but for the pages taken out of the project (with their title lines) and the title lines of
// retitled topics; then the topics the old file does not list, and the supporting files.
class FilesSection {
  public:
    FilesSection(const HelpProject& project, const QString& codePage) : m_p(project), m_codePage(codePage) {
        for (int i = int(project.topics.size()) - 1; i >= 0; --i) {
            const auto first = m_byPath.constFind(project.topics[i].fullPath);
            if (first != m_byPath.cend()) m_nextOfPage.insert(i, *first);
            m_byPath.insert(project.topics[i].fullPath, i);
        }
    }

    // The lines of the old section, from its header (excluded) to the next one.
    void old(const HhpText& hhp, int from, int to) {
        static const QString titleMark = QStringLiteral(";Title=");
        const QString folder = QFileInfo(m_p.proj).path();
        // Trailing blank lines stay after the topics added.
        while (to > from && hhp.lines()[to - 1].trimmed().isEmpty())
            --to;
        for (int i = from; i < to; ++i) {
            const QString& line = hhp.lines()[i];
            const Line asRead = Line::Read(line, hhp.bytes(i));
            const QString entry = line.trimmed();
            if (entry.isEmpty() || entry.startsWith(u';') || SupportFiles().contains(line)) {
                if (SupportFiles().contains(line)) m_support.insert(line);
                // A title line that belonged to no page, right after a page's name once the lines
                // between went, would read as that page's title: it goes.
                if (line.contains(titleMark) && endsInAName()) continue;
                m_out << asRead;
                continue;
            }
            const QString name = hhp.name(i, entry, folder);
            const QString path = MakeFullPath(name, m_p.proj_path.isEmpty() ? folder : m_p.proj_path);
            const bool titled = i + 1 < to && hhp.lines()[i + 1].contains(titleMark);
            // A page listed several times is several topics, each in its place: a line goes to the
            // first of them not written yet that has its title, else to the first not written. A
            // line without a title line made a topic only where its page shows a title.
            const auto rows = m_byPath.constFind(path);
            std::optional<QString> title;
            if (titled) {
                const QString& next = hhp.lines()[i + 1];
                title = next.mid(next.indexOf(titleMark) + titleMark.size());
            } else if (rows != m_byPath.cend()) {
                title = PagesOwnTitle(path);
            }
            int topic = -1;
            if (rows != m_byPath.cend() && title)
                for (int r = *rows; r >= 0; r = m_nextOfPage.value(r, -1)) {
                    if (m_written.contains(r)) continue;
                    if (topic < 0) topic = r;
                    if (m_p.topics[r].title == *title) {
                        topic = r;
                        break;
                    }
                }
            if (topic >= 0) {
                m_written.insert(topic);
                m_out << asRead;
                const TopicRow& row = m_p.topics[topic];
                if (titled) {
                    // Texts go into the code page, whatever the line was read in.
                    m_out << (*title == row.title ? Line(hhp.lines()[i + 1]) : Line(titleMark + row.title));
                    ++i;
                } else if (*title != row.title) {
                    m_out << Line(titleMark + row.title);
                }
                continue;
            }
            // A file that is no topic: kept when it is no page (a picture, a script); a page taken
            // out of the project (one with a title line is one) goes, with its title.
            if (rows == m_byPath.cend() && !titled && IsKeptFile(m_p, name)) {
                m_out << asRead;
                continue;
            }
            if (titled) ++i;
        }
    }

    QVector<Line> lines() {
        const QString& proj = m_p.proj;
        const QString folder = QFileInfo(proj).path();
        // After a page without a title line, a name holding ";Title=" would read as its title:
        // it goes as a file address.
        bool untitled = false;
        const auto listed = [&untitled](const QString& name) {
            if (!std::exchange(untitled, false) || !name.contains(QLatin1String(";Title="))) return name;
            return QStringLiteral("file:") + QString::fromLatin1(QUrl::toPercentEncoding(name, "/"));
        };
        QVector<Line> out = m_out;
        // A page named like a supporting file would be passed over with them.
        for (int i = 0; i < m_p.topics.size(); ++i) {
            if (m_written.contains(i)) continue;
            const TopicRow& row = m_p.topics[i];
            const QString name = ListedName(row.fullPath, proj);
            out << Line({}, listed(SupportFiles().contains(name) ? QStringLiteral("./") + name : name));
            if (TitleLeftToThePage(row, m_codePage))
                untitled = true;
            else
                out << Line(QStringLiteral(";Title=") + row.title);
        }
        for (const QString& name : SupportFiles())
            if (!m_support.contains(name) && QFileInfo(folder + u'/' + name).isFile()) out << Line(name);
        return out;
    }

  private:
    // Whether the last line kept names a file: a title line after it would be that file's.
    bool endsInAName() const {
        if (m_out.isEmpty()) return false;
        const QString last = (m_out.back().text + m_out.back().name).trimmed();
        return !last.isEmpty() && !last.startsWith(u';');
    }

    const HelpProject& m_p;
    QString m_codePage;
    // The first topic of each page, and the next topic of the same page after a topic, in table
    // order (a page is seldom listed twice).
    QHash<QString, int> m_byPath;
    QHash<int, int> m_nextOfPage;
    QSet<int> m_written;
    QSet<QString> m_support;
    QVector<Line> m_out;
};

} // namespace

// ---- The passes of the writer

namespace {

bool IsSection(const QString& name, const char* which) {
    return name.compare(QLatin1String(which), Qt::CaseInsensitive) == 0;
}

// The owned option a line sets (its place in OwnedOptions), -1 for another line.
int OwnedIndex(const QString& line) {
    const QString key = OptionKey(line);
    for (int k = 0; !key.isEmpty() && k < OwnedOptions().size(); ++k)
        if (key.compare(OwnedOptions()[k], Qt::CaseInsensitive) == 0) return k;
    return -1;
}

// The compiled file's and the error log's names stand as the author wrote them: the compiler
// builds and the author ships the file of that name.
constexpr int kCompiledFile = 0, kTitle = 3, kErrorLog = 5;
bool StandsAsWritten(int k) {
    return k == kCompiledFile || k == kErrorLog;
}

// The text the writer rewrites: the old file, or the skeleton of a new one, whose owned options
// come at its section's end.
HhpText Skeleton(const HhpText& old, bool isNew) {
    if (!isNew) return old;
    return HhpText::fromLines({QStringLiteral("[OPTIONS]"), QStringLiteral("Compatibility=1.1"),
                               QStringLiteral("Full-text search=Yes")});
}

// The owned options the project writes: its lines, and whether one the file does not hold is
// added where it says something: in a new file all of them; else the compiled file (a compiler
// without it has no file to write), a field the user changed, and a contents or index file that
// is there.
struct OwnedPlan {
    QVector<Line> lines;
    bool isNew = false;
    bool hasLanguage = false;
    bool needed(const HelpProject& project, int k) const {
        if (isNew) return true;
        const HelpProjectFields& saved = project.savedFields();
        switch (k) {
        case kCompiledFile:
            return true;
        case 1:
            return helpfiles::HelpFileExists(project.hhcfile) && !project.hhcfile.isEmpty();
        case 2:
            return helpfiles::HelpFileExists(project.hhkfile) && !project.hhkfile.isEmpty();
        case kTitle:
            return project.project_title != saved.project_title && !project.project_title.isEmpty();
        case 4:
            return project.project_def_topic != saved.project_def_topic &&
                   !project.project_def_topic.isEmpty();
        default:
            return false;
        }
    }
};

OwnedPlan PlanOwnedOptions(const HelpProject& project, const HhpText& source, bool isNew) {
    OwnedPlan plan;
    plan.lines = OwnedOptionLines(project);
    plan.isNew = isNew;
    // The compiler records the language's code page, and it and the viewers read the project
    // file's texts in it (the sitemaps say their own charset). A project without a language gets
    // the one the compiler would assume, stated (an empty "Language=" is none).
    plan.hasLanguage = !source.value(QStringLiteral("OPTIONS"), kLanguage, {}).isEmpty();
    return plan;
}

// The fate of an [OPTIONS] line. `written` holds the owned options placed so far.
LineFate OptionFate(const OwnedPlan& plan, const QString& line, QSet<int>& written) {
    const int k = OwnedIndex(line);
    if (k < 0) {
        // Without a language, the stated one replaces any line of it.
        const bool language = OptionKey(line).compare(kLanguage, Qt::CaseInsensitive) == 0;
        return !plan.hasLanguage && language ? LineFate::Dropped : LineFate::KeptAsText;
    }
    // Each owned option once, in the place of its first line.
    if (written.contains(k)) return LineFate::Dropped;
    written.insert(k);
    if (StandsAsWritten(k)) return LineFate::Kept;
    const Line& mine = plan.lines[k];
    const QString now = mine.text + mine.name;
    const bool same =
        line.trimmed() == now || OptionKey(line) + u'=' + line.mid(line.indexOf(u'=') + 1).trimmed() == now;
    if (!same) return LineFate::Owned;
    // The title is text, in the code page; the others name files by their bytes.
    return k == kTitle ? LineFate::KeptAsText : LineFate::Kept;
}

// The full path of the file a [ALIAS] or [MAP] line includes; empty for a line that includes none.
QString IncludedPath(const HhpText& source, int n, const QString& folder) {
    const QString name = IncludeName(source.lines()[n]);
    return name.isEmpty() ? QString() : MakeFullPath(source.name(n, name, folder), folder);
}

// An include line of [ALIAS] or [MAP], written as it reads back: without blanks at its end, and
// in quotes where it holds "<" or ">". A name of blanks alone reads as none: no line.
QVector<Line> Include(QString name) {
    while (!name.isEmpty() && (name.back() == u' ' || name.back() == u'\t'))
        name.chop(1);
    if (name.isEmpty()) return {};
    if (!name.contains(u'"') && (name.contains(u'<') || name.contains(u'>'))) name = u'"' + name + u'"';
    return {Line(QStringLiteral("#include "), name)};
}

// The first line after the body of the section whose header is at `header` (-1: the lines
// before the first section).
int SectionEnd(const QStringList& lines, int header) {
    int end = header + 1;
    while (end < lines.size() && HhpText::sectionOf(lines[end]).isNull())
        ++end;
    return end;
}

// Where the blank lines that end lines from..to start.
int BlankEndStart(const QStringList& lines, int from, int to) {
    while (to > from && lines[to - 1].trimmed().isEmpty())
        --to;
    return to;
}

} // namespace

QVector<LineFate> DecideProjectLines(const HelpProject& project, const HhpText& source, bool isNew) {
    const QStringList& lines = source.lines();
    const OwnedPlan plan = PlanOwnedOptions(project, source, isNew);
    const QString folder = QFileInfo(project.proj).path();
    const QString ownHeader = MapHeaderName(project);
    const bool ownHeaderLast = OwnHeaderMustBeLast(project);
    QVector<LineFate> fates(lines.size(), LineFate::KeptAsText);
    QSet<int> written;
    bool optionsSeen = false;
    for (int h = -1; h < int(lines.size());) {
        const int end = SectionEnd(lines, h);
        const QString section = h < 0 ? QString() : HhpText::sectionOf(lines[h]);
        if (h >= 0) fates[h] = LineFate::Header;
        const int blanks = BlankEndStart(lines, h + 1, end);
        const bool files = IsSection(section, "FILES"), popups = IsSection(section, "TEXT POPUPS");
        // The pages and the pop-up files are the project's to list; the blank lines that end
        // the section stay.
        if (popups && ListEntries(project.whats_files).isEmpty()) fates[h] = LineFate::Dropped;
        for (int i = h + 1; i < end; ++i) {
            if (files || popups)
                fates[i] = i >= blanks ? LineFate::Kept : LineFate::Listed;
            else if (IsSection(section, "OPTIONS"))
                fates[i] = OptionFate(plan, lines[i], written);
            else if (IsSection(section, "ALIAS") || IsSection(section, "MAP"))
                // Names of files, by their bytes; the own header moves to the end of [MAP] when a
                // later file would undo a number it changes.
                fates[i] =
                    ownHeaderLast && IsSection(section, "MAP") && IncludedPath(source, i, folder) == ownHeader
                        ? LineFate::Dropped
                        : LineFate::Kept;
        }
        // The end of the first [OPTIONS] places the owned options it did not hold.
        if (IsSection(section, "OPTIONS") && !optionsSeen) {
            optionsSeen = true;
            for (int k = 0; k < plan.lines.size(); ++k)
                if (plan.needed(project, k)) written.insert(k);
        }
        h = end;
    }
    return fates;
}

namespace {

// Writes the new project file from the old one's lines and their fates.
class ProjectFileWriter {
  public:
    ProjectFileWriter(HelpProject& project, const HhpText& old, bool isNew)
        : m_p(project), m_source(Skeleton(old, isNew)), m_isNew(isNew) {
        m_codePage = WrittenCodePage(m_source);
        m_plan = PlanOwnedOptions(project, m_source, isNew);
        m_aliasFile = AliasFileName(project);
        if (project.java_map_file.isEmpty()) project.java_map_file = MapHeaderName(project);
        m_header = MapHeaderName(project);
        m_whats = ListEntries(project.whats_files);
        m_fates = DecideProjectLines(project, m_source, isNew);
    }

    QByteArray text() {
        noteIncludes();
        const QStringList& lines = m_source.lines();
        for (int h = -1; h < int(lines.size());) {
            const int end = SectionEnd(lines, h);
            writeSection(h, end);
            h = end;
        }
        addMissingSections();
        return CodePageFile(m_out, m_codePage);
    }

  private:
    // The files [ALIAS] and [MAP] include already, as the compiler will read them.
    void noteIncludes() {
        const QString folder = QFileInfo(m_p.proj).path();
        QString in;
        for (int n = 0; n < m_source.lines().size(); ++n) {
            if (const QString name = HhpText::sectionOf(m_source.lines()[n]); !name.isNull()) {
                in = name.toUpper();
                continue;
            }
            if (m_fates[n] == LineFate::Dropped) continue;
            // One the author commented out stays so: its file is not named again.
            QString path = IncludedPath(m_source, n, folder);
            if (const QString off = CommentedIncludeName(m_source.lines()[n]);
                path.isEmpty() && !off.isEmpty())
                path = MakeFullPath(m_source.name(n, off, folder), folder);
            if (path.isEmpty()) continue;
            if (in == QLatin1String("ALIAS")) m_includedAlias.insert(path);
            if (in == QLatin1String("MAP")) m_includedMap.insert(path);
        }
    }

    // One section, its header at h (-1: the lines before the first), its body up to `end`.
    void writeSection(int h, int end) {
        const QStringList& lines = m_source.lines();
        const QString section = h < 0 ? QString() : HhpText::sectionOf(lines[h]);
        if (h >= 0 && m_fates[h] == LineFate::Header) m_out << Line::Read(lines[h], m_source.bytes(h));
        if (IsSection(section, "FILES")) {
            // The first is written from the project; a second is read by no one.
            if (!m_sawFiles) {
                FilesSection files(m_p, m_codePage);
                files.old(m_source, h + 1, end);
                m_out += files.lines();
            }
            m_sawFiles = true;
        } else if (IsSection(section, "TEXT POPUPS")) {
            m_sawPopups = true;
            if (m_fates[h] == LineFate::Header) m_out += popupLines();
        }
        for (int i = h + 1; i < end; ++i) {
            if (IsSection(section, "OPTIONS") && OwnedIndex(lines[i]) >= 0)
                m_ownedPlaced.insert(OwnedIndex(lines[i]));
            if (m_fates[i] == LineFate::Kept)
                m_out << Line::Read(lines[i], m_source.bytes(i));
            else if (m_fates[i] == LineFate::KeptAsText)
                m_out << Line(lines[i]);
            else if (m_fates[i] == LineFate::Owned)
                m_out << m_plan.lines[OwnedIndex(lines[i])];
        }
        if (IsSection(section, "OPTIONS")) {
            m_sawOptions = true;
            insertBeforeBlankEnd(ownedOptionsLeft());
        }
        m_sawAlias = m_sawAlias || IsSection(section, "ALIAS");
        m_sawMap = m_sawMap || IsSection(section, "MAP");
        if (IsSection(section, "ALIAS") && ownNeeded(m_includedAlias, m_aliasFile, m_aliasNamed))
            insertBeforeBlankEnd(Include(MakeRelPathRel(DiskPath(m_aliasFile), m_p.proj)));
        if (IsSection(section, "MAP") && ownNeeded(m_includedMap, m_header, m_headerNamed))
            insertBeforeBlankEnd(Include(MakeRelPathRel(DiskPath(m_header), m_p.proj)));
    }

    QVector<Line> popupLines() const {
        QVector<Line> out;
        for (const QString& w : m_whats)
            out << Line({}, w);
        return out;
    }

    // The owned options the section did not hold, once: a second [OPTIONS] (read by no one)
    // gets none of them again; the first states the language when the file has none.
    QVector<Line> ownedOptionsLeft() {
        QVector<Line> add;
        if (!m_plan.hasLanguage && !m_languageAdded)
            add << Line(kLanguage + QStringLiteral("=0x409 English (United States)"));
        m_languageAdded = true;
        for (int k = 0; k < m_plan.lines.size(); ++k)
            if (!m_ownedPlaced.contains(k) && m_plan.needed(m_p, k)) add << m_plan.lines[k];
        for (int k = 0; k < m_plan.lines.size(); ++k)
            m_ownedPlaced.insert(k);
        return add;
    }

    void insertBeforeBlankEnd(const QVector<Line>& add) {
        qsizetype at = m_out.size();
        while (at > 0 && m_out[at - 1].text.trimmed().isEmpty() && m_out[at - 1].name.isEmpty())
            --at;
        for (const Line& l : add)
            m_out.insert(at++, l);
    }

    // Whether an own file must be named: it is there, or a new project names it.
    bool ownNeeded(const QSet<QString>& included, const QString& path, bool& named) const {
        const bool need = !named && !included.contains(path) && (m_isNew || helpfiles::HelpFileExists(path));
        named = true;
        return need;
    }

    void addMissingSections();

    HelpProject& m_p;
    const HhpText m_source;
    const bool m_isNew;
    QString m_codePage, m_aliasFile, m_header;
    QStringList m_whats;
    OwnedPlan m_plan;
    QVector<LineFate> m_fates;
    QVector<Line> m_out;
    QSet<QString> m_includedAlias, m_includedMap;
    QSet<int> m_ownedPlaced;
    bool m_aliasNamed = false, m_headerNamed = false, m_languageAdded = false;
    bool m_sawOptions = false, m_sawFiles = false, m_sawAlias = false, m_sawMap = false, m_sawPopups = false;
};

// The sections the file does not hold yet: [OPTIONS] after the lines before any section (which
// would otherwise become options), the others at its end.
void ProjectFileWriter::addMissingSections() {
    if (!m_sawOptions) {
        qsizetype at = 0;
        while (at < m_out.size() && HhpText::sectionOf(m_out[at].text).isNull())
            ++at;
        const QVector<Line> options = QVector<Line>{Line(QStringLiteral("[OPTIONS]"))} + ownedOptionsLeft();
        for (const Line& line : options)
            m_out.insert(at++, line);
    }
    const auto section = [this](const QString& header, const QVector<Line>& body) {
        if (!m_out.isEmpty()) m_out << Line();
        m_out << Line(header);
        m_out += body;
    };
    if (!m_sawFiles) {
        FilesSection files(m_p, m_codePage);
        section(QStringLiteral("[FILES]"), files.lines());
    }
    if (!m_sawAlias && ownNeeded(m_includedAlias, m_aliasFile, m_aliasNamed))
        section(QStringLiteral("[ALIAS]"), Include(MakeRelPathRel(DiskPath(m_aliasFile), m_p.proj)));
    if (!m_sawMap) {
        QVector<Line> map;
        if (ownNeeded(m_includedMap, m_header, m_headerNamed))
            map += Include(MakeRelPathRel(DiskPath(m_header), m_p.proj));
        for (const QString& h : ListEntries(m_p.other_h_files))
            map += Include(h);
        for (const QString& w : m_whats)
            if (w.toLower().contains(QLatin1String(".h")) &&
                !m_p.other_h_files.toLower().contains(w.toLower()))
                map += Include(w);
        if (!map.isEmpty()) section(QStringLiteral("[MAP]"), map);
    }
    if (!m_sawPopups && !m_whats.isEmpty()) section(QStringLiteral("[TEXT POPUPS]"), popupLines());
}

} // namespace

QByteArray ProjectFileText(HelpProject& project, const HhpText& old, bool isNew) {
    return ProjectFileWriter(project, old, isNew).text();
}

QString ProjectCodePage(const HelpProject& project) {
    QString language;
    if (helpfiles::HelpFileExists(project.proj)) {
        const helpfiles::ReadResult r = helpfiles::ReadHelpFile(project.proj);
        if (!r.ok()) return WrittenCodePage(HhpText());
        if (HasWideMark(r.bytes)) {
            HhpText hhp;
            return ReadHhp(project.proj, &hhp, nullptr) ? WrittenCodePage(hhp) : WrittenCodePage(HhpText());
        }
        language = LanguageInBytes(r.bytes);
    }
    return WrittenCodePage(HhpText::fromLines({QStringLiteral("[OPTIONS]"), kLanguage + u'=' + language}));
}

bool CodePageHoldsTexts(HelpProject& project, QString* message, const HhpText* read) {
    if (project.saveDialogue.textsHeld) return true;
    const bool isNew = !helpfiles::HelpFileExists(project.proj);
    if (!isNew && !project.fieldsModified() && !project.topics.isModified()) return true;
    HhpText old;
    // A project file that cannot be read is not written: its writer says so.
    if (read && !isNew)
        old = *read;
    else if (!isNew && !ReadHhp(project.proj, &old, nullptr))
        return true;
    const QString codePage = WrittenCodePage(old);
    QStringList fields;
    const auto check = [&](const QString& what, const QString& text) {
        const QString unheld = Unheld(text, codePage);
        if (unheld.isEmpty()) return;
        QStringList characters;
        for (qsizetype i = 0; i < unheld.size(); ++i) {
            const qsizetype n = unheld[i].isHighSurrogate() && i + 1 < unheld.size() ? 2 : 1;
            characters << u'"' + unheld.mid(i, n) + u'"';
            i += n - 1;
        }
        fields << QStringLiteral("%1 \"%2\": %3, written \"%4\"")
                      .arg(what, text, characters.join(QStringLiteral(", ")), AsWritten(text, codePage));
    };
    check(QStringLiteral("The project title"), project.project_title);
    // The lines the writer copies from the file as they stand.
    QString section;
    for (const QString& line : old.lines()) {
        if (const QString name = HhpText::sectionOf(line); !name.isNull()) {
            section = name;
            continue;
        }
        if (IsRegenerated(section) || line.trimmed().isEmpty()) continue;
        const bool options = section.compare(QLatin1String("OPTIONS"), Qt::CaseInsensitive) == 0;
        if (options && IsOwnedOption(line)) continue;
        const QString key = OptionKey(line);
        if (options && !key.isEmpty())
            check(QStringLiteral("The option \"%1\"").arg(key), line);
        else if (section.compare(QLatin1String("WINDOWS"), Qt::CaseInsensitive) == 0 && !key.isEmpty())
            check(QStringLiteral("The window \"%1\"").arg(key), line);
        else
            check(section.isEmpty() ? QStringLiteral("A line")
                                    : QStringLiteral("A line of [%1]").arg(section),
                  line);
    }
    // The alias file's and map header's own lines, where they are not given back as read.
    for (const auto& [file, line] : KeptLinesWrittenAnew(project))
        check(QStringLiteral("A line of the ") + file, line);
    for (const TopicRow& row : project.topics) {
        // Most texts are held: the topic is named only for one that is not.
        if (Unheld(row.title, codePage).isEmpty() && Unheld(row.mapId, codePage).isEmpty() &&
            Unheld(row.contextNumber, codePage).isEmpty())
            continue;
        const QString of = QStringLiteral(" of the topic ") + MakeRelPathRel(row.fullPath, project.proj);
        if (!TitleLeftToThePage(row, codePage)) check(QStringLiteral("The title") + of, row.title);
        check(QStringLiteral("The map ID") + of, row.mapId);
        check(QStringLiteral("The context number") + of, row.contextNumber);
    }
    // Each field is asked about once while the project is open: a Yes holds for its text.
    HelpProject::SaveDialogue& dialogue = project.saveDialogue;
    const auto keyOf = [&](const QString& field) {
        return project.proj + QStringLiteral("\ncode page ") + codePage + u'\n' + field;
    };
    fields.removeIf([&](const QString& field) { return dialogue.given.value(keyOf(field)); });
    if (fields.isEmpty()) return true;
    const QString question =
        QStringLiteral(
            "The help compiler reads the project file, the alias file and the map header in the "
            "code page of the project's language, %1, which cannot hold these characters:\n\n%2\n\n"
            "Change them to the nearest characters the code page holds (\"?\" where it holds "
            "none) and save? No saves nothing.")
            .arg(codePage, fields.join(u'\n'));
    if (dialogue.ask && dialogue.ask(question)) {
        for (const QString& field : fields)
            dialogue.given.insert(keyOf(field), true);
        return true;
    }
    if (message)
        *message = QStringLiteral("Nothing was saved: the code page %1 of the project's language cannot hold "
                                  "every character of its texts.\n\n%2")
                       .arg(codePage, fields.join(u'\n'));
    return false;
}

QVector<QPair<QString, QString>> CaseClashes(const QStringList& paths) {
    QVector<QPair<QString, QString>> out;
    QHash<QString, QString> first;
    for (const QString& path : paths) {
        const auto at = first.constFind(path.toCaseFolded());
        if (at == first.cend())
            first.insert(path.toCaseFolded(), path);
        else if (*at != path)
            out.append({*at, path});
    }
    return out;
}

QString CaseClashMessage(const QVector<QPair<QString, QString>>& clashes, const QString& proj,
                         const QString& what) {
    if (clashes.isEmpty()) return {};
    QStringList pairs;
    for (const auto& [a, b] : clashes)
        pairs << MakeRelPathRel(a, proj) + QStringLiteral(" and ") + MakeRelPathRel(b, proj);
    return QStringLiteral("These pages differ only in letter case, and a compiled help file cannot hold "
                          "both:\n\n%1\n\n%2")
        .arg(pairs.join(u'\n'), what);
}

bool WriteProjectFile(HelpProject& project, QString* message, const HhpText* read) {
    const bool isNew = !QFileInfo::exists(project.proj);
    // Taken before the text is made: making it names the map header when there is none.
    const bool changed = project.fieldsModified() || project.topics.isModified();
    if (!changed && !isNew) return true;
    HhpText old;
    QString why;
    if (read && !isNew)
        old = *read;
    else if (!isNew && !ReadHhp(project.proj, &old, &why)) {
        // A project file that cannot be read is not replaced: what it holds would be lost.
        if (message)
            *message = QStringLiteral("Unable to write Project file. Is the file read-only?\n\n") + why;
        return false;
    }
    if (!CodePageHoldsTexts(project, message)) return false;
    const QByteArray text = ProjectFileText(project, old, isNew);
    return helpfiles::SaveProjectFile(project, project.proj, QStringLiteral("Project"), changed, text,
                                      Backup::Keep, message);
}

} // namespace htmlhelp
