// Opens real pages in the whole program, edits them the way a user does and saves them through
// the program's own save, in both settings of source preservation. Each saved file is written
// into an output folder for judge.py, which compares it with the page it came from; this
// program records what it did to each page (results.tsv), and checks itself that the save's
// clean-up gives the same text when run again.
//
// corpus_check --pages DIR --out DIR [--modes preserve,default]
//              [--steps save,type,join,dialog,recode,source]
//              [--limit N] [--shard I/N] [--page NAME]
// The pages are those of DIR/manifest.tsv. Pages already in OUT/results.tsv are not done again,
// so a run stopped part way goes on where it stopped.
#include "app/main_form.h"
#include "dialogs/form_background.h"
#include "document/page_document.h"
#include "help/model/help_project.h"
#include "platform/design_bridge.h"
#include "platform/dhtml_edit.h"
#include "platform/page_text_file.h"
#include "platform/source_editor.h"
#include "support/started_form.h"
#include "support/test_support.h"
#include "support/web_script.h"
#include "text/markup_cleanup.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

namespace {

// The word typed; no page holds it. Its last two letters are outside ASCII, and the euro sign
// outside ISO-8859-1, so a page in a legacy charset shows whether they are written as it
// declares.
const QString kWord = QStringLiteral("qzqxv\u00e9\u20ac");
// The background colour the dialog is given (0x00BBGGRR): #123456.
constexpr int kColour = 0x00563412;

struct Page {
    QString name; // relative to the pages folder
    QString generator;
};

// A place for the caret: after a single space that follows a word and comes before a letter (of
// any script), in a visible text node of a paragraph (else of any text block), outside code and
// scripts.
const char* kTypeCaret = R"JS((() => {
  const out = /^(SCRIPT|STYLE|TEXTAREA|TITLE|SELECT|OPTION|NOSCRIPT|TEMPLATE)$/;
  const find = (prefer) => {
    const w = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n; (n = w.nextNode());) {
      const p = n.parentElement;
      if (!p || p.closest('script,style,textarea,title,select,noscript,template,pre,code,svg,math'))
        continue;
      if (prefer && !p.closest(prefer)) continue;
      if (!p.getClientRects().length) continue;
      const m = /[\p{L},.;:] (?=\p{L})/u.exec(n.data);
      if (!m) continue;
      return [n, m.index + 2];
    }
    return null;
  };
  const at = find('p') || find('li,dd,td,div,h1,h2,h3,h4,h5,h6,blockquote,span,a') || find(null);
  if (!at) return '';
  const [n, i] = at;
  n.parentElement.scrollIntoView({block: 'center'});
  const r = document.createRange(); r.setStart(n, i); r.collapse(true);
  const s = getSelection(); s.removeAllRanges(); s.addRange(r);
  const b = n.parentElement.closest('p,li,dd,dt,td,th,div,h1,h2,h3,h4,h5,h6,blockquote') || n.parentElement;
  return JSON.stringify({block: b.tagName.toLowerCase(), before: n.data.slice(Math.max(0, i - 30), i),
                         after: n.data.slice(i, i + 30)});
})())JS";

// A place for Delete: the end of the visible text of a block whose next sibling is a block of
// the same kind, with nothing but white space between them; neither holds another block, and
// the second does not start with a line break.
const char* kJoinCaret = R"JS((() => {
  const blocks = 'p,div,ul,ol,dl,table,pre,h1,h2,h3,h4,h5,h6,blockquote,li,dd,dt,form,hr';
  const visibleText = (e) => e.textContent.trim().length > 0 && e.getClientRects().length > 0;
  const onlySpaceBetween = (a, b) => {
    for (let n = a.nextSibling; n && n !== b; n = n.nextSibling)
      if (n.nodeType !== 3 || n.data.trim()) return false;
    return true;
  };
  // Delete before a block whose first line is empty (it starts with a line break) takes that
  // line break away and joins nothing.
  const startsWithBreak = (e) => {
    for (let n = e.firstChild; n; n = n.nextSibling)
      if (n.nodeType !== 3 || n.data.trim()) return n.nodeName === 'BR';
    return false;
  };
  for (const tag of ['p', 'li', 'dd', 'div']) {
    const all = [...document.body.getElementsByTagName(tag)];
    for (let k = 0; k < all.length; ++k) {
      const a = all[k], b = a.nextElementSibling;
      if (!b || b.tagName !== a.tagName || !onlySpaceBetween(a, b)) continue;
      if (a.closest('pre,script,style,svg,math,[contenteditable=false]')) continue;
      if (a.querySelector(blocks) || b.querySelector(blocks)) continue;
      if (!visibleText(a) || !visibleText(b) || startsWithBreak(b)) continue;
      // The last text node of a with visible text, and the place after its last visible character.
      const w = document.createTreeWalker(a, NodeFilter.SHOW_TEXT);
      let last = null;
      for (let n; (n = w.nextNode());) if (n.data.trim()) last = n;
      if (!last || last.parentElement.closest('script,style')) continue;
      const end = last.data.replace(/\s+$/, '').length;
      a.scrollIntoView({block: 'center'});
      const r = document.createRange(); r.setStart(last, end); r.collapse(true);
      const s = getSelection(); s.removeAllRanges(); s.addRange(r);
      return JSON.stringify({tag, index: k, count: all.length, first: a.textContent, second: b.textContent,
                             firstHTML: a.outerHTML.slice(0, 400), secondHTML: b.outerHTML.slice(0, 400)});
    }
  }
  return '';
})())JS";

class Checker {
  public:
    Checker(QString pagesDir, QString outDir) : m_pages(std::move(pagesDir)), m_out(std::move(outDir)) {
        form = std::make_unique<MainForm>();
        form->Form_Load({"tarnwillow", "nosplash-"});
        QObject::connect(&form->page().design(), &DHTMLEdit::onkeyup, [this](const DHTMLEvent& e) {
            if (e.keyCode != 16 && e.keyCode != 17 && e.keyCode != 18) ++keyups;
        });
        m_results.setFileName(m_out + "/results.tsv");
        m_results.open(QIODevice::Append | QIODevice::Text);
    }
    ~Checker() {
        prompts.answer(Msg::No);
        prompts.answer(Msg::No);
        form->close();
    }

    void run(const Page& page, bool preserve, const QStringList& steps) {
        const QString mode = preserve ? "preserve" : "default";
        for (const QString& step : steps) {
            m_detail = QJsonObject();
            m_messagesBefore = int(prompts.shown.size());
            QString status = step == "recode" ? notToRecode(page) : QString();
            const QString path = status.isEmpty() ? openCopy(page, mode, step, preserve, &status) : QString();
            if (status.isEmpty()) {
                if (step == "save")
                    status = doSave(page, path, mode, step, preserve);
                else if (step == "type")
                    status = doType(page, path, mode, step);
                else if (step == "join")
                    status = doJoin(page, path, mode, step);
                else if (step == "dialog")
                    status = doDialog(page, path, mode, step);
                else if (step == "recode")
                    status = doRecode(page, path, mode, step);
                else if (step == "source")
                    status = doSource(page, path, mode, step);
                else
                    status = "error: unknown step";
            }
            QStringList shown;
            for (size_t i = size_t(m_messagesBefore); i < prompts.shown.size(); ++i)
                shown << prompts.shown[i].text.left(200);
            if (!shown.isEmpty()) m_detail["messages"] = shown.join(" | ");
            record(page, mode, step, status);
        }
    }

    void recordStopped(const Page& page, const QString& mode, const QStringList& steps) {
        QSet<QString> recorded;
        QFile f(m_out + "/results.tsv");
        if (f.open(QIODevice::ReadOnly | QIODevice::Text))
            for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
                const QStringList cols = line.split('\t');
                if (cols.size() >= 4 && cols[0] == page.name && cols[2] == mode) recorded.insert(cols[3]);
            }
        m_detail = QJsonObject();
        for (const QString& step : steps)
            if (!recorded.contains(step)) record(page, mode, step, "error: the program stopped on this page");
    }

  private:
    static QString flat(const QString& name) { return QString(name).replace('/', "__"); }

    QString openCopy(const Page& page, const QString& mode, const QString& step, bool preserve,
                     QString* status) {
        const QString dir = m_site.path() + "/" + mode + "-" + step;
        QDir().mkpath(dir);
        const QString path = dir + "/" + flat(page.name);
        QFile::remove(path);
        QFile::copy(m_pages + "/" + page.name, path);
        if (form->page().isModified()) prompts.answer(Msg::No);
        form->setPreserveHtml(preserve);
        form->page().design().setSourceCodePreservation(preserve);
        form->project().recent_proj = path;
        form->commands().run(CommandId::ToolOpen);
        form->page().waitWhileBusy();
        if (form->page().filePath() != path)
            *status = "error: not opened";
        else if (!testutil::waitFor([&] { return !form->page().design().Busy(); }, 60000))
            *status = "error: still loading";
        return path;
    }

    // written: the page was written to path (by default through the page's own save).
    bool save(const QString& path, const QString& mode, const QString& step, const QString& name,
              std::optional<bool> written = std::nullopt) {
        const bool ok = written ? *written : form->page().save(path);
        if (ok) {
            const QString dir = m_out + "/" + mode + "/" + step;
            QDir().mkpath(dir);
            QFile::remove(dir + "/" + flat(name));
            QFile::copy(path, dir + "/" + flat(name));
        }
        form->page().setModified(false);
        return ok;
    }

    // Saved without an edit; in default mode the clean-up is also run twice, over the engine's
    // text and over the file as read.
    QString doSave(const Page& page, const QString& path, const QString& mode, const QString& step,
                   bool preserve) {
        if (!preserve) {
            bool read = true;
            const QString engine = form->page().design().DocumentHTML(&read);
            const QString raw = form->page().file().text();
            QStringList unstable;
            for (const auto& [what, text] :
                 {std::pair{QStringLiteral("engine"), engine}, std::pair{QStringLiteral("file"), raw}}) {
                const QString once = CleanPageText(text, path), twice = CleanPageText(once, path);
                if (once == twice) continue;
                unstable << what;
                const QString dir = m_out + "/cleanup";
                QDir().mkpath(dir);
                testutil::writeFile(dir + "/" + flat(page.name) + "." + what + ".1", once.toUtf8());
                testutil::writeFile(dir + "/" + flat(page.name) + "." + what + ".2", twice.toUtf8());
            }
            m_detail["cleanupTwice"] = unstable.isEmpty() ? "same" : "differs: " + unstable.join(",");
            if (!read) m_detail["cleanupTwice"] = "unread";
        }
        return save(path, mode, step, page.name) ? "ok" : "error: save refused";
    }

    QWidget* input() { return form->page().design().focusProxy(); }

    // A key as the keyboard sends it, waited for until the page has had its key-up. A character
    // no key of a US keyboard gives comes as a key event that carries only its text.
    bool key(Qt::Key k, QChar c = {}) {
        const int want = keyups + 1;
        if (c.isNull())
            QTest::keyClick(input(), k);
        else if (c.unicode() < 128)
            QTest::keyClick(input(), char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, input(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        return testutil::waitFor([&] { return keyups >= want; }, 60000);
    }

    bool settle() {
        return testutil::waitFor(
            [&] {
                QApplication::processEvents();
                return !form->formatRefreshTimer().isActive() &&
                       form->page().design().bridge()->callDepth() == 0;
            },
            60000);
    }

    // The caret put where the word is typed, noted for the judge; false on a page with no text for it.
    bool placeTypeCaret() {
        form->page().design().SetFocus();
        const QString where = testutil::designScript(*form, kTypeCaret).toString();
        if (where.isEmpty()) return false;
        m_detail["caret"] = QJsonDocument::fromJson(where.toUtf8()).object();
        m_detail["word"] = kWord;
        settle();
        return true;
    }

    QString doType(const Page& page, const QString& path, const QString& mode, const QString& step) {
        if (!placeTypeCaret()) return "na: no text to type into";
        for (const QChar c : kWord)
            if (!key(Qt::Key_unknown, c)) return "error: key not handled";
        settle();
        if (!testutil::designScript(*form, "document.body.textContent.includes('" + kWord + "')").toBool())
            return "error: word not in the view";
        return save(path, mode, step, page.name) ? "ok" : "error: save refused";
    }

    QString doJoin(const Page& page, const QString& path, const QString& mode, const QString& step) {
        form->page().design().SetFocus();
        const QString where = testutil::designScript(*form, kJoinCaret).toString();
        if (where.isEmpty()) return "na: no two blocks to join";
        const QJsonObject w = QJsonDocument::fromJson(where.toUtf8()).object();
        m_detail["join"] = w;
        settle();
        if (!key(Qt::Key_Delete)) return "error: key not handled";
        settle();
        const int count = testutil::designScript(*form, "document.body.getElementsByTagName('" +
                                                            w["tag"].toString() + "').length")
                              .toInt();
        m_detail["countAfter"] = count;
        // Delete brings up the first line of the next block; a block of several lines (<br>)
        // keeps the rest.
        const QString firstAfter =
            testutil::designScript(*form, "document.body.getElementsByTagName('" + w["tag"].toString() +
                                              "')[" + QString::number(w["index"].toInt()) + "].textContent")
                .toString();
        const bool joined = count == w["count"].toInt() - 1 ||
                            (count == w["count"].toInt() && firstAfter.size() > w["first"].toString().size());
        if (!joined) {
            m_detail["after"] =
                testutil::designScript(*form, "document.body.getElementsByTagName('" + w["tag"].toString() +
                                                  "')[" + QString::number(w["index"].toInt()) +
                                                  "].parentNode.innerHTML.slice(0, 600)")
                    .toString();
            return "error: blocks not joined";
        }
        return save(path, mode, step, page.name) ? "ok" : "error: save refused";
    }

    QString doDialog(const Page& page, const QString& path, const QString& mode, const QString& step) {
        PickerPlace picker;
        picker.main_path = path;
        picker.pageFolder = QFileInfo(path).absolutePath();
        FormBackground dlg(form->page(), picker);
        dlg.setAttribute(Qt::WA_DontShowOnScreen);
        if (!dlg.Form_Load()) return "na: dialog not shown";
        FormBackground::ColourRow* bg = dlg.row("BGCOLOR");
        bg->check->setChecked(true);
        dlg.setColour(*bg, kColour);
        dlg.OKButton_Click();
        form->page().waitWhileBusy();
        settle();
        m_detail["colour"] = "#123456";
        m_detail["dialog"] = dlg.result() == QDialog::Accepted ? "accepted" : "closed without a change";
        return save(path, mode, step, page.name) ? "ok" : "error: save refused";
    }

    // Why the page is left out of the charset change, read from its file (it is not opened): it
    // declares no charset, or it is ASCII text declared UTF-8, whose bytes read the same in
    // windows-1251 (the legacy pages and those with other characters show what the change does).
    QString notToRecode(const Page& page) const {
        const QByteArray bytes = testutil::readFile(m_pages + "/" + page.name);
        const PageTextFile::Decoded file = PageTextFile::decodeText(bytes);
        const auto [at, length] = PageTextFile::declaredCharsetSpan(file.text, file.encoding);
        if (at < 0) return "na: the page declares no charset";
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
        if (ascii && file.text.mid(at, length).compare("utf-8", Qt::CaseInsensitive) == 0)
            return "na: ASCII text declared UTF-8";
        return {};
    }

    // The charset the page declares changed in the HTML Source view, as an author moves a page
    // to another charset: a legacy one to UTF-8, a UTF-8 one to windows-1251. Back in the
    // design view a word is typed, and the page saved. The text the source view showed is kept
    // for the judge.
    QString doRecode(const Page& page, const QString& path, const QString& mode, const QString& step) {
        auto* tabs = testutil::child<QTabBar>(*form, "TabStrip2");
        tabs->setCurrentIndex(int(View::Source));
        if (!form->sourceViewActive()) return "error: the HTML source is not shown";
        QString text = form->page().source().Text();
        const auto [at, length] = PageTextFile::declaredCharsetSpan(text, form->page().file().encoding());
        if (at < 0) {
            tabs->setCurrentIndex(int(View::Normal));
            return "na: the page declares no charset";
        }
        const QString from = text.mid(at, length);
        const QString to = from.compare("utf-8", Qt::CaseInsensitive) == 0 ||
                                   from.compare("utf8", Qt::CaseInsensitive) == 0
                               ? QStringLiteral("windows-1251")
                               : QStringLiteral("UTF-8");
        m_detail["from"] = from;
        m_detail["to"] = to;
        // What the source view showed is what the author changed: the judge's reference.
        const QString shown = m_out + "/" + mode + "/recode-shown";
        QDir().mkpath(shown);
        testutil::writeFile(shown + "/" + flat(page.name), text.toUtf8());
        text.replace(at, length, to);
        form->page().source().setText(text);
        tabs->setCurrentIndex(int(View::Normal));
        form->page().waitWhileBusy();
        if (!testutil::waitFor([&] { return !form->page().design().Busy(); }, 60000))
            return "error: still loading";
        settle();
        return doType(page, path, mode, step);
    }

    // A word typed in the HTML Source view where the design view's caret stood (placed as for the
    // type step), after going there and back once without an edit, and the page saved from there
    // as Ctrl+S does.
    QString doSource(const Page& page, const QString& path, const QString& mode, const QString& step) {
        if (!placeTypeCaret()) return "na: no text to type into";
        auto* tabs = testutil::child<QTabBar>(*form, "TabStrip2");
        tabs->setCurrentIndex(int(View::Source));
        tabs->setCurrentIndex(int(View::Normal));
        form->page().waitWhileBusy();
        settle();
        tabs->setCurrentIndex(int(View::Source));
        if (!form->sourceViewActive()) return "error: the HTML source is not shown";
        SourceEditor& source = form->page().source();
        for (const QChar c : kWord)
            QTest::sendKeyEvent(QTest::Click, &source, Qt::Key_unknown, QString(c), Qt::NoModifier);
        if (!source.Text().contains(kWord)) return "error: word not in the source view";
        const bool written = form->FileSave_Click();
        tabs->setCurrentIndex(int(View::Normal));
        form->page().waitWhileBusy();
        return save(path, mode, step, page.name, written) ? "ok" : "error: save refused";
    }

    void record(const Page& page, const QString& mode, const QString& step, const QString& status) {
        QTextStream out(&m_results);
        out << page.name << '\t' << page.generator << '\t' << mode << '\t' << step << '\t' << status << '\t'
            << QString::fromUtf8(QJsonDocument(m_detail).toJson(QJsonDocument::Compact)) << '\n';
        out.flush();
        m_results.flush();
    }

  public:
    TempSettings settings;
    ScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;
    int keyups = 0;

  private:
    QString m_pages, m_out;
    QTemporaryDir m_site;
    QFile m_results;
    QJsonObject m_detail;
    int m_messagesBefore = 0;
};

QList<Page> readManifest(const QString& dir) {
    QList<Page> pages;
    QFile f(dir + "/manifest.tsv");
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return pages;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList cols = line.split('\t');
        if (cols.size() >= 2) pages.append({cols[0], cols[1]});
    }
    return pages;
}

// "page\tmode" of every page and mode already done (all of its steps recorded).
QSet<QString> done(const QString& outDir, int steps) {
    QHash<QString, int> seen;
    QFile f(outDir + "/results.tsv");
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString& line : QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList cols = line.split('\t');
            if (cols.size() >= 4) ++seen[cols[0] + '\t' + cols[2]];
        }
    QSet<QString> out;
    for (auto it = seen.begin(); it != seen.end(); ++it)
        if (it.value() >= steps) out.insert(it.key());
    return out;
}

} // namespace

int main(int argc, char** argv) {
    testutil::headlessEngine();
    QApplication app(argc, argv);

    QCommandLineParser args;
    args.addHelpOption();
    args.addOption({"pages", "Folder of the pages and their manifest.tsv.", "dir"});
    args.addOption({"out", "Folder for the saved pages and results.tsv.", "dir"});
    args.addOption({"modes", "preserve,default", "list", "preserve,default"});
    args.addOption({"steps", "save,type,join,dialog,recode,source", "list", "save,type,join,dialog,recode,source"});
    args.addOption({"limit", "At most this many pages.", "n", "0"});
    args.addOption({"shard", "Only the pages i, i+n, i+2n, ... (i/n).", "i/n", "0/1"});
    args.addOption({"page", "Only this page of the manifest.", "name"});
    args.addOption({"progress", "File that names the page being checked.", "file"});
    args.process(app);
    const QString pagesDir = args.value("pages"), outDir = args.value("out");
    if (pagesDir.isEmpty() || outDir.isEmpty()) args.showHelp(2);
    QDir().mkpath(outDir);

    QList<Page> pages = readManifest(pagesDir);
    if (pages.isEmpty()) {
        std::fprintf(stderr, "no pages in %s/manifest.tsv\n", qPrintable(pagesDir));
        return 2;
    }
    const int limit = args.value("limit").toInt();
    if (args.isSet("page")) {
        QList<Page> one;
        for (const Page& p : pages)
            if (p.name == args.value("page")) one.append(p);
        pages = one;
    }
    if (limit > 0 && limit < pages.size()) pages = pages.mid(0, limit);
    const int shard = args.value("shard").section('/', 0, 0).toInt(),
              shards = qMax(1, args.value("shard").section('/', 1, 1).toInt());
    const QStringList modes = args.value("modes").split(',', Qt::SkipEmptyParts),
                      steps = args.value("steps").split(',', Qt::SkipEmptyParts);
    QSet<QString> finished = done(outDir, int(steps.size()));

    Checker checker(pagesDir, outDir);
    // A page named in the progress file but not finished stopped the program last time: it is
    // recorded as such and not tried again.
    const QString progress = args.value("progress");
    if (!progress.isEmpty() && QFile::exists(progress)) {
        const QString last = QString::fromUtf8(testutil::readFile(progress));
        if (!last.isEmpty() && !finished.contains(last))
            for (const Page& p : pages)
                if (p.name == last.section('\t', 0, 0))
                    checker.recordStopped(p, last.section('\t', 1, 1), steps);
        finished.insert(last);
    }
    for (int i = shard; i < pages.size(); i += shards) {
        for (const QString& mode : modes) {
            if (finished.contains(pages[i].name + '\t' + mode)) continue;
            if (!progress.isEmpty()) testutil::writeFile(progress, (pages[i].name + '\t' + mode).toUtf8());
            checker.run(pages[i], mode == "preserve", steps);
        }
    }
    return 0;
}
