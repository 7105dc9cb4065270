// Site tools over many pages: the broken-link scan of a 5,000-page folder and Find All over
// 100 pages.
//
// Over a folder of real pages instead:
//   site_tools_bench --folder=DIR --find=WORD [--replace=TEXT]
// times Find All over every page under DIR beside "grep -rli WORD DIR", and with --replace a
// Replace All over a copy of the folder beside "grep -rliZ WORD | xargs -0 sed -i" over another
// copy, with the pages and matches grep -o counts (the folder itself is never written).
//   site_tools_bench --link-check DIR
// times the broken-link scan of every page under DIR, and linkchecker (when installed) from
// DIR's index page beside it; TW_NO_LINKCHECKER=1 leaves linkchecker out, so that a peak
// memory figure (/usr/bin/time -v) is the scan's alone.
#include "../tests/support/test_pane_host.h"
#include "bench_pages.h"
#include "document/displayed_text.h"
#include "platform/page_text_file.h"
#include "platform/user_prompts.h"
#include "publish/global_replace_dialog.h"
#include "publish/global_replace_text.h"
#include "publish/link_check.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// `count` pages of about 10 KB, each with 20 links: a quarter to bookmarks of other pages, a
// few to missing files, the rest to other pages.
struct Site {
    QTemporaryDir dir;
    QStringList pages;
    explicit Site(int count) {
        for (int i = 0; i < count; ++i) {
            QByteArray page = "<html><head><title>Page " + QByteArray::number(i) + "</title></head><body>\n";
            for (int k = 0; k < 20; ++k) {
                const int to = (i * 7 + k * 13) % count;
                page += "<h2><a name=\"s" + QByteArray::number(k) + "\">Section " + QByteArray::number(k) +
                        "</a></h2>\n<p>Some text of the section with words to read and a needle";
                if (k % 4 == 0)
                    page += " <a href=\"page" + QByteArray::number(to) + ".htm#s" + QByteArray::number(k) +
                            "\">bookmark</a>";
                else if (k % 10 == 1)
                    page += " <a href=\"gone" + QByteArray::number(to) + ".htm\">missing</a>";
                else
                    page += " <a href=\"page" + QByteArray::number(to) + ".htm\">page</a>";
                page += QByteArray(" and more text to fill the page out.").repeated(10) + "</p>\n";
            }
            page += "</body></html>\n";
            const QString path = dir.path() + QString("/page%1.htm").arg(i);
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(page);
            pages << path;
        }
    }
};

void BM_LinkCheck5000Pages(benchmark::State& state) {
    static Site site(5000);
    qint64 rows = 0;
    for (auto _ : state)
        rows = linkcheck::CheckLinks(site.pages, {}).size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_LinkCheck5000Pages)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_FindAll100Pages(benchmark::State& state) {
    static Site site(100);
    TestPageHost pageHost;
    TestStatusHost status;
    TestProjectHost host;
    for (const QString& p : site.pages)
        host.pages << TopicPage{p.section('/', -1), p};
    DialogGlobalReplace dialog(nullptr, pageHost, status, host);
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.EditFind->setText("needle");
    for (auto _ : state) {
        dialog.CommandFindAll_Click();
        if (dialog.ListTopics->topLevelItemCount() != site.pages.size())
            state.SkipWithError("pages not found");
    }
    state.SetItemsProcessed(state.iterations() * site.pages.size());
}
BENCHMARK(BM_FindAll100Pages)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// linkchecker (when installed) from the folder's index page, following its links inside the
// folder: seconds, and its own count of what it checked.
void compareWithLinkchecker(const QString& folder, const QStringList& pages, double ours) {
    const QString exe = QStandardPaths::findExecutable("linkchecker");
    if (exe.isEmpty()) {
        std::printf("linkchecker not installed: no comparison\n");
        return;
    }
    const QString start = QFileInfo::exists(folder + "/index.html")  ? folder + "/index.html"
                          : QFileInfo::exists(folder + "/index.htm") ? folder + "/index.htm"
                                                                     : pages.value(0);
    if (start.isEmpty()) return;
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.start(exe, {"--no-status", "--no-warnings", start});
    p.waitForFinished(-1);
    const double s = clock.elapsed() / 1000.0;
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    static const QRegularExpression summary(QStringLiteral("(\\d+) links? in (\\d+) URLs? checked"));
    const auto m = summary.match(out);
    std::printf("linkchecker from %s: %.2f s, %s URLs checked; ours %.1f x faster\n", qPrintable(start), s,
                m.hasMatch() ? qPrintable(m.captured(2)) : "?", s / std::max(ours, 1e-3));
}

// "--link-check FOLDER": one broken-link scan over every page under a real folder, pages in
// path order, for timing and peak memory outside the benchmark runner, and linkchecker over the
// same folder beside it.
int linkCheckFolder(const char* folder) {
    QStringList pages;
    for (QDirIterator it(QString::fromLocal8Bit(folder), {"*.htm*", "*.xhtml"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext();)
        pages << it.next();
    pages.sort();
    QElapsedTimer clock;
    clock.start();
    const qsizetype rows = linkcheck::CheckLinks(pages, {}).size();
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("pages %lld rows %lld seconds %.2f\n", static_cast<long long>(pages.size()),
                static_cast<long long>(rows), seconds);
    std::fflush(stdout);
    if (!qEnvironmentVariableIsSet("TW_NO_LINKCHECKER"))
        compareWithLinkchecker(QDir(QString::fromLocal8Bit(folder)).absolutePath(), pages, seconds);
    return 0;
}

QStringList pagesUnder(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, {"*.htm", "*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    out.sort();
    return out;
}

// Copies every file under from into to, keeping the folders.
void copyTree(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
}

double grepSeconds(const QString& find, const QString& dir, int* files) {
    QElapsedTimer t;
    t.start();
    QProcess grep;
    grep.start("grep", {"-rli", "--", find, dir});
    grep.waitForFinished(-1);
    const double s = t.nsecsElapsed() / 1e9;
    *files = int(grep.readAllStandardOutput().count('\n'));
    return s;
}

// Pages and matches as grep -o counts them (the case ignored), over the pages of dir.
void grepCounts(const QString& find, const QString& dir, int* pages, int* matches) {
    const QStringList pagesOnly = {"--include=*.htm", "--include=*.html"};
    QProcess grep;
    grep.start("grep", QStringList{"-rli"} + pagesOnly + QStringList{"--", find, dir});
    grep.waitForFinished(-1);
    *pages = int(grep.readAllStandardOutput().count('\n'));
    grep.start("grep", QStringList{"-rio"} + pagesOnly + QStringList{"--", find, dir});
    grep.waitForFinished(-1);
    *matches = int(grep.readAllStandardOutput().count('\n'));
}

// Seconds "grep -rliZ | xargs -0 sed -i" takes to replace find in the pages of dir, the case
// ignored. find and replace go into the expression as they stand: a plain word, and no "|".
double sedSeconds(const QString& find, const QString& replace, const QString& dir) {
    QElapsedTimer t;
    t.start();
    QProcess sh;
    sh.start("sh", {"-c",
                    "grep -rliZ --include='*.htm' --include='*.html' -- \"$1\" \"$2\" | "
                    "xargs -0 -r sed -i \"s|$1|$3|gI\"",
                    "sh", find, dir, replace});
    sh.waitForFinished(-1);
    return t.nsecsElapsed() / 1e9;
}

int runOverFolder(const QString& folder, const QString& find, const QString& replace, bool doReplace) {
    const QStringList pages = pagesUnder(folder);
    TestPageHost pageHost;
    TestStatusHost status;
    TestProjectHost host;
    auto walk = [&host](const QStringList& walked) {
        host.pages.clear();
        for (const QString& p : walked)
            host.pages << TopicPage{p.section('/', -1), p};
    };
    QStringList walked = pages;
    walk(walked);
    auto dialog = std::make_unique<DialogGlobalReplace>(nullptr, pageHost, status, host);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->EditFind->setText(find);
    dialog->EditReplace->setText(replace);

    int grepFiles = 0;
    double grep = grepSeconds(find, folder, &grepFiles);
    grep = std::min(grep, grepSeconds(find, folder, &grepFiles)); // the second with a warm cache
    double best = 1e9;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        dialog->CommandFindAll_Click();
        best = std::min(best, t.nsecsElapsed() / 1e9);
    }
    const int found = dialog->ListTopics->topLevelItemCount();
    std::printf("Find All \"%s\" over %lld pages: %.3f s, %d pages listed\n", qPrintable(find),
                static_cast<long long>(pages.size()), best, found);
    std::printf("grep -rli over the same folder: %.3f s, %d files\n", grep, grepFiles);
    std::printf("ratio: %.1f x grep\n", best / std::max(grep, 1e-6));
    if (!doReplace) return 0;

    // sed on one copy and the dialog on another, in the same run.
    QTemporaryDir sedCopy, ourCopy;
    copyTree(folder, sedCopy.path());
    copyTree(folder, ourCopy.path());
    int grepPages = 0, grepMatches = 0;
    grepCounts(find, ourCopy.path(), &grepPages, &grepMatches);
    const double sed = sedSeconds(find, replace, sedCopy.path());
    walked = pagesUnder(ourCopy.path());
    walk(walked);
    // How many pages the run can change in their own text, and the matches in the text the pages
    // show (grep -o also counts those in links and other markup), outside the timing.
    int inText = 0, needView = 0, shownMatches = 0;
    for (const QString& p : std::as_const(walked)) {
        PageTextFile f;
        if (!f.LoadFile(p)) continue;
        const QString shown = displayedtext::DisplayedText(f.Text());
        shownMatches += displayedtext::Count(shown, find, 0);
        const auto direct = globalreplace::ReplaceInPageText(f.Text(), find, replace, 0);
        if (direct && direct->count > 0)
            ++inText;
        else if (!direct && displayedtext::Find(shown, find, 0) >= 0)
            ++needView;
    }
    QElapsedTimer t;
    t.start();
    dialog->Command1_Click(); // the question and the closing messages go to the scripted answers
    const double ours = t.nsecsElapsed() / 1e9;
    int changed = 0, notChanged = 0;
    for (int i = 0; i < dialog->ListTopics->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = dialog->ListTopics->topLevelItem(i);
        if (row->text(0).startsWith("Not changed: ")) {
            ++notChanged;
            std::printf("%s: %s\n", qPrintable(row->text(1)), qPrintable(row->text(0)));
        } else
            ++changed;
    }
    std::printf(
        "Replace All \"%s\" -> \"%s\" over a copy of %lld pages: %.3f s, %d pages changed (%d in their "
        "text, %d through the design view), %d replacements, %d pages not changed\n",
        qPrintable(find), qPrintable(replace), static_cast<long long>(walked.size()), ours, changed, inText,
        needView, dialog->total_replacements, notChanged);
    std::printf("grep -rliZ | xargs -0 sed -i over another copy: %.3f s; grep -o: %d pages, %d matches (%d "
                "in the text the pages show)\n",
                sed, grepPages, grepMatches, shownMatches);
    std::printf("ratio: %.1f x sed\n", ours / std::max(sed, 1e-6));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--link-check") == 0) return linkCheckFolder(argv[2]);
    QString folder, find, replace;
    bool doReplace = false;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith("--folder=")) folder = a.mid(9);
        if (a.startsWith("--find=")) find = a.mid(7);
        if (a.startsWith("--replace=")) {
            replace = a.mid(10);
            doReplace = true;
        }
    }
    if (folder.isEmpty()) return benchpages::runOffscreen(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
    QApplication app(argc, argv);
    benchpages::QuietPrompts yes(Msg::Yes); // Replace All asks first
    return runOverFolder(QDir(folder).absolutePath(), find.isEmpty() ? QStringLiteral("the") : find, replace,
                         doReplace);
}
