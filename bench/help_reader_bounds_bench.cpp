// The help project readers on generated worst cases: deep nesting, one page named by every
// keyword, a million flat entries, a root tag that never closes, a long parent keyword over many
// sub-entries, settings and notes files that are huge, endless or no file at all. Each case runs
// in a child process of its own, so its time and its peak memory are its alone; a case still
// running after the time limit is stopped, and memory is limited so that a runaway reader fails
// there rather than on the machine.
//   help_reader_bounds_bench [--seconds N] [--memory-mib N] [case ...]
#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_index.h"
#include "help/files/javahelp_files.h"
#include "help/files/outline_file.h"
#include "help/output/topic_report.h"
#include "help/model/help_project.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <signal.h>
#include <vector>

namespace {

// Writes the whole file, replacing what was there. A file that won't open or a short write ends
// the process with code 2. The cases call this from the forked child, so only that case is lost:
// it prints no time and the parent shows "-" for it.
void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::exit(2);
    }
}

// Head shared by the generated JavaHelp files. Each case adds its own root element after it.
const QByteArray kXml = "<?xml version='1.0' encoding='UTF-8' ?>\n";

// An index or glossary file nesting `levels` items, each inside the one before.
QByteArray DeepItems(int levels) {
    // All the opening tags come first and all the closing tags after them, so the depth equals
    // `levels`. For 2 the file holds k0 open, k1 open, close, close.
    QByteArray b = kXml + "<index version=\"2.0\">\n";
    for (int i = 0; i < levels; ++i)
        b += "<indexitem text=\"k" + QByteArray::number(i) + "\">\n";
    for (int i = 0; i < levels; ++i)
        b += "</indexitem>\n";
    return b + "</index>\n";
}

// Leaves one UL open, so each case that starts with it ends its file with "</UL></BODY></HTML>",
// plus one more "</UL>" for every list it opens itself.
const QByteArray kSitemapHead = "<HTML><BODY><UL>\n";

// One row of the table. `name` is what the command line selects by, `what` is the text printed at
// the end of the row.
struct Case {
    const char* name;
    const char* what;
    // Writes the files into the folder and returns the read to time.
    std::function<std::function<void()>(const QString& dir, HelpProject& p)> prepare;
};

// Gives the project a single topic. Its map ID "page" is what the Index.xml case names as target,
// and its path is the "page.htm" that the .hhk and notes cases name. The page itself is not
// written to disk.
void OneTopic(HelpProject& p, const QString& page) {
    TopicRow row;
    row.title = QStringLiteral("Page");
    row.mapId = QStringLiteral("page");
    row.fullPath = page;
    row.location = page;
    p.topics.setRows({row});
}

// Builds the table in the order the cases run. Nothing is written here: each `prepare` does its
// writing when RunCase calls it in the child. The functions they return capture the project by
// reference, so they must be called while that project is alive.
std::vector<Case> Cases() {
    std::vector<Case> c;
    c.push_back(
        {"glossary_deep", "Glossary.xml nesting 100,000 items", [](const QString& dir, HelpProject& p) {
             p.glossfile = dir + "/Glossary.xml";
             Write(p.glossfile, DeepItems(100000));
             return std::function<void()>([&p] { ReadGlossary(p, nullptr); });
         }});
    c.push_back({"index_deep", "Index.xml nesting 4,000 items", [](const QString& dir, HelpProject& p) {
                     p.hhkfile = dir + "/Index.xml";
                     Write(p.hhkfile, DeepItems(4000));
                     return std::function<void()>([&p] { ReadJavaIndex(p, nullptr); });
                 }});
    // All 20,000 targets resolve to the same topic, so work that grows with the keywords already
    // filed under a page shows up here. A search through the earlier ones for each new keyword
    // would come to about 200 million steps.
    c.push_back({"index_one_page", "Index.xml: 20,000 keywords naming one page",
                 [](const QString& dir, HelpProject& p) {
                     OneTopic(p, dir + "/page.htm");
                     p.hhkfile = dir + "/Index.xml";
                     QByteArray b = kXml + "<index version=\"2.0\">\n";
                     for (int i = 0; i < 20000; ++i)
                         b += "<indexitem text=\"keyword " + QByteArray::number(i) + "\" target=\"page\"/>\n";
                     Write(p.hhkfile, b + "</index>\n");
                     return std::function<void()>([&p] { ReadJavaIndex(p, nullptr); });
                 }});
    c.push_back(
        {"hhk_one_page", ".hhk: 20,000 keywords naming one page", [](const QString& dir, HelpProject& p) {
             p.proj = dir + "/p.hhp";
             OneTopic(p, dir + "/page.htm");
             p.hhkfile = dir + "/p.hhk";
             QByteArray b = kSitemapHead;
             for (int i = 0; i < 20000; ++i)
                 b += "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"keyword " +
                      QByteArray::number(i) + "\"><param name=\"Local\" value=\"page.htm\"></OBJECT>\n";
             Write(p.hhkfile, b + "</UL></BODY></HTML>\n");
             return std::function<void()>([&p] { htmlhelp::ReadIndexFile(p, nullptr); });
         }});
    // The parent keyword is 16 << 20 = 16,777,216 characters. A reader that kept a full copy of it
    // in each of the 400,000 sub-entries would need about 6 TiB, so the case can finish only if
    // the parent text is not repeated per entry.
    c.push_back({"hhk_long_parent", ".hhk: a 16-million-character keyword over 400,000 sub-entries",
                 [](const QString& dir, HelpProject& p) {
                     p.proj = dir + "/p.hhp";
                     p.hhkfile = dir + "/p.hhk";
                     QByteArray b = kSitemapHead + "<LI><OBJECT type=text/sitemap><param name=Name value=" +
                                    QByteArray(16 << 20, 'k') + "></OBJECT>\n<UL>\n";
                     for (int i = 0; i < 400000; ++i)
                         b += "<OBJECT type=text/sitemap><param name=Name value=s" + QByteArray::number(i) +
                              ">\n";
                     // Two lists are closed: the one for the sub-entries and the one opened by
                     // kSitemapHead.
                     Write(p.hhkfile, b + "</UL></UL></BODY></HTML>\n");
                     return std::function<void()>([&p] { htmlhelp::ReadIndexFile(p, nullptr); });
                 }});
    c.push_back({"hhc_flat", ".hhc: 1,000,000 entries side by side", [](const QString& dir, HelpProject& p) {
                     p.proj = dir + "/p.hhp";
                     p.hhcfile = dir + "/p.hhc";
                     QByteArray b = kSitemapHead;
                     for (int i = 0; i < 1000000; ++i)
                         b += "<OBJECT type=text/sitemap><param name=Name value=e" + QByteArray::number(i) +
                              ">\n";
                     Write(p.hhcfile, b + "</UL></BODY></HTML>\n");
                     return std::function<void()>([&p] { htmlhelp::ReadContentsFile(p, nullptr); });
                 }});
    // The entries are about 70 bytes each, so they form a single line of some 14 MB. Code that
    // copies or rescans the rest of the line for every entry becomes quadratic here, which
    // hhc_flat with its one entry per line would not show.
    c.push_back({"hhc_one_line", ".hhc: 200,000 entries on one line", [](const QString& dir, HelpProject& p) {
                     p.proj = dir + "/p.hhp";
                     p.hhcfile = dir + "/p.hhc";
                     QByteArray b = kSitemapHead;
                     for (int i = 0; i < 200000; ++i)
                         b += "<LI><OBJECT type=text/sitemap><param name=Name value=e" +
                              QByteArray::number(i) + "></OBJECT>";
                     Write(p.hhcfile, b + "\n</UL></BODY></HTML>\n");
                     return std::function<void()>([&p] { htmlhelp::ReadContentsFile(p, nullptr); });
                 }});
    c.push_back({"toc_flat", "TOC.xml: 1,000,000 items side by side", [](const QString& dir, HelpProject& p) {
                     p.hhcfile = dir + "/TOC.xml";
                     QByteArray b = kXml + "<toc version=\"2.0\">\n";
                     for (int i = 0; i < 1000000; ++i)
                         b += "<tocitem text=\"t" + QByteArray::number(i) + "\"/>\n";
                     Write(p.hhcfile, b + "</toc>\n");
                     return std::function<void()>([&p] { ReadJavaTOC(p, nullptr); });
                 }});
    c.push_back({"toc_root_open", "TOC.xml whose root tag never closes, 200,000 lines",
                 [](const QString& dir, HelpProject& p) {
                     p.hhcfile = dir + "/TOC.xml";
                     // The root tag has no ">". Every following line is one more attribute with a
                     // name of its own (a0, a1, ...), and the file ends while still inside the
                     // tag.
                     QByteArray b = kXml + "<toc version=\"2.0\"\n";
                     for (int i = 0; i < 200000; ++i)
                         b += "  a" + QByteArray::number(i) + "=\"b\"\n";
                     Write(p.hhcfile, b);
                     return std::function<void()>([&p] { ReadJavaTOC(p, nullptr); });
                 }});
    // Each line opens two views and takes 101 bytes, so 600,000 lines make about 60 MB with
    // 1,200,000 opening tags. The only closing tag is at the very end, so a search for the end of
    // each view runs through the rest of the file.
    c.push_back(
        {"helpset_views", "helpset: 60 MB of view tags and one end", [](const QString& dir, HelpProject& p) {
             p.proj = dir + "/p.hs";
             p.proj_path = dir;
             QByteArray b = kXml + "<helpset version=\"2.0\">\n";
             for (int i = 0; i < 600000; ++i)
                 b += "<view><data>x</data><view><data>y</data>" + QByteArray(60, ' ') + "\n";
             Write(p.proj, b + "</view></helpset>\n");
             return std::function<void()>([&p] { ReadHelpSet(p, nullptr); });
         }});
    // No topics are set in this project, so none of the 200,000 page names can be matched to one.
    c.push_back({"outline_pages", "JavaHelp outline: 200,000 entries naming pages no topic holds",
                 [](const QString& dir, HelpProject& p) {
                     p.proj = dir + "/p.hs";
                     p.help_mode = 1;
                     p.doc_outline = dir + "/p.out";
                     QByteArray b = kSitemapHead;
                     for (int i = 0; i < 200000; ++i)
                         b += "<OBJECT type=text/sitemap><param name=Name value=e" + QByteArray::number(i) +
                              "><param name=Local value=p" + QByteArray::number(i) + ".htm>\n";
                     Write(p.doc_outline, b + "</UL></BODY></HTML>\n");
                     return std::function<void()>([&p] { outline::ReadDocOutline(p, nullptr); });
                 }});
    c.push_back({"prj_large", "project settings file of 240 MB", [](const QString& dir, HelpProject& p) {
                     p.proj = dir + "/p.hhp";
                     QFile f(dir + "/p.prj");
                     if (!f.open(QIODevice::WriteOnly)) std::exit(2);
                     f.write("[Settings]\nhtml=HTML\n");
                     // "k=v\n" is 4 bytes and 1 << 18 copies make 1 MiB. Writing that chunk 240
                     // times keeps the child from holding the whole file in memory, which would
                     // count towards its peak.
                     const QByteArray chunk = QByteArray("k=v\n").repeated(1 << 18);
                     for (int i = 0; i < 240; ++i)
                         f.write(chunk);
                     f.close();
                     return std::function<void()>([&p] { p.Open(p.proj, nullptr); });
                 }});
    c.push_back({"prj_at_limit", "project settings file just under 8 MiB of short lines",
                 [](const QString& dir, HelpProject& p) {
                     p.proj = dir + "/p.hhp";
                     QFile f(dir + "/p.prj");
                     if (!f.open(QIODevice::WriteOnly)) std::exit(2);
                     f.write("[Settings]\nhtml=HTML\n");
                     // (8 << 20) / 4 - 16 is 2,097,136 lines, or 8,388,544 bytes. With the 21
                     // bytes of the two lines above, the file is 8,388,565 bytes, 43 short of 8
                     // MiB. Keep the total below that if the first lines grow.
                     f.write(QByteArray("k=v\n").repeated((8 << 20) / 4 - 16));
                     f.close();
                     return std::function<void()>([&p] { p.Open(p.proj, nullptr); });
                 }});
    c.push_back({"prj_fifo", "project settings file that is a FIFO", [](const QString& dir, HelpProject& p) {
                     p.proj = dir + "/p.hhp";
                     // Nothing ever writes to this FIFO, so a plain blocking open for reading
                     // would wait until the parent's time limit ends the child.
                     mkfifo(QFile::encodeName(dir + "/p.prj").constData(), 0600);
                     return std::function<void()>([&p] { p.Open(p.proj, nullptr); });
                 }});
    c.push_back(
        {"prj_dev_zero", "project settings file linked to /dev/zero", [](const QString& dir, HelpProject& p) {
             p.proj = dir + "/p.hhp";
             // /dev/zero never reaches an end and reports a size of 0, so a check of the file size
             // alone does not bound the read.
             QFile::link(QStringLiteral("/dev/zero"), dir + "/p.prj");
             return std::function<void()>([&p] { p.Open(p.proj, nullptr); });
         }});
    c.push_back({"stn_large", "topic report over a status notes file of 184 MB",
                 [](const QString& dir, HelpProject& p) {
                     p.proj = dir + "/p.hhp";
                     p.proj_path = dir;
                     p.status_file = dir + "/p.stn";
                     OneTopic(p, dir + "/page.htm");
                     QFile f(p.status_file);
                     if (!f.open(QIODevice::WriteOnly)) std::exit(2);
                     // The one entry that matters, for the page OneTopic sets, comes first. The
                     // 184 MiB after it are filler.
                     f.write("[status]\npage.htm= 2,notes\n");
                     const QByteArray chunk = QByteArray("k=v\n").repeated(1 << 18);
                     for (int i = 0; i < 184; ++i)
                         f.write(chunk);
                     f.close();
                     return std::function<void()>([&p] {
                         QString error;
                         topicreport::WriteTopicReport(p, true, {}, &error);
                     });
                 }});
    return c;
}

// What the parent learns about a child from its exit status and resource usage. The time of the
// read does not come this way but through the pipe set up in main.
struct Figures {
    double seconds = 0;
    long peakMiB = 0;
    QString end; // how the child ended, when not by finishing
};

// Forks a child that prepares and times one case, while the parent polls it and enforces the time
// limit. The child prints its time on stdout, which the caller must already have pointed at a
// pipe.
Figures RunCase(const Case& c, int seconds, long memoryMiB) {
    // Made before the fork so that the parent owns the folder and removes it on return, even when
    // the child was killed. The child leaves through _exit or std::exit, neither of which runs the
    // destructor of its copy.
    QTemporaryDir dir;
    const pid_t child = fork();
    if (child == 0) {
        // From MiB to bytes: 6144 becomes 6,442,450,944. The limit is on address space, and it is
        // set before the files are prepared, so it covers that step too.
        const rlim_t limit = rlim_t(memoryMiB) << 20;
        const rlimit as{limit, limit};
        setrlimit(RLIMIT_AS, &as);
        int argc = 1;
        char name[] = "bench";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        HelpProject p;
        const std::function<void()> read = c.prepare(dir.path(), p);
        // The files are written: the time counts from here.
        const auto start = std::chrono::steady_clock::now();
        read();
        const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::fprintf(stderr, "%s read in %.3f s\n", c.name, took);
        std::printf("%.6f\n", took);
        // _exit does not flush stdio, so without this the time would be lost. Leaving that way
        // also skips tearing down the project and the application.
        std::fflush(stdout);
        _exit(0);
    }
    Figures f;
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    rusage usage{};
    for (;;) {
        // Polls every 20 ms instead of blocking so that the time limit can be checked. The clock
        // starts at the fork and so includes writing the files, which the time printed by the
        // child does not.
        const pid_t done = wait4(child, &status, WNOHANG, &usage);
        if (done == child) break;
        if (std::chrono::steady_clock::now() - start > std::chrono::seconds(seconds)) {
            kill(child, SIGKILL);
            // Waits for the killed child so that no zombie stays behind and its usage is still
            // collected.
            wait4(child, &status, 0, &usage);
            f.end = QStringLiteral("stopped after %1 s").arg(seconds);
            break;
        }
        usleep(20000);
    }
    // Linux gives ru_maxrss in KiB, so 524288 becomes 512. The peak is that of the child's whole
    // life, including the building of its input.
    f.peakMiB = usage.ru_maxrss / 1024;
    // A child stopped for time has also died of a signal, so the text set in the loop is kept. An
    // allocation refused by the memory limit and not caught typically ends in abort, which is
    // signal 6.
    if (f.end.isEmpty() && WIFSIGNALED(status))
        f.end =
            QStringLiteral("died of signal %1 (memory limit %2 MiB)").arg(WTERMSIG(status)).arg(memoryMiB);
    return f;
}

} // namespace

// Anything that is not an option with its value is taken as a case name. With no names every case
// runs. A name that matches nothing selects nothing.
int main(int argc, char** argv) {
    int seconds = 60;
    long memoryMiB = 6144;
    QStringList wanted;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a == QLatin1String("--seconds") && i + 1 < argc)
            seconds = std::atoi(argv[++i]);
        else if (a == QLatin1String("--memory-mib") && i + 1 < argc)
            memoryMiB = std::atol(argv[++i]);
        else
            wanted << a;
    }
    std::printf("%-16s %10s %10s  %s\n", "case", "seconds", "peak MiB", "what");
    // The buffer must be empty before stdout is redirected and the process forks. Otherwise the
    // child would inherit the pending text and flush it into the pipe ahead of its time.
    std::fflush(stdout);
    for (const Case& c : Cases()) {
        if (!wanted.isEmpty() && !wanted.contains(QString::fromLatin1(c.name))) continue;
        // The child prints its own time on its stdout: read it through a pipe.
        int fds[2];
        if (pipe(fds) != 0) return 2;
        const int saved = dup(STDOUT_FILENO);
        dup2(fds[1], STDOUT_FILENO);
        // After dup2 the parent's stdout is its only write end of the pipe. The time is a few
        // bytes, which fit in the pipe's buffer, so nobody has to read while the child runs.
        close(fds[1]);
        Figures f = RunCase(c, seconds, memoryMiB);
        // Restoring stdout closes the parent's last write end. This has to happen before the read
        // below: if the child died without printing, the read then sees the end of the pipe
        // instead of waiting forever.
        dup2(saved, STDOUT_FILENO);
        close(saved);
        // Zero-filled and read one byte short of its size, so the text is always terminated for
        // atof.
        char buf[64] = {};
        const ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        const QString took =
            n > 0 && f.end.isEmpty() ? QString::number(std::atof(buf), 'f', 3) : QStringLiteral("-");
        std::printf("%-16s %10s %10ld  %s%s\n", c.name, qPrintable(took), f.peakMiB, c.what,
                    f.end.isEmpty() ? "" : qPrintable(QStringLiteral(" [") + f.end + u']'));
        std::fflush(stdout);
    }
    return 0;
}
