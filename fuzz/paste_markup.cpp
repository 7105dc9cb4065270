// The cleaning of markup pasted or dropped from another program, run by the design view's own
// bridge script in the web engine. Input: the markup, as UTF-8. Whatever it is, what the cleaning
// keeps runs no script and no handler, loads nothing from another machine when the saved page is
// shown but the pictures the user saw (an HTML picture's own address), reads back as itself, and
// comes out of a second cleaning unchanged. The cleaning itself asks the network for nothing and
// runs nothing of the markup.
//
// The engine is not instrumented: which elements and attributes the cleaning met, and which of
// them it kept, are handed to libFuzzer as counters of their own, so that it keeps inputs that
// reach new ones.
#include "fuzz_input.h"
#include "text/element_kinds.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineUrlRequestInterceptor>

#include <cstdio>
#include <cstdlib>

#if defined(__clang__) && defined(__linux__)
// Read by libFuzzer after every input, cleared by it before the next.
__attribute__((used, section("__libfuzzer_extra_counters"))) static uint8_t g_features[1 << 16];
#else
static uint8_t g_features[1 << 16];
#endif

namespace {

// The checks, in the script world of the bridge, written apart from the cleaning they judge.
const char kVerdict[] = R"JS(
window.twFuzz = (function () {
    const SVG = 'http://www.w3.org/2000/svg', HTML = 'http://www.w3.org/1999/xhtml';
    // Elements that run script, load a document or a sheet, or animate an attribute into a script.
    const NEVER = new Set(['script', 'style', 'link', 'meta', 'base', 'iframe', 'frame', 'frameset', 'object',
        'embed', 'applet', 'param', 'portal', 'animate', 'set', 'animatemotion', 'animatetransform',
        'foreignobject', 'handler', 'listener', 'use']);
    const ADDRESS = new Set(['href', 'xlink:href', 'src', 'srcset', 'imagesrcset', 'action', 'formaction', 'poster',
        'background', 'data', 'cite', 'longdesc', 'ping', 'lowsrc', 'dynsrc', 'codebase', 'archive', 'manifest',
        'usemap', 'itemtype', 'profile', 'classid']);
    const LOADS = new Set(['src', 'srcset', 'imagesrcset', 'poster', 'background', 'data', 'lowsrc', 'dynsrc',
        'codebase', 'archive', 'ping']);
    // As the URL parser reads an address: blanks and controls at the ends out, tabs and line
    // breaks anywhere.
    const plain = (v) => String(v).replace(/^[\u0000-\u0020]+|[\u0000-\u0020]+$/g, '').replace(/[\t\n\r]/g, '');
    const scriptAddress = (v) => /^(java|vb|live)script:/i.test(plain(v));
    function remote(v) {
        let u;
        try { u = new URL(plain(v), 'file:///site/page.htm'); } catch (e) { return false; }
        return !['file:', 'data:', 'about:', 'blob:'].includes(u.protocol);
    }
    // Style text as the engine reads it: comments out, escapes read, blanks out.
    const cssText = (t) => String(t).replace(/\/\*[\s\S]*?(\*\/|$)/g, '')
        .replace(/\\([0-9a-fA-F]{1,6})[ \t\r\n\f]?/g, (m, h) => String.fromCodePoint(Math.min(parseInt(h, 16), 0x10ffff) || 0xfffd))
        .replace(/\\(.)/g, '$1').replace(/[\u0000-\u0020]+/g, '').toLowerCase();
    function cssLoadsRemote(t) {
        const c = cssText(t);
        if (/@import|expression\(|(java|vb|live)script:|behaviou?r:|-moz-binding/.test(c)) return true;
        // Only url() and image-set()'s candidates load: an address elsewhere in style text that is
        // no CSS at all loads nothing.
        for (const m of c.matchAll(/url\(['"]?([^'")]*)/g)) if (m[1] && remote(m[1])) return true;
        for (const set of c.matchAll(/image-set\(([^)]*)/g))
            for (const m of set[1].matchAll(/(?:^|,)['"]?([^'"),]*)/g)) if (m[1] && remote(m[1])) return true;
        return false;
    }
    function elements(root) {
        const out = [];
        const walk = (n) => {
            for (let c = n.firstChild; c; c = c.nextSibling) {
                if (c.nodeType !== 1) continue;
                out.push(c);
                if (c.content instanceof DocumentFragment) walk(c.content);
                walk(c);
            }
        };
        walk(root);
        return out;
    }
    function problems(out) {
        const d = document.implementation.createHTMLDocument('');
        d.body.innerHTML = out;
        const found = [];
        for (const e of elements(d.body)) {
            const n = e.localName, svg = e.namespaceURI === SVG;
            if (NEVER.has(n)) found.push('element ' + n);
            for (const a of e.attributes) {
                const name = a.name.toLowerCase(), v = a.value;
                const where = n + '@' + name;
                if (name.startsWith('on')) found.push('handler ' + where);
                if (ADDRESS.has(name) && scriptAddress(v)) found.push('script address ' + where);
                if (name === 'style' && cssLoadsRemote(v)) found.push('style loads ' + where);
                if (svg && name !== 'style' && /url\(|image-set\(/i.test(cssText(v)) && cssLoadsRemote(v)) found.push('paint loads ' + where);
                const link = (name === 'href' || name === 'xlink:href') && (!svg || n === 'a');
                const picture = name === 'src' && n === 'img' && e.namespaceURI === HTML;
                // A list of candidates ("a.png 1x, b.png 2x") by each word; another address whole.
                const list = ['srcset', 'imagesrcset', 'archive'].includes(name);
                if ((LOADS.has(name) || name === 'href' || name === 'xlink:href') && !link && !picture &&
                    (list ? String(v).split(/[\s,]+/).some((w) => w && remote(w)) : remote(v)))
                    found.push('loads ' + where + '=' + v.slice(0, 80));
            }
        }
        return found;
    }
    // Small numbers for what the markup held and what of it was kept.
    function hash(s) {
        let h = 2166136261;
        for (let i = 0; i < s.length; ++i) h = Math.imul(h ^ s.charCodeAt(i), 16777619);
        return h >>> 0;
    }
    function features(input, out) {
        const seen = (html) => {
            const d = document.implementation.createHTMLDocument('');
            d.body.innerHTML = html;
            const s = new Set();
            for (const e of elements(d.body)) {
                const ns = e.namespaceURI === SVG ? 's:' : e.namespaceURI === HTML ? '' : 'm:';
                s.add(ns + e.localName);
                for (const a of e.attributes) s.add(ns + e.localName + '@' + a.name);
            }
            return s;
        };
        const had = seen(input), kept = seen(out);
        const f = [];
        for (const x of had) f.push(hash((kept.has(x) ? '+' : '-') + x));
        for (const x of kept) if (!had.has(x)) f.push(hash('new ' + x));
        return f;
    }
    return function (input) {
        const first = tw.call('cleanOutsideMarkup', [input]);
        if (!first.ok) return { problem: 'the cleaning failed: ' + first.e, features: [] };
        const out = first.v;
        const found = problems(out);
        const again = tw.call('cleanOutsideMarkup', [out]);
        if (!again.ok) found.push('the second cleaning failed: ' + again.e);
        else if (again.v !== out) found.push('a second cleaning changes it: ' + JSON.stringify(again.v).slice(0, 300));
        return { out, problem: found.join('; '), features: features(input, out) };
    };
})();
true;
)JS";

// The markup a handler of the pasted markup runs when it escapes: the dictionary's payloads call it.
class Page : public QWebEnginePage {
  public:
    using QWebEnginePage::QWebEnginePage;
    QString ran;

  protected:
    void javaScriptAlert(const QUrl&, const QString& msg) override { ran = QStringLiteral("alert(") + msg + ')'; }
    bool javaScriptConfirm(const QUrl&, const QString& msg) override {
        ran = QStringLiteral("confirm(") + msg + ')';
        return false;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}
};

// Nothing the cleaning does goes to the network: every request is refused and noted.
class NoRequests : public QWebEngineUrlRequestInterceptor {
  public:
    QStringList asked;
    QUrl page;
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
        if (info.requestUrl() == page) return;
        asked << info.requestUrl().toString().left(200);
        info.block(true);
    }
};

struct Engine {
    QApplication* app = nullptr;
    Page* page = nullptr;
    NoRequests* guard = nullptr;
};

QString resource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "paste_markup: no %s\n", qPrintable(path));
        std::abort();
    }
    return QString::fromUtf8(f.readAll());
}

QVariant run(Page* page, const QString& script) {
    QVariant answer;
    bool done = false;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant& v) {
        answer = v;
        done = true;
    });
    const QDeadlineTimer deadline(60000);
    while (!done && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!done) {
        std::fprintf(stderr, "paste_markup: the engine did not answer\n");
        std::abort();
    }
    return answer;
}

QString json(const QString& s) {
    const QByteArray t = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(t.mid(1, t.size() - 2));
}

Engine& engine() {
    static Engine e = [] {
        // Headless, and as root the engine's own sandbox cannot start.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --no-sandbox");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char name[] = "fuzz_paste_markup";
        static char* argv[] = {name, nullptr};
        Engine en;
        en.app = new QApplication(argc, argv);
        auto* profile = new QWebEngineProfile(en.app); // off the record: nothing kept on disk
        en.guard = new NoRequests;
        en.guard->page = QUrl(QStringLiteral("file:///paste-markup-fuzz/page.htm"));
        profile->setUrlRequestInterceptor(en.guard);
        en.page = new Page(profile, en.app);
        bool loaded = false;
        QObject::connect(en.page, &QWebEnginePage::loadFinished, [&](bool) { loaded = true; });
        en.page->setHtml(QStringLiteral("<!DOCTYPE html><html><head></head><body><p>page</p></body></html>"),
                         en.guard->page);
        const QDeadlineTimer deadline(60000);
        while (!loaded && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        // The bridge script as the design view takes it, told the elements the parser reads as text.
        run(en.page, resource(QStringLiteral(":/tarnwillow/purify.js")) + QStringLiteral("\n;\n") +
                         resource(QStringLiteral(":/tarnwillow/dhtml_bridge.js")) + QStringLiteral("\n;true;"));
        QJsonArray names;
        for (const QString& n : markup::TextElementNames())
            names.append(n);
        run(en.page, QStringLiteral("tw.call('setOptions', [{textElements: %1}]); true;")
                         .arg(QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact))));
        if (run(en.page, QString::fromLatin1(kVerdict)) != QVariant(true)) {
            std::fprintf(stderr, "paste_markup: the checks did not load\n");
            std::abort();
        }
        return en;
    }();
    return e;
}

[[noreturn]] void broken(const QString& what, const QString& input, const QString& out) {
    std::fprintf(stderr, "property broken: %s\ninput: %s\nkept: %s\n", qPrintable(what), qPrintable(json(input)),
                 qPrintable(json(out)));
    std::fflush(stderr);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& e = engine();
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    e.guard->asked.clear();
    e.page->ran.clear();
    const QVariantMap r = run(e.page, QStringLiteral("twFuzz(%1)").arg(json(input))).toMap();
    for (const QVariant& f : r.value(QStringLiteral("features")).toList()) {
        uint8_t& c = g_features[f.toUInt() % sizeof g_features];
        if (c < 255) ++c;
    }
    const QString out = r.value(QStringLiteral("out")).toString();
    if (r.isEmpty()) broken(QStringLiteral("no answer from the checks"), input, out);
    if (const QString p = r.value(QStringLiteral("problem")).toString(); !p.isEmpty()) broken(p, input, out);
    // What the markup asked of the network or ran while it was cleaned: let the engine deliver it.
    QCoreApplication::processEvents();
    if (!e.guard->asked.isEmpty())
        broken(QStringLiteral("the cleaning asked for ") + e.guard->asked.join(QStringLiteral(", ")), input, out);
    if (!e.page->ran.isEmpty()) broken(QStringLiteral("the markup ran ") + e.page->ran, input, out);
    return 0;
}
