// The table of element kinds against the engine's own parser: each name is written into a real
// document and what the parser built from it is read back.
#include "support/test_util.h"
#include "support/web_script.h"
#include "text/element_kinds.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <gtest/gtest.h>

namespace {

// For each name, what the parser does with it. A trait is null where the probe shows nothing
// (an element the parser drops in that place, or one the probe cannot reach).
const char* const kProbe = R"JS(
(() => {
const f = document.createElement('iframe');
document.body.appendChild(f);
// A document with scripts on, as in a browser and the design view.
const write = (h) => { const d = f.contentDocument; d.open(); d.write(h); d.close(); return d; };
const std5 = '<!DOCTYPE html><body>';
const ctx = (x) => ({col: ['<table><colgroup>', '</colgroup></table>'], td: ['<table><tr>', '</tr></table>'],
    th: ['<table><tr>', '</tr></table>'], tr: ['<table><tbody>', '</tbody></table>'],
    tbody: ['<table>', '</table>'], thead: ['<table>', '</table>'], tfoot: ['<table>', '</table>'],
    caption: ['<table>', '</table>'], colgroup: ['<table>', '</table>'], option: ['<select>', '</select>'],
    optgroup: ['<select>', '</select>'], rb: ['<ruby>', '</ruby>'], rt: ['<ruby>', '</ruby>'],
    rtc: ['<ruby>', '</ruby>'], rp: ['<ruby>', '</ruby>']})[x] || ['<div>', '</div>'];
const inner = (x) => ({table: '<caption></caption>', tbody: '<tr></tr>', thead: '<tr></tr>', tfoot: '<tr></tr>',
    tr: '<td></td>', colgroup: '<col>', select: '<option></option>', optgroup: '<option></option>'})[x] || 'q<i></i>';
const whole = new Set(['html', 'head', 'body', 'frameset', 'frame']);
const tablePart = new Set(['table', 'caption', 'colgroup', 'col', 'tbody', 'thead', 'tfoot', 'tr', 'td', 'th']);
const RAW = '&amp;<i></i>';
const textOf = (e) => e.textContent + (e.content ? e.content.textContent : '');
function content(x) {
    if (whole.has(x) || x === 'image') return null;
    const [pre, post] = ctx(x);
    const page = std5 + pre + '<' + x + ' id=t>' + RAW + '</' + x + '>z' + post;
    let t = write(page).getElementById('t');
    if (!t) return 'missing';
    if (t.namespaceURI !== 'http://www.w3.org/1999/xhtml') return 'foreign';
    if (x === 'template') return t.content && t.content.querySelector('i') ? 'template' : 'markup';
    const text = t.textContent;
    if (text === RAW) {
        // Parsed with scripts off: raw text there too, or markup.
        const off = new DOMParser().parseFromString(page, 'text/html').getElementById('t');
        return off && off.textContent === RAW ? 'raw' : 'scriptedRaw';
    }
    if (text === '&<i></i>') return 'escapable';
    if (text.startsWith(RAW + '</' + x + '>z')) return 'plain';
    t = write(std5 + pre + '<' + x + ' id=t>' + inner(x) + '</' + x + '>' + post).getElementById('t');
    return t && t.hasChildNodes() ? 'markup' : 'void';
}
function probe(x) {
    const o = {content: content(x)};
    const inHead = write('<' + x + ' id=t></' + x + '>').getElementById('t');
    o.inHead = !!inHead && inHead.parentNode === inHead.ownerDocument.head;
    // Without text before it, a frameset replaces the body unless the start tag ruled it out.
    if (o.content !== 'plain') {
        const d = write('<' + x + '></' + x + '><frameset></frameset>');
        o.endsFramesetOk = !(d.body && d.body.localName === 'frameset');
    }
    if (!['html', 'head', 'body'].includes(x)) {
        const d = write(std5 + '<p id=p>a<' + x + ' id=t>');
        const t = d.getElementById('t');
        o.closesParagraph = t ? !d.getElementById('p').contains(t) : null;
    }
    if (!whole.has(x)) {
        const wrap = x === 'div' ? 'section' : 'div';
        o.formatting = write(std5 + '<' + wrap + '><' + x + '>a</' + wrap + '>b').getElementsByTagName(x).length === 2;
    }
    if (!whole.has(x) && !tablePart.has(x) && !o.formatting && o.content !== 'void' && x !== 'image') {
        const d = write(std5 + '<div><b><' + x + ' id=t>a</b>c</div>');
        o.special = [...d.getElementsByTagName(x)].some((e) => textOf(e).includes('c'));
    }
    {
        const [pre, post] = ctx(x);
        const t = whole.has(x) ? null : write(std5 + pre + '<' + x + ' id=t>\nA</' + x + '>' + post).getElementById('t');
        const text = t ? textOf(t) : '';
        o.dropsNewline = text.startsWith('A') ? true : text.startsWith('\nA') ? false : null;
    }
    if (!['html', 'head', 'body'].includes(x)) {
        const [pre, post] = ctx(x);
        const d = write(std5 + pre + '<' + x + ' id=t>a<' + x + ' id=u>b' + post);
        const t = d.getElementById('t'), u = d.getElementById('u');
        o.closedByItsOwnStart = t && u ? !t.contains(u) : null;
    }
    o.oneOnly = write(std5 + '<' + x + ' id=t><' + x + ' id=u>').getElementsByTagName(x).length === 1;
    return o;
}
const out = {};
for (const x of NAMES) out[x] = probe(x);
return JSON.stringify(out);
})()
)JS";

const char* contentName(markup::Content c) {
    switch (c) {
    case markup::Content::Markup: return "markup";
    case markup::Content::Void: return "void";
    case markup::Content::RawText: return "raw";
    case markup::Content::EscapableRawText: return "escapable";
    case markup::Content::PlainText: return "plain";
    case markup::Content::ScriptedRawText: return "scriptedRaw";
    case markup::Content::Template: return "template";
    case markup::Content::Foreign: return "foreign";
    }
    return "?";
}

TEST(ElementKinds, EachReadsAsTheEngineParsesIt) {
    // Every row of the table, and ordinary names the old lists held or a page may use.
    QStringList names = markup::ElementNames([](const markup::ElementKind&) { return true; });
    const QStringList ordinary = {"span", "isindex", "spacer", "label", "legend", "ruby", "menuitem", "x-card"};
    names += ordinary;

    QWebEnginePage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.setHtml("<!DOCTYPE html><html><body></body></html>");
    ASSERT_TRUE(testutil::waitFor([&] { return loaded.count() > 0; }, 60000));
    const QString script = QString::fromUtf8(kProbe).replace(
        "NAMES", QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(names)).toJson(QJsonDocument::Compact)));
    const QVariant answer = testutil::runScript(page, script, 120000);
    ASSERT_TRUE(answer.isValid()) << "the probe gave no answer";
    const QJsonObject seen = QJsonDocument::fromJson(answer.toString().toUtf8()).object();
    ASSERT_EQ(seen.size(), names.size());

    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const markup::ElementKind kind = markup::KindOf(name);
        // Asked in any letter case, the same row.
        EXPECT_EQ(markup::KindOf(name.toUpper()).content, kind.content);
        EXPECT_EQ(markup::KindOf(name.toUpper()).traits, kind.traits);
        if (ordinary.contains(name)) {
            EXPECT_EQ(kind.name, nullptr) << "an ordinary element";
        }

        const QJsonObject o = seen.value(name).toObject();
        const auto seenAs = [&o](const char* key) { return o.value(key); };
        if (!seenAs("content").isNull()) {
            EXPECT_EQ(seenAs("content").toString().toStdString(), contentName(kind.content));
        }
        EXPECT_EQ(seenAs("inHead").toBool(), kind.has(markup::InHead)) << "goes into the head";
        const struct {
            const char* key;
            markup::Trait trait;
        } traits[] = {{"endsFramesetOk", markup::EndsFramesetOk},
                      {"closesParagraph", markup::ClosesParagraph},
                      {"formatting", markup::Formatting},
                      {"special", markup::Special}};
        for (const auto& t : traits) {
            if (o.contains(t.key) && !seenAs(t.key).isNull()) {
                EXPECT_EQ(seenAs(t.key).toBool(), kind.has(t.trait)) << t.key;
            }
        }
        if (kind.has(markup::DropsLeadingNewline)) {
            EXPECT_EQ(seenAs("dropsNewline").toVariant(), QVariant(true)) << "drops a leading line break";
        } else if (!seenAs("dropsNewline").isNull()) {
            EXPECT_FALSE(seenAs("dropsNewline").toBool()) << "keeps a leading line break";
        }
        if (kind.has(markup::OnlyOne)) {
            EXPECT_TRUE(seenAs("oneOnly").toBool()) << "one in a document";
        }
        // An element whose end tag may be left out is closed by the start of the next one.
        if (kind.has(markup::OptionalEnd) && o.contains("closedByItsOwnStart")) {
            EXPECT_EQ(seenAs("closedByItsOwnStart").toVariant(), QVariant(true)) << "optional end";
        }
    }
}

} // namespace
