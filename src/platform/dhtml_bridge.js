// Editing bridge of the design view.
//
// Runs in an isolated script world of the page: the page's own scripts are switched off,
// this code shares only the DOM with them. The C++ side (DesignBridge) calls
// tw.call(name, args, released) through runJavaScript and waits for the answer; events go
// the other way through the web channel object "twHost".
//
// Nothing here leaves a mark in the document's markup: the document is editable through
// designMode, the border and detail styles are adopted style sheets, and the selection
// model keeps no attributes. Every change to the document is recorded by one mutation
// observer, which gives the dirty state and an undo history that covers typing, the
// engine's own commands and this bridge's own DOM work alike.
'use strict';
(function () {
if (window.tw) return;
const tw = {};
window.tw = tw;

// ---------------------------------------------------------------------------------------
// Host channel

let host = null;
const queued = [];
function send(kind, data) {
    if (host) host.event(kind, data || {});
    else queued.push([kind, data || {}]);
}
// Notices the page need not send before it draws a change wait in order for a task of their own,
// which the engine runs once the page is idle: sent at the key, each would hold the key's frame up,
// and sent at once after the frame, what the program asks of the page then (a key's answer, a
// read) would wait behind them. Entries are [kind, data] or a function giving them when sent. A
// notice sent at once sends those before it first.
const later = [];
let laterQueued = false;
function sendLater() {
    laterQueued = false;
    for (const x of later.splice(0)) {
        const [kind, data] = typeof x === 'function' ? x() : x;
        send(kind, data);
    }
}
function postLater(x) {
    later.push(x);
    if (laterQueued) return;
    laterQueued = true;
    // Timers do not run in this world (see displayChanged); tasks do.
    if (window.scheduler && scheduler.postTask) scheduler.postTask(sendLater, { priority: 'background' });
    else { const c = new MessageChannel(); c.port1.onmessage = sendLater; c.port2.postMessage(null); }
}
function post(kind, data) {
    if (later.length) sendLater();
    send(kind, data);
}
// Connected by the host once the bridge is in (see DesignBridge::install).
let connecting = false;
function connectHost() {
    if (connecting) return true;
    connecting = true;
    new QWebChannel(qt.webChannelTransport, (channel) => {
        host = channel.objects.twHost;
        for (const [k, d] of queued) host.event(k, d);
        queued.length = 0;
    });
    return true;
}

// One notice per burst of changes, once the change is drawn. Timers do not run in this world
// (the page's scripts are switched off), tasks and microtasks do.
let displayQueued = false;
// Held while Replace All runs in passes: each notice has the program read the page back, which
// lays it out again.
let displayHeld = false;
function displayChanged() {
    if (displayQueued || displayHeld) return;
    displayQueued = true;
    postLater(() => { displayQueued = false; return ['display', { caret: caretSpot() }]; });
}
// Where the caret is, in terms that survive the page being written out and read again (the host
// puts the caret back there in a restarted display): the path of element indexes from the body
// to the caret's element, the elements before the caret in it and the characters between the
// last of them and the caret. null without a caret in the body.
function caretSpot() {
    const r = selRange();
    const rt = root();
    if (!r || !rt) return null;
    const node = r.startContainer;
    const el = node.nodeType === ELEMENT ? node : node.parentNode;
    if (!el || !inRoot(el)) return null;
    let chars = node.nodeType === TEXT ? r.startOffset : 0;
    let before = node.nodeType === ELEMENT ? node.childNodes[r.startOffset - 1] || null : node.previousSibling;
    for (; before && before.nodeType !== ELEMENT; before = before.previousSibling)
        if (before.nodeType === TEXT) chars += before.data.length;
    let after = 0;
    for (; before; before = before.previousElementSibling) after++;
    const path = [];
    for (let e = el; e !== rt; e = e.parentNode) {
        let i = 0;
        for (let x = e.previousElementSibling; x; x = x.previousElementSibling) i++;
        path.push(i);
    }
    return { path: path.reverse(), after, chars };
}
// Puts the caret at a place caretSpot gave, as near as the document allows.
function putCaretSpot(place) {
    const rt = root();
    if (!rt || !place || !Array.isArray(place.path)) return false;
    let el = rt;
    for (const i of place.path) {
        let c = el.firstElementChild;
        for (let k = 0; c && k < i; k++) c = c.nextElementSibling;
        if (!c || isAtomic(c) || SKIP.has(tag(c))) break;
        el = c;
    }
    let c = el.firstChild;
    for (let k = 0; c && k < place.after; c = c.nextSibling) if (c.nodeType === ELEMENT) k++;
    let left = Math.max(0, Number(place.chars) || 0);
    const r = document.createRange();
    r.selectNodeContents(el);
    r.collapse(false);
    for (; c && c.nodeType !== ELEMENT; c = c.nextSibling) {
        if (c.nodeType !== TEXT) continue;
        if (left <= c.data.length) { r.setStart(c, left); break; }
        left -= c.data.length;
        r.setStart(c, c.data.length);
    }
    if (c && c.nodeType === ELEMENT) r.setStartBefore(c);
    r.collapse(true);
    selectRange(r);
    revealSoon(r);
    return true;
}

// ---------------------------------------------------------------------------------------
// Element classes

const ELEMENT = 1, TEXT = 3;
const BLOCK = new Set(['address', 'article', 'aside', 'blockquote', 'body', 'caption', 'center', 'dd',
    'details', 'dialog', 'dir', 'div', 'dl', 'dt', 'fieldset', 'figcaption', 'figure', 'footer', 'form',
    'frameset', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'header', 'hgroup', 'hr', 'html', 'legend', 'li',
    'listing', 'main', 'menu', 'nav', 'ol', 'p', 'plaintext', 'pre', 'section', 'summary', 'table',
    'tbody', 'td', 'tfoot', 'th', 'thead', 'tr', 'ul', 'xmp']);
// Never rendered: no characters, no caret positions.
const SKIP = new Set(['head', 'script', 'style', 'template', 'title', 'meta', 'link', 'base', 'map',
    'area', 'noframes', 'col', 'colgroup', 'param', 'source', 'track', 'datalist']);
// Shown as one object: one character, and its inside is not text.
const ATOMIC = new Set(['img', 'input', 'select', 'textarea', 'button', 'object', 'embed', 'iframe',
    'frame', 'applet', 'hr', 'video', 'audio', 'canvas', 'svg', 'math', 'meter', 'progress', 'marquee']);
// Selected as a whole by a click ("Control" selection).
const CONTROL = new Set(['img', 'input', 'select', 'textarea', 'button', 'object', 'embed', 'iframe',
    'applet', 'hr', 'video', 'audio', 'canvas', 'marquee', 'table']);
const PRE = new Set(['pre', 'listing', 'xmp', 'plaintext', 'textarea']);
// Blocks that may hold only inline content: a table or paragraph pasted inside one splits it.
const PHRASING_BLOCK = new Set(['p', 'h1', 'h2', 'h3', 'h4', 'h5', 'h6', 'pre', 'address', 'dt']);

function tag(n) { return n.nodeType === ELEMENT ? n.localName : ''; }
function isSkipped(n) {
    const t = tag(n);
    return SKIP.has(t) || (t === 'input' && (n.getAttribute('type') || '').toLowerCase() === 'hidden');
}
function isAtomic(n) { return ATOMIC.has(tag(n)); }
function isBlock(n) { return BLOCK.has(tag(n)); }
function indexOf(n) { let i = 0; while ((n = n.previousSibling)) i++; return i; }
function root() { return document.body || document.documentElement; }
function inRoot(n) { const r = root(); return !!r && (n === r || r.contains(n)); }

// ---------------------------------------------------------------------------------------
// Text model: the character counting of text ranges.
//
// The body is read in document order and cut into units; a text range offset counts units:
//  - every character of text is one unit, except collapsible white space: a run of blanks,
//    tabs and line breaks is one unit (a blank), and none at the start or end of a line;
//    inside pre, listing, xmp and textarea every character counts, a line break as one unit;
//  - a paragraph break (leaving one block element - p, div, li, td, h1... - and entering the
//    next with text on both sides) is one unit, however many elements end and start there;
//  - a <br> is one unit; a break that directly follows a <br> is not counted again;
//  - a picture, form field, object, rule or similar element is one unit;
//  - script, style, head content, hidden fields and map areas count nothing.
// In a range's text a paragraph break or <br> reads "\r\n" (two characters for one unit), a
// picture or form field reads as nothing, everything else as its character.

const UNIT_TEXT = 1, UNIT_BREAK = 2, UNIT_ATOM = 3;
let model = null;
let modelSeq = -1;
let mutationSeq = 0;
// Counts only the changes that can change the text model: attributes leave it as it is, but for
// an input's type (a hidden field counts nothing).
let textSeq = 0;
// Since the model was built: null when nothing changed its text, {node, old} when only the data
// of one text node changed (old: its data then), 'all' otherwise.
let textDirty = null;
// The records of the changes that can change the text model since it was built, or null when
// they are too many or not known.
let textChanges = [];
const TEXT_CHANGES_LIMIT = 500;
function noteTextChanges(recs) {
    if (!textChanges) return;
    for (const r of recs) {
        if (!countsForText(r)) continue;
        if (textChanges.length >= TEXT_CHANGES_LIMIT) { textChanges = null; return; }
        textChanges.push(r);
    }
}
function countsForText(r) { return r.type !== 'attributes' || (r.attributeName === 'type' && tag(r.target) === 'input'); }

function isWs(c) { return c === 32 || c === 9 || c === 10 || c === 13 || c === 12; }

// Reads content into units from a given state: the whole body for a new model, or a run of
// blocks when only they changed. Offsets of units count from `from` (the units before it are
// not held here).
function modelReader(from, after) {
    const segs = [];
    let dom = new Int32Array(1 << 12);
    const parts = [];
    let count = from;
    // Pending blank and break, and the end of the last content, each as node and offset.
    let spaceNode = null, spaceOff = 0, breakNode = null, breakOff = 0;
    let afterNode = after ? after.node : null, afterOff = after ? after.off : 0;
    let lineStart = true, lastWasBr = after ? after.br : false;
    // The text segment of the node being read: most words follow one another in one node.
    const textSeg = new Map();
    let curNode = null, curSeg = null;

    function grow(n) {
        if (count - from + n <= dom.length) return;
        let cap = dom.length * 2;
        while (cap < count - from + n) cap *= 2;
        const d = new Int32Array(cap);
        d.set(dom);
        dom = d;
    }
    function textSegFor(node) {
        if (node === curNode) return curSeg;
        let seg = textSeg.get(node);
        if (!seg) {
            seg = { k: UNIT_TEXT, s: count, n: 0, node };
            segs.push(seg);
            textSeg.set(node, seg);
        }
        curNode = node;
        curSeg = seg;
        return seg;
    }
    function beforeContent(node, off) {
        if (breakNode) {
            grow(1);
            segs.push({ k: UNIT_BREAK, s: count, n: 1, fn: breakNode, fo: breakOff, tn: node, to: off });
            curNode = null;
            dom[count++ - from] = -1;
            parts.push('\n');
        } else if (spaceNode) {
            const seg = textSegFor(spaceNode);
            grow(1);
            dom[count++ - from] = spaceOff;
            seg.n++;
            parts.push(' ');
        }
        breakNode = null;
        spaceNode = null;
        lineStart = false;
        lastWasBr = false;
    }
    function boundary() {
        spaceNode = null;
        if (count > 0 && !lastWasBr && afterNode) {
            breakNode = afterNode;
            breakOff = afterOff;
        }
        lineStart = true;
    }
    function atom(el, parent, idx, text) {
        beforeContent(parent, idx);
        grow(1);
        segs.push({ k: UNIT_ATOM, s: count, n: 1, node: el, p: parent, i: idx });
        curNode = null;
        dom[count++ - from] = -1;
        parts.push(text);
        afterNode = parent;
        afterOff = idx + 1;
    }
    function text(node, pre, d = node.data) {
        const L = d.length;
        let i = 0;
        // Words of the node one blank apart read as its own text: pushed as one part.
        let runA = -1, runB = -1;
        const flushRun = () => {
            if (runA >= 0) parts.push(runA === 0 && runB === L ? d : d.slice(runA, runB));
            runA = -1;
        };
        while (i < L) {
            const c = d.charCodeAt(i);
            if (pre) {
                beforeContent(node, i);
                const seg = textSegFor(node);
                grow(1);
                dom[count++ - from] = i;
                seg.n++;
                parts.push(c === 10 ? '\n' : d[i]);
                afterNode = node;
                afterOff = i + 1;
                i++;
                continue;
            }
            if (isWs(c)) {
                let j = i + 1;
                while (j < L && isWs(d.charCodeAt(j))) j++;
                if (!lineStart && !spaceNode && !breakNode) {
                    spaceNode = node;
                    spaceOff = i;
                }
                i = j;
                continue;
            }
            let j = i + 1;
            while (j < L && !isWs(d.charCodeAt(j))) j++;
            if (runA >= 0 && i === runB + 1 && spaceNode === node && spaceOff === runB && !breakNode &&
                d.charCodeAt(runB) === 32) {
                // The pending blank is the one character before the word.
                grow(j - runB);
                for (let k = runB; k < j; k++) dom[count++ - from] = k;
                curSeg.n += j - runB;
                spaceNode = null;
                runB = j;
            } else {
                flushRun();
                beforeContent(node, i);
                const seg = textSegFor(node);
                grow(j - i);
                for (let k = i; k < j; k++) dom[count++ - from] = k;
                seg.n += j - i;
                runA = i;
                runB = j;
            }
            afterNode = node;
            afterOff = j;
            i = j;
        }
        flushRun();
    }
    // Child n of el, the i-th.
    function visit(n, el, i, pre) {
        const type = n.nodeType;
        if (type === TEXT) {
            const d = n.data;
            if (d.length) text(n, pre, d);
            return;
        }
        if (type !== ELEMENT) return;
        const t = n.localName;
        if (SKIP.has(t) || (t === 'input' && (n.getAttribute('type') || '').toLowerCase() === 'hidden')) return;
        if (t === 'br') {
            spaceNode = null;
            atom(n, el, i, '\n');
            lineStart = true;
            lastWasBr = true;
        } else if (ATOMIC.has(t)) {
            const block = BLOCK.has(t);
            if (block) boundary();
            atom(n, el, i, '\ufffc');
            if (block) boundary();
        } else {
            const block = BLOCK.has(t);
            if (block) boundary();
            walk(n, pre || PRE.has(t));
            if (block) boundary();
        }
    }
    function walk(el, pre) {
        // Siblings in turn: indexing childNodes is far slower on long lists.
        let i = 0;
        for (let n = el.firstChild; n; n = n.nextSibling) visit(n, el, i++, pre);
    }
    return {
        walk, visit,
        // A paragraph break still pending before content at (node, off), as one would be there.
        breakBefore(node, off) {
            if (!breakNode) return;
            segs.push({ k: UNIT_BREAK, s: count, n: 1, fn: breakNode, fo: breakOff, tn: node, to: off });
            grow(1);
            dom[count++ - from] = -1;
            parts.push('\n');
            breakNode = null;
        },
        result() { return { segs, textSeg, dom, count, text: parts.join('') }; },
    };
}
function buildModel() {
    const r = root();
    const reader = modelReader(0, null);
    if (r) reader.walk(r, false);
    const m = reader.result();
    return { segs: m.segs, textSeg: m.textSeg, dom: m.dom, count: m.count, text: m.text, root: r, searchText: null };
}

function flushObserver() {
    const recs = observer.takeRecords();
    if (recs.length) collect(recs);
}
function getModel() {
    flushObserver();
    if (!model || modelSeq !== textSeq || model.root !== root()) {
        let next = null;
        if (model && model.root === root()) {
            if (textDirty && textDirty !== 'all') next = retextNode(model, textDirty.node, textDirty.old);
            if (!next && textChanges) next = reblock(model, textChanges);
        }
        model = next || buildModel();
        modelSeq = textSeq;
        textDirty = null;
        textChanges = [];
    }
    return model;
}
// The units a text node outside pre gives on its own: its words' characters and one blank for
// each run of white space between them ([offset in the node, character] each), with where its
// first word starts and its last word ends. null when it has no word.
function nodeUnits(d) {
    const units = [];
    let first = -1, last = -1;
    for (let i = 0; i < d.length;) {
        if (isWs(d.charCodeAt(i))) {
            let j = i + 1;
            while (j < d.length && isWs(d.charCodeAt(j))) j++;
            if (first >= 0 && j < d.length) units.push([i, ' ']);
            i = j;
            continue;
        }
        if (first < 0) first = i;
        while (i < d.length && !isWs(d.charCodeAt(i))) { units.push([i, d[i]]); i++; }
        last = i;
    }
    return first < 0 ? null : { units, first, last };
}
// Units [at, at + length) of the model become those of dom and text (one character a unit); the
// units after them move along. The segments are left to the caller.
function replaceUnits(m, at, length, dom, text) {
    const count = m.count + dom.length - length;
    let d = m.dom;
    if (count > d.length) {
        let cap = d.length * 2;
        while (cap < count) cap *= 2;
        d = new Int32Array(cap);
        d.set(m.dom.subarray(0, at));
    }
    d.set(m.dom.subarray(at + length, m.count), at + dom.length);
    d.set(dom, at);
    m.text = m.text.slice(0, at) + text + m.text.slice(at + length);
    m.dom = d;
    m.count = count;
    m.searchText = null;
}
// Where seg stands in the model's list: units start in order, one segment each.
function segIndex(m, seg) {
    const segs = m.segs;
    let lo = 0, hi = segs.length - 1;
    while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (segs[mid].s <= seg.s) lo = mid; else hi = mid - 1;
    }
    return segs[lo] === seg ? lo : -1;
}
// The model after typing changed the data of one text node only (was: its data when m was built):
// that node's units counted again and the rest moved along, the same model a new count gives.
// null when the change can reach beyond the node (its edges from white space to words or back,
// pre, a node without words), and the whole page is counted again.
function retextNode(m, node, was) {
    if (node.nodeType !== TEXT || !node.isConnected) return null;
    const seg = m.textSeg.get(node);
    if (!seg) return null;
    const si = segIndex(m, seg);
    if (si < 0) return null;
    const now = node.data;
    if (!was || !now || isWs(was.charCodeAt(0)) !== isWs(now.charCodeAt(0)) ||
        isWs(was.charCodeAt(was.length - 1)) !== isWs(now.charCodeAt(now.length - 1)))
        return null;
    for (let p = node.parentNode; p && p !== m.root; p = p.parentNode) if (PRE.has(tag(p))) return null;
    const a = nodeUnits(was), b = nodeUnits(now);
    if (!a || !b) return null;
    // A blank before the first word or after the last one stands for white space the node
    // shares with what comes before or after it: it stays as it was.
    const lead = isWs(was.charCodeAt(0)) && seg.n > 0 && m.dom[seg.s] === 0 && a.first > 0 ? 1 : 0;
    const trail = seg.n - lead - a.units.length;
    if (trail !== 0 && trail !== 1) return null;
    const expect = (u) => {
        const list = lead ? [[0, ' ']] : [];
        for (const x of u.units) list.push(x);
        if (trail) list.push([u.last, ' ']);
        return list;
    };
    const old = expect(a);
    for (let k = 0; k < old.length; k++) {
        if (m.dom[seg.s + k] !== old[k][0] || m.text[seg.s + k] !== old[k][1]) return null;
    }
    // Paragraph breaks before and after the node point at its first and last word.
    const before = m.segs[si - 1], after = m.segs[si + 1];
    const breakIn = before && before.k === UNIT_BREAK && before.tn === node;
    const breakOut = after && after.k === UNIT_BREAK && after.fn === node;
    if ((breakIn && before.to !== a.first) || (breakOut && after.fo !== a.last)) return null;
    for (let k = 0; k < m.segs.length; k++) {
        const g = m.segs[k];
        if (g.k === UNIT_BREAK && (g.fn === node || g.tn === node) && !((breakIn && g === before) || (breakOut && g === after))) return null;
    }
    // Changed in place: a model serves one call of the host at a time.
    const fresh = expect(b);
    const delta = fresh.length - seg.n;
    replaceUnits(m, seg.s, seg.n, Int32Array.from(fresh, (x) => x[0]), fresh.map((x) => x[1]).join(''));
    seg.n = fresh.length;
    if (breakIn) before.to = b.first;
    if (breakOut) after.fo = b.last;
    if (delta) for (let k = si + 1; k < m.segs.length; k++) m.segs[k].s += delta;
    return m;
}

// The run of sibling elements [first, last] of one parent that holds every change, widened on
// both sides to blocks, whose ends the counting crosses in a known state. 'none' when no change
// reaches counted content; null when the changes cannot be placed in one such run below the root.
function changedRun(changes, r) {
    const runs = [];
    for (const c of changes) {
        const t = c.target;
        if (!t.isConnected) return null;
        // Outside the counted content (the head): nothing to count again.
        if (!r.contains(t) && !t.contains(r)) continue;
        if (c.type !== 'childList') {
            runs.push([t, t]);
            continue;
        }
        // The children changed stand between the neighbours the record names.
        for (const n of [c.previousSibling, c.nextSibling]) if (n && n.parentNode !== t) return null;
        const a = c.previousSibling || t.firstChild, b = c.nextSibling || t.lastChild;
        if (a) runs.push([a, b]);
        else runs.push([t, t]);
    }
    if (!runs.length) return 'none';
    let parent = runs[0][0].parentNode;
    for (const [a] of runs) {
        while (parent && (parent === a || !parent.contains(a))) parent = parent.parentNode;
    }
    if (!parent || parent.contains(r) && parent !== r) return null;
    if (!r.contains(parent)) return 'none';
    for (let x = parent; x !== r; x = x.parentNode) {
        const t = tag(x);
        // Nothing inside these is counted (a line break holding nodes is still one break).
        if (isSkipped(x) || ATOMIC.has(t) || t === 'br') return 'none';
        if (PRE.has(t)) return null;
    }
    // The runs as children of that parent, and the first and last of them.
    const below = (n) => {
        while (n.parentNode !== parent) n = n.parentNode;
        return n;
    };
    let first = null, last = null;
    for (const [a, b] of runs) {
        const x = a.parentNode === parent ? a : below(a), y = b.parentNode === parent ? b : below(b);
        if (!first || (x !== first && (first.compareDocumentPosition(x) & Node.DOCUMENT_POSITION_PRECEDING))) first = x;
        if (!last || (y !== last && (last.compareDocumentPosition(y) & Node.DOCUMENT_POSITION_FOLLOWING))) last = y;
    }
    const isEnd = (n) => n.nodeType === ELEMENT && BLOCK.has(n.localName) && !ATOMIC.has(n.localName) && !isSkipped(n);
    for (;;) {
        while (!isEnd(first) && first.previousSibling) first = first.previousSibling;
        while (!isEnd(last) && last.nextSibling) last = last.nextSibling;
        if (isEnd(first) && isEnd(last)) return { parent, first, last };
        if (parent === r) return null;
        first = last = parent;
        parent = parent.parentNode;
    }
}
// The model after changes confined to a run of blocks: that run counted again and spliced in,
// the rest moved along - the same model a new count gives. null when the changes cannot be
// confined (the whole page is counted again); m is left as it was then.
function reblock(m, changes) {
    const r = m.root;
    const run = changedRun(changes, r);
    if (run === 'none') return m;
    if (!run) return null;
    const { parent, first, last } = run;
    const segs = m.segs;
    const place = (n) => {
        if (!n.isConnected || n === first || n === last) return 0;
        const a = first.compareDocumentPosition(n);
        if (a & Node.DOCUMENT_POSITION_CONTAINED_BY) return 0;
        if (a & Node.DOCUMENT_POSITION_PRECEDING) return -1;
        const b = last.compareDocumentPosition(n);
        if (b & Node.DOCUMENT_POSITION_FOLLOWING && !(b & Node.DOCUMENT_POSITION_CONTAINED_BY)) return 1;
        return 0;
    };
    // A break goes with the content it leads into.
    const key = (k) => (segs[k].k === UNIT_BREAK ? (k + 1 < segs.length ? key(k + 1) : 0) : place(segs[k].node));
    const firstWith = (pred) => {
        let lo = 0, hi = segs.length;
        while (lo < hi) {
            const mid = (lo + hi) >> 1;
            if (pred(key(mid))) hi = mid; else lo = mid + 1;
        }
        return lo;
    };
    const iStart = firstWith((k) => k >= 0);
    let iEnd = firstWith((k) => k > 0);
    if (iEnd < segs.length && segs[iEnd].k === UNIT_BREAK) iEnd++;
    const next = iEnd < segs.length ? segs[iEnd] : null;
    if (next && next.k === UNIT_BREAK) return null;
    // A blank between the content around the run and content that was in it belongs to the
    // content outside: where one was, the run's edges were not block edges before.
    if (next && next.k === UNIT_TEXT && m.text[next.s] === ' ') return null;
    const s0 = iStart < segs.length ? segs[iStart].s : m.count;
    if (iStart > 0 && segs[iStart - 1].k === UNIT_TEXT && m.text[s0 - 1] === ' ') return null;
    let after = null;
    if (iStart > 0) {
        const prev = segs[iStart - 1];
        if (prev.k === UNIT_BREAK) return null;
        const [node, off] = segEnd(m, prev);
        after = { node, off, br: prev.k === UNIT_ATOM && tag(prev.node) === 'br' };
    }
    // Children of the parent after the run moved by as many places as the run grew.
    let shift = 0;
    for (let k = iEnd; k < segs.length; k++) {
        const g = segs[k];
        if (g.k === UNIT_ATOM && g.p === parent) {
            shift = indexOf(g.node) - g.i;
            break;
        }
    }
    const moved = (n, o) => (n === parent ? o + shift : o);
    const reader = modelReader(s0, after);
    // Places among the parent's children matter to pictures and breaks only: counted when one comes.
    let idx = -1;
    for (let n = first; n; n = n.nextSibling) {
        if (idx >= 0) idx++;
        else if (n.nodeType === ELEMENT && (ATOMIC.has(n.localName) || n.localName === 'br')) idx = indexOf(n);
        reader.visit(n, parent, idx, false);
        if (n === last) break;
    }
    if (next) {
        const [tn, to] = segStart(m, next);
        reader.breakBefore(tn, moved(tn, to));
    }
    const part = reader.result();
    const oldUnits = (next ? next.s : m.count) - s0;
    const newUnits = part.count - s0;
    const delta = newUnits - oldUnits;
    replaceUnits(m, s0, oldUnits, part.dom.subarray(0, newUnits), part.text);
    for (let k = iStart; k < iEnd; k++) {
        const g = segs[k];
        if (g.k === UNIT_TEXT && m.textSeg.get(g.node) === g) m.textSeg.delete(g.node);
    }
    for (const g of part.segs) if (g.k === UNIT_TEXT) m.textSeg.set(g.node, g);
    if (delta || shift) {
        for (let k = iEnd; k < segs.length; k++) {
            const g = segs[k];
            g.s += delta;
            if (shift) {
                if (g.k === UNIT_ATOM && g.p === parent) g.i += shift;
                else if (g.k === UNIT_BREAK) {
                    g.fo = moved(g.fn, g.fo);
                    g.to = moved(g.tn, g.to);
                }
            }
        }
    }
    m.segs = part.segs.length === iEnd - iStart && iEnd > iStart
        ? (segs.splice(iStart, iEnd - iStart, ...part.segs), segs)
        : segs.slice(0, iStart).concat(part.segs, segs.slice(iEnd));
    return m;
}

const cmpRange = document.createRange();
// Sign of (a - b) for two boundary points [node, offset].
function cmpPoints(an, ao, bn, bo) {
    if (an === bn) return ao === bo ? 0 : (ao < bo ? -1 : 1);
    cmpRange.setStart(an, ao);
    return -cmpRange.comparePoint(bn, bo);
}
function segStart(m, seg) {
    if (seg.k === UNIT_TEXT) return [seg.node, m.dom[seg.s]];
    if (seg.k === UNIT_BREAK) return [seg.fn, seg.fo];
    return [seg.p, seg.i];
}
function segEnd(m, seg) {
    if (seg.k === UNIT_TEXT) return [seg.node, m.dom[seg.s + seg.n - 1] + 1];
    if (seg.k === UNIT_BREAK) return [seg.tn, seg.to];
    return [seg.p, seg.i + 1];
}
// A point at the end of inline content is read as the end of that content, not as the start
// of what follows a paragraph break.
function normPoint(node, off) {
    while (node.nodeType === ELEMENT && !isAtomic(node) && off > 0) {
        const prev = node.childNodes[off - 1];
        if (!prev) break;
        if (prev.nodeType === TEXT) return [prev, prev.length];
        if (prev.nodeType === ELEMENT && !isBlock(prev) && !isAtomic(prev) && !isSkipped(prev) && prev.localName !== 'br') {
            node = prev;
            off = prev.childNodes.length;
            continue;
        }
        break;
    }
    return [node, off];
}
function offsetOf(m, node, off) {
    // Nothing comes before the root's start; comparing points that far apart is slow.
    if (node === m.root && off === 0) return 0;
    [node, off] = normPoint(node, off);
    if (node.nodeType === TEXT) {
        const seg = m.textSeg.get(node);
        if (seg) {
            let lo = seg.s, hi = seg.s + seg.n;
            while (lo < hi) {
                const mid = (lo + hi) >> 1;
                if (m.dom[mid] < off) lo = mid + 1; else hi = mid;
            }
            return lo;
        }
    }
    const segs = m.segs;
    let lo = 0, hi = segs.length - 1, found = -1;
    while (lo <= hi) {
        const mid = (lo + hi) >> 1;
        const [sn, so] = segStart(m, segs[mid]);
        if (cmpPoints(sn, so, node, off) <= 0) { found = mid; lo = mid + 1; } else hi = mid - 1;
    }
    if (found < 0) return 0;
    const seg = segs[found];
    const [en, eo] = segEnd(m, seg);
    if (cmpPoints(node, off, en, eo) >= 0) return seg.s + seg.n;
    if (seg.k === UNIT_BREAK) {
        const [sn, so] = segStart(m, seg);
        return cmpPoints(node, off, sn, so) > 0 ? seg.s + 1 : seg.s;
    }
    return seg.s;
}
function segOfUnit(m, u) {
    const segs = m.segs;
    let lo = 0, hi = segs.length - 1;
    while (lo < hi) {
        const mid = (lo + hi + 1) >> 1;
        if (segs[mid].s <= u) lo = mid; else hi = mid - 1;
    }
    return segs[lo];
}
function pointAt(m, o) {
    if (!m.count) return [m.root, 0];
    if (o <= 0) return segStart(m, m.segs[0]);
    if (o >= m.count) return segEnd(m, m.segs[m.segs.length - 1]);
    const u = o - 1;
    const seg = segOfUnit(m, u);
    if (seg.k === UNIT_TEXT) return [seg.node, m.dom[u] + 1];
    if (seg.k === UNIT_BREAK) return [seg.tn, seg.to];
    return [seg.p, seg.i + 1];
}
// The point right before unit o: where a range starting at o begins, inside the element
// that holds that unit.
function pointBefore(m, o) {
    if (o <= 0 || o >= m.count) return pointAt(m, o);
    const seg = segOfUnit(m, o);
    if (seg.k === UNIT_TEXT) return [seg.node, m.dom[o]];
    if (seg.k === UNIT_BREAK) return [seg.fn, seg.fo];
    return [seg.p, seg.i];
}
function unitText(s) { return s.replace(/\n/g, '\r\n').replace(/\ufffc/g, ''); }

// ---------------------------------------------------------------------------------------
// Handles: C++ holds numbers for ranges and elements.

const handles = new Map();
const elementIds = new WeakMap();
let nextHandle = 1;
function putRange(r) { const id = nextHandle++; handles.set(id, r); return id; }
function putElement(el) {
    if (!el) return 0;
    let id = elementIds.get(el);
    if (id && handles.get(id) === el) return id;
    id = nextHandle++;
    handles.set(id, el);
    elementIds.set(el, id);
    return id;
}
function getRange(id) {
    const r = handles.get(id);
    if (!(r instanceof Range)) throw new Error('no such range');
    return r;
}
function getElement(id) {
    const e = handles.get(id);
    if (!e || e.nodeType !== ELEMENT) throw new Error('no such element');
    return e;
}

// ---------------------------------------------------------------------------------------
// Selection

function selRange() {
    const s = getSelection();
    if (!s.rangeCount) return null;
    const r = s.getRangeAt(0);
    return inRoot(r.startContainer) && inRoot(r.endContainer) ? r : null;
}
function controlOf(r) {
    if (!r || r.startContainer !== r.endContainer || r.startContainer.nodeType !== ELEMENT) return null;
    if (r.endOffset !== r.startOffset + 1) return null;
    const n = r.startContainer.childNodes[r.startOffset];
    return n && CONTROL.has(tag(n)) ? n : null;
}
function selControl() { return controlOf(selRange()); }
function selType() {
    const r = selRange();
    if (!r) return 'None';
    if (controlOf(r)) return 'Control';
    return r.collapsed ? 'None' : 'Text';
}
function selectRange(r) {
    caretToSet = false;
    const s = getSelection();
    s.removeAllRanges();
    s.addRange(r.cloneRange());
}
function selectNode(n) {
    const r = document.createRange();
    r.selectNode(n);
    selectRange(r);
}
function caretAt(node, off) {
    const r = document.createRange();
    r.setStart(node, off);
    r.collapse(true);
    selectRange(r);
}
function caretInto(el) {
    const m = getModel();
    const o = offsetOf(m, el, 0);
    const [n, off] = pointAt(m, o);
    if (el.contains(n)) caretAt(n, off); else caretAt(el, 0);
}
// The current selection as a range, or a caret at the start of the body.
function selectionOrStart() {
    const r = selRange();
    if (r) return r.cloneRange();
    const m = getModel();
    const [n, o] = pointAt(m, 0);
    const c = document.createRange();
    c.setStart(n, o);
    c.collapse(true);
    return c;
}

// ---------------------------------------------------------------------------------------
// Undo history and dirty state

const undoStack = [], redoStack = [];
const UNDO_LIMIT = 200;
let group = null;         // changes being gathered: {kind, recs, sel}
let changed = false;      // changed since load, put or save
// The undo step the saved page stands at: the id of the top of undoStack then (0: an empty
// history; -1: no state of the history). An undo or redo that lands there is unchanged again.
let savedStep = 0;
let lastStepId = 0;
// What the host was last told of the changed state (it is told when that flips), and how many
// saves it had marked by then: news posted before a save may reach it after the save's answer.
let toldChanged = false;
let savedMarks = 0;
function topStep() { return undoStack.length ? undoStack[undoStack.length - 1].id : 0; }
function tellChanged(v) {
    if (toldChanged === v) return;
    toldChanged = v;
    post('dirty', { dirty: v, savedMarks });
}
function markUnchanged(atStep) {
    changed = false;
    savedStep = atStep;
    toldChanged = false;
}
let applying = false;
let typingEnd = null;     // selection after the last typed character, for coalescing

function saveSel() {
    const s = getSelection();
    if (!s.rangeCount) return null;
    return [s.anchorNode, s.anchorOffset, s.focusNode, s.focusOffset];
}
function restoreSel(v) {
    if (!v || !v[0].isConnected || !v[2].isConnected) return;
    try { getSelection().setBaseAndExtent(v[0], v[1], v[2], v[3]); } catch (e) { /* stale offsets */ }
}
function collect(recs) {
    mutationSeq++;
    changed = true;
    if (!applying) tellChanged(true);
    noteForSnapshot(recs);
    noteForKeptParts(recs);
    noteOrigins(recs);
    for (const r of recs) {
        const t = r.target.nodeType === ELEMENT ? r.target : r.target.parentNode;
        if (t) touched.add(t);
    }
    noteTextChanges(recs);
    for (const r of recs) {
        if (!countsForText(r)) continue;
        textSeq++;
        if (r.type === 'characterData' && textDirty === null) textDirty = { node: r.target, old: r.oldValue };
        else if (r.type !== 'characterData' || textDirty === 'all' || textDirty.node !== r.target) textDirty = 'all';
    }
    if (applying) return;
    if (!group) group = { kind: 'edit', recs: [], sel: null };
    for (const r of recs) group.recs.push(r);
}
function closeGroup() {
    flushObserver();
    if (group && group.recs.length) {
        group.id = ++lastStepId;
        undoStack.push(group);
        if (undoStack.length > UNDO_LIMIT && undoStack.shift() && savedStep === 0) savedStep = -1;
        redoStack.length = 0;
    }
    group = null;
}
function openGroup(kind) {
    closeGroup();
    group = { kind, recs: [], sel: saveSel() };
}
const observer = new MutationObserver(collect);

function revert(recs) {
    for (let i = recs.length - 1; i >= 0; i--) {
        const r = recs[i];
        const t = r.target;
        if (r.type === 'characterData') {
            t.data = r.oldValue;
        } else if (r.type === 'attributes') {
            if (r.oldValue === null) t.removeAttributeNS(r.attributeNamespace, r.attributeName);
            else t.setAttributeNS(r.attributeNamespace, r.attributeName, r.oldValue);
        } else {
            for (const n of r.addedNodes) if (n.parentNode === t) t.removeChild(n);
            let ref = r.nextSibling;
            if (ref && ref.parentNode !== t) ref = r.previousSibling && r.previousSibling.parentNode === t ? r.previousSibling.nextSibling : null;
            for (const n of r.removedNodes) t.insertBefore(n, ref);
        }
    }
}
function replay(from, to) {
    closeGroup();
    const g = from.pop();
    if (!g) return false;
    const now = saveSel();
    applying = true;
    try {
        revert(g.recs);
    } finally {
        const recs = observer.takeRecords();
        noteForSnapshot(recs);
        noteForKeptParts(recs);
        mutationSeq++;
        textSeq++;
        textDirty = 'all';
        noteTextChanges(g.recs);
        applying = false;
        to.push({ kind: g.kind, recs, sel: now, id: g.id });
        changed = topStep() !== savedStep;
        tellChanged(changed);
    }
    restoreSel(g.sel);
    typingEnd = null;
    displayChanged();
    return true;
}
function undo() { return replay(undoStack, redoStack); }
function redo() { return replay(redoStack, undoStack); }
function canUndo() { flushObserver(); return undoStack.length > 0 || !!(group && group.recs.length); }
function canRedo() { flushObserver(); return redoStack.length > 0 && !(group && group.recs.length); }

// Runs one change of the bridge as one undo step.
function edit(kind, fn) {
    openGroup(kind);
    try {
        return fn();
    } finally {
        closeGroup();
        typingEnd = null;
        displayChanged();
    }
}

// ---------------------------------------------------------------------------------------
// Markup helpers

function parseFragment(html, context) {
    const r = document.createRange();
    const ctx = context && context.nodeType === ELEMENT ? context : root();
    r.selectNodeContents(ctx);
    return r.createContextualFragment(html);
}
function hasContent(n) {
    if (n.nodeType === TEXT) return /[^ \t\n\r\f]/.test(n.data);
    if (n.nodeType !== ELEMENT && n.nodeType !== 11) return false;
    if (n.nodeType === ELEMENT && (isAtomic(n) || tag(n) === 'br')) return true;
    for (let c = n.firstChild; c; c = c.nextSibling) if (hasContent(c)) return true;
    return false;
}
function containsBlock(n) {
    for (let c = n.firstChild; c; c = c.nextSibling)
        if (c.nodeType === ELEMENT && (isBlock(c) || containsBlock(c))) return true;
    return false;
}
function contextElement(r) {
    const n = r.startContainer;
    return n.nodeType === ELEMENT ? n : n.parentNode;
}
// Puts the nodes of frag where r stands (r is collapsed). A fragment with block content
// inside a paragraph-like block splits that block, so the markup stays what the parser
// would make of it. Returns the range of the inserted nodes.
function insertFragment(r, frag) {
    const nodes = Array.from(frag.childNodes);
    const out = document.createRange();
    if (!nodes.length) { out.setStart(r.startContainer, r.startOffset); out.collapse(true); return out; }
    let split = null;
    if (containsBlock(frag) || Array.from(frag.childNodes).some(n => n.nodeType === ELEMENT && isBlock(n))) {
        for (let a = contextElement(r); a && a !== root(); a = a.parentNode)
            if (PHRASING_BLOCK.has(tag(a))) { split = a; break; }
    }
    if (split) {
        const parent = split.parentNode;
        // At either end of the block's text the markup goes beside the block, which keeps its
        // blanks, anchors and id as they are.
        const tailShows = lineGoesOn(r.startContainer, r.startOffset);
        const headShows = !!shownNext(r.startContainer, r.startOffset, true);
        if (headShows !== tailShows) {
            const after = tailShows ? split : split.nextSibling;
            for (const n of nodes) parent.insertBefore(n, after);
        } else {
            const tail = document.createRange();
            tail.setStart(r.startContainer, r.startOffset);
            tail.setEnd(split, split.childNodes.length);
            const rest = tail.extractContents();
            let after = split.nextSibling;
            for (const n of nodes) parent.insertBefore(n, after);
            if (hasContent(rest)) {
                const twin = split.cloneNode(false);
                twin.removeAttribute('id');
                twin.appendChild(rest);
                parent.insertBefore(twin, after);
            }
            if (!hasContent(split)) split.remove();
        }
    } else {
        r.insertNode(frag);
    }
    out.setStartBefore(nodes[0]);
    out.setEndAfter(nodes[nodes.length - 1]);
    return out;
}
// Attributes given as markup ("border=1 width=100%") copied onto el; nothing else of the
// text can reach the document.
function applyAttributeMarkup(el, attrs) {
    if (!attrs) return;
    const t = document.createElement('template');
    t.innerHTML = '<' + el.localName + ' ' + attrs + '>';
    const src = t.content.querySelector(el.localName);
    if (!src) return;
    for (const a of src.attributes) el.setAttribute(a.name, a.value);
}
function serialize(frag) {
    const d = document.createElement('div');
    d.appendChild(frag);
    return d.innerHTML;
}
function doctypeText(dt) {
    let s = '<!DOCTYPE ' + dt.name;
    if (dt.publicId) s += ' PUBLIC "' + dt.publicId + '"';
    if (dt.systemId) s += (dt.publicId ? ' "' : ' SYSTEM "') + dt.systemId + '"';
    return s + '>';
}
// Table bodies the page's own text wrote (marked by the host before the text came in); every
// other one the engine added, and the serialisation says so for the host to leave it out.
let ownBodies = new WeakSet();
function takeOwnBodies() {
    ownBodies = new WeakSet();
    for (const b of document.querySelectorAll('tbody[data-tw-tbody]')) {
        ownBodies.add(b);
        b.removeAttribute('data-tw-tbody');
    }
}
// Runs fn with the bodies the engine added inside scope marked. Callers flush the observer
// first: the marks are taken out unrecorded.
function withBodyMarks(scope, fn) {
    const added = [];
    const bodies = [...scope.getElementsByTagName('tbody')];
    if (scope.nodeType === ELEMENT && tag(scope) === 'tbody') bodies.push(scope);
    for (const b of bodies) {
        if (!ownBodies.has(b)) { b.setAttribute('data-tw-added', ''); added.push(b); }
    }
    try {
        return fn();
    } finally {
        for (const b of added) b.removeAttribute('data-tw-added');
        if (added.length) observer.takeRecords();
    }
}
function documentHTML() {
    return withBodyMarks(document, () => {
        const out = [];
        for (const n of document.childNodes) {
            if (n.nodeType === 10) out.push(doctypeText(n));
            else if (n.nodeType === 8) out.push('<!--' + n.data + '-->');
            else if (n.nodeType === ELEMENT) out.push(n.outerHTML);
            else if (n.nodeType === 7) out.push('<?' + n.target + ' ' + n.data + '>');
        }
        return out.join('\n');
    });
}

// Page texts (prepared for the design view) as the parser reads them.
function readText(text) {
    return new DOMParser().parseFromString(String(text), 'text/html');
}
function markupOfDocument(d) {
    return [...d.childNodes].map((n) => (n.nodeType === 10 ? doctypeText(n)
        : n.nodeType === ELEMENT ? n.outerHTML : n.nodeType === 8 ? '<!--' + n.data + '-->' : '')).join('\n');
}
// Whether text reads as the document is now, with the marks the document carries (table bodies
// the engine added, server code shown).
function readsAsDocument(text) {
    const d = readText(text);
    for (const b of d.querySelectorAll('tbody')) {
        if (b.hasAttribute('data-tw-tbody')) b.removeAttribute('data-tw-tbody');
        else b.setAttribute('data-tw-added', '');
    }
    showServerCode(d);
    flushObserver();
    return markupOfDocument(d) === documentHTML();
}
// Whether two texts read as the same document (for a document the engine writes otherwise than
// it reads it, the text it writes against another).
function readAlike(a, b) {
    return markupOfDocument(readText(a)) === markupOfDocument(readText(b));
}

// Where each element's markup starts in the text the page was loaded from (marked by the host),
// and the elements changed since: the host writes the loaded text again with only the changed
// elements' markup new. A parser's copy of an element (misnested formatting) has no place.
// A change put in from the source text moves the places after it: each such move is noted once
// and an element's place follows the moves noted since it was set when it is next asked for.
const placeMoves = [];
class Places {
    constructor() { this.m = new WeakMap(); }
    has(el) { return this.m.has(el); }
    get(el) {
        const v = this.m.get(el);
        if (!v) return undefined;
        for (; v.moves < placeMoves.length; v.moves++) v.at = placeMoves[v.moves](v.at);
        return v.at;
    }
    set(el, at) { placesEdited++; this.m.set(el, { at, moves: placeMoves.length }); return this; }
    delete(el) { placesEdited++; return this.m.delete(el); }
}
let placesEdited = 0;
let sourceAt = new Places();
// The place each element was marked with at the load, copies the parser made of one element of
// the page (which have no place) included.
let markedAt = new WeakMap();
let touched = new Set();
// The host marks every start tag, those inside templates too; a template's content is a document
// of its own that no query of the page reaches, so its marks are taken out here (they would be
// written into the page with it). No place is kept for them: the view does not edit inside.
function takeTemplateMarks(roots) {
    for (const root of roots) {
        if (root.nodeType !== ELEMENT && root.nodeType !== 9) continue;
        const found = [...root.querySelectorAll('template')];
        if (root.nodeType === ELEMENT && tag(root) === 'template') found.push(root);
        for (const t of found) {
            for (const e of t.content.querySelectorAll('[data-tw-o]')) e.removeAttribute('data-tw-o');
            takeTemplateMarks(t.content.children);
        }
    }
}
function takeSourceOffsets() {
    sourceAt = new Places();
    markedAt = new WeakMap();
    const seen = new Map();
    for (const el of document.querySelectorAll('[data-tw-o]')) {
        const o = Number(el.getAttribute('data-tw-o'));
        el.removeAttribute('data-tw-o');
        markedAt.set(el, o);
        if (seen.has(o)) { sourceAt.delete(seen.get(o)); continue; }
        seen.set(o, el);
        sourceAt.set(el, o);
    }
    takeTemplateMarks([document]);
}
// The offsets of a document read without them, from its text read again with them: only when
// the elements still match that text one for one.
function adoptSourceOffsets(text) {
    flushObserver();
    const parsed = new DOMParser().parseFromString(String(text), 'text/html');
    const mine = [...document.getElementsByTagName('*')].filter(e => tag(e) !== 'tw-code');
    const theirs = parsed.getElementsByTagName('*');
    if (mine.length !== theirs.length) return false;
    for (let i = 0; i < mine.length; i++) if (mine[i].localName !== theirs[i].localName) return false;
    const at = new Places();
    const marked = new WeakMap();
    const seen = new Map();
    for (let i = 0; i < mine.length; i++) {
        const v = theirs[i].getAttribute('data-tw-o');
        if (v === null) continue;
        const o = Number(v);
        marked.set(mine[i], o);
        if (seen.has(o)) { at.delete(seen.get(o)); continue; }
        seen.set(o, mine[i]);
        at.set(mine[i], o);
    }
    sourceAt = at;
    markedAt = marked;
    return true;
}
// Server code kept as a marker comment shows as a visible, non-editable mark beside it. The host
// leaves the marks out of the page text.
const NO_CODE_MARK = new Set(['table', 'tbody', 'thead', 'tfoot', 'tr', 'colgroup', 'select', 'optgroup',
    'ul', 'ol', 'dl', 'frameset']);
function codeOf(hex) {
    const b = new Uint8Array(hex.length / 2);
    for (let i = 0; i < b.length; i++) b[i] = parseInt(hex.substr(2 * i, 2), 16);
    return new TextDecoder().decode(b);
}
function showServerCode(doc = document) {
    if (!doc.body) return;
    const w = doc.createTreeWalker(doc.body, NodeFilter.SHOW_COMMENT);
    const found = [];
    for (let c = w.nextNode(); c; c = w.nextNode()) if (c.data.startsWith('tw-srv:')) found.push(c);
    for (const c of found) {
        const p = c.parentNode;
        if (!p || NO_CODE_MARK.has(tag(p))) continue;
        const m = doc.createElement('tw-code');
        m.setAttribute('contenteditable', 'false');
        m.setAttribute('data-code', codeOf(c.data.slice(7)));
        p.insertBefore(m, c.nextSibling);
    }
}
function nextSourceOffset(el) {
    const w = document.createTreeWalker(document, NodeFilter.SHOW_ELEMENT);
    w.currentNode = el;
    while (!w.nextSibling()) if (!w.parentNode()) return -1;
    for (let n = w.currentNode; n; n = w.nextNode()) if (sourceAt.has(n)) return sourceAt.get(n);
    return -1;
}
// For each node changed since the load, what it was before its first change: a text's data, the
// value of each attribute changed, an element's children (null: not known). An edit taken back
// leaves its nodes as they were, and the elements it touched count as unchanged.
let origin = new Map();
const ORIGIN_WORK_MAX = 1 << 22;
function noteOrigins(recs) {
    const lists = new Map(); // element: its children, taken back record by record
    for (const r of recs) {
        const t = r.target;
        let o = origin.get(t);
        if (!o) origin.set(t, (o = { data: undefined, attrs: null, kids: undefined }));
        if (r.type === 'characterData') {
            if (o.data === undefined) o.data = r.oldValue;
        } else if (r.type === 'attributes') {
            const key = r.attributeNamespace + ' ' + r.attributeName;
            if (!o.attrs) o.attrs = new Map();
            if (!o.attrs.has(key)) o.attrs.set(key, [r.attributeNamespace, r.attributeName, r.oldValue]);
        } else if (o.kids === undefined && !lists.has(t)) {
            lists.set(t, [...t.childNodes]);
        }
    }
    // Past this much searching (many children changed one by one) they count as changed.
    let work = 0;
    for (let i = recs.length - 1; i >= 0; i--) {
        const r = recs[i];
        const list = r.type === 'childList' ? lists.get(r.target) : null;
        if (!list) continue;
        work += list.length * (r.addedNodes.length + 2);
        if (work > ORIGIN_WORK_MAX) {
            lists.set(r.target, null);
            continue;
        }
        for (const n of r.addedNodes) {
            const j = list.indexOf(n);
            if (j >= 0) list.splice(j, 1);
        }
        const ref = removedBefore(r, (n) => list.includes(n), (n) => (n === 0 ? list[0] || null : list[list.indexOf(n) + 1] || null));
        if (ref === undefined) lists.set(r.target, null);
        else list.splice(ref === null ? list.length : list.indexOf(ref), 0, ...r.removedNodes);
    }
    for (const [t, list] of lists) origin.get(t).kids = list;
}
// Whether el itself differs from the loaded page: its attributes, its children or their text.
function ownChange(el) {
    return attributesChanged(el) || contentChanged(el);
}
function attributesChanged(el) {
    const o = origin.get(el);
    if (o && o.attrs)
        for (const [ns, name, value] of o.attrs.values()) if (el.getAttributeNS(ns, name) !== value) return true;
    return false;
}
function contentChanged(el) {
    const o = origin.get(el);
    if (o && o.kids === null) return true;
    if (o && o.kids) {
        const now = el.childNodes;
        if (now.length !== o.kids.length) return true;
        for (let i = 0; i < now.length; i++) if (now[i] !== o.kids[i]) return true;
    }
    for (let c = el.firstChild; c; c = c.nextSibling) {
        const d = c.nodeType === ELEMENT ? undefined : origin.get(c);
        if (d && d.data !== undefined && d.data !== c.data) return true;
    }
    return false;
}

// The outermost changed elements with a place in the loaded text: offset, name, where the next
// placed element starts and their markup now. null when a change has no such element round it.
// level 0 also gives, for an element of the page's own in which only text changed (typed text),
// that text before and its edits, for the host to write into the page's own text of it; level 1
// writes every change anew; each level above writes the elements round the changes anew, one
// more element of the page's own up each time (where the page's text round a change reads
// otherwise than the document, the markup the parser mended round it).
function changedParts(level = 1) {
    flushObserver();
    return partsOf([], { text: level === 0, widen: Math.max(0, level - 1) });
}
// The element with a place in the loaded text at el or round it, then k more up.
function placedUp(el, k) {
    let x = el;
    while (x && !sourceAt.has(x)) x = x.parentElement;
    for (let i = 0; i < k && x; i++) {
        x = x.parentElement;
        while (x && !sourceAt.has(x)) x = x.parentElement;
    }
    return x;
}
// Whether el changed in nothing but the text of its children.
function onlyTextChanged(el) {
    const o = origin.get(el);
    if (!o) return true;
    if (o.attrs && attributesChanged(el)) return false;
    if (o.kids === null) return false;
    if (o.kids) {
        const now = el.childNodes;
        if (now.length !== o.kids.length) return false;
        for (let i = 0; i < now.length; i++) if (now[i] !== o.kids[i]) return false;
    }
    return true;
}
// The text of el (its text nodes one after another) as it was, and the edits that make it the
// text it is now.
function textPartOf(el) {
    let old = '';
    const edits = [];
    let inBody = readsAnyText(el);
    const w = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
    for (let n = w.nextNode(); n; n = w.nextNode()) {
        const o = origin.get(n);
        const was = o && o.data !== undefined ? o.data : n.data;
        if (was !== n.data) {
            if (!readsAnyText(n.parentNode)) inBody = false;
            const now = n.data;
            let p = 0, q = 0;
            while (p < was.length && p < now.length && was[p] === now[p]) p++;
            while (q < was.length - p && q < now.length - p && was[was.length - 1 - q] === now[now.length - 1 - q]) q++;
            edits.push({ from: old.length + p, to: old.length + was.length - q, text: now.slice(p, now.length - q), after: p > 0 });
        }
        old += was;
    }
    return { text: true, at: sourceAt.get(el), name: tag(el), next: nextSourceOffset(el), old, edits, inBody };
}
// Whether the parser puts every character read inside el into el as text, a blank and a letter
// alike: not where it moves text out of a table or drops it, nor in foreign or raw-text content.
// The elements read as text, and those that drop a line break after their start tag, are the
// program's table's (set with the options).
const TEXT_MOVED = new Set(['html', 'head', 'table', 'tbody', 'thead', 'tfoot', 'tr', 'colgroup',
    'select', 'optgroup', 'frameset', 'template']);
let leadingNewlineNames = new Set();
function readsAnyText(el) {
    if (!el || el.nodeType !== ELEMENT) return false;
    const name = tag(el);
    if (TEXT_MOVED.has(name) || leadingNewlineNames.has(name) || textElementNames.includes(name)) return false;
    for (let x = el; x; x = x.parentElement)
        if (x.namespaceURI !== 'http://www.w3.org/1999/xhtml' || tag(x) === 'template') return false;
    return true;
}
// The parts of the kept text of a page kept in its source form while every change since the load
// was to text: as partsOf with text gives them, one for each element with a place whose own text
// changed, brought up to date element by element from the changes since the last read (after a
// Replace All every paragraph is a part, and a key after it changes one). The host holds them
// as of id; what changed since it last had them is sent, the rest it keeps.
let textOnly = true;
let keptParts = null;
let keptPartsId = 0;
function noteForKeptParts(recs) {
    for (const r of recs) if (r.type !== 'characterData') textOnly = false;
    if (!textOnly) keptParts = null;
    if (!keptParts) return;
    for (const r of recs) if (r.target.parentNode) keptParts.dirty.add(r.target.parentNode);
}
// Whether a text of el's own changed (one not inside an element with a place of its own).
function ownTextChanged(el) {
    const stack = [el];
    while (stack.length) {
        const t = stack.pop();
        if (contentChanged(t)) return true;
        for (let c = t.firstElementChild; c; c = c.nextElementSibling) if (!sourceAt.has(c)) stack.push(c);
    }
    return false;
}
// The parts brought up to date for at most budget ms (0: all), and what the host holding id lacks:
// null when they cannot be followed so (a change other than to text, text without an element of
// the page's own round it).
function keptPartsDelta(heldId, budget) {
    if (!textOnly) return null;
    const k = keptParts;
    if (!k || k.places !== sourceAt || k.edited !== placesEdited || k.moves !== placeMoves.length || k.touched !== touched)
        keptParts = { map: new Map(), dirty: new Set(touched), sent: new Set(), gone: new Set(), id: -1,
            places: sourceAt, edited: placesEdited, moves: placeMoves.length, touched };
    const kp = keptParts;
    const began = performance.now();
    let n = 0;
    for (const t of kp.dirty) {
        kp.dirty.delete(t);
        if (!t.isConnected || t.nodeType !== ELEMENT) continue;
        const e0 = placedUp(t, 0);
        if (!e0 || tag(e0) === 'html') {
            if (contentChanged(t)) { keptParts = null; return null; }
            continue;
        }
        for (let x = t; x; x = x.parentElement) {
            if (!sourceAt.has(x) || (x !== e0 && !kp.map.has(x)) || tag(x) === 'html') continue;
            const at = sourceAt.get(x);
            if (ownTextChanged(x)) {
                kp.map.set(x, textPartOf(x));
                kp.sent.add(x);
                kp.gone.delete(at);
            } else if (kp.map.delete(x)) {
                kp.sent.delete(x);
                kp.gone.add(at);
            }
        }
        if (budget > 0 && (++n & 63) === 0 && performance.now() - began > budget) break;
    }
    // All of them to a host that holds another state.
    const whole = heldId !== kp.id || kp.id < 0;
    const parts = [...(whole ? kp.map.values() : [...kp.sent].map((e) => kp.map.get(e)))];
    const out = { seq: mutationSeq, keptParts: JSON.stringify(parts), whole, gone: whole ? [] : [...kp.gone],
        more: kp.dirty.size > 0, id: (kp.id = ++keptPartsId) };
    kp.sent = new Set();
    kp.gone = new Set();
    return out;
}
function partsOf(extra, how = {}) {
    // Those taken out are covered by the change of their old parent.
    const changedNow = [...touched].filter((t) => t.isConnected && ownChange(t));
    const whole = new Map(); // element written anew whole: its part
    const spans = new Map(); // element whose children changed: its span part
    const tags = new Map(); // element whose start tag alone is written anew: its part
    const wholeOf = (t) => {
        let e = t;
        while (e && !sourceAt.has(e)) e = e.parentElement;
        if (!e) return false;
        if (!whole.has(e))
            whole.set(e, { at: sourceAt.get(e), name: tag(e), next: nextSourceOffset(e),
                html: withBodyMarks(e, () => e.outerHTML) });
        return true;
    };
    for (const t of extra) if (t.isConnected && !wholeOf(t)) return null;
    // Typed text in an element of the page's own that changed in nothing else.
    const texts = new Map();
    if (how.text) {
        // The elements round (and at) a change in more than text, marked once each: asked of
        // every element, so that many changes cost what their number does, not its square.
        const roundOther = new Set();
        for (const u of changedNow) {
            if (onlyTextChanged(u)) continue;
            for (let x = u; x && !roundOther.has(x); x = x.parentNode) roundOther.add(x);
        }
        for (const t of changedNow) {
            if (!onlyTextChanged(t)) continue;
            const e = placedUp(t, 0);
            if (!e || texts.has(e) || tag(e) === 'html') continue;
            if (roundOther.has(e)) continue;
            texts.set(e, textPartOf(e));
        }
    }
    const textual = (t) => { for (let x = t; x; x = x.parentNode) if (texts.has(x)) return true; return false; };
    // Elements without a place go with what holds them: a span round them, else the element
    // with a place round them.
    const unplaced = [];
    // The elements with a place written whole for a change in one inside them that has none.
    const heldChanges = new Set();
    for (const t of changedNow)
        if (!sourceAt.has(t) && !onlyTextChanged(t)) heldChanges.add(placedUp(t, 0));
    for (const t of changedNow) {
        if (whole.has(t) || spans.has(t) || textual(t)) continue;
        const own = sourceAt.has(t);
        // A start tag of the page's own with changed attributes is written anew by itself.
        if (attributesChanged(t)) {
            if (!own) {
                unplaced.push(t);
                continue;
            }
            tags.set(t, { at: sourceAt.get(t), name: tag(t), startTag: true,
                html: t.cloneNode(false).outerHTML.slice(0, startTagLength(t)) });
        }
        if (!contentChanged(t)) continue;
        // Only the children that changed, between children that keep their place.
        const span = spanOf(t, heldChanges);
        if (span) spans.set(t, span);
        else if (own) wholeOf(t);
        else unplaced.push(t);
    }
    for (const t of unplaced) if (!coveredBy(whole, spans, t, null) && !wholeOf(t)) return null;
    if (how.widen) {
        // Each part's element, or the one round it, written anew whole. Children of a fragment's
        // body, which has no element round them, reach further along it instead.
        const wider = [];
        for (const [e, part] of spans) {
            if (placedUp(e, how.widen - 1) || !part.fromTextStart) continue;
            const w = spanOf(e, heldChanges, how.widen);
            if (!w) return null;
            wider.push([e, w]);
            spans.delete(e);
        }
        const subjects = [...spans.keys(), ...tags.keys()].map((e) => placedUp(e, how.widen - 1))
            .concat([...whole.keys()].map((e) => placedUp(e, how.widen)));
        whole.clear();
        spans.clear();
        tags.clear();
        for (const e of subjects) if (!e || !wholeOf(e)) return null;
        for (const [e, w] of wider) spans.set(e, w);
    }
    // A part inside what another part writes anew is written by that one.
    const parts = [];
    for (const [e, part] of whole) if (!coveredBy(whole, spans, e, part)) parts.push(part);
    for (const [e, part] of spans) if (!coveredBy(whole, spans, e, part)) parts.push(part);
    for (const [e, part] of texts) if (!coveredBy(whole, spans, e, null)) parts.push(part);
    for (const [e, part] of tags) {
        if (coveredBy(whole, spans, e, part)) continue;
        // The body as the host last wrote its tag: that text, as written.
        for (const w of [bodyTagWritten, bodyTagBefore])
            if (w && e === document.body && w.shape === part.html && part.page === undefined) part.page = w.text;
        parts.push(part);
    }
    for (const part of parts) {
        delete part.nodes;
        delete part.nodeSet;
    }
    return parts;
}
// Whether n lies in what a part other than self writes anew.
function coveredBy(whole, spans, n, self) {
    for (let x = n; x; x = x.parentNode) {
        const w = whole.get(x);
        if (w && w !== self) return true;
        const p = x.parentNode && spans.get(x.parentNode);
        if (p && p !== self && p.nodeSet.has(x)) return true;
    }
    return false;
}
// The children of el that changed since the load, as a span of the loaded text: from the start of
// the first to the start of the next child that keeps its place there (or el's content's ends).
// null when the children round it have no place, or theirs are not known.
// reach: past so many more children with a place further on in the loaded text than any before
// them (a parser's copy of an element carries its place, earlier in the text).
function spanOf(el, heldChanges = new Set(), reach = 0) {
    const o = origin.get(el);
    if (o && o.kids === null) return null;
    const now = [...el.childNodes], was = o && o.kids ? o.kids : now;
    let a = 0, b = 0;
    while (a < was.length && a < now.length && was[a] === now[a]) a++;
    while (b < was.length - a && b < now.length - a && was[was.length - 1 - b] === now[now.length - 1 - b]) b++;
    // Text changed in place widens the span over it.
    const edited = (n) => { const d = n.nodeType !== ELEMENT && origin.get(n); return d && d.data !== undefined && d.data !== n.data; };
    // (children that all stayed, text changed among them: the span ends after the last changed)
    if (a === was.length && a === now.length) {
        b = 0;
        while (b < now.length && !edited(now[now.length - 1 - b])) b++;
        if (b === now.length) b = 0;
    }
    for (let i = 0; i < a; i++) if (edited(now[i])) { a = i; break; }
    for (let i = 0; i < b; i++) if (edited(now[now.length - 1 - i])) { b = i; break; }
    // So does a child beside it whose children changed (a join's first block): both are written
    // as one, and what moved between them keeps its spelling.
    // (also one written whole for a change in an element inside it that has no place: a link
    // the parser copied, into which the join moved the second block's text)
    const joined = (n) => n && n.nodeType === ELEMENT && ((ownChange(n) && !onlyTextChanged(n)) || heldChanges.has(n));
    for (let i = a - 1; i >= 0 && (was[i].nodeType === TEXT || joined(was[i])); i--) if (joined(was[i])) a = i;
    for (let i = b; i > 0 && (was[was.length - i].nodeType === TEXT || joined(was[was.length - i])); i--)
        if (joined(was[was.length - i])) b = i - 1;
    // The span's ends at the start of an element of the page's own, or at the end of one.
    const anchor = (n) => n && n.nodeType === ELEMENT && sourceAt.has(n);
    const place = (n) => ({ at: sourceAt.get(n), name: tag(n), next: nextSourceOffset(n) });
    while (a > 0 && !(a < was.length && anchor(was[a])) && !anchor(was[a - 1])) a--;
    while (b > 0 && !anchor(was[was.length - b]) && !(was.length - b - 1 >= a && anchor(was[was.length - b - 1]))) b--;
    for (let k = 0; k < reach && b > 0; k++) {
        let furthest = -1;
        for (let i = a; i < was.length - b; i++)
            for (const x of was[i].nodeType === ELEMENT ? [was[i], ...was[i].querySelectorAll('*')] : [])
                if (sourceAt.has(x)) furthest = Math.max(furthest, sourceAt.get(x));
        do b--; while (b > 0 && !(anchor(was[was.length - b]) && sourceAt.get(was[was.length - b]) > furthest));
    }
    const part = { span: true, name: tag(el), nodes: now.slice(a, now.length - b) };
    part.nodeSet = new Set(part.nodes);
    if (a < was.length && anchor(was[a])) part.at = sourceAt.get(was[a]);
    else if (a > 0) part.startAfter = place(was[a - 1]);
    // (a line break starting preformatted text is written by the element's own serialisation)
    else if (sourceAt.has(el) && !['pre', 'textarea', 'listing'].includes(tag(el))) {
        part.at = sourceAt.get(el);
        part.afterTag = true;
    }
    // (a fragment, which writes no html, head or body tag: its body starts where its text does)
    else if (el === document.body && !sourceAt.has(document.documentElement) &&
             ![...document.head.querySelectorAll('*')].some((e) => sourceAt.has(e))) part.fromTextStart = true;
    else return null;
    if (b > 0 && anchor(was[was.length - b])) part.to = sourceAt.get(was[was.length - b]);
    else if (b > 0) part.endAfter = place(was[was.length - b - 1]);
    else if (sourceAt.has(el)) { part.to = sourceAt.get(el); part.toEnd = true; part.next = nextSourceOffset(el); }
    // (a page that writes no body tag: its body runs to the end of its text)
    else if (el === document.body) part.toTextEnd = true;
    else return null;
    part.html = part.nodes.map(markupOf).join('');
    return part;
}
// The body's start tag changed from oldTag to newTag (the page's text of it): the attributes that
// differ are set on the body as one step, the document otherwise left as it is.
let bodyTagWritten = null; // { shape: the body's start tag in the page, text: as the host wrote it }
let bodyTagBefore = null;  // the same for the tag it replaced in the host's text (its undo)
// at: where oldTag starts in the host's text of a page kept in its source form. Changed from
// that text in nothing else, the page then stands for the host's text with newTag in its place
// (seq: the change count), so that later changes still go in by their places.
function setBodyTag(oldTag, newTag, at) {
    const read = (t) => new DOMParser().parseFromString(t, 'text/html').body;
    const was = read(oldTag), now = read(newTag), body = document.body;
    if (!body || !was || !now) return false;
    flushObserver();
    const clean = !changed && typeof at === 'number' && sourceAt.get(body) === at;
    const shapeBefore = body.cloneNode(false).outerHTML.slice(0, startTagLength(body));
    const names = new Set([...was.getAttributeNames(), ...now.getAttributeNames()]);
    edit('bodyTag', () => {
        for (const n of names) {
            const v = now.getAttribute(n);
            if (v === was.getAttribute(n)) continue;
            if (v === null) body.removeAttribute(n);
            else body.setAttribute(n, v);
        }
    });
    bodyTagWritten = { shape: body.cloneNode(false).outerHTML.slice(0, startTagLength(body)), text: newTag };
    if (!clean) return true;
    flushObserver();
    bodyTagBefore = { shape: shapeBefore, text: oldTag };
    const delta = newTag.length - oldTag.length;
    placeMoves.push((x) => (x > at ? x + delta : x));
    // The new values are the body's own from now on; an undo of the step still shows as a change.
    const o = origin.get(body);
    if (o && o.attrs) for (const v of o.attrs.values()) v[2] = body.getAttributeNS(v[0], v[1]);
    markUnchanged(-1);
    snap = null;
    keptSnap = null;
    return { seq: mutationSeq };
}

// Puts text at a boundary point; the function returned takes it out again. Live ranges (the
// selection among them) come back to the same boundary points.
function putMark(node, off, text) {
    if (node.nodeType === TEXT || node.nodeType === 8) {
        node.insertData(off, text);
        return () => node.deleteData(off, text.length);
    }
    const t = document.createTextNode(text);
    node.insertBefore(t, node.childNodes[off] || null);
    return () => t.remove();
}
function commonPrefix(a, b) {
    const n = Math.min(a.length, b.length);
    let i = 0;
    while (i < n && a.charCodeAt(i) === b.charCodeAt(i)) i++;
    return i;
}
function commonSuffix(a, b) {
    const n = Math.min(a.length, b.length);
    let i = 0;
    while (i < n && a.charCodeAt(a.length - 1 - i) === b.charCodeAt(b.length - 1 - i)) i++;
    return i;
}
// The page text of the last round trip. A dialog reads the page text, changes a little of it and
// writes it back: while the document does not change, the next selection is found in the same
// text and a write-back patches it by the span of one element, neither writing the whole page
// again. The lengths of the nodes' markup in it are kept as they are needed.
let snap = null; // { seq, text, lens, kids, anchors, recs }
function newSnapshot(text) {
    return { seq: mutationSeq, text, lens: new WeakMap(), kids: new WeakMap(), anchors: new Map(), recs: [] };
}
function takeSnapshot(text) { snap = newSnapshot(text); }
// The host's copy of the page text kept against the loss of the display, followed the same way
// apart from the dialogs' round trips (see keptText).
let keptSnap = null;
// The changes since the snapshot's text, in order, to bring it up to date with; null once they
// cannot tell (too many to be worth it, or some went by unrecorded).
const SNAP_RECS_MAX = 5000;
function noteForSnapshot(recs) {
    for (const s of [snap, keptSnap]) {
        if (!s || !s.recs) continue;
        if (s.recs.length + recs.length > SNAP_RECS_MAX) s.recs = null;
        else for (const r of recs) s.recs.push(r);
    }
}
// One past the end of <html> in the snapshot's text.
function htmlEnd(s) {
    let tail = 0;
    for (let n = document.documentElement.nextSibling; n; n = n.nextSibling)
        tail += (n.nodeType === 10 ? doctypeText(n).length : markupOf(n).length) + 1;
    return s.text.length - tail;
}
function validSnapshot(seq) {
    flushObserver();
    return snap && snap.seq === mutationSeq && seq === snap.seq ? snap : null;
}
// Text whose markup is the text itself, as the serialisation writes it (names from the program's
// table of the parser's element kinds, set with the options).
let RAW_TEXT = new Set();
function markupOf(n) {
    if (n.nodeType === ELEMENT) return withBodyMarks(n, () => n.outerHTML);
    if (n.nodeType === TEXT) {
        const p = n.parentNode;
        if (p && p.nodeType === ELEMENT && RAW_TEXT.has(p.localName)) return n.data;
        return n.data.replace(/[&<>\u00a0]/g, (c) => (c === '&' ? '&amp;' : c === '<' ? '&lt;' : c === '>' ? '&gt;' : '&nbsp;'));
    }
    if (n.nodeType === 8) return '<!--' + n.data + '-->';
    if (n.nodeType === 7) return '<?' + n.target + ' ' + n.data + '>';
    return '';
}
function markupLength(s, n) {
    let len = s.lens.get(n);
    if (len === undefined) {
        len = markupOf(n).length;
        s.lens.set(n, len);
    }
    return len;
}
function startTagLength(el) {
    const c = el.cloneNode(false);
    if (tag(el) === 'tbody' && !ownBodies.has(el)) c.setAttribute('data-tw-added', '');
    const h = c.outerHTML, end = '</' + c.localName + '>';
    return h.endsWith(end) ? h.length - end.length : h.length;
}
// The children of p with where each one's markup ends, counted from the end of p's start tag.
function kidsOf(s, p) {
    let k = s.kids.get(p);
    if (!k) {
        k = { list: [], ends: [], index: new Map() };
        // The body's length follows from the others' under <html>: it is not written out again.
        const html = document.documentElement, body = p === html ? document.body : null;
        if (body && body.parentNode === html && !s.lens.has(body)) {
            let rest = htmlEnd(s) - markupOffset(s, html) - startTagLength(html) - '</html>'.length;
            for (let c = p.firstChild; c; c = c.nextSibling) if (c !== body) rest -= markupLength(s, c);
            s.lens.set(body, rest);
        }
        let off = 0;
        for (let c = p.firstChild; c; c = c.nextSibling) {
            k.index.set(c, k.list.length);
            k.list.push(c);
            off += markupLength(s, c);
            k.ends.push(off);
        }
        s.kids.set(p, k);
    }
    return k;
}
function kidStart(k, i) { return i > 0 ? k.ends[i - 1] : 0; }
// Children from == i .. i + count of p became nodes: the ends from there on are counted again.
function spliceKids(s, p, i, count, nodes) {
    const k = s.kids.get(p);
    if (!k) return;
    for (let j = i; j < i + count; j++) k.index.delete(k.list[j]);
    k.list.splice(i, count, ...nodes);
    k.ends.length = i;
    let off = kidStart(k, i);
    for (let j = i; j < k.list.length; j++) {
        k.index.set(k.list[j], j);
        off += markupLength(s, k.list[j]);
        k.ends.push(off);
    }
}
// The markup of node grew by delta: so did that of every element holding it.
function grew(s, node, delta) {
    for (let n = node; n && n.nodeType === ELEMENT; n = n.parentNode) {
        const len = s.lens.get(n);
        if (len !== undefined) s.lens.set(n, len + delta);
        const p = n.parentNode;
        const k = p && s.kids.get(p);
        const i = k ? k.index.get(n) : undefined;
        if (i !== undefined) for (let j = i; j < k.ends.length; j++) k.ends[j] += delta;
    }
}
// Where the markup of node starts in the snapshot's text; -1 when it has none there.
function markupOffset(s, node) {
    if (!node || !node.isConnected) return -1;
    const known = s.anchors.get(node);
    if (known !== undefined) return known;
    if (node === document.documentElement) {
        let at = 0;
        for (const n of document.childNodes) {
            if (n === node) return at;
            at += (n.nodeType === 10 ? doctypeText(n).length : markupOf(n).length) + 1;
        }
        return -1;
    }
    const p = node.parentNode;
    if (!p || p.nodeType !== ELEMENT || tag(p) === 'template') return -1;
    const i = kidsOf(s, p).index.get(node);
    if (i === undefined) return -1;
    const at = markupOffset(s, p);
    return at < 0 ? -1 : at + startTagLength(p) + kidStart(s.kids.get(p), i);
}
// The innermost element whose markup holds the stretch [a, b) of the snapshot's text strictly
// inside, with its offset, the length of its start tag and the run of its children the stretch
// touches ([from, to), none when it reaches into the start tag); null when that is no element
// below <html>.
function coveringElement(s, a, b) {
    let el = document.documentElement;
    let at = markupOffset(s, el);
    if (at < 0 || a <= at || b >= htmlEnd(s)) return null;
    for (;;) {
        const st = startTagLength(el);
        if (a < at + st || tag(el) === 'template')
            return el === document.documentElement ? null : { el, at, st, from: -1, to: -1 };
        // An element whose place is known saves measuring all its siblings.
        let known = null;
        for (const [n, o] of s.anchors) {
            if (n.parentNode === el && o < a && b < o + markupLength(s, n)) { known = [n, o]; break; }
        }
        if (known) {
            [el, at] = known;
            continue;
        }
        const k = kidsOf(s, el);
        const ra = a - at - st, rb = b - at - st;
        // The first child that ends after a.
        let lo = 0, hi = k.ends.length;
        while (lo < hi) {
            const mid = (lo + hi) >> 1;
            if (k.ends[mid] > ra) hi = mid; else lo = mid + 1;
        }
        const c = k.list[lo];
        if (c && c.nodeType === ELEMENT && kidStart(k, lo) < ra && rb < k.ends[lo]) {
            at += st + kidStart(k, lo);
            el = c;
            continue;
        }
        if (el === document.documentElement) return null;
        // Reaching into the end tag: the whole element.
        const endTag = '</' + el.localName + '>';
        const close = el.cloneNode(false).outerHTML.endsWith(endTag) ? endTag.length : 0;
        if (b > at + markupLength(s, el) - close) return { el, at, st, from: -1, to: -1 };
        let to = lo;
        while (to < k.list.length && kidStart(k, to) < rb) to++;
        return { el, at, st, from: lo, to };
    }
}
// Where boundary point (node, off) stands in the snapshot's text, as a mark put there would:
// found from the lengths of the markup before it, nothing written into the page (which would
// have it laid out again). -1 when the snapshot cannot tell.
function pointOffset(s, node, off) {
    if (node.nodeType === TEXT || node.nodeType === 8) {
        const at = markupOffset(s, node);
        if (at < 0) return -1;
        const own = markupOf(node);
        if (s.text.substr(at, own.length) !== own) return -1;
        if (node.nodeType === 8) return at + 4 + off;
        const p = node.parentNode;
        if (p.nodeType === ELEMENT && RAW_TEXT.has(p.localName)) return at + off;
        return at + markupOf(document.createTextNode(node.data.slice(0, off))).length;
    }
    if (node.nodeType !== ELEMENT || tag(node) === 'template') return -1;
    let at = markupOffset(s, node);
    if (at < 0) return -1;
    const st = startTagLength(node);
    const c = node.cloneNode(false);
    if (tag(node) === 'tbody' && !ownBodies.has(node)) c.setAttribute('data-tw-added', '');
    if (s.text.substr(at, st) !== c.outerHTML.slice(0, st)) return -1;
    const k = kidsOf(s, node);
    return off > k.list.length ? -1 : at + st + kidStart(k, off);
}
// Point (node, off) stands at offset at of the snapshot's text: the elements holding it, up to
// one below <body> or <head>, get their places from it, without measuring their siblings.
function anchorPoint(s, node, off, at) {
    const top = new Set([document.documentElement, document.body, document.head]);
    let n = node, within;
    if (n.nodeType === TEXT || n.nodeType === 8) {
        within = n.nodeType === 8 ? 4 + off : markupOf(document.createTextNode(n.data.slice(0, off))).length;
        const p = n.parentNode;
        if (n.nodeType === TEXT && p && p.nodeType === ELEMENT && RAW_TEXT.has(p.localName)) within = off;
        if (!p || p.nodeType !== ELEMENT || top.has(p)) return;
        const k = kidsOf(s, p);
        within += startTagLength(p) + kidStart(k, k.index.get(n));
        n = p;
    } else {
        if (n.nodeType !== ELEMENT || top.has(n) || tag(n) === 'template') return;
        within = startTagLength(n) + kidStart(kidsOf(s, n), off);
    }
    const found = [];
    for (;;) {
        found.push([n, at - within]);
        const p = n.parentNode;
        if (!p || p.nodeType !== ELEMENT || top.has(p) || tag(p) === 'template') break;
        const k = kidsOf(s, p);
        within += startTagLength(p) + kidStart(k, k.index.get(n));
        n = p;
    }
    // The outermost must stand where its start tag says, or none counts.
    const [outer, o] = found[found.length - 1];
    const c = outer.cloneNode(false);
    if (tag(outer) === 'tbody' && !ownBodies.has(outer)) c.setAttribute('data-tw-added', '');
    if (s.text.substr(o, startTagLength(outer)) !== c.outerHTML.slice(0, startTagLength(outer))) return;
    for (const [e, at] of found) s.anchors.set(e, at);
}
// Where point (node, off) stands in the markup of the element holding it, counted from that
// element's start: [element, offset], or null.
function pointInElement(s, node, off) {
    if (node.nodeType === ELEMENT) return tag(node) === 'template' ? null : [node, startTagLength(node) + kidStart(kidsOf(s, node), off)];
    const p = node.parentNode;
    if (!p || p.nodeType !== ELEMENT || tag(p) === 'template') return null;
    let within;
    if (node.nodeType === 8) within = 4 + off;
    else if (node.nodeType === TEXT) within = RAW_TEXT.has(p.localName) ? off : markupOf(document.createTextNode(node.data.slice(0, off))).length;
    else return null;
    const k = kidsOf(s, p);
    return [p, startTagLength(p) + kidStart(k, k.index.get(node)) + within];
}
// The page text and the selection in it, found by marking the elements holding its ends with an
// attribute for one serialisation: no text goes into the page, so nothing is laid out again.
// The page text becomes the snapshot. null when the marks cannot tell.
const AT_MARK = 'data-tw-at';
function markedByElements(sn, so, en, eo) {
    const holder = (n) => (n.nodeType === ELEMENT ? n : n.parentNode);
    const x = holder(sn), y = holder(en);
    const top = [document.documentElement, document.body, document.head];
    for (const e of [x, y]) if (!e || e.nodeType !== ELEMENT || top.includes(e) || e.hasAttribute(AT_MARK) || tag(e) === 'template') return null;
    let marked;
    try {
        x.setAttribute(AT_MARK, 's');
        if (y !== x) y.setAttribute(AT_MARK, 'e');
        marked = documentHTML();
    } finally {
        x.removeAttribute(AT_MARK);
        if (y !== x) y.removeAttribute(AT_MARK);
        observer.takeRecords();
    }
    const ms = ' ' + AT_MARK + '="s"', me = ' ' + AT_MARK + '="e"';
    const ps = marked.indexOf(ms), pe = y !== x ? marked.indexOf(me) : -1;
    if (ps < 0 || marked.indexOf(ms, ps + 1) >= 0 || (y !== x && (pe < ps || marked.indexOf(me, pe + 1) >= 0))) return null;
    const html = y !== x ? marked.slice(0, ps) + marked.slice(ps + ms.length, pe) + marked.slice(pe + me.length) : marked.slice(0, ps) + marked.slice(ps + ms.length);
    takeSnapshot(html);
    const s = snap;
    // The mark ends the start tag: "...{mark}>".
    const xs = ps - startTagLength(x) + 1;
    const ys = y !== x ? pe - ms.length - startTagLength(y) + 1 : xs;
    const a = pointInElement(s, sn, so), b = pointInElement(s, en, eo);
    if (!a || !b || a[0] !== x || b[0] !== y) return null;
    const start = xs + a[1], end = ys + b[1];
    if (start > end) return null;
    anchorPoint(s, sn, so, start);
    if (!s.anchors.has(x) || s.anchors.get(x) !== xs) return null;
    return { html, start, end };
}
// Bringing the snapshot up to date after the page changed (typing, a toolbar command, undo): the
// changes recorded since must lie in one place, the start tag of one element or a run of one
// element's children, whose markup then is told exactly (the records carry the old text and
// attribute values) and found where the snapshot's text says. The text around it stays; the
// lengths kept for the elements holding it grow with it. null, with the snapshot dropped, when
// the changes cannot be placed: the caller then reads the whole page.
function catchUp(s) {
    let spans = null;
    try {
        spans = s.recs && document.documentElement ? placeChanges(s, s.recs) : null;
    } catch (e) {
        spans = null;
    }
    if (!spans) {
        if (snap === s) snap = null;
        if (keptSnap === s) keptSnap = null;
        return null;
    }
    s.seq = mutationSeq;
    s.recs = [];
    return spans;
}
function startTagOf(el) {
    const h = el.cloneNode(false).outerHTML, end = '</' + el.localName + '>';
    return h.endsWith(end) ? h.slice(0, h.length - end.length) : h;
}
function revertAttribute(el, r) {
    if (r.oldValue === null) el.removeAttributeNS(r.attributeNamespace, r.attributeName);
    else el.setAttributeNS(r.attributeNamespace, r.attributeName, r.oldValue);
}
// Where the nodes a childList record removed stood before it: the node to insert them before
// (null: at the end), undefined when the list does not tell.
function removedBefore(r, has, at) {
    if (!r.nextSibling) return null;
    if (has(r.nextSibling)) return r.nextSibling;
    if (!r.previousSibling) return at(0);
    return has(r.previousSibling) ? at(r.previousSibling) : undefined;
}
// The markup nodes had when the snapshot was taken: copies of them with the records undone.
function oldMarkupOf(nodes, recs) {
    const copy = new Map();
    const copyOf = (n) => {
        let c = copy.get(n);
        if (c) return c;
        c = n.cloneNode(true);
        const a = document.createTreeWalker(n), b = document.createTreeWalker(c);
        for (let x = a.currentNode, y = b.currentNode; x; x = a.nextNode(), y = b.nextNode()) {
            if (!copy.has(x)) copy.set(x, y);
            if (tag(x) === 'tbody' && ownBodies.has(x)) ownBodies.add(y);
        }
        return c;
    };
    const out = nodes.map(copyOf);
    for (const r of recs) for (const n of r.removedNodes) copyOf(n);
    for (let i = recs.length - 1; i >= 0; i--) {
        const r = recs[i];
        const t = copy.get(r.target);
        if (!t) continue;
        if (r.type === 'characterData') t.data = r.oldValue;
        else if (r.type === 'attributes') revertAttribute(t, r);
        else {
            for (const n of r.addedNodes) {
                const c = copy.get(n);
                if (c && c.parentNode === t) t.removeChild(c);
            }
            const ref = removedBefore(r, (n) => copy.has(n) && copy.get(n).parentNode === t,
                (n) => (n === 0 ? t.firstChild : copy.get(n).nextSibling));
            if (ref === undefined) return null;
            for (const n of r.removedNodes) t.insertBefore(copyOf(n), ref === null ? null : (copy.get(ref) || ref));
        }
    }
    return out.map(markupOf).join('');
}
// The lengths kept for node and the elements holding it, as they stand before a change of delta
// inside node; after it, those lengths that were there before grow by it (the ones measured
// meanwhile measured the page as it is).
function keptLengths(s, node) {
    const kept = [];
    for (let n = node; n && n.nodeType === ELEMENT; n = n.parentNode) kept.push([n, s.lens.has(n), s.kids.get(n.parentNode)]);
    return (delta) => {
        for (const [n, hadLen, k] of kept) {
            if (hadLen) s.lens.set(n, s.lens.get(n) + delta);
            const i = k && s.kids.get(n.parentNode) === k ? k.index.get(n) : undefined;
            if (i !== undefined) for (let j = i; j < k.ends.length; j++) k.ends[j] += delta;
        }
    };
}
// Places known from `end` on move by delta; those from `from` to there are gone.
function moveAnchors(s, from, end, delta) {
    for (const [n, o] of s.anchors) {
        if (o >= end) s.anchors.set(n, o + delta);
        else if (o >= from) s.anchors.delete(n);
    }
}
// True when an attribute was taken out since: put back, it would come last, where it may not
// have stood.
function attributeTaken(recs) {
    const next = new Map(); // element and name: the value after the record looked at
    for (let i = recs.length - 1; i >= 0; i--) {
        const r = recs[i];
        if (r.type !== 'attributes') continue;
        const key = r.attributeNamespace + ' ' + r.attributeName;
        let m = next.get(r.target);
        if (!m) next.set(r.target, (m = new Map()));
        const after = m.has(key) ? m.get(key) : r.target.getAttributeNS(r.attributeNamespace, r.attributeName);
        if (r.oldValue !== null && after === null) return true;
        m.set(key, r.oldValue);
    }
    return false;
}
// Two start tags as the engine writes them (every value in double quotes, a quote in a value
// written as a reference) with the same name and attributes.
function sameAttributesAnyOrder(a, b) {
    const parts = (t) => {
        const name = /^<[^\s>/]+/.exec(t);
        const attrs = t.match(/ [^\s="]+="[^"]*"/g) || [];
        const whole = name && name[0].length + attrs.join('').length + 1 === t.length && t.endsWith('>');
        return whole ? name[0] + attrs.sort().join('') : null;
    };
    const x = parts(a);
    return a.length === b.length && x !== null && x === parts(b);
}
// Where text stands in the snapshot's text when it stands there once only; -1 otherwise.
function foundOnce(s, text) {
    if (!text) return -1;
    const i = s.text.indexOf(text);
    return i >= 0 && s.text.indexOf(text, i + 1) < 0 ? i : -1;
}
// Where text, the old markup of nodes standing between siblings prev and next that stayed as
// they were, starts in the snapshot's text: found once alone, or with a few of the siblings after
// or before it.
function foundWithSiblings(s, text, prev, next) {
    let i = foundOnce(s, text);
    for (let k = 0, t = text, n = next; i < 0 && k < 4 && n && t.length < SEARCH_MAX; k++, n = n.nextSibling) {
        t += markupOf(n);
        i = foundOnce(s, t);
    }
    if (i >= 0) return i;
    for (let k = 0, t = text, n = prev; k < 4 && n && t.length < SEARCH_MAX; k++, n = n.previousSibling) {
        const m = markupOf(n);
        t = m + t;
        i = foundOnce(s, t);
        if (i >= 0) return i + t.length - text.length;
    }
    return -1;
}
// Where the markup of el starts in the snapshot's text, plus within, while the page differs from
// it only inside el: the old markup of el, or of an element holding it below <body>, found once
// only in the text places it without measuring the markup before it (on a long page, most of the
// page); failing that, from those lengths.
const SEARCH_MAX = 1 << 20;
function oldOffset(s, el, within, recs) {
    const body = document.body;
    let a = el; // within counts from the start of a
    if (body && body.contains(el) && el !== body && !attributeTaken(recs)) {
        for (;;) {
            const known = s.lens.get(a);
            if (known !== undefined && known > SEARCH_MAX) break;
            const old = oldMarkupOf([a], recs);
            if (old === null || old.length > SEARCH_MAX) break;
            const p = a.parentNode;
            const i = p === body ? foundWithSiblings(s, old, a.previousSibling, a.nextSibling) : foundOnce(s, old);
            if (i >= 0) return i + within;
            if (p === body) break;
            const k = kidsOf(s, p), j = k.index.get(a);
            if (j === undefined) break;
            within += startTagLength(p) + kidStart(k, j);
            a = p;
        }
    }
    const at = markupOffset(s, a);
    return at < 0 ? -1 : at + within;
}
const RUN_MAX = 200;
function placeChanges(s, recs) {
    const html = document.documentElement;
    // The body's length comes from the snapshot's text: taken before anything is measured anew.
    if (html.firstChild) kidsOf(s, html);
    // Changes inside nodes since taken out are covered by the change that took them out.
    const live = recs.filter((r) => r.target.isConnected);
    if (!live.length) return [];
    const head = document.head;
    const unsure = (n) => !n || n.nodeType !== ELEMENT || n === html || (head && head.contains(n)) ||
        !!n.closest('template') || RAW_TEXT.has(tag(n));
    if (live.every((r) => r.type === 'attributes' && r.target === live[0].target)) {
        // Attributes of one element: its start tag.
        const el = live[0].target;
        if (unsure(el) || tag(el) === 'tbody') return null;
        const old = el.cloneNode(false);
        for (let i = live.length - 1; i >= 0; i--) revertAttribute(old, live[i]);
        const oldTag = startTagOf(old), newTag = startTagOf(el);
        const grow = keptLengths(s, el);
        const at = oldOffset(s, el, 0, recs);
        if (at < 0) return null;
        // An attribute taken out comes back last here: the text may hold the same ones in another order.
        const there = s.text.substr(at, oldTag.length);
        if (there !== oldTag && !(attributeTaken(recs) && sameAttributesAnyOrder(there, oldTag))) return null;
        const delta = newTag.length - oldTag.length;
        grow(delta);
        moveAnchors(s, at + 1, at + 1, delta);
        s.text = s.text.slice(0, at) + newTag + s.text.slice(at + oldTag.length);
        // The next selection is likely near what changed.
        if (el !== document.body) s.anchors.set(el, at);
        return [{ at, length: oldTag.length, html: newTag }];
    }
    // One element holding every change below its start tag, and the run of its children they touch.
    const holder = (r) => (r.type === 'childList' ? r.target : r.target.parentNode);
    let q = holder(live[0]);
    for (const r of live) {
        const h = holder(r);
        while (q && !q.contains(h)) q = q.parentNode;
    }
    if (unsure(q)) return null;
    const dirty = new Set();
    for (const r of live) {
        if (r.type === 'childList' && r.target === q) continue;
        let n = r.target;
        while (n && n.parentNode !== q) n = n.parentNode;
        if (!n) return null;
        dirty.add(n);
    }
    const now = [...q.childNodes];
    const old = now.slice();
    for (let i = recs.length - 1; i >= 0; i--) {
        const r = recs[i];
        if (r.type !== 'childList' || r.target !== q) continue;
        for (const n of r.addedNodes) {
            const j = old.indexOf(n);
            if (j >= 0) old.splice(j, 1);
        }
        const ref = removedBefore(r, (n) => old.includes(n), (n) => (n === 0 ? old[0] || null : old[old.indexOf(n) + 1] || null));
        if (ref === undefined) return null;
        old.splice(ref === null ? old.length : old.indexOf(ref), 0, ...r.removedNodes);
    }
    let pre = 0;
    while (pre < old.length && pre < now.length && old[pre] === now[pre] && !dirty.has(now[pre])) pre++;
    let suf = 0;
    while (suf < old.length - pre && suf < now.length - pre && old[old.length - 1 - suf] === now[now.length - 1 - suf] &&
        !dirty.has(now[now.length - 1 - suf]))
        suf++;
    const oldRun = old.slice(pre, old.length - suf), newRun = now.slice(pre, now.length - suf);
    // Changes far apart among many children: reading the page whole costs no more.
    if (oldRun.length + newRun.length > RUN_MAX) return null;
    const oldText = oldMarkupOf(oldRun, recs);
    if (oldText === null) return null;
    const grow = keptLengths(s, q);
    const ownKids = s.kids.get(q);
    let at = attributeTaken(recs) ? -1
        : q === document.body ? foundWithSiblings(s, oldText, now[pre - 1], now[now.length - suf]) : foundOnce(s, oldText);
    if (at < 0) at = oldOffset(s, q, startTagLength(q) + kidStart(kidsOf(s, q), pre), recs);
    if (at < 0 || s.text.substr(at, oldText.length) !== oldText) return null;
    // What follows must stand right after it, as it does in the page.
    const next = now[now.length - suf];
    const after = next ? (next.nodeType === ELEMENT ? startTagOf(next) : markupOf(next)) : '</' + q.localName + '>';
    if (s.text.substr(at + oldText.length, after.length) !== after) return null;
    const newText = newRun.map(markupOf).join('');
    const delta = newText.length - oldText.length;
    // Lengths kept inside the run measured the page as it was.
    for (const n of newRun) {
        const w = document.createTreeWalker(n);
        for (let x = w.currentNode; x; x = w.nextNode()) {
            s.lens.delete(x);
            s.kids.delete(x);
        }
    }
    spliceKids(s, q, pre, s.kids.get(q) === ownKids && ownKids ? oldRun.length : newRun.length, newRun);
    grow(delta);
    moveAnchors(s, at, at + oldText.length, delta);
    s.text = s.text.slice(0, at) + newText + s.text.slice(at + oldText.length);
    // The next selection is likely in what changed: its elements and the one holding them get
    // their places.
    let off = at;
    for (const n of newRun) {
        if (n.nodeType === ELEMENT) s.anchors.set(n, off);
        off += markupLength(s, n);
    }
    if (q !== document.body) s.anchors.set(q, at - startTagLength(q) - kidStart(kidsOf(s, q), pre));
    return [{ at, length: oldText.length, html: newText }];
}
// The selection's start and end in the snapshot's text, or null when it cannot tell.
function marksInSnapshot(s, sn, so, en, eo) {
    const a = pointOffset(s, sn, so), b = pointOffset(s, en, eo);
    return a >= 0 && b >= a ? [a, b] : null;
}

// The page text as documentHTML() gives it, and where the selection starts and ends in it.
// The marks go into the document only for one serialisation and are taken out unrecorded: no
// undo step, no dirty state, the selection as it was. A selected element is marked before and
// after its markup; a selection that holds a cell end is marked from the start of the content
// of the element holding its start. start and end are offsets into html, -1 when not found.
// seq is the change count the text was read at; with knownSeq the one of the text the caller
// still holds, and same true when the answer is about that text (html then left out).
function markedSelection(mark, endMark, withParts, knownSeq) {
    flushObserver();
    const type = selType();
    const ctl = selControl();
    let sn, so, en, eo, multi = false;
    if (ctl) {
        sn = en = ctl.parentNode; so = indexOf(ctl); eo = so + 1;
    } else {
        const r = selectionOrStart();
        sn = r.startContainer; so = r.startOffset; en = r.endContainer; eo = r.endOffset;
        if (!r.collapsed && /<\/td>/i.test(serialize(r.cloneContents()))) {
            multi = true;
            const c = r.cloneRange();
            c.collapse(true);
            const p = parentOfRange(c);
            if (p) { sn = p; so = 0; }
        }
    }
    // The text the caller holds, brought up to date when the page changed since (spans: what
    // changed in it).
    let held = null, spans = null;
    if (!withParts && knownSeq !== undefined) {
        held = validSnapshot(knownSeq);
        if (!held && snap && snap.seq === knownSeq && (spans = catchUp(snap))) held = snap;
    }
    const inHeld = held && marksInSnapshot(held, sn, so, en, eo);
    if (inHeld)
        return { html: null, same: true, length: held.text.length, seq: held.seq, start: inHeld[0], end: inHeld[1], type, multi, parts: null, spans };
    const byElements = withParts ? null : markedByElements(sn, so, en, eo);
    if (byElements) return { html: byElements.html, start: byElements.start, end: byElements.end, type, multi, parts: null, seq: mutationSeq };
    const undoMarks = [];
    let marked, parts = null;
    try {
        undoMarks.push(putMark(en, eo, endMark));
        undoMarks.push(putMark(sn, so, mark));
        marked = documentHTML();
        // The marks' elements count as changed: the host writes them anew in the loaded text.
        const elementOf = (n) => (n.nodeType === ELEMENT ? n : n.parentElement);
        if (withParts) parts = partsOf([elementOf(sn), elementOf(en)]);
    } finally {
        for (let i = undoMarks.length - 1; i >= 0; i--) undoMarks[i]();
        observer.takeRecords();
    }
    const result = { html: '', start: -1, end: -1, type, multi, parts, seq: mutationSeq };
    const a = marked.indexOf(mark), b = marked.indexOf(endMark);
    if (a < 0 || b < 0) { result.html = documentHTML(); return result; }
    if (marked.indexOf(mark, a + 1) < 0 && marked.indexOf(endMark, b + 1) < 0 && a < b) {
        result.html = marked.slice(0, a) + marked.slice(a + mark.length, b) + marked.slice(b + endMark.length);
        result.start = a;
        result.end = b - mark.length;
        takeSnapshot(result.html);
        anchorPoint(snap, sn, so, a);
        return result;
    }
    // The page holds the marks' text itself: compare with the unmarked text.
    const plain = documentHTML();
    const pre = commonPrefix(marked, plain);
    let p = marked.lastIndexOf(mark, pre);
    if (p < 0) { result.html = plain; return result; }
    const once = marked.slice(0, p) + marked.slice(p + mark.length);
    const suf = commonSuffix(once, plain);
    const q = once.indexOf(endMark, Math.max(p, plain.length - suf));
    if (q < 0) { result.html = plain; return result; }
    result.html = plain;
    result.start = p;
    result.end = q;
    takeSnapshot(plain);
    return result;
}

// ---------------------------------------------------------------------------------------
// Text ranges

function rangeOffsets(r) {
    const m = getModel();
    return [m, offsetOf(m, r.startContainer, r.startOffset), offsetOf(m, r.endContainer, r.endOffset)];
}
// Until the page's count is needed whole, a range is counted on a run of sibling blocks round it:
// after the run's first unit the counting there goes as in the whole page, shifted by what comes
// before, so offsets relative to each other, texts and short moves come out the same without
// reading a long page whole. [m, a, b] as rangeOffsets, or null when the page's count is up to
// date, when the run holds no margin of units on either side of [a - slack, b + slack], or when
// the range is in no such run.
const RUN_SIBLINGS = 6;
// A run longer than this is not counted again at each call: the page's count, kept, serves better.
const RUN_UNITS_MAX = 1 << 15;
function localOffsets(r, slack) {
    flushObserver();
    const rt = root();
    if (!rt || slack >= RUN_UNITS_MAX || (model && modelSeq === textSeq && model.root === rt)) return null;
    const n = r.commonAncestorContainer;
    let b = n.nodeType === ELEMENT ? n : n.parentNode;
    while (b && b !== rt && !BLOCK.has(tag(b))) b = b.parentNode;
    if (!b || b === rt || !rt.contains(b)) return null;
    const parent = b.parentNode;
    let pre = false;
    for (let p = n.nodeType === ELEMENT ? n : n.parentNode; p && p !== rt; p = p.parentNode) {
        const t = tag(p);
        if (SKIP.has(t) || ATOMIC.has(t)) return null;
    }
    for (let p = parent; p && p !== rt; p = p.parentNode) if (PRE.has(tag(p))) pre = true;
    let first = b, last = b;
    for (let k = 0; k < RUN_SIBLINGS && first.previousSibling; k++) first = first.previousSibling;
    for (let k = 0; k < RUN_SIBLINGS && last.nextSibling; k++) last = last.nextSibling;
    let i = 0;
    for (let c = first.previousSibling; c; c = c.previousSibling) i++;
    const reader = modelReader(0, null);
    for (let c = first; ; c = c.nextSibling) {
        reader.visit(c, parent, i++, pre);
        if (c === last) break;
    }
    const res = reader.result();
    if (res.count > RUN_UNITS_MAX) return null;
    const m = { segs: res.segs, textSeg: res.textSeg, dom: res.dom, count: res.count, text: res.text,
        root: parent, searchText: null };
    const a = offsetOf(m, r.startContainer, r.startOffset), e = offsetOf(m, r.endContainer, r.endOffset);
    return a - slack >= 1 && e + slack <= m.count - 1 ? [m, a, e] : null;
}
function setStartAt(r, m, o) { const [n, off] = pointBefore(m, o); r.setStart(n, off); }
function setEndAt(r, m, o) { const [n, off] = pointAt(m, o); r.setEnd(n, off); }
function clampUnits(m, o) { return Math.max(0, Math.min(m.count, o)); }
function unitDelta(unit, n, m, from) {
    unit = String(unit).toLowerCase();
    if (unit === 'character') return clampUnits(m, from + n) - from;
    if (unit === 'textedit') return (n < 0 ? 0 : n > 0 ? m.count : from) - from;
    throw new Error('unit not supported: ' + unit);
}
function reportedSteps(unit, d) {
    // "textedit" moves report one step, as a jump to either end of the document.
    return String(unit).toLowerCase() === 'textedit' ? Math.sign(d) : d;
}
function isSelected(r) {
    const s = selRange();
    return !!s && s.compareBoundaryPoints(Range.START_TO_START, r) === 0 && s.compareBoundaryPoints(Range.END_TO_END, r) === 0;
}
const isWordChar = (ch) => !!ch && /[\p{L}\p{N}_]/u.test(ch);
function searchOf(m, needle, flags) {
    if (!m.searchText) m.searchText = m.text.replace(/\u00a0/g, ' ');
    const matchCase = (flags & 4) !== 0;
    return { whole: (flags & 2) !== 0, hay: matchCase ? m.searchText : m.searchText.toLowerCase(),
        pat: (matchCase ? needle : needle.toLowerCase()).replace(/\u00a0/g, ' ') };
}
function findIn(m, needle, from, count, flags) {
    if (!needle) return null;
    const { whole, hay, pat } = searchOf(m, needle, flags);
    const ok = (i) => !whole || (!isWordChar(hay[i - 1]) && !isWordChar(hay[i + pat.length]));
    if (count >= 0) {
        const limit = Math.min(hay.length, from + count);
        for (let i = hay.indexOf(pat, from); i >= 0 && i + pat.length <= limit; i = hay.indexOf(pat, i + 1))
            if (ok(i)) return i;
    } else {
        const limit = Math.max(0, from + count);
        for (let i = hay.lastIndexOf(pat, from - pat.length); i >= limit && i >= 0; i = hay.lastIndexOf(pat, i - 1))
            if (ok(i)) return i;
    }
    return null;
}
// The matches findIn finds one after another from `from` on when each is replaced by html before
// the next search, which starts after the replacement: a match starting right there has the
// replacement's last character before it.
function matchesFrom(m, needle, from, flags, html) {
    const { whole, hay, pat } = searchOf(m, needle, flags);
    const shown = whole ? parseFragment(html, root()).textContent.replace(/\u00a0/g, ' ') : '';
    const out = [];
    let end = -1, before;
    for (let i = hay.indexOf(pat, from); i >= 0 && i + pat.length <= hay.length;) {
        const prev = i === end ? before : hay[i - 1];
        if (whole && (isWordChar(prev) || isWordChar(hay[i + pat.length]))) { i = hay.indexOf(pat, i + 1); continue; }
        out.push(i);
        end = i + needle.length;
        before = shown ? shown[shown.length - 1] : prev;
        i = hay.indexOf(pat, end);
    }
    return out;
}
// The same walking up: the matches findIn finds one before another from `from` back when each is
// replaced and the search goes on from the replacement's start, so a match ending right there
// has the replacement's first character after it.
function matchesBefore(m, needle, from, flags, html) {
    const { whole, hay, pat } = searchOf(m, needle, flags);
    const shown = whole ? parseFragment(html, root()).textContent.replace(/\u00a0/g, ' ') : '';
    const out = [];
    const back = (to) => (to - pat.length >= 0 ? hay.lastIndexOf(pat, to - pat.length) : -1);
    let start = -1, after;
    for (let i = back(from); i >= 0;) {
        const next = i + pat.length === start ? after : hay[i + pat.length];
        if (whole && (isWordChar(hay[i - 1]) || isWordChar(next))) { i = i > 0 ? hay.lastIndexOf(pat, i - 1) : -1; continue; }
        out.push(i);
        start = i;
        after = shown ? shown[0] : next;
        i = back(i);
    }
    return out;
}
// Replace All finds a run's matches once, when the run starts, and replaces them pass by pass:
// finding them again for each pass would read the whole page each time. Text without markup goes
// into each text node's matches at once, the node's new text built once for all it holds.

// The run under way: its matches as points of the page ([start node, offset, end node, offset]),
// the next one to replace, the caret (where a search would go on, as a node and offset: a live
// range would be compared with the page's nodes at every move), what the replacements so far
// added to the offsets in each text node, and the page's change count after its last pass, which
// tells whether the next pass may go on from it.
let replacing = null;
// Sets n's text with each [a, b) of edits (in order) replaced by text; a caret in n (a node and
// offset, or a live range) keeps its place in the text round it. Answers where the last
// replacement ends.
function replaceInNode(n, edits, text, caret) {
    const data = n.data;
    let out = '', at = 0, end = 0;
    for (const [a, b] of edits) {
        out += data.slice(at, a) + text;
        end = out.length;
        at = b;
    }
    const live = caret instanceof Range;
    const [cn, co] = live ? [caret.startContainer, caret.startOffset] : [caret.node, caret.off];
    let kept = -1;
    if (cn === n) {
        kept = co;
        for (const [a, b] of edits) if (b <= co) kept += text.length - (b - a);
    }
    // A few replacements go in where they stand, which the engine takes in faster than a new text.
    if (edits.length <= 4) {
        for (let k = edits.length - 1; k >= 0; k--) n.replaceData(edits[k][0], edits[k][1] - edits[k][0], text);
    } else n.data = out + data.slice(at);
    if (kept >= 0) {
        if (live) caret.setStart(n, kept), caret.collapse(true);
        else caret.off = kept;
    }
    return end;
}
function setRunCaret(caret, node, off) {
    caret.node = node;
    caret.off = off;
}
// A live range at [node, off]: its end set first, so that neither move compares far-apart nodes.
function liveRangeAt(sn, so, en = sn, eo = so) {
    const r = document.createRange();
    r.setEnd(en, eo);
    r.setStart(sn, so);
    return r;
}
function runCaretHolds(caret) {
    const n = caret.node;
    if (!n || !n.isConnected || !inRoot(n)) return false;
    return caret.off <= (n.nodeType === TEXT ? n.data.length : n.childNodes.length);
}
function runPoints(m, offs, length) {
    return offs.map((o) => [...pointBefore(m, o), ...pointAt(m, o + length)]);
}
function startRun(needle, html, flags, up, at) {
    const m = getModel();
    const offs = up ? matchesBefore(m, needle, at, flags, html) : matchesFrom(m, needle, at, flags, html);
    const [node, off] = pointAt(m, at);
    return { needle, html, flags, up, plain: /^[^<&\r\0]*$/.test(html) ? html : null,
        pts: runPoints(m, offs, needle.length), i: 0, shift: new Map(), caret: { node, off }, seq: -1,
        stale: false, perPaste: 0.05, rebuild: 0, share: 0.5 };
}
// A match that goes into its text node as text.
function inOneNode(run, p) { return run.plain !== null && p[0] === p[2] && p[0].nodeType === TEXT; }
function shifted(run, n, o) { return o + (run.shift.get(n) || 0); }
// Down, matches in text nodes, in page order: the places of later matches in a node move by
// what the earlier ones added. Stops at the first other match, at stop or once past deadline.
function replaceForward(run, stop, deadline) {
    const pts = run.pts, start = run.i;
    while (run.i < stop && inOneNode(run, pts[run.i])) {
        const n = pts[run.i][0], by = run.shift.get(n) || 0;
        const edits = [];
        let grew = 0;
        for (; run.i < stop && inOneNode(run, pts[run.i]) && pts[run.i][0] === n; run.i++) {
            const p = pts[run.i];
            edits.push([p[1] + by, p[3] + by]);
            grew += run.plain.length - (p[3] - p[1]);
        }
        setRunCaret(run.caret, n, replaceInNode(n, edits, run.plain, run.caret));
        run.shift.set(n, by + grew);
        if (deadline && performance.now() > deadline) break;
    }
    return run.i - start;
}
// Matches [from, to) of the run replaced from the last in the page back to the first: each
// replacement leaves the places of those before it as they were, whatever markup it puts in.
// Down the caret goes after the last one, up before the first.
function replaceBackward(run, from, to, deadline) {
    const pts = run.pts, caret = run.caret;
    const order = run.up ? (k) => from + k : (k) => to - 1 - k;
    let k = 0, caretSet = false, follow = null;
    const total = to - from;
    while (k < total) {
        const p = pts[order(k)];
        if (inOneNode(run, p)) {
            const n = p[0];
            const group = [];
            for (; k < total && inOneNode(run, pts[order(k)]) && pts[order(k)][0] === n; k++) group.push(pts[order(k)]);
            group.reverse();
            const by = run.shift.get(n) || 0;
            const end = replaceInNode(n, group.map((g) => [g[1] + by, g[3] + by]), run.plain, follow ? follow : caret);
            if (run.up) setRunCaret(caret, n, group[0][1] + by);
            else if (!caretSet) setRunCaret(caret, n, end);
        } else {
            const r = liveRangeAt(p[0], shifted(run, p[0], p[1]), p[2], shifted(run, p[2], p[3]));
            // The point before a replacement stays before it.
            if (run.up) setRunCaret(caret, r.startContainer, r.startOffset);
            pasteInto(r, run.html, false);
            if (!run.up && !caretSet) setRunCaret(caret, r.startContainer, r.startOffset);
            k++;
        }
        // Down, the caret after the last replacement follows the pastes before it as a live range.
        if (!run.up && !follow && k < total) follow = liveRangeAt(caret.node, caret.off);
        caretSet = true;
        if (run.up && deadline && performance.now() > deadline) break;
    }
    if (follow) setRunCaret(caret, follow.startContainer, follow.startOffset);
    return k;
}
// One pass of Replace All: matches after the selection (down) or before it (up) replaced by html
// as one undo step, the text read once for the whole run: the same result as finding and pasting
// over each match in turn. A pass replaces at most limit matches (all when 0) and stops once it
// has taken about ms milliseconds (0: no bound). goOn continues the run of the pass before and
// joins its undo step. The caret stays where the next search would start. Answers how many were
// replaced and how many matches are left.
function replaceRun(needle, html, flags, up, goOn, limit, ms) {
    needle = String(needle);
    html = String(html);
    flags = Number(flags) || 0;
    up = !!up;
    limit = Number(limit) || 0;
    const began = performance.now();
    ms = Number(ms) || 0;
    let deadline = 0;
    const none = { count: 0, left: 0 };
    let run = goOn ? replacing : null;
    if (run && (run.needle !== needle || run.html !== html || run.flags !== flags || run.up !== up)) run = null;
    if (!run || run.seq !== mutationSeq || run.stale) {
        // From where the run stood (the page changed in between, or its places are no longer
        // known), else from the selection.
        let at;
        if (run && runCaretHolds(run.caret)) {
            at = offsetOf(getModel(), run.caret.node, run.caret.off);
        } else {
            if (!needle || selControl()) return none;
            const m = getModel();
            const s = selectionOrStart();
            at = up ? offsetOf(m, s.startContainer, s.startOffset) : offsetOf(m, s.endContainer, s.endOffset);
        }
        const rebuilt = performance.now();
        const was = run;
        replacing = run = startRun(needle, html, flags, up, at);
        if (goOn) run.rebuild = performance.now() - rebuilt;
        if (was) run.share = was.share;
    }
    if (run.i >= run.pts.length) return none;
    // The replacing leaves its share of the pass to taking in the changes it made.
    if (ms > 0) deadline = Math.max(began + ms * run.share, performance.now() + 1);
    const stop = limit > 0 ? Math.min(run.pts.length, run.i + limit) : run.pts.length;
    const hadSelection = getSelection().rangeCount > 0;
    const top = undoStack[undoStack.length - 1];
    let replaced = 0, took = 0;
    displayHeld = true;
    let count = 0;
    try {
        count = edit('paste', () => {
            replaced = performance.now();
            try { return pass(); } finally { took = performance.now() - replaced; }
        });
    } finally {
        displayHeld = false;
    }
    function pass() {
        let done = run.up ? 0 : replaceForward(run, stop, deadline);
        if (run.i < stop && !(deadline && performance.now() > deadline && done)) {
            // Down, markup or a match across nodes: a batch sized to the time left, and at least
            // as long as finding the matches again takes, which the next pass has to.
            let to = stop;
            if (!run.up && deadline) {
                const room = Math.max(deadline - performance.now(), run.rebuild, 1);
                to = Math.min(stop, run.i + Math.max(16, Math.ceil(room / run.perPaste)));
            }
            const t = performance.now();
            const n = replaceBackward(run, run.i, to, deadline);
            if (n && !run.up) run.perPaste = Math.max(0.001, (performance.now() - t) / n);
            run.i += n;
            done += n;
            // Down, what was pasted moved what comes after it in ways not followed here.
            if (!run.up) run.stale = true;
        }
        return done;
    }
    if (goOn && undoStack[undoStack.length - 1] !== top) writeBackApi.joinSteps();
    flushObserver();
    run.seq = mutationSeq;
    // A run of one pass ends here; one of several ends with replaceRunEnd.
    const left = run.pts.length - run.i;
    if (!left && !goOn) endRun(hadSelection);
    // What taking in the changes cost, against the replacing.
    const all = performance.now() - replaced;
    if (count && all > 1) run.share = Math.min(0.9, Math.max(0.05, took / all));
    return { count, left };
}
// The run ends (all done, or stopped between passes): the caret goes where the next search would
// start, and the program hears of the change. A page without a selection (never shown) is not
// laid out for one.
function endRun(hadSelection = getSelection().rangeCount > 0) {
    const run = replacing;
    replacing = null;
    if (run && hadSelection && runCaretHolds(run.caret)) selectRange(liveRangeAt(run.caret.node, run.caret.off));
    displayChanged();
    return true;
}
// Every match from the end of the selection on replaced in one pass. Answers how many.
function replaceAllFrom(needle, html, flags) {
    return replaceRun(needle, html, flags, false, false, 0, 0).count;
}
function rangeRect(r) {
    let rect = r.getBoundingClientRect();
    if (!rect.width && !rect.height) {
        const rects = r.getClientRects();
        if (rects.length) rect = rects[0];
        else {
            const el = r.startContainer.nodeType === ELEMENT ? (r.startContainer.childNodes[r.startOffset] || r.startContainer) : r.startContainer.parentNode;
            if (el && el.getBoundingClientRect) rect = el.getBoundingClientRect();
        }
    }
    return rect;
}
function parentOfRange(r) {
    let n = r.collapsed ? r.startContainer : r.commonAncestorContainer;
    if (!r.collapsed && r.startContainer === r.endContainer && r.startContainer.nodeType === ELEMENT && r.endOffset === r.startOffset + 1)
        n = r.startContainer;
    while (n && n.nodeType !== ELEMENT) n = n.parentNode;
    return n;
}
function setRangeText(r, value) {
    const wasSel = isSelected(r);
    r.deleteContents();
    const lines = String(value).split(/\r\n|\r|\n/);
    const frag = document.createDocumentFragment();
    lines.forEach((line, i) => {
        if (i) frag.appendChild(document.createElement('br'));
        if (line) frag.appendChild(document.createTextNode(line));
    });
    const ins = insertFragment(r, frag);
    r.setStart(ins.endContainer, ins.endOffset);
    r.collapse(true);
    if (wasSel) selectRange(r);
}
// Markup put at the end of a link goes after it, and at its start before it, as typed text does.
function besideLink(r) {
    const a = r.collapsed ? linkAt(r.startContainer) : null;
    if (!a) return;
    if (!shownNext(r.startContainer, r.startOffset, false, a)) r.setStartAfter(a);
    else if (!shownNext(r.startContainer, r.startOffset, true, a)) r.setStartBefore(a);
    r.collapse(true);
}
function pasteInto(r, html, keepSelection = true) {
    const wasSel = keepSelection && isSelected(r);
    besideLink(r);
    const ctx = contextElement(r);
    r.deleteContents();
    const ins = insertFragment(r, parseFragment(String(html), ctx));
    r.setStart(ins.endContainer, ins.endOffset);
    r.collapse(true);
    if (wasSel) selectRange(r);
}

const rangeApi = {
    htmlText(id) { const r = getRange(id); return r.collapsed ? '' : serialize(r.cloneContents()); },
    text(id) { const r = getRange(id); const [m, a, b] = localOffsets(r, 0) || rangeOffsets(r); return unitText(m.text.slice(a, Math.max(a, b))); },
    setText(id, v) { const r = getRange(id); edit('text', () => setRangeText(r, v)); return true; },
    pasteHTML(id, html) { const r = getRange(id); edit('paste', () => pasteInto(r, html)); return true; },
    collapse(id, start) { getRange(id).collapse(start !== false); return true; },
    move(id, unit, n) {
        const r = getRange(id);
        const near = String(unit).toLowerCase() === 'character' ? localOffsets(r, Math.abs(Number(n) || 0)) : null;
        const m = near ? near[0] : getModel();
        const from = near ? near[1] : offsetOf(m, r.startContainer, r.startOffset);
        const d = unitDelta(unit, n, m, from);
        setStartAt(r, m, from + d);
        r.collapse(true);
        return reportedSteps(unit, d);
    },
    moveStart(id, unit, n) {
        const r = getRange(id);
        const [m, a, b] = rangeOffsets(r);
        const d = unitDelta(unit, n, m, a);
        if (!d) return 0;
        if (a + d >= b) { setStartAt(r, m, a + d); r.collapse(true); } else setStartAt(r, m, a + d);
        return reportedSteps(unit, d);
    },
    moveEnd(id, unit, n) {
        const r = getRange(id);
        const near = String(unit).toLowerCase() === 'character' ? localOffsets(r, Math.abs(Number(n) || 0)) : null;
        const [m, a, b] = near || rangeOffsets(r);
        const d = unitDelta(unit, n, m, b);
        if (!d) return 0;
        if (b + d <= a) { setStartAt(r, m, b + d); r.collapse(true); } else setEndAt(r, m, b + d);
        return reportedSteps(unit, d);
    },
    findText(id, needle, count, flags) {
        const r = getRange(id);
        const [m, a, b] = rangeOffsets(r);
        count = Number(count) || 0;
        if (!count) count = m.count;
        const at = findIn(m, String(needle), count >= 0 ? a : b, count, Number(flags) || 0);
        if (at === null) return false;
        setStartAt(r, m, at);
        setEndAt(r, m, at + String(needle).length);
        return true;
    },
    moveToPoint(id, x, y) {
        const at = document.caretRangeFromPoint(Number(x), Number(y));
        if (!at) return false;
        const r = getRange(id);
        r.setStart(at.startContainer, at.startOffset);
        r.collapse(true);
        return true;
    },
    select(id) { selectRange(getRange(id)); return true; },
    scrollIntoView(id, top) {
        const rect = rangeRect(getRange(id));
        const h = window.innerHeight;
        if (top === false) window.scrollBy(0, rect.bottom - h + 8);
        else if (rect.top < 0 || rect.bottom > h) window.scrollBy(0, rect.top - 8);
        return true;
    },
    parentElement(id) { return putElement(parentOfRange(getRange(id))); },
    offsetTop(id) { return Math.round(rangeRect(getRange(id)).top); },
    duplicate(id) { return putRange(getRange(id).cloneRange()); },
    isEqual(id, other) { const a = getRange(id), b = getRange(other); return a.compareBoundaryPoints(Range.START_TO_START, b) === 0 && a.compareBoundaryPoints(Range.END_TO_END, b) === 0; },
    inRange(id, other) { const a = getRange(id), b = getRange(other); return a.compareBoundaryPoints(Range.START_TO_START, b) <= 0 && a.compareBoundaryPoints(Range.END_TO_END, b) >= 0; },
    offsets(id) { const [, a, b] = rangeOffsets(getRange(id)); return [a, b]; },
};

// ---------------------------------------------------------------------------------------
// Elements

const elementApi = {
    // The element's own tag name in upper case, as callers of the old component test it
    // ("<A "); attributes and content as they are.
    outerHTML(id) {
        const el = getElement(id);
        const html = el.outerHTML;
        const name = el.localName;
        if (el.namespaceURI !== 'http://www.w3.org/1999/xhtml' || !html.startsWith('<' + name)) return html;
        const up = name.toUpperCase();
        let out = '<' + up + html.slice(1 + name.length);
        const end = '</' + name + '>';
        if (out.endsWith(end)) out = out.slice(0, out.length - end.length) + '</' + up + '>';
        return out;
    },
    // The new markup ends up selected, so a following command works on it (a second link
    // command changes the new link instead of inserting another).
    setOuterHTML(id, html) {
        const el = getElement(id);
        if (!el.parentNode || el === root() || el === document.documentElement) throw new Error('cannot replace this element');
        edit('outer', () => {
            const frag = parseFragment(String(html), el.parentNode);
            const first = frag.firstChild, last = frag.lastChild;
            el.replaceWith(frag);
            if (!first || !first.isConnected) return;
            if (first === last && first.nodeType === ELEMENT && CONTROL.has(tag(first))) { selectNode(first); return; }
            const r = document.createRange();
            if (first === last && first.nodeType === ELEMENT) r.selectNodeContents(first);
            else { r.setStartBefore(first); r.setEndAfter(last); }
            selectRange(r);
        });
        return true;
    },
    innerHTML(id) { return getElement(id).innerHTML; },
    setInnerHTML(id, html) {
        const el = getElement(id);
        edit('inner', () => {
            while (el.firstChild) el.removeChild(el.firstChild);
            el.appendChild(parseFragment(String(html), el));
        });
        return true;
    },
    innerText(id) { const el = getElement(id); const r = document.createRange(); r.selectNodeContents(el); const [m, a, b] = rangeOffsets(r); return unitText(m.text.slice(a, b)); },
    parentElement(id) {
        const el = getElement(id);
        const p = el.parentNode;
        return p && p.nodeType === ELEMENT ? putElement(p) : 0;
    },
    tagName(id) { return getElement(id).tagName; },
    getAttribute(id, name) { const v = getElement(id).getAttribute(String(name)); return v === null ? null : v; },
    setAttribute(id, name, value) { const el = getElement(id); edit('attr', () => el.setAttribute(String(name), String(value))); return true; },
    removeAttribute(id, name) { const el = getElement(id); edit('attr', () => el.removeAttribute(String(name))); return true; },
    insertAdjacentHTML(id, where, html) {
        const el = getElement(id);
        const w = String(where).toLowerCase();
        if (!['beforebegin', 'afterbegin', 'beforeend', 'afterend'].includes(w)) throw new Error('bad position');
        edit('adjacent', () => el.insertAdjacentHTML(w, String(html)));
        return true;
    },
    createTextRange(id) { const r = document.createRange(); r.selectNodeContents(getElement(id)); return putRange(r); },
    select(id) { selectNode(getElement(id)); return true; },
    scrollIntoView(id) { getElement(id).scrollIntoView(); return true; },
    isConnected(id) { return getElement(id).isConnected; },
};

// ---------------------------------------------------------------------------------------
// Formatting queries

function textNodesIn(r, limit) {
    const out = [];
    const common = r.commonAncestorContainer;
    if (common.nodeType === TEXT) return /\S/.test(common.data) ? [common] : [];
    // From the range's start to its end only: a selection across two blocks of a long page has
    // the body in common, and every toolbar state asks for its text nodes.
    const walker = document.createTreeWalker(common, NodeFilter.SHOW_TEXT);
    let n = r.startContainer;
    walker.currentNode = n;
    if (n.nodeType !== TEXT) n = walker.nextNode();
    for (; n && out.length < limit; n = walker.nextNode()) {
        if (r.comparePoint(n, 0) > 0) break;
        if (r.intersectsNode(n) && /\S/.test(n.data) && !isSkipped(n.parentNode)) out.push(n);
    }
    return out;
}
// 'all', 'none' or 'some' of the selected text satisfies pred (on its element).
function coverage(pred) {
    const r = selRange();
    if (!r || r.collapsed) return null;
    const nodes = textNodesIn(r, 5000);
    if (!nodes.length) return null;
    let yes = 0;
    for (const n of nodes) if (pred(n.parentNode)) yes++;
    return yes === nodes.length ? 'all' : yes ? 'some' : 'none';
}
function distinctValues(fn) {
    const r = selRange();
    if (!r || r.collapsed) return 1;
    const seen = new Set();
    for (const n of textNodesIn(r, 5000)) { seen.add(fn(n.parentNode)); if (seen.size > 1) break; }
    return seen.size;
}
function isBold(el) { const w = getComputedStyle(el).fontWeight; return (parseInt(w, 10) || (w === 'bold' ? 700 : 400)) >= 600; }
function isItalic(el) { return getComputedStyle(el).fontStyle !== 'normal'; }
function isUnderlined(el) {
    for (let e = el; e && e !== document.documentElement; e = e.parentElement)
        if (getComputedStyle(e).textDecorationLine.includes('underline')) return true;
    return false;
}
function firstFamily(f) { return String(f || '').split(',')[0].trim().replace(/^["']|["']$/g, ''); }
function hexColor(c) {
    const m = String(c).match(/rgba?\(\s*(\d+)[,\s]+(\d+)[,\s]+(\d+)(?:[,\s/]+([\d.]+))?/);
    if (!m) return String(c).startsWith('#') && String(c).length === 7 ? String(c).toUpperCase() : '';
    if (m[4] !== undefined && Number(m[4]) === 0) return null;
    return '#' + [m[1], m[2], m[3]].map(v => Number(v).toString(16).padStart(2, '0')).join('').toUpperCase();
}
function startElement() {
    const r = selRange();
    if (!r) return root();
    const n = r.startContainer;
    return n.nodeType === ELEMENT ? (n.childNodes[r.startOffset] && n.childNodes[r.startOffset].nodeType === ELEMENT ? n.childNodes[r.startOffset] : n) : n.parentNode;
}
function backColorAt(el) {
    for (let e = el; e; e = e.parentElement) {
        const c = hexColor(getComputedStyle(e).backgroundColor);
        if (c) return c;
    }
    return '#FFFFFF';
}

const BLOCK_FORMATS = [
    ['Normal', 'p'], ['Formatted', 'pre'], ['Address', 'address'],
    ['Heading 1', 'h1'], ['Heading 2', 'h2'], ['Heading 3', 'h3'], ['Heading 4', 'h4'], ['Heading 5', 'h5'], ['Heading 6', 'h6'],
    ['Numbered List', 'ol'], ['Bulleted List', 'ul'], ['Definition Term', 'dt'], ['Definition', 'dd'],
];
function blockFormat() {
    for (let e = startElement(); e && e !== root(); e = e.parentElement) {
        const t = tag(e);
        if (t === 'li') {
            const list = e.closest('ol,ul');
            return list && tag(list) === 'ol' ? 'Numbered List' : 'Bulleted List';
        }
        const f = BLOCK_FORMATS.find(([, tg]) => tg === t);
        if (f) return f[0];
        if (t === 'div' || t === 'td' || t === 'th' || t === 'blockquote') return 'Normal';
    }
    return 'Normal';
}
function setBlockFormat(name) {
    const f = BLOCK_FORMATS.find(([n]) => n === name);
    if (!f) throw new Error('unknown block format');
    const t = f[1];
    if (t === 'ol' || t === 'ul') {
        if (!document.queryCommandState(LIST_COMMAND[t])) toggleList(t);
        return;
    }
    for (const c of ['ol', 'ul']) if (document.queryCommandState(LIST_COMMAND[c])) toggleList(c);
    document.execCommand('formatBlock', false, '<' + t + '>');
}

// ---------------------------------------------------------------------------------------
// Lists
//
// The engine makes a list of a paragraph inside that paragraph (<p><ul>…</ul></p>, which reads
// back as an empty paragraph either side of the list) and runs the paragraphs of a selection
// together into the first. Here the list takes the paragraphs' place, an item for each with the
// paragraph's own attributes (its anchor among them), and taking the list off gives each item
// back as a paragraph. Other blocks are left to the engine; a list it leaves inside a paragraph
// is moved out of it.

const LIST_COMMAND = { ol: 'insertOrderedList', ul: 'insertUnorderedList' };
function isList(n) { return tag(n) === 'ol' || tag(n) === 'ul'; }
// An element named t in el's place, with its attributes and children; old and new go into moved.
function renamed(el, t, moved) {
    const n = document.createElement(t);
    for (const a of el.attributes) n.setAttributeNS(a.namespaceURI, a.name, a.value);
    while (el.firstChild) n.appendChild(el.firstChild);
    el.replaceWith(n);
    moved.set(el, n);
    return n;
}
// The siblings from a to b with nothing but blanks and comments between the elements; null when
// b does not follow a or text stands between them.
function siblingsFromTo(a, b) {
    const out = [a];
    for (let n = a; n !== b;) {
        n = n.nextSibling;
        if (!n || (n.nodeType === TEXT && hasContent(n))) return null;
        out.push(n);
    }
    return out;
}
// The element before (back) or after el, past blanks and comments.
function elementBeside(el, back) {
    for (let n = back ? el.previousSibling : el.nextSibling; n; n = back ? n.previousSibling : n.nextSibling) {
        if (n.nodeType === ELEMENT) return n;
        if (n.nodeType === TEXT && hasContent(n)) return null;
    }
    return null;
}
// Items made of paragraphs here: taking the list off gives them back as paragraphs wherever it is.
const itemsOfParagraphs = new WeakSet();
function closestItem(n) { const e = elementOf(n); return e && e.closest ? e.closest('li') : null; }
// The paragraphs from the one r starts in to the one it ends in, made items of a list t: a new
// one, or one of that kind right before or after them, as the engine's does.
function paragraphsToList(r, t, moved) {
    const a = blockOf(r.startContainer), b = blockOf(r.endContainer);
    if (tag(a) !== 'p' || tag(b) !== 'p' || a.parentNode !== b.parentNode || closestItem(a)) return false;
    const run = siblingsFromTo(a, b);
    if (!run || !run.every((n) => n.nodeType !== ELEMENT || tag(n) === 'p')) return false;
    // The items join a list of their kind right before or after them, the blanks between going
    // with them, so that list keeps its own tag; or they make a new one.
    const beside = (el, back) => { const e = elementBeside(el, back); return e && tag(e) === t ? e : null; };
    const prev = beside(a, true), next = beside(b, false);
    const items = [...(prev ? siblingsFromTo(prev, b).slice(1) : run), ...(next ? siblingsFromTo(b, next).slice(1, -1) : [])];
    let list = prev || next;
    if (!list) {
        list = document.createElement(t);
        a.before(list);
    }
    const ref = prev ? null : next ? next.firstChild : null;
    for (const n of items) {
        const x = n.nodeType === ELEMENT ? renamed(n, 'li', moved) : n;
        if (x !== n) itemsOfParagraphs.add(x);
        list.insertBefore(x, ref);
    }
    if (prev && next) {
        while (next.firstChild) prev.appendChild(next.firstChild);
        next.remove();
    }
    return true;
}
// The items of list t from the one r starts in to the one it ends in become paragraphs in their
// place; the items after them stay a list of their own. A list that is all its block holds, of
// items the engine made, is left to the engine, which gives their lines back to that block.
function listToParagraphs(r, t, moved) {
    const a = closestItem(r.startContainer), b = closestItem(r.endContainer) || a;
    if (!a || tag(a.parentNode) !== t || b.parentNode !== a.parentNode) return false;
    const run = siblingsFromTo(a, b);
    if (!run || run.some((n) => n.nodeType === ELEMENT && (tag(n) !== 'li' || containsBlock(n)))) return false;
    const list = a.parentNode, holder = list.parentNode;
    if (holder !== root() && !elementBeside(list, true) && !elementBeside(list, false) &&
        ![...holder.childNodes].some((n) => n.nodeType === TEXT && hasContent(n)) &&
        !run.some((n) => itemsOfParagraphs.has(n) || (n.attributes && n.attributes.length))) return false;
    // The paragraphs go before the list when they were its first items; the list itself, with
    // its own tag, keeps the items that stay.
    const first = !a.previousElementSibling;
    if (!first && b.nextElementSibling) {
        const rest = list.cloneNode(false);
        rest.removeAttribute('id');
        while (b.nextSibling) rest.appendChild(b.nextSibling);
        list.after(rest);
    }
    const at = first ? list : list.nextSibling;
    if (first) for (let n = b.nextSibling; n && n.nodeType !== ELEMENT; n = n.nextSibling) run.push(n);
    for (const n of run) holder.insertBefore(n.nodeType === ELEMENT ? renamed(n, 'p', moved) : n, at);
    if (!list.firstElementChild) list.remove();
    return true;
}
// Lists the engine left inside a paragraph come out of it; the text either side stays a
// paragraph, the one before keeping its attributes.
function liftListsOutOfParagraphs() {
    for (let list; (list = root().querySelector('p > ul, p > ol'));) {
        const p = list.parentNode;
        const rest = p.cloneNode(false);
        while (list.nextSibling) rest.appendChild(list.nextSibling);
        p.after(list);
        list.after(rest);
        if (!hasContent(p)) p.remove();
        else rest.removeAttribute('id');
        if (!hasContent(rest)) {
            // A paragraph the list was all of leaves the list its anchor.
            if (!p.isConnected && rest.id && !list.id) list.id = rest.id;
            rest.remove();
        }
    }
}
// Bullets (ul) or numbers (ol) on or off for the paragraphs of the selection; the other kind of
// list becomes this kind.
function toggleList(t) {
    const r = selRange(), sel = saveSel(), moved = new Map();
    const item = r && closestItem(r.startContainer);
    const inList = item && isList(item.parentNode) ? tag(item.parentNode) : null;
    let done = false;
    if (r && inList === t) done = listToParagraphs(r, t, moved);
    else if (r && inList) {
        renamed(item.parentNode, t, moved);
        done = true;
    } else if (r) done = paragraphsToList(r, t, moved);
    if (!done) {
        document.execCommand(LIST_COMMAND[t]);
        liftListsOutOfParagraphs();
        return;
    }
    if (sel) restoreSel(sel.map((n) => moved.get(n) || n));
}

// ---------------------------------------------------------------------------------------
// Tables

function currentCell(edge) {
    const r = selRange();
    if (!r) return null;
    let n = edge === 'end' ? r.endContainer : r.startContainer;
    const ctl = controlOf(r);
    if (ctl) n = tag(ctl) === 'table' ? ctl.parentNode : ctl;
    const e = n.nodeType === ELEMENT ? n : n.parentNode;
    const cell = e && e.closest ? e.closest('td,th') : null;
    return cell && inRoot(cell) ? cell : null;
}
function grid(table) {
    const rows = Array.from(table.rows);
    const g = rows.map(() => []);
    const pos = new Map();
    rows.forEach((tr, r) => {
        let c = 0;
        for (const cell of tr.cells) {
            while (g[r][c]) c++;
            const cs = Math.max(1, cell.colSpan | 0);
            let rs = cell.rowSpan | 0;
            if (rs <= 0) rs = rows.length - r;
            rs = Math.min(rs, rows.length - r);
            pos.set(cell, { r, c, rs, cs });
            for (let i = 0; i < rs; i++) for (let j = 0; j < cs; j++) g[r + i][c + j] = cell;
            c += cs;
        }
    });
    const width = g.reduce((w, row) => Math.max(w, row.length), 0);
    return { rows, g, pos, width };
}
function tableOf(cell) { return cell.closest('table'); }
function newCell(like) {
    const c = document.createElement(like ? like.localName : 'td');
    if (like) for (const a of like.attributes) if (!['id', 'rowspan', 'colspan'].includes(a.name)) c.setAttribute(a.name, a.value);
    c.appendChild(document.createTextNode('\u00a0'));
    return c;
}
function setSpan(cell, attr, n) {
    if (n > 1) cell.setAttribute(attr, String(n));
    else cell.removeAttribute(attr);
}
// The block of cells from the selection's start cell to its end cell, widened until no
// cell crosses its edge.
function selectedBlock() {
    const a = currentCell('start');
    if (!a) return null;
    const table = tableOf(a);
    let b = currentCell('end');
    if (!b || tableOf(b) !== table) b = a;
    const t = grid(table);
    const pa = t.pos.get(a), pb = t.pos.get(b);
    let r1 = Math.min(pa.r, pb.r), r2 = Math.max(pa.r + pa.rs, pb.r + pb.rs) - 1;
    let c1 = Math.min(pa.c, pb.c), c2 = Math.max(pa.c + pa.cs, pb.c + pb.cs) - 1;
    for (let grown = true; grown;) {
        grown = false;
        for (let r = r1; r <= r2; r++) for (let c = c1; c <= c2; c++) {
            const cell = t.g[r] && t.g[r][c];
            if (!cell) continue;
            const p = t.pos.get(cell);
            if (p.r < r1) { r1 = p.r; grown = true; }
            if (p.c < c1) { c1 = p.c; grown = true; }
            if (p.r + p.rs - 1 > r2) { r2 = p.r + p.rs - 1; grown = true; }
            if (p.c + p.cs - 1 > c2) { c2 = p.c + p.cs - 1; grown = true; }
        }
    }
    const cells = [];
    for (const [cell, p] of t.pos) if (p.r >= r1 && p.r <= r2 && p.c >= c1 && p.c <= c2) cells.push(cell);
    return { table, t, r1, r2, c1, c2, cells, start: a };
}
function removeEmptyRows(table) {
    const t = grid(table);
    const shrink = new Map();
    t.rows.forEach((tr, r) => {
        if (tr.cells.length) return;
        for (let c = 0; c < t.width; c++) {
            const cell = t.g[r][c];
            if (cell && t.pos.get(cell).c === c) shrink.set(cell, (shrink.get(cell) || 0) + 1);
        }
        tr.remove();
    });
    for (const [cell, n] of shrink) setSpan(cell, 'rowspan', t.pos.get(cell).rs - n);
    if (!table.rows.length) { table.remove(); return false; }
    return true;
}
function caretNear(table, r, c) {
    if (!table.isConnected) return;
    const t = grid(table);
    if (!t.rows.length) return;
    const row = t.g[Math.max(0, Math.min(r, t.rows.length - 1))];
    const cell = row[Math.max(0, Math.min(c, row.length - 1))] || row.find(x => x);
    if (cell) caretInto(cell);
}
function afterTableRemoved(parent, next) {
    if (next && next.isConnected) caretAt(next.parentNode, indexOf(next));
    else if (parent && parent.isConnected) caretAt(parent, parent.childNodes.length);
}

const tableOps = {
    insertRow() {
        const cell = currentCell('start');
        const t = grid(tableOf(cell));
        const r = t.pos.get(cell).r;
        const tr = document.createElement('tr');
        for (let c = 0; c < t.width;) {
            const x = t.g[r][c];
            if (!x) { tr.appendChild(newCell(null)); c++; continue; }
            const p = t.pos.get(x);
            if (p.r < r) setSpan(x, 'rowspan', p.rs + 1);
            else { const n = newCell(x); setSpan(n, 'colspan', p.cs); tr.appendChild(n); }
            c += p.cs;
        }
        t.rows[r].parentNode.insertBefore(tr, t.rows[r]);
    },
    insertColumn() {
        const cell = currentCell('start');
        const t = grid(tableOf(cell));
        const c0 = t.pos.get(cell).c;
        const widened = new Set();
        t.rows.forEach((tr, r) => {
            const x = t.g[r][c0];
            if (!x) { tr.appendChild(newCell(null)); return; }
            const p = t.pos.get(x);
            if (p.c < c0) { if (!widened.has(x)) { widened.add(x); setSpan(x, 'colspan', p.cs + 1); } return; }
            if (p.r !== r) return;
            const n = newCell(x);
            setSpan(n, 'rowspan', p.rs);
            x.parentNode.insertBefore(n, x);
        });
    },
    insertCell() {
        const cell = currentCell('start');
        cell.parentNode.insertBefore(newCell(cell), cell);
    },
    deleteRows() {
        const b = selectedBlock();
        const { table, t } = b;
        const r1 = b.r1, r2 = b.r2;
        const c = t.pos.get(b.start).c;
        const parent = table.parentNode, next = table.nextSibling;
        for (const [cell, p] of t.pos) {
            const last = p.r + p.rs - 1;
            if (p.r >= r1 && p.r <= r2) {
                if (last > r2) {
                    const target = t.rows[r2 + 1];
                    let ref = null;
                    for (const x of target.cells) if (t.pos.get(x).c > p.c) { ref = x; break; }
                    target.insertBefore(cell, ref);
                    setSpan(cell, 'rowspan', last - r2);
                }
            } else if (p.r < r1 && last >= r1) {
                setSpan(cell, 'rowspan', p.rs - (Math.min(last, r2) - r1 + 1));
            }
        }
        for (let r = r1; r <= r2; r++) t.rows[r].remove();
        if (!table.rows.length) { table.remove(); afterTableRemoved(parent, next); return; }
        caretNear(table, r1, c);
    },
    deleteColumns() {
        const b = selectedBlock();
        const { table, t, c1, c2 } = b;
        const r = t.pos.get(b.start).r;
        const parent = table.parentNode, next = table.nextSibling;
        for (const [cell, p] of t.pos) {
            const overlap = Math.min(c2, p.c + p.cs - 1) - Math.max(c1, p.c) + 1;
            if (overlap <= 0) continue;
            if (overlap >= p.cs) cell.remove(); else setSpan(cell, 'colspan', p.cs - overlap);
        }
        if (!removeEmptyRows(table)) { afterTableRemoved(parent, next); return; }
        caretNear(table, r, c1);
    },
    deleteCells() {
        const b = selectedBlock();
        const { table } = b;
        const p0 = b.t.pos.get(b.start);
        const parent = table.parentNode, next = table.nextSibling;
        for (const cell of b.cells) cell.remove();
        if (!removeEmptyRows(table)) { afterTableRemoved(parent, next); return; }
        caretNear(table, p0.r, p0.c);
    },
    mergeCells() {
        const b = selectedBlock();
        if (!b || b.cells.length < 2) throw new Error('nothing to merge');
        const first = b.t.g[b.r1][b.c1];
        const isPlaceholder = (cell) => cell.textContent === '\u00a0' && cell.children.length === 0;
        if (isPlaceholder(first)) while (first.firstChild) first.removeChild(first.firstChild);
        for (const cell of b.cells) {
            if (cell === first) continue;
            if (!isPlaceholder(cell) && hasContent(cell)) {
                if (hasContent(first)) first.appendChild(document.createTextNode(' '));
                while (cell.firstChild) first.appendChild(cell.firstChild);
            }
            cell.remove();
        }
        if (!first.firstChild) first.appendChild(document.createTextNode('\u00a0'));
        setSpan(first, 'colspan', b.c2 - b.c1 + 1);
        setSpan(first, 'rowspan', b.r2 - b.r1 + 1);
        caretInto(first);
    },
    splitCell() {
        const cell = currentCell('start');
        const t = grid(tableOf(cell));
        const p = t.pos.get(cell);
        if (p.cs > 1) {
            const half = Math.floor(p.cs / 2);
            const n = newCell(cell);
            setSpan(n, 'colspan', half);
            setSpan(n, 'rowspan', p.rs);
            setSpan(cell, 'colspan', p.cs - half);
            cell.after(n);
        } else if (p.rs > 1) {
            const top = p.rs - Math.floor(p.rs / 2);
            const row = t.rows[p.r + top];
            let ref = null;
            for (const x of row.cells) if (t.pos.get(x).c > p.c) { ref = x; break; }
            const n = newCell(cell);
            setSpan(n, 'rowspan', p.rs - top);
            row.insertBefore(n, ref);
            setSpan(cell, 'rowspan', top);
        } else {
            const widened = new Set();
            t.rows.forEach((tr, r) => {
                if (r === p.r) return;
                const x = t.g[r][p.c];
                if (x && !widened.has(x)) { widened.add(x); setSpan(x, 'colspan', t.pos.get(x).cs + 1); }
            });
            cell.after(newCell(cell));
        }
    },
};

function insertTable(p) {
    const rows = Math.trunc(Number(p.NumRows)), cols = Math.trunc(Number(p.NumCols));
    if (!(rows > 0 && cols > 0) || rows * cols > 1000000) throw new Error('bad table size');
    const table = document.createElement('table');
    applyAttributeMarkup(table, String(p.TableAttrs || ''));
    if (p.Caption) {
        const cap = document.createElement('caption');
        cap.textContent = String(p.Caption);
        table.appendChild(cap);
    }
    const body = document.createElement('tbody');
    const proto = document.createElement('td');
    applyAttributeMarkup(proto, String(p.CellAttrs || ''));
    for (let r = 0; r < rows; r++) {
        const tr = document.createElement('tr');
        for (let c = 0; c < cols; c++) {
            const td = proto.cloneNode(false);
            td.appendChild(document.createTextNode('\u00a0'));
            tr.appendChild(td);
        }
        body.appendChild(tr);
    }
    table.appendChild(body);
    const r = selectionOrStart();
    r.deleteContents();
    const frag = document.createDocumentFragment();
    frag.appendChild(table);
    insertFragment(r, frag);
    caretInto(table.querySelector('td'));
}

// ---------------------------------------------------------------------------------------
// Links

function linkAt(node) {
    const e = node && (node.nodeType === ELEMENT ? node : node.parentNode);
    const a = e && e.closest ? e.closest('a[href]') : null;
    return a && inRoot(a) ? a : null;
}
function linksInSelection() {
    const r = selRange();
    if (!r) return [];
    const out = new Set();
    const a = linkAt(r.startContainer), b = linkAt(r.endContainer);
    if (a) out.add(a);
    if (b) out.add(b);
    if (!r.collapsed) {
        const common = r.commonAncestorContainer;
        const scope = common.nodeType === ELEMENT ? common : common.parentNode;
        for (const l of scope.querySelectorAll('a[href]')) if (r.intersectsNode(l)) out.add(l);
    }
    return Array.from(out);
}
function hyperlink(url) {
    url = String(url);
    const ctl = selControl();
    const r = selRange() || selectionOrStart();
    const existing = ctl ? linkAt(ctl.parentNode) : linkAt(r.startContainer);
    if (existing && (r.collapsed || ctl || existing.contains(r.endContainer))) {
        existing.setAttribute('href', url);
        if (ctl) selectNode(ctl); else { const s = document.createRange(); s.selectNodeContents(existing); selectRange(s); }
        return;
    }
    if (r.collapsed) {
        const a = document.createElement('a');
        a.setAttribute('href', url);
        a.textContent = url;
        const frag = document.createDocumentFragment();
        frag.appendChild(a);
        insertFragment(r, frag);
        const s = document.createRange();
        s.selectNodeContents(a);
        selectRange(s);
        return;
    }
    document.execCommand('createLink', false, url);
    const made = ctl ? linkAt(ctl.parentNode) : linksInSelection().find(l => l.getAttribute('href') === url);
    if (ctl) selectNode(ctl);
    else if (made) { const s = document.createRange(); s.selectNodeContents(made); selectRange(s); }
}
function unlink() {
    const links = linksInSelection();
    if (!links.length) throw new Error('no link');
    const sel = saveSel();
    for (const a of links) a.replaceWith(...Array.from(a.childNodes));
    restoreSel(sel);
}

// ---------------------------------------------------------------------------------------
// Commands by their published numbers (see dhtml_commands.h)

const NOT_SUPPORTED = 0, DISABLED = 1, ENABLED = 3, LATCHED = 7, MIXED = 11;
function textFormatStatus(test, native) {
    if (selControl()) return DISABLED;
    const r = selRange();
    if (r && !r.collapsed) {
        const c = coverage(test);
        if (c) return c === 'all' ? LATCHED : c === 'some' ? MIXED : ENABLED;
    }
    return native && document.queryCommandState(native) ? LATCHED : ENABLED;
}
function inTable() { return !!currentCell('start') && !(selControl() && tag(selControl()) === 'table'); }
function notControl() { return selControl() ? DISABLED : ENABLED; }
function hasSelection() { const r = selRange(); return r && !r.collapsed ? ENABLED : DISABLED; }

const commands = {
    5000: { status: () => textFormatStatus(isBold, 'bold'), exec: () => document.execCommand('bold') },
    5023: { status: () => textFormatStatus(isItalic, 'italic'), exec: () => document.execCommand('italic') },
    5048: { status: () => textFormatStatus(isUnderlined, 'underline'), exec: () => document.execCommand('underline') },
    5030: { status: () => selControl() ? DISABLED : document.queryCommandState('insertOrderedList') ? LATCHED : ENABLED, exec: () => toggleList('ol') },
    5051: { status: () => selControl() ? DISABLED : document.queryCommandState('insertUnorderedList') ? LATCHED : ENABLED, exec: () => toggleList('ul') },
    5018: { status: notControl, exec: () => document.execCommand('indent') },
    5031: { status: notControl, exec: () => document.execCommand('outdent') },
    5024: { status: () => selControl() ? DISABLED : document.queryCommandState('justifyCenter') ? LATCHED : ENABLED, exec: () => document.execCommand('justifyCenter') },
    5025: { status: () => selControl() ? DISABLED : document.queryCommandState('justifyLeft') ? LATCHED : ENABLED, exec: () => document.execCommand('justifyLeft') },
    5026: { status: () => selControl() ? DISABLED : document.queryCommandState('justifyRight') ? LATCHED : ENABLED, exec: () => document.execCommand('justifyRight') },
    5034: { status: () => selControl() ? DISABLED : hasSelection(), exec: () => document.execCommand('removeFormat') },
    5046: { status: notControl, exec: (a) => { if (!a) throw new Error('no colour'); document.execCommand('foreColor', false, String(a)); } },
    5042: { status: notControl, exec: (a) => { if (!a) throw new Error('no colour'); document.execCommand('hiliteColor', false, String(a)); } },
    5044: { status: notControl, exec: (a) => { if (!a) throw new Error('no font'); document.execCommand('fontName', false, String(a)); } },
    5045: {
        status: notControl,
        exec: (a) => {
            const n = Math.trunc(Number(a));
            if (!(n >= 1 && n <= 7)) throw new Error('font size must be 1 to 7');
            document.execCommand('fontSize', false, String(n));
        },
    },
    5013: {
        status: () => selControl() ? DISABLED : distinctValues(el => firstFamily(getComputedStyle(el).fontFamily)) > 1 ? MIXED : ENABLED,
        get: () => firstFamily(getComputedStyle(startElement()).fontFamily),
    },
    5014: {
        status: () => selControl() ? DISABLED : distinctValues(el => getComputedStyle(el).fontSize) > 1 ? MIXED : ENABLED,
        get: () => parseInt(document.queryCommandValue('fontSize'), 10) || 0,
    },
    5015: {
        status: () => selControl() ? DISABLED : distinctValues(el => getComputedStyle(el).color) > 1 ? MIXED : ENABLED,
        get: () => hexColor(getComputedStyle(startElement()).color) || '#000000',
    },
    5010: {
        status: () => selControl() ? DISABLED : distinctValues(backColorAt) > 1 ? MIXED : ENABLED,
        get: () => backColorAt(startElement()),
    },
    5011: { status: notControl, get: blockFormat },
    5043: { status: notControl, exec: (a) => setBlockFormat(String(a)) },
    5012: { status: () => ENABLED, get: () => BLOCK_FORMATS.map(([n]) => n) },
    5004: {
        status: () => ENABLED,
        exec: () => {
            const ctl = selControl();
            if (ctl) { const p = ctl.parentNode, i = indexOf(ctl); ctl.remove(); caretAt(p, i); return; }
            const r = selRange();
            if (!deleteJoining(true)) engineDelete(r && !r.collapsed ? 'delete' : 'forwardDelete');
        },
    },
    5035: { status: () => ENABLED, exec: () => { const r = document.createRange(); r.selectNodeContents(root()); selectRange(r); } },
    5016: { status: () => ENABLED, exec: (a) => { if (!a) throw new Error('no address'); hyperlink(a); } },
    5050: { status: () => linksInSelection().length ? ENABLED : DISABLED, exec: unlink },
    5017: {
        status: () => ENABLED,
        exec: (a) => {
            if (!a) throw new Error('no picture');
            const img = document.createElement('img');
            img.setAttribute('src', String(a));
            const ctl = selControl();
            if (ctl) { ctl.replaceWith(img); selectNode(img); return; }
            const r = selectionOrStart();
            besideLink(r);
            r.deleteContents();
            const f = document.createDocumentFragment();
            f.appendChild(img);
            insertFragment(r, f);
            caretAt(img.parentNode, indexOf(img) + 1);
        },
    },
    5022: { status: notControl, exec: (a) => insertTable(a || {}) },
    5021: { status: () => inTable() ? ENABLED : DISABLED, exec: tableOps.insertRow },
    5020: { status: () => inTable() ? ENABLED : DISABLED, exec: tableOps.insertColumn },
    5019: { status: () => inTable() ? ENABLED : DISABLED, exec: tableOps.insertCell },
    5007: { status: () => inTable() ? ENABLED : DISABLED, exec: tableOps.deleteRows },
    5006: { status: () => inTable() ? ENABLED : DISABLED, exec: tableOps.deleteColumns },
    5005: { status: () => inTable() ? ENABLED : DISABLED, exec: tableOps.deleteCells },
    5029: {
        status: () => { if (!inTable()) return DISABLED; const b = selectedBlock(); return b && b.cells.length > 1 ? ENABLED : DISABLED; },
        exec: tableOps.mergeCells,
    },
    5047: { status: () => inTable() ? ENABLED : DISABLED, exec: tableOps.splitCell },
    5049: { status: () => canUndo() ? ENABLED : DISABLED },
    5033: { status: () => canRedo() ? ENABLED : DISABLED },
};

function queryStatus(cmd) {
    const c = commands[cmd];
    return c ? c.status() : NOT_SUPPORTED;
}
// The states of several commands, each with its value when it is a getter and enabled: the
// formatting toolbar follows every key with one call.
function queryStatusList(cmds) {
    return cmds.map((cmd) => {
        const c = commands[cmd];
        if (!c) return [NOT_SUPPORTED, null];
        const s = c.status();
        const v = c.get && s >= ENABLED ? c.get() : null;
        return [s, v === undefined ? null : v];
    });
}
function execCommand(cmd, arg) {
    if (cmd === 5049) return undo();
    if (cmd === 5033) return redo();
    const c = commands[cmd];
    if (!c) throw new Error('command not supported');
    if (c.status() < ENABLED) throw new Error('command disabled');
    if (c.get) return c.get(arg);
    if (cmd === 5035) { c.exec(arg); displayChanged(); return true; }
    edit('cmd' + cmd, () => c.exec(arg));
    return true;
}
function applyFont(f) {
    edit('font', () => {
        if (f.name) document.execCommand('fontName', false, String(f.name));
        if (f.size >= 1 && f.size <= 7) document.execCommand('fontSize', false, String(f.size));
        for (const [key, cmd] of [['bold', 'bold'], ['italic', 'italic'], ['underline', 'underline']])
            if (typeof f[key] === 'boolean' && document.queryCommandState(cmd) !== f[key]) document.execCommand(cmd);
    });
    return true;
}

// ---------------------------------------------------------------------------------------
// Options

const sheet = new CSSStyleSheet();
function setOptions(o) {
    const rules = ['tw-code::before { content: attr(data-code); font: 11px monospace; color: #6b4500; '
        + 'background: #fff4c8; border: 1px solid #d9b54a; border-radius: 2px; padding: 0 2px; }',
        'tw-code { user-select: none; }',
        // A JavaHelp pop-up link is an OBJECT the engine draws as an empty 300 x 150 plug-in box,
        // and its PARAMs never show: draw it as a small labelled box that can be clicked.
        'object[classid*="jhsecondaryviewer" i] { display: inline-block; box-sizing: border-box; '
        + 'width: 84px; height: 18px; vertical-align: middle; border: 1px dashed #3060c0; '
        + 'background: #eef3ff url("data:image/svg+xml;utf8,<svg xmlns=\'http://www.w3.org/2000/svg\' '
        + 'width=\'84\' height=\'16\'><text x=\'4\' y=\'12\' font-family=\'sans-serif\' font-size=\'11\' '
        + 'fill=\'%233060c0\'>Pop-up link</text></svg>") no-repeat; }'];
    // The editing aids are the screen's: paper gets the page as a reader sees it, without them,
    // and without a caret or a selection.
    const aids = [];
    if (o.borders) aids.push('table, td, th, caption { outline: 1px dotted #a0a0a0; outline-offset: -1px; }');
    if (o.details) {
        aids.push('a[name]:not([href])::before { content: "\\2693"; color: #808080; font-size: 80%; }');
        aids.push('form { outline: 1px dashed #c08080; outline-offset: 1px; }');
    }
    if (aids.length) rules.push('@media screen { ' + aids.join('\n') + ' }');
    // The caret drawn on long pages stays in place but unseen (made anew it would lose its place).
    rules.push('@media print { * { caret-color: transparent !important; } '
        + 'html::after { visibility: hidden !important; } '
        + '::selection { background-color: transparent !important; } }');
    sheet.replaceSync(rules.join('\n'));
    if ('unfocused' in o) setUnfocused(o.unfocused, o.blink);
    if (Array.isArray(o.textElements)) textElementNames = o.textElements.map((n) => String(n).toLowerCase());
    if (Array.isArray(o.leadingNewlineElements))
        leadingNewlineNames = new Set(o.leadingNewlineElements.map((n) => String(n).toLowerCase()));
    if (Array.isArray(o.rawTextElements)) RAW_TEXT = new Set(o.rawTextElements.map((n) => String(n).toLowerCase()));
    return true;
}

// ---------------------------------------------------------------------------------------
// Formulas and drawings
//
// An <svg> or <math> element is one object of the page, as a picture is: the caret never stands
// inside it, a selection takes it whole or not at all, Delete or Backspace beside it selects it
// and the next key removes it, and text typed or a block split beside it stays outside it. Its
// inside is edited in the HTML source. Left alone, the engine edits the text it shows of a formula
// (its TeX annotation: it draws no MathML) with the markup round that text, takes the place
// before or after an object for the end of the text inside it, and writes HTML into a drawing.

const SVG_NS = 'http://www.w3.org/2000/svg', MATHML_NS = 'http://www.w3.org/1998/Math/MathML';
function isObject(n) {
    return !!n && n.nodeType === ELEMENT && ((n.localName === 'svg' && n.namespaceURI === SVG_NS) ||
        (n.localName === 'math' && n.namespaceURI === MATHML_NS));
}
// The outermost formula or drawing holding node, or null.
function objectOf(node) {
    let found = null;
    for (let e = node; e && e !== root(); e = e.parentNode) if (isObject(e)) found = e;
    return found;
}
// The formula or drawing next to the point in that direction, with nothing between but blanks
// and the edges of inline elements, or null.
function objectNear(node, off, forward) {
    for (const st of stepsFrom(node, off, !forward)) {
        if (st.k === 'atom') return isObject(st.node) ? st.node : null;
        if (st.k === 'br' || isEdge(st) || shows(st)) return null;
    }
    return null;
}
// The formula or drawing right beside the point in that direction, with nothing between but the
// edges of inline elements and blanks that do not show (at the start of a line going forward, at
// its end going back), or null.
function objectBeside(node, off, forward) {
    for (const st of stepsFrom(node, off, !forward)) {
        if (st.k === 'atom') return isObject(st.node) ? st.node : null;
        if (st.k === 'br' || isEdge(st)) return null;
        if (st.k !== 'text' || st.to === st.from) continue;
        if (shows(st) || (forward ? !!shownNext(node, off, true) : lineGoesOn(node, off))) return null;
    }
    return null;
}
function nearObject(node, off) {
    return !!objectOf(node) || !!objectNear(node, off, true) || !!objectNear(node, off, false);
}
// The formulas and drawings the range r holds or reaches into.
function objectsIn(r) {
    const out = [];
    for (const n of [r.startContainer, r.endContainer]) {
        const o = objectOf(n);
        if (o && !out.includes(o)) out.push(o);
    }
    const c = r.commonAncestorContainer;
    if (c.nodeType === ELEMENT && !objectOf(c))
        for (const e of c.querySelectorAll('svg, math'))
            if (isObject(e) && !out.includes(e) && r.intersectsNode(e) && !objectOf(e.parentNode)) out.push(e);
    return out;
}

// Where the caret last stood outside every object: a caret that went into one from there comes
// out on the other side.
let lastCaret = null;
// A caret inside an object goes beside it: before it from the start of what it holds (Home),
// after it from the end (End); from anywhere else before it when it came from after it (Left),
// else after it (Right, a line up or down). An end of a selection inside one takes it whole.
// Whether the selection s is collapsed. The engine's own answer lays the page out first, as it
// compares the places the two ends are shown at; after each typed key on a long page that is a
// layout of the whole page before the one its frame needs. Two ends at one point need no layout.
function selCollapsed(s) {
    return (s.anchorNode === s.focusNode && s.anchorOffset === s.focusOffset) || s.isCollapsed;
}
function keepOutOfObjects() {
    const s = getSelection();
    if (!s.rangeCount || pressed) return;
    const a = s.anchorNode, f = s.focusNode;
    if (!a || !f || !inRoot(a) || !inRoot(f)) return;
    const ao = objectOf(a), fo = objectOf(f);
    const collapsed = selCollapsed(s);
    if (!ao && !fo) {
        if (collapsed) lastCaret = [a, s.anchorOffset];
        return;
    }
    if (collapsed) {
        // At the start of what it holds (Home) before it, at the end (End) after it.
        const atStart = !shownNext(a, s.anchorOffset, true, ao), atEnd = !shownNext(a, s.anchorOffset, false, ao);
        const fromAfter = atStart !== atEnd ? atStart : !!lastCaret && lastCaret[0].isConnected &&
            !ao.contains(lastCaret[0]) && cmpPoints(lastCaret[0], lastCaret[1], ...placeAfter(ao)) >= 0;
        const at = fromAfter ? placeBefore(ao) : placeAfter(ao);
        caretAt(...at);
        lastCaret = at;
        return;
    }
    const forward = cmpPoints(a, s.anchorOffset, f, s.focusOffset) <= 0;
    const [an, aoff] = ao ? (forward ? placeBefore(ao) : placeAfter(ao)) : [a, s.anchorOffset];
    const [fn, foff] = fo ? (forward ? placeAfter(fo) : placeBefore(fo)) : [f, s.focusOffset];
    s.setBaseAndExtent(an, aoff, fn, foff);
}
// Left or Right (forward) at a formula or drawing passes it in one step: from its edge to the
// other side, from the blanks before it to its edge. The engine's own steps pass a drawing by
// together with the text round it, or go into a formula's text. True when moved here.
function arrowAtObject(forward) {
    const r = selRange();
    if (!r || !r.collapsed) return false;
    const n = r.startContainer, o = r.startOffset;
    const obj = objectNear(n, o, forward);
    if (!obj) return false;
    const beside = objectBeside(n, o, forward) === obj;
    caretAt(...(beside === forward ? placeAfter(obj) : placeBefore(obj)));
    lastCaret = null;
    return true;
}
// Home or End (forward) on a line with a drawing: the engine takes the place beside a drawing for
// the line's edge, so its move goes on past each one. A formula whose shown text wraps has a
// line's edge inside it: the move goes on past the formula from there too (not back to the side
// the caret came from). True when moved here.
function lineEdgePastObjects(forward) {
    const s = getSelection();
    if (!selRange()) return false;
    const dir = forward ? 'forward' : 'backward';
    s.modify('move', dir, 'lineboundary');
    for (let i = 0; i < 50; i++) {
        const r = selRange();
        const obj = r && (objectOf(r.startContainer) || objectNear(r.startContainer, r.startOffset, forward));
        if (!obj) break;
        const past = forward ? placeAfter(obj) : placeBefore(obj);
        // From one character on: the engine takes the place right beside it for the one before it.
        const st = shownNext(...past, !forward);
        if (st && st.k === 'text') caretAt(st.node, forward ? st.from + 1 : st.to - 1);
        else caretAt(...past);
        s.modify('move', dir, 'lineboundary');
        const now = selRange();
        // No further than the drawing: the edge of its line in the block, past a drawing the engine
        // takes for the line's edge.
        if (!now || Math.sign(cmpPoints(now.startContainer, now.startOffset, ...past)) !== (forward ? 1 : -1)) {
            caretAt(...lineEdgeInBlock(...past, forward));
            break;
        }
    }
    lastCaret = null;
    return true;
}
// Where the line going on from the point ends (forward) or starts: at a line break or the block's edge.
function lineEdgeInBlock(node, off, forward) {
    let at = [node, off];
    for (const st of stepsFrom(node, off, !forward)) {
        if (st.k === 'br') return forward ? breakBefore(st) : breakAfter(st);
        if (isEdge(st)) break;
        if (st.k === 'text') at = forward ? [st.node, st.to] : [st.node, st.from];
        else if (st.k === 'atom') at = forward ? placeAfter(st.node) : placeBefore(st.node);
    }
    return at;
}
// Whether the engine's key from the caret would take part of obj: the selection it would delete.
// (A drawing is one box to the engine: its caret steps pass it by, and its delete takes it whole.)
function keyReaches(obj, forward, word) {
    const s = getSelection();
    const was = saveSel();
    s.modify('extend', forward ? 'forward' : 'backward', word ? 'word' : 'character');
    const r = selRange();
    const reaches = !!r && (obj.contains(s.focusNode) || r.intersectsNode(obj));
    restoreSel(was);
    return reaches;
}
// Delete (forward) or Backspace at a formula or drawing: a caret beside one selects it; a
// selection holding one goes, objects whole. True when done here.
function deleteAtObject(forward, word) {
    keepOutOfObjects();
    const r = selRange();
    if (!r || controlOf(r)) return false;
    if (r.collapsed) {
        let obj = objectBeside(r.startContainer, r.startOffset, forward);
        if (!obj) {
            const near = objectNear(r.startContainer, r.startOffset, forward);
            if (!near || near.localName !== 'math' || !keyReaches(near, forward, word)) return false;
            obj = near;
        }
        selectNode(obj);
        return true;
    }
    if (!objectsIn(r).length) return false;
    if (blockOf(r.startContainer) !== blockOf(r.endContainer)) return deleteAcross(r);
    const at = r.cloneRange();
    at.deleteContents();
    // A block left empty keeps a line, as the engine's delete leaves it.
    const b = blockOf(at.startContainer);
    if (b !== root() && blank(b, 0)) at.insertNode(document.createElement('br'));
    caretAt(at.startContainer, at.startOffset);
    return true;
}
// Text typed at a formula or drawing goes beside it; what is selected goes first, objects whole.
// True when typed here.
function typedAtObject(text) {
    keepOutOfObjects();
    const r = selRange();
    if (!r || controlOf(r) || !text) return false;
    let n = r.startContainer, o = r.startOffset;
    if (!r.collapsed) {
        if (!objectsIn(r).length || blockOf(r.startContainer) !== blockOf(r.endContainer)) return false;
        const at = r.cloneRange();
        at.deleteContents();
        [n, o] = [at.startContainer, at.startOffset];
    } else if (!nearObject(n, o)) {
        return false;
    }
    if (input) input.at = null;
    if (n.nodeType !== TEXT) {
        const prev = n.childNodes[o - 1], next = n.childNodes[o];
        if (prev && prev.nodeType === TEXT) [n, o] = [prev, prev.length];
        else if (next && next.nodeType === TEXT) [n, o] = [next, 0];
        else {
            const t = document.createTextNode('');
            n.insertBefore(t, next || null);
            [n, o] = [t, 0];
        }
    }
    // A blank shows where it stands between two things shown; else it is a no-break space, as
    // the engine types it.
    if (text === ' ' && !preformatted(n) && ((o > 0 && isBlankChar(n.data[o - 1])) ||
        (o < n.length && isBlankChar(n.data[o])) || !lineGoesOn(n, o) ||
        (o === 0 && !shownNext(n, 0, true)))) text = '\u00a0';
    n.insertData(o, text);
    caretAt(n, o + text.length);
    return true;
}
// Enter (kind an input type) at a formula or drawing splits the block beside it: a mark outside
// the object holds the caret where the engine splits, and goes afterwards. True when done here.
function splitAtObject(kind) {
    keepOutOfObjects();
    const r = selRange();
    if (!r || !r.collapsed || controlOf(r) || !nearObject(r.startContainer, r.startOffset)) return false;
    const mark = document.createTextNode('\u200b');
    const at = r.cloneRange();
    putAt(at, [mark]);
    caretAt(mark, 1);
    const was = ownInput;
    ownInput = true;
    try { document.execCommand(kind); } finally { ownInput = was; }
    // The selection follows the nodes as they change.
    if (mark.isConnected) {
        const b = blockOf(mark);
        const i = mark.data.indexOf('\u200b');
        if (i >= 0) { if (mark.length === 1) mark.remove(); else mark.deleteData(i, 1); }
        if (b !== root() && b.isConnected && blank(b, 0)) b.appendChild(document.createElement('br'));
    }
    return true;
}

// Enter in a line that stands in no block of its own (text directly in the body, or in a font or
// span round the page's blocks, as old pages have it): the engine's split takes the body for the
// block and moves every block after the line into the new paragraph, one by one; on a long page
// that goes on for minutes, and leaves the rest of the page inside one paragraph. Done here as the
// engine splits a paragraph: what the line holds after the caret, up to the next block, goes into
// a new paragraph there (an empty one at the line's end), with copies of the inline elements it was
// in; a line left with nothing shown keeps its place with a line break. True when done here.
function splitBareLine() {
    const r = selRange();
    const rt = root();
    if (!r || controlOf(r) || rt !== document.body || blockOf(r.startContainer) !== rt ||
        blockOf(r.endContainer) !== rt || preformatted(r.startContainer) || inPre(r.startContainer)) return false;
    let next = null; // the block the line ends at; none: it ends with the body
    for (const st of stepsFrom(r.endContainer, r.endOffset, false)) {
        if (isEdge(st) || (st.k === 'atom' && isBlock(st.node))) { next = st.node; break; }
    }
    if (!r.collapsed) r.deleteContents();
    const rest = document.createRange();
    rest.setStart(r.startContainer, r.startOffset);
    if (next) rest.setEndBefore(next); else rest.setEnd(rt, rt.childNodes.length);
    const p = document.createElement('p');
    p.appendChild(rest.extractContents());
    if (!hasContent(p)) {
        let last = p;
        while (last.lastChild && last.lastChild.nodeType === ELEMENT && !isAtomic(last.lastChild)) last = last.lastChild;
        last.appendChild(document.createElement('br'));
    }
    if (next) next.parentNode.insertBefore(p, next); else rt.appendChild(p);
    if (!shownNext(rest.startContainer, rest.startOffset, true)) putAt(rest, [document.createElement('br')]);
    const first = shownNext(p, 0, false);
    if (first && first.k === 'text') caretAt(first.node, first.from);
    else if (first) caretAt(...placeBefore(first.node));
    else caretAt(p, 0);
    return true;
}

// ---------------------------------------------------------------------------------------
// Joining blocks
//
// Where a key joins two blocks (Delete at the end of one, Backspace at the start of the next, a
// selection across blocks deleted or typed over), the engine copies the second block's text as
// markup with its computed look written into style spans, and drops on the way what it takes for
// empty: the named anchors links lead to. Here the nodes themselves move, so the page keeps its
// anchors and gets no markup the user did not write. In a pre block a line break ends a line as
// <br> does; joins across table cells, or in text whose blanks a style keeps, are left to the engine.

const TABLE_PART = new Set(['table', 'tbody', 'thead', 'tfoot', 'tr', 'td', 'th', 'caption', 'colgroup']);
function isCollapsible(c) { return c === ' ' || c === '\t' || c === '\n' || c === '\r' || c === '\f'; }
function elementOf(n) { return n.nodeType === ELEMENT ? n : n.parentNode; }
function blockOf(n) {
    for (let e = elementOf(n); e && e !== root(); e = e.parentNode) if (isBlock(e)) return e;
    return root();
}
function cellOf(n) { const e = elementOf(n); return e && e.closest ? e.closest('td,th,caption') : null; }
function preformatted(n) {
    const e = elementOf(n);
    return !!e && e.nodeType === ELEMENT && /^(pre|break-spaces)/.test(getComputedStyle(e).whiteSpace);
}
function placeBefore(n) { return [n.parentNode, indexOf(n)]; }
function placeAfter(n) { return [n.parentNode, indexOf(n) + 1]; }
function inPre(n) {
    for (let e = elementOf(n); e && e !== root(); e = e.parentNode) if (PRE.has(tag(e))) return true;
    return false;
}
// White space kept by a style rather than by the element: such text is left to the engine.
function styledPre(n) { return preformatted(n) && !inPre(n); }

// The stretch [from, to) of a text node as steps; in preformatted text a line break ends a line as
// <br> does (a br step with the break's offset at).
function* textSteps(node, from, to, back) {
    if (!inPre(node)) { yield { k: 'text', node, from, to }; return; }
    const d = node.data, parts = [];
    let i = from;
    for (let j = d.indexOf('\n', i); j >= 0 && j < to; j = d.indexOf('\n', i)) {
        if (j > i) parts.push({ k: 'text', node, from: i, to: j, pre: true });
        parts.push({ k: 'br', node, at: j });
        i = j + 1;
    }
    if (i < to) parts.push({ k: 'text', node, from: i, to, pre: true });
    if (back) parts.reverse();
    yield* parts;
}
function breakBefore(st) { return st.at === undefined ? placeBefore(st.node) : [st.node, st.at]; }
function breakAfter(st) { return st.at === undefined ? placeAfter(st.node) : [st.node, st.at + 1]; }
function dropBreak(st) {
    if (st.at !== undefined) st.node.deleteData(st.at, 1);
    else if (st.node.isConnected) st.node.remove();
}

// The nodes from the point (node, off) on in document order: text (a node and its stretch on
// this side of the point), enter and leave (an element, entered at its start going forward and
// at its end going back), br, and atom (an element shown as one object, its inside not walked).
// Never beyond the body.
function* stepsFrom(node, off, back) {
    let parent, next;
    if (node.nodeType === TEXT) {
        yield* back ? textSteps(node, 0, off, true) : textSteps(node, off, node.length, false);
        parent = node.parentNode;
        next = back ? node.previousSibling : node.nextSibling;
    } else {
        parent = node;
        next = back ? (off > 0 ? node.childNodes[off - 1] : null) : node.childNodes[off] || null;
    }
    const top = root();
    for (;;) {
        if (!next) {
            if (!parent || parent === top) return;
            yield { k: 'leave', node: parent };
            next = back ? parent.previousSibling : parent.nextSibling;
            parent = parent.parentNode;
            continue;
        }
        const n = next;
        next = back ? n.previousSibling : n.nextSibling;
        if (n.nodeType === TEXT) { yield* textSteps(n, 0, n.length, back); continue; }
        if (n.nodeType !== ELEMENT || isSkipped(n)) continue;
        const t = tag(n);
        if (t === 'br') yield { k: 'br', node: n };
        else if (isAtomic(n) || t === 'tw-code') yield { k: 'atom', node: n };
        else { yield { k: 'enter', node: n }; parent = n; next = back ? n.lastChild : n.firstChild; }
    }
}
function shows(st) {
    if (st.k === 'text') {
        if (st.pre) return st.to > st.from;
        for (let i = st.from; i < st.to; i++) if (!isCollapsible(st.node.data[i])) return true;
        return false;
    }
    return st.k === 'br' || st.k === 'atom';
}
function isEdge(st) { return (st.k === 'enter' || st.k === 'leave') && isBlock(st.node); }
// What shows first from the point on before the edge of its block, or of the element within:
// a step, or null.
function shownNext(node, off, back, within) {
    for (const st of stepsFrom(node, off, back)) {
        if (shows(st)) return st;
        if (isEdge(st) || (st.k === 'leave' && st.node === within)) return null;
    }
    return null;
}
// Whether the line goes on after the point: a <br> ending a block's last line shows nothing.
function lineGoesOn(node, off) {
    const st = shownNext(node, off, false);
    return !!st && (st.k !== 'br' || !!shownNext(...breakAfter(st), false));
}
// Whether an element shows nothing, or (breaks 1) nothing but the line break holding it open.
function blank(el, breaks = 1) {
    for (const st of stepsFrom(el, 0, false)) {
        if (st.k === 'leave' && st.node === el) break;
        if (st.k === 'br' ? --breaks < 0 : shows(st)) return false;
    }
    return true;
}
// Where the paragraph going on at (node, off) ends: before the block edge or the line break
// ending it; the line break goes with a join.
function paragraphEnd(node, off) {
    for (const st of stepsFrom(node, off, false)) {
        if (st.k === 'br') return { e: breakBefore(st), br: st };
        if (isEdge(st)) return { e: st.k === 'enter' ? placeBefore(st.node) : [st.node, st.node.childNodes.length], br: null };
    }
    const r = root();
    return { e: [r, r.childNodes.length], br: null };
}
// The point at a paragraph's end where the next one's text goes: out of the inline elements the
// text ends in, so that the moved text takes none of their formatting. Blanks at the end of such
// an element would show once text follows: they go. Blanks in the block itself stay, after it.
function joinPoint(node, off) {
    while (node !== root() && !isBlock(node)) {
        if (node.nodeType === TEXT) {
            if (off < node.length && (isBlock(node.parentNode) || inPre(node))) break;
            if (off < node.length) node.deleteData(off, node.length - off);
        } else {
            for (let c = node.childNodes[off] || null, next; c; c = next) {
                next = c.nextSibling;
                if (c.nodeType === TEXT && !shows({ k: 'text', node: c, from: 0, to: c.length })) c.remove();
            }
        }
        [node, off] = placeAfter(node);
    }
    return [node, off];
}
// Removes el (showing nothing, or nothing but the given number of line breaks), then each
// enclosing element left showing nothing short of the one holding keep. Answers their anchors,
// to be put where the removed text went: named anchors as they are, an id of another element
// as an anchor of that id. blanks, when given, receives the blank text right before the
// outermost element removed, when that is a block (beside inline markup a blank shows).
function prune(el, keep, breaks = 0, blanks = null) {
    let anchors = [];
    for (; el && el !== root() && el.isConnected && !el.contains(keep) && blank(el, breaks); breaks = 0) {
        const parent = el.parentNode;
        if (blanks) {
            blanks.length = 0;
            if (isBlock(el))
                for (let n = el.previousSibling; n && n.nodeType === TEXT && !/[^ \t\n\r\f]/.test(n.data); n = n.previousSibling)
                    blanks.push(n);
        }
        const own = [];
        for (const x of [el, ...el.querySelectorAll('[id], a[name]')]) {
            if (x !== el && !el.contains(x)) continue; // inside an anchor already kept
            if (tag(x) === 'a' && x !== el) { x.remove(); own.push(x); continue; }
            if (!x.id) continue;
            const a = document.createElement('a');
            a.id = x.id;
            own.push(a);
        }
        el.remove();
        anchors = own.concat(anchors);
        el = parent;
    }
    return anchors;
}
// Puts nodes at the collapsed range at; the range stays before them.
function putAt(at, nodes) {
    if (at.startContainer.nodeType === TEXT && at.startOffset === 0) at.setStart(...placeBefore(at.startContainer));
    const n = at.startContainer, o = at.startOffset;
    let parent = n, before = n.childNodes[o] || null;
    if (n.nodeType === TEXT) {
        parent = n.parentNode;
        before = o === 0 ? n : o >= n.length ? n.nextSibling : n.splitText(o);
    }
    for (const x of nodes) parent.insertBefore(x, before);
}

// Text whose no-break space at the start or end the engine made of a blank when it split a block
// there: joining the two again gives the blank back.
const splitSpaces = new WeakMap();
function noteSplitSpaces(blankBefore, blankAfter) {
    const r = selRange();
    if (!r || !r.collapsed) return;
    for (const [back, blankThere, side] of [[false, blankAfter, 'start'], [true, blankBefore, 'end']]) {
        if (!blankThere) continue;
        // Going forward the text of the caret's block, going back that of the block before it.
        let crossed = false, st = null;
        for (const x of stepsFrom(r.startContainer, r.startOffset, back)) {
            if (isEdge(x)) { if (!back) break; crossed = true; continue; }
            if (shows(x)) { st = crossed || !back ? x : null; break; }
        }
        if (!st || st.k !== 'text') continue;
        const i = back ? st.to - 1 : st.from + (st.node.data.slice(st.from).search(/[^ \t\n\r\f]/));
        if (st.node.data[i] === '\u00a0' && (back ? i === st.node.length - 1 : i === 0))
            splitSpaces.set(st.node, side);
    }
}

// The join Delete (forward) or Backspace makes at the caret (node, off), or null when the key
// does something else there or the engine is left to it: j is where the moved text goes, [s, e)
// the stretch that moves, br the line break ending it, from the block it leaves; or empty, a
// block showing nothing that goes instead, its anchors to the point to.
function joinAt(node, off, forward) {
    let crossed = false, s = null, v = null, line = false;
    for (const st of stepsFrom(node, off, !forward)) {
        if (isEdge(st)) {
            if (TABLE_PART.has(tag(st.node))) {
                // Nothing joins a table: Backspace after one goes into its last cell.
                return st.k === 'enter' && tag(st.node) === 'table' ? { still: true, into: forward ? null : st.node } : null;
            }
            // The second paragraph starts after the last edge going forward, at the first going back.
            if (forward || !crossed) s = (st.k === 'enter') === forward ? [st.node, 0] : placeAfter(st.node);
            crossed = true;
            continue;
        }
        if (!shows(st)) continue;
        if (st.k === 'br') {
            if (!crossed) {
                // A line break that only ends the block's last line is passed.
                if (forward && !shownNext(...breakAfter(st), false)) continue;
                return null;
            }
            if (!forward) {
                // Going back, such a break after text is passed too; one alone on its line is
                // where the text goes.
                const prev = shownNext(...breakBefore(st), true);
                if (prev && prev.k !== 'br') continue;
                line = true;
            }
            v = breakBefore(st);
            break;
        }
        if (!crossed) return null;
        if (st.k === 'atom') {
            if (isBlock(st.node) || TABLE_PART.has(tag(st.node))) return null;
            v = forward ? placeBefore(st.node) : placeAfter(st.node);
        } else {
            let i = forward ? st.from : st.to;
            if (st.pre) { /* every character shows */ }
            else if (forward) while (isCollapsible(st.node.data[i])) i++;
            else while (isCollapsible(st.node.data[i - 1])) i--;
            v = [st.node, i];
        }
        break;
    }
    if (!v || cellOf(node) !== cellOf(v[0]) || styledPre(node) || styledPre(v[0])) return null;
    if (forward) {
        // The caret may stand after the blanks that end its line.
        if (node.nodeType === TEXT && !inPre(node)) while (off > 0 && isCollapsible(node.data[off - 1])) off--;
        const b = blockOf(node);
        if (b !== root() && blank(b)) return { empty: b, to: s, caretTo: true };
        const end = paragraphEnd(s[0], s[1]);
        return { j: [node, off], s, e: end.e, br: end.br, from: blockOf(v[0]), trim: true };
    }
    const b = blockOf(v[0]);
    if (b !== root() && blank(b)) return { empty: b, to: s, caretTo: false };
    const end = paragraphEnd(node, off);
    return { j: v, line, s, e: end.e, br: end.br, from: blockOf(node), trim: true };
}
// Carries out a join joinAt or deleteAcross planned; the caret ends where the two paragraphs meet.
function carryOut(plan) {
    const at = document.createRange();
    if (plan.still) {
        const cells = plan.into ? plan.into.querySelectorAll('td,th') : [];
        if (cells.length) caretAt(cells[cells.length - 1], cells[cells.length - 1].childNodes.length);
        return;
    }
    if (plan.empty) {
        at.setStart(plan.to[0], plan.to[1]);
        at.collapse(true);
        putAt(at, prune(plan.empty, plan.to[0], 1));
        if (plan.caretTo) selectRange(at);
        return;
    }
    if (plan.trim) {
        // The blanks the moved text starts with did not show at the start of its line; they would now.
        for (const st of stepsFrom(plan.s[0], plan.s[1], false)) {
            if (st.k !== 'text') { if (shows(st) || isEdge(st)) break; continue; }
            if (st.pre) break;
            let i = st.from;
            while (i < st.to && isCollapsible(st.node.data[i])) i++;
            const done = i < st.to;
            if (i > st.from) st.node.deleteData(st.from, i - st.from);
            if (done) break;
        }
    }
    const [jn, jo] = plan.line ? plan.j : joinPoint(plan.j[0], plan.j[1]);
    at.setStart(jn, jo);
    at.collapse(true);
    if (plan.br) dropBreak(plan.br);
    const moving = document.createRange();
    moving.setStart(plan.s[0], plan.s[1]);
    moving.setEnd(plan.e[0], plan.e[1]);
    const text = moving.extractContents();
    const gap = [];
    const anchors = prune(plan.from, at.startContainer, 0, gap);
    // The blanks that stood before the block taken out go with it: left there they would stand
    // after the joined block, lines away (the page's blank lines between the two, after it).
    // Between blocks they show nothing; in preformatted text they would stay.
    for (const n of gap) if (n.isConnected && !preformatted(n)) n.remove();
    const moved = [...anchors, ...text.childNodes];
    putAt(at, moved);
    // Where the parser wrote one element of the page twice (a link round a heading, which it
    // moved out of the paragraph holding the link), the join brings the copies together: they
    // are one element again, as the page wrote it, so that the page is not written with the
    // link twice.
    const copy = moved[0], held = copy && copy.previousSibling;
    if (held && held.nodeType === ELEMENT && copy.nodeType === ELEMENT && markedAt.has(held) &&
        markedAt.get(held) === markedAt.get(copy) && !sourceAt.has(held) && !sourceAt.has(copy) &&
        held.cloneNode(false).isEqualNode(copy.cloneNode(false))) {
        at.setStart(held, held.childNodes.length);
        at.collapse(true);
        while (copy.firstChild) held.appendChild(copy.firstChild);
        copy.remove();
        // The parser copied the link again for the blanks the page has after the heading, before
        // the link's end tag: they are the link's again.
        const block = blockOf(held);
        let stray = block && block.nextSibling;
        while (stray && stray.nodeType === ELEMENT && markedAt.get(stray) === markedAt.get(held) &&
            !sourceAt.has(stray) && held.cloneNode(false).isEqualNode(stray.cloneNode(false)) &&
            [...stray.childNodes].every((n) => n.nodeType === TEXT && !n.data.trim())) {
            const next = stray.nextSibling;
            while (stray.firstChild) held.appendChild(stray.firstChild);
            stray.remove();
            stray = next;
        }
        // The empty paragraph the parser made of the page's end tag after the moved block (no
        // start tag of the page, so no mark) goes: the end tag closes the joined block again.
        if (stray && stray.nodeType === ELEMENT && tag(stray) === 'p' && !stray.hasChildNodes() &&
            !stray.attributes.length && !markedAt.has(stray) && tag(block) === 'p')
            stray.remove();
    }
    // A blank the engine made a no-break space when it split the two is a blank again.
    const left = shownNext(at.startContainer, at.startOffset, true);
    const right = shownNext(at.startContainer, at.startOffset, false);
    if (left && right && left.k === 'text' && right.k === 'text') {
        const a = left.node, b = right.node;
        const i = left.to - 1, k = b.data.slice(right.from).search(/[^ \t\n\r\f]/) + right.from;
        const ordinary = (c) => !!c && !isCollapsible(c) && c !== '\u00a0';
        if (splitSpaces.get(b) === 'start' && k === 0 && b.data[0] === '\u00a0' && ordinary(a.data[i]))
            b.replaceData(0, 1, ' ');
        else if (splitSpaces.get(a) === 'end' && i === a.length - 1 && a.data[i] === '\u00a0' && ordinary(b.data[k]))
            a.replaceData(i, 1, ' ');
    }
    selectRange(at);
}
// A selection across blocks deleted: what is selected goes, and the block where it ends joins
// the one where it starts. False, with nothing done, for a selection within one block or one
// left to the engine.
function deleteAcross(r) {
    const sb = blockOf(r.startContainer), eb = blockOf(r.endContainer);
    if (sb === eb || eb === root() || cellOf(r.startContainer) !== cellOf(r.endContainer) ||
        styledPre(r.startContainer) || styledPre(r.endContainer)) return false;
    // Blanks the end block's text then starts with show only when its line started before them.
    const trim = !shownNext(r.endContainer, r.endOffset, true);
    // Where the selection started stays where it was; the range would collapse outside the
    // elements it started in.
    const n = r.startContainer, o = r.startOffset;
    r.cloneRange().deleteContents();
    if (!eb.isConnected || eb.contains(n)) caretAt(n, o);
    else if (sb !== root() && !sb.contains(eb) && blank(sb)) carryOut({ empty: sb, to: [eb, 0], caretTo: true });
    else {
        const end = paragraphEnd(eb, 0);
        carryOut({ j: [n, o], s: [eb, 0], e: end.e, br: end.br, from: eb, trim });
    }
    return true;
}
// Delete (forward) or Backspace at the selection where it joins blocks: true when done here,
// false for the engine to carry it out.
function deleteJoining(forward) {
    const r = selRange();
    if (!r || controlOf(r)) return false;
    if (!r.collapsed) return deleteAcross(r);
    const plan = joinAt(r.startContainer, r.startOffset, forward);
    if (!plan) return false;
    carryOut(plan);
    return true;
}
// Typing (kind, an input type) over a selection across blocks: the selection is deleted and the
// blocks joined here, and typed text goes where they meet, between the blanks either side kept.
// False, with nothing done, for any other selection.
function typedAcross(kind, text) {
    const r = selRange();
    if (!r || r.collapsed || controlOf(r) || !deleteAcross(r)) return false;
    if (kind === 'insertText' && text && !/^[\s\u00a0]|[\s\u00a0]$/.test(text) && insertAtCaret(text)) return true;
    const was = ownInput;
    ownInput = true;
    try { document.execCommand(kind, false, text || ''); } finally { ownInput = was; }
    return true;
}
function insertAtCaret(text) {
    const r = selRange();
    if (!r || !r.collapsed) return false;
    let n = r.startContainer, o = r.startOffset;
    if (n.nodeType !== TEXT) {
        const prev = n.childNodes[o - 1], next = n.childNodes[o];
        if (prev && prev.nodeType === TEXT) [n, o] = [prev, prev.length];
        else if (next && next.nodeType === TEXT) [n, o] = [next, 0];
        else return false;
    }
    n.insertData(o, text);
    caretAt(n, o + text.length);
    return true;
}

// ---------------------------------------------------------------------------------------
// Blanks round typed text
//
// The engine drops blanks next to the text it types where they do not show: at the end of a
// line ("services.  </p>") and the second of two ("apps.  For"). The page keeps them: only
// what was typed changes. And a split block's id stays with the block that had it.

function isBlankChar(c) { return isCollapsible(c) || c === '\u00a0'; }
function onlyCollapsible(t) { return [...t].every(isCollapsible); }
// Typed text that is no blank went into the text node the caret stood in (at, as it was): the
// blanks on either side of the caret as the page had them, placed so that they show as they did.
// False when the typed text is not found there as typed.
function keepBlanksAt(at, typed) {
    const a = at.data, c = at.off, b = at.node.data;
    let h = c, t = c;
    while (h > 0 && isBlankChar(a[h - 1])) h--;
    while (t < a.length && isBlankChar(a[t])) t++;
    const hw = a.slice(h, c), tw = a.slice(c, t), hcore = a.slice(0, h), tcore = a.slice(t);
    if (b.length < h + tcore.length + typed.length || !b.startsWith(hcore) || !b.endsWith(tcore)) return false;
    const m = b.slice(h, b.length - tcore.length), k = m.indexOf(typed);
    if (k < 0) return false;
    const bh = m.slice(0, k), bt = m.slice(k + typed.length);
    if (![...bh + bt].every(isBlankChar)) return false;
    if (bh === hw && bt === tw) return true;
    // Blanks holding a no-break space of the page's own show as they did beside the typed text:
    // they stay as the page wrote them.
    const made = /\u00a0/.test(hw + tw) ? madeIn(at.node, a) : null;
    const own = (w, from) => !!made && [...w].some((x, i) => x === '\u00a0' && !made.has(from + i));
    let head = onlyCollapsible(hw) || own(hw, h) ? hw : bh, tail = onlyCollapsible(tw) || own(tw, c) ? tw : bt;
    if (!tcore && !lineGoesOn(...placeAfter(at.node)) && onlyCollapsible(hw + tw)) {
        // Blanks ending the line: after the typed text, where they still show nothing.
        head = '';
        tail = hw + tw;
    } else if (hw && isCollapsible(hw[hw.length - 1]) && tw && onlyCollapsible(tw)) {
        // Blanks after the caret that showed as one with the blank before it stay with that one.
        head += tw;
        tail = '';
    }
    const text = hcore + head + typed + tail + tcore, caret = h + head.length + typed.length;
    const r = selRange();
    // Setting the caret lays out the page: only where it is not there already.
    if (text !== b) at.node.data = text;
    else if (r && r.collapsed && r.startContainer === at.node && r.startOffset === caret) return true;
    caretAt(at.node, caret);
    return true;
}
function keepBlanks(recs, typed, caret) {
    if (!typed) return;
    if (!caret || !caret.node.isConnected || /[\s\u00a0]/.test(typed) || !keepBlanksAt(caret, typed))
        keepBlanksCompared(recs, typed);
    keepBlankText(recs, typed);
}
// Typed text elsewhere, or a typed blank: each text the input changed, before and after compared.
function keepBlanksCompared(recs, typed) {
    const alike = (a, b) => a === b || (a === ' ' || a === '\u00a0') && (b === ' ' || b === '\u00a0');
    const was = new Map();
    for (const r of recs) if (r.type === 'characterData' && !was.has(r.target)) was.set(r.target, r.oldValue);
    for (const [node, before] of was) {
        if (!node.isConnected || before === null) continue;
        const now = node.data;
        for (const same of [(a, b) => a === b, alike]) {
            let p = 0, q = 0;
            while (p < before.length && p < now.length && same(before[p], now[p])) p++;
            while (q < before.length - p && q < now.length - p && same(before[before.length - 1 - q], now[now.length - 1 - q])) q++;
            const gone = before.slice(p, before.length - q), put = now.slice(p, now.length - q);
            if (!gone || put.length !== typed.length || ![...put].every((c, i) => alike(c, typed[i])) ||
                !onlyCollapsible(gone)) continue;
            // Back into the run of blanks they belonged to, or after the typed text at a line's end.
            const intoRun = p > 0 && isCollapsible(before[p - 1]);
            node.replaceData(p, put.length, intoRun ? gone + put : put + gone);
            caretAt(node, p + put.length + (intoRun ? gone.length : 0));
            return;
        }
    }
}
// Text of blanks alone the engine took away: back where it stood when that is after the typed
// text, or after the typed text when that took its place.
function keepBlankText(recs, typed) {
    const at = selRange();
    if (!at || !at.collapsed) return;
    const x = at.startContainer;
    const took = x.nodeType === TEXT && at.startOffset === x.length && x.data.endsWith(typed);
    for (const r of recs) {
        if (r.type !== 'childList') continue;
        for (const w of r.removedNodes) {
            if (w.nodeType !== TEXT || w.parentNode || !w.length || !onlyCollapsible(w.data)) continue;
            const t = r.target, prev = r.previousSibling, next = r.nextSibling;
            if (!t.isConnected) continue;
            if ((prev ? prev.parentNode === t && prev.nextSibling : t.firstChild) === next &&
                (!next || next.parentNode === t)) {
                if (at.comparePoint(t, next ? indexOf(next) : t.childNodes.length) > 0) t.insertBefore(w, next);
            } else if (took && x.parentNode === t && (x.previousSibling === prev || x.nextSibling === next)) {
                x.after(w);
            }
        }
    }
}
// No-break spaces the engine makes of blanks (a typed blank at a line's end, one of two, a blank
// where a block was split) it turns back into blanks once they would show without it; it does
// the same to the page's own, which the user did not touch. The engine's are kept track of here,
// by text node with the text they were counted in; every other one is the page's and stays.
const madeBlanks = new WeakMap();
function likeBlank(a, b) { return a === b || (a === ' ' || a === '\u00a0') && (b === ' ' || b === '\u00a0'); }
// How the characters of before and after line up: the lengths of the stretches both start and
// both end with, a blank matching a no-break space.
function lineUp(before, after) {
    let p = 0, q = 0;
    while (p < before.length && p < after.length && likeBlank(before[p], after[p])) p++;
    while (q < before.length - p && q < after.length - p &&
        likeBlank(before[before.length - 1 - q], after[after.length - 1 - q])) q++;
    return [p, q];
}
// Where character i of before stands in after, or -1 when it was replaced.
function placeIn(before, after, [p, q], i) {
    return i < p ? i : i >= before.length - q ? i - before.length + after.length : -1;
}
// The engine's no-break spaces in after: new ones, and those where a blank or one of the
// engine's (made) stood in before.
function carryMade(before, made, after) {
    const out = new Set(), lined = lineUp(before, after);
    for (let j = after.indexOf('\u00a0'); j >= 0; j = after.indexOf('\u00a0', j + 1)) {
        const i = placeIn(after, before, lined, j);
        if (i < 0 || before[i] !== '\u00a0' || made.has(i)) out.add(j);
    }
    return out;
}
// The engine's no-break spaces in node's text as it was (data).
function madeIn(node, data) {
    const m = madeBlanks.get(node);
    if (m) return carryMade(m.data, m.made, data);
    const out = new Set(), side = splitSpaces.get(node);
    if (side === 'start' && data[0] === '\u00a0') out.add(0);
    if (side === 'end' && data[data.length - 1] === '\u00a0') out.add(data.length - 1);
    return out;
}
// After an input: the page's no-break spaces the engine made blanks are no-break spaces again.
function keepOwnNoBreakSpaces(recs) {
    const was = new Map();
    for (const r of recs) if (r.type === 'characterData' && !was.has(r.target)) was.set(r.target, r.oldValue);
    const sel = saveSel();
    let put = false;
    for (const [node, before] of was) {
        if (!node.isConnected || before === null) continue;
        if (!before.includes('\u00a0') && !node.data.includes('\u00a0')) { madeBlanks.delete(node); continue; }
        const made = madeIn(node, before), lined = lineUp(before, node.data);
        for (let i = before.indexOf('\u00a0'); i >= 0; i = before.indexOf('\u00a0', i + 1)) {
            const j = made.has(i) ? -1 : placeIn(before, node.data, lined, i);
            if (j >= 0 && node.data[j] === ' ') { node.replaceData(j, 1, '\u00a0'); put = true; }
        }
        madeBlanks.set(node, { data: node.data, made: carryMade(before, made, node.data) });
    }
    if (put) restoreSel(sel);
}
// Text typed into a cell holding only the no-break space a new cell is given takes its place.
function placeholderCell(s) {
    if (!s || s[0] !== s[2] || s[1] !== s[3]) return null;
    const c = cellOf(s[0]);
    return c && !c.firstElementChild && c.textContent === '\u00a0' ? c : null;
}
function dropPlaceholder(cell, typed) {
    if (!cell.isConnected || cell.firstElementChild || !typed) return;
    const t = cell.textContent;
    const at = t.length !== typed.length + 1 ? -1
        : t.startsWith(typed) && likeBlank(t[t.length - 1], '\u00a0') ? t.length - 1
        : t.endsWith(typed) && likeBlank(t[0], '\u00a0') ? 0 : -1;
    if (at < 0) return;
    const w = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
    for (let n, from = 0; (n = w.nextNode()); from += n.length) {
        if (at >= from + n.length) continue;
        if (n.length === 1) n.remove(); else n.deleteData(at - from, 1);
        return;
    }
}
function afterSplit(recs) {
    const removed = new Set();
    for (const r of recs) for (const n of r.removedNodes || []) removed.add(n);
    for (const r of recs) {
        for (const n of r.addedNodes || []) {
            if (n.nodeType !== ELEMENT || removed.has(n) || !n.isConnected) continue;
            for (const x of [n, ...n.querySelectorAll('[id]')])
                if (x.id && document.querySelectorAll('#' + CSS.escape(x.id)).length > 1) x.removeAttribute('id');
        }
    }
}

// Where Enter ends a list (and after other keys that leave the caret in a new or emptied block)
// the engine wraps the caret in a font tag or style span that keeps the look the text had where
// it came from (a list's size and colour). The user asked for none of it: that look is the page's
// own style, and the text typed next is to take the look of where it goes. Such a wrapper, new and
// holding nothing but a line break, is taken away, unless it copies one the caret was in before
// (the user's own font going on).
const LOOKS = new Set(['font', 'span']);
function startTagText(el) { return el.cloneNode(false).outerHTML; }
// The start tags of the font and span elements round the saved selection s.
function looksAt(s) {
    const out = new Set();
    if (!s) return out;
    for (let e = elementOf(s[0]); e && e !== root() && e.nodeType === ELEMENT; e = e.parentNode)
        if (LOOKS.has(tag(e))) out.add(startTagText(e));
    return out;
}
function dropLooks(recs, had) {
    const r = selRange();
    if (!r || !r.collapsed) return;
    const added = new Set();
    for (const x of recs) for (const n of x.addedNodes || []) if (n.nodeType === ELEMENT) added.add(n);
    const isNew = (e) => { for (let x = e; x && x !== root(); x = x.parentNode) if (added.has(x)) return true; return false; };
    let node = r.startContainer, off = r.startOffset, changed = false;
    for (let e = elementOf(node); e && e !== root() && !isBlock(e);) {
        const parent = e.parentNode;
        if (LOOKS.has(tag(e)) && !had.has(startTagText(e)) && isNew(e) && blank(e)) {
            const i = indexOf(e);
            if (node === e) [node, off] = [parent, i + off];
            else if (!e.contains(node)) [node, off] = [parent, i];
            e.replaceWith(...e.childNodes);
            changed = true;
        }
        e = parent;
    }
    if (changed) caretAt(node, off);
}

// Where the bridge leaves a join to the engine (white space kept by a style, a line break), the
// engine writes the look the moved text had into style attributes and spans round it, from the
// computed styles of its old place: the page's own style sheet then applies twice (a body font size
// of .9em shows smaller again). The user asked for none of it: as in the bridge's own joins, the
// moved text takes the look of where it goes. A style the page itself gave a moved element stays.
function dropCopiedStyles(recs) {
    const declarations = (v) => {
        if (!v) return [];
        const d = document.createElement('span');
        d.setAttribute('style', v);
        return [...d.style].map((p) => p + ':' + d.style.getPropertyValue(p));
    };
    // Each element's style before the change: as its first change of it found it.
    const before = new Map();
    for (const r of recs)
        if (r.type === 'attributes' && r.attributeName === 'style' && !before.has(r.target)) before.set(r.target, r.oldValue);
    const styleBefore = (e) => (before.has(e) ? before.get(e) : e.getAttribute('style'));
    // Elements the page had (those taken out, and moved back in), and those the change made.
    const had = new Set(), made = new Set();
    for (const r of recs)
        for (const n of r.removedNodes || []) if (n.nodeType === ELEMENT) for (const e of [n, ...n.querySelectorAll('*')]) had.add(e);
    for (const r of recs)
        for (const n of r.addedNodes || [])
            if (n.nodeType === ELEMENT) for (const e of [n, ...n.querySelectorAll('*')]) if (!had.has(e)) made.add(e);
    // A made element may take a style the page gave one of those it had: its copy.
    const own = new Set();
    for (const e of had) for (const x of declarations(styleBefore(e))) own.add(x);
    const sel = saveSel();
    let changed = false;
    for (const e of new Set([...made, ...had, ...before.keys()])) {
        if (!e.isConnected || !e.hasAttribute('style')) continue;
        const allowed = made.has(e) ? own : new Set(declarations(styleBefore(e)));
        const kept = [...e.style].filter((p) => allowed.has(p + ':' + e.style.getPropertyValue(p)));
        if (kept.length === e.style.length) continue;
        changed = true;
        if (kept.length) e.setAttribute('style', kept.map((p) => p + ': ' + e.style.getPropertyValue(p) + ';').join(' '));
        else e.removeAttribute('style');
        if (LOOKS.has(tag(e)) && !e.attributes.length) {
            // A selection in the wrapper itself goes to the same place in its parent.
            for (const k of [0, 2]) if (sel && sel[k] === e) [sel[k], sel[k + 1]] = [e.parentNode, indexOf(e) + sel[k + 1]];
            e.replaceWith(...e.childNodes);
        }
    }
    if (changed) restoreSel(sel);
}
// The engine's delete, without the looks it copies into what it moves.
function engineDelete(kind) {
    flushObserver();
    const from = group ? group.recs.length : 0;
    const done = document.execCommand(kind);
    flushObserver();
    if (group) dropCopiedStyles(group.recs.slice(from));
    return done;
}

// ---------------------------------------------------------------------------------------
// Clipboard

// Markup and text of the selection, for the clipboard.
function selectionData() {
    const ctl = selControl();
    if (ctl) return { html: ctl.outerHTML, text: '' };
    const r = selRange();
    if (!r || r.collapsed) return { html: '', text: '' };
    const [m, a, b] = rangeOffsets(r);
    return { html: serialize(r.cloneContents()), text: unitText(m.text.slice(a, b)) };
}
// Markup from another program goes through an allow-list sanitiser (any web page decides what
// its copy puts on the clipboard): ordinary page markup stays, event handlers, script elements,
// frames, plug-ins and script addresses go, and foreign content (SVG, MathML) is read as the
// engine reads it. Style sheets go too (a pasted one restyles the whole page and loads what its
// @import names): the look comes with the elements' own style attributes. Nothing pasted loads
// from another machine once the page is shown but the pictures the user saw: other addresses that
// load by themselves (backgrounds, picture sets, posters, media, SVG paints and images) go. Such
// markup may read differently once written and read again, so a result that does is cleaned
// again until it no longer changes.
let pastePurifier = null;
// The elements a browser may read as text (script, style, xmp, noscript, ...), as the host's
// parser rule names them. Until the host has said, every "</" counts as ending one.
let textElementNames = [];
// Whether text written as it is would end an element read as text: a browser reads that element
// up to the first "</" and its name.
function endsTextElement(text) {
    const t = String(text).toLowerCase();
    for (let i = t.indexOf('</'); i >= 0; i = t.indexOf('</', i + 2)) {
        if (!textElementNames.length) return true;
        for (const n of textElementNames) if (t.startsWith(n, i + 2)) return true;
    }
    return false;
}
// The nearest element round node that the page reads as text, as the design view holds it: a
// noscript element holds markup here (the design view runs no script) and is read as markup.
function textElementRound(node) {
    for (let e = node && (node.nodeType === ELEMENT ? node : node.parentNode); e && e.nodeType === ELEMENT; e = e.parentNode) {
        const n = tag(e);
        if (n !== 'noscript' && textElementNames.includes(n)) return e;
    }
    return null;
}
// Script in style text, as old engines ran it: escapes and comments do not hide it.
function cssRunsScript(text) {
    return /expression\(|(java|vb|live)script:|behaviou?r:|-moz-binding|@import/.test(cssPlain(text));
}
// Style text as old engines read it: comments out, escapes read, blanks and controls out, lower case.
function cssPlain(text) {
    return String(text).replace(/\/\*[\s\S]*?(\*\/|$)/g, '')
        .replace(/\\([0-9a-fA-F]{1,6})[ \t\r\n\f]?/g, (m, h) => String.fromCodePoint(Math.min(parseInt(h, 16), 0x10ffff) || 0xfffd))
        .replace(/\\(.)/g, '$1').replace(/[\u0000-\u0020\u007f]+/g, '').toLowerCase();
}
// Whether style text may name an address to load (a picture, a cursor, a font).
function cssMayLoad(text) { return /url\(|image-set\(/.test(cssPlain(text)); }
// Whether an address loads from another machine: one with a scheme (but data: and file:, which
// load nothing from outside) or one naming a host ("//host/...").
function isOutsideAddress(a) {
    const v = String(a).replace(/^[\u0000-\u0020]+/, '');
    if (/^[\\/]{2}/.test(v)) return true;
    const m = /^([a-z][a-z0-9+.\-]*):/i.exec(v.replace(/[\t\n\r]/g, ''));
    return !!m && !/^(data|file)$/i.test(m[1]);
}
// Whether a declaration's value, as the engine writes it (addresses as url("..."), image-set()'s
// as strings or url("...")), names an address on another machine.
function cssLoadsFromOutside(value) {
    for (const m of String(value).matchAll(/"((?:[^"\\]|\\.)*)"|'((?:[^'\\]|\\.)*)'|url\(\s*([^)"'\s]*)\s*\)/gi)) {
        const a = m[1] !== undefined ? m[1] : m[2] !== undefined ? m[2] : m[3];
        if (isOutsideAddress(a.replace(/\\([0-9a-fA-F]{1,6})[ \t\r\n\f]?/g, (x, h) => String.fromCodePoint(Math.min(parseInt(h, 16), 0x10ffff) || 0xfffd)).replace(/\\(.)/g, '$1')))
            return true;
    }
    return false;
}
// A style attribute without its declarations that would run script or load from another machine
// ('' when none is left); the declarations are written as the engine reads them, which drops an
// @import or other rule.
function cssWithoutScript(text, probe) {
    probe.setAttribute('style', text);
    const st = probe.style;
    let removed = false;
    for (let i = st.length - 1; i >= 0; --i) {
        const v = st.getPropertyValue(st[i]);
        if (cssRunsScript(v) || cssLoadsFromOutside(v)) {
            st.removeProperty(st[i]);
            removed = true;
        }
    }
    // What is left of a shorthand one was taken from ("background: url(...)") is no longer written
    // as one, but as each of its parts at its initial value: those the text did not name go.
    if (removed) {
        const named = cssPlain(text);
        for (let i = st.length - 1; i >= 0; --i)
            if (st.getPropertyValue(st[i]) === 'initial' && !named.includes(st[i] + ':')) st.removeProperty(st[i]);
    }
    const out = st.cssText;
    return cssRunsScript(out) || cssLoadsFromOutside(out) ? '' : out;
}
const HTML_NS = 'http://www.w3.org/1999/xhtml';
// Attributes that load what they name each time the page is shown, as a hidden picture does.
const LOADING_ATTRS = new Set(['src', 'srcset', 'imagesrcset', 'poster', 'background', 'data', 'lowsrc', 'dynsrc',
    'codebase', 'archive', 'ping', 'href', 'xlink:href']);
// Whether an attribute of a pasted element loads something from another machine when the page is
// shown. An HTML picture's own address is what the user saw pasted, and stays; a link's address
// loads only when the user follows it.
function attrLoadsFromOutside(node, name, value) {
    const n = node.localName, ns = node.namespaceURI;
    // A paint, filter, mask, marker or cursor of SVG names its source as url(...).
    if (ns === SVG_NS && name !== 'style' && cssMayLoad(value)) {
        for (const m of cssPlain(value).matchAll(/url\(["']?([^"')]*)/g)) if (isOutsideAddress(m[1])) return true;
        if (cssLoadsFromOutside(value)) return true;
    }
    if (!LOADING_ATTRS.has(name)) return false;
    if (name === 'href' || name === 'xlink:href') {
        if (ns !== SVG_NS || n === 'a') return false;
    } else if (name === 'src' && n === 'img' && ns === HTML_NS) {
        return false;
    }
    // A list of candidates ("a.png 1x, //host/b.png 2x") is judged by every word of it.
    if (name === 'srcset' || name === 'imagesrcset' || name === 'archive')
        return String(value).split(/[\s,]+/).some((w) => w && isOutsideAddress(w));
    return isOutsideAddress(value);
}
function purifier() {
    if (pastePurifier) return pastePurifier;
    const p = DOMPurify(window);
    const probe = document.implementation.createHTMLDocument('').createElement('span');
    p.addHook('uponSanitizeAttribute', (node, data) => {
        // A value the page may write as it is inside an element read as text, where it would end
        // that element and what follows would be read as markup (a noscript block, once a browser
        // runs scripts).
        if (endsTextElement(data.attrValue) || attrLoadsFromOutside(node, data.attrName, data.attrValue)) {
            data.keepAttr = false;
            return;
        }
        if (data.attrName !== 'style' || !(cssRunsScript(data.attrValue) || cssMayLoad(data.attrValue))) return;
        data.attrValue = cssWithoutScript(data.attrValue, probe);
        if (!data.attrValue) data.keepAttr = false;
    });
    // The sanitiser takes each attribute out and puts it back, last first: put back in the
    // order the markup gave them.
    p.addHook('afterSanitizeAttributes', (node) => {
        const attrs = node.attributes;
        if (!attrs || attrs.length < 2) return;
        const kept = Array.from(attrs);
        for (const a of kept) node.removeAttributeNode(a);
        for (let i = kept.length - 1; i >= 0; --i) node.setAttributeNode(kept[i]);
    });
    p.setConfig({
        // The presentational attributes pages are written with, beside the sanitiser's own list.
        ADD_ATTR: ['target', 'hspace', 'vspace', 'frame', 'rules', 'bordercolor', 'bordercolorlight',
            'bordercolordark', 'abbr', 'axis', 'char', 'charoff', 'nohref', 'compact', 'longdesc'],
        // Style sheets, in HTML, SVG or MathML, with what they hold.
        FORBID_TAGS: ['style', 'link'],
        // Local files too: a page opened from disk copies its links and pictures as file addresses.
        ALLOWED_URI_REGEXP: /^(?:(?:(?:f|ht)tps?|file|mailto|tel|callto|sms|cid|xmpp):|[^a-z]|[a-z+.\-]+(?:[^a-z+.\-:]|$))/i,
        // The cleaned tree itself, so that it can be compared with what its text reads as.
        RETURN_DOM: true,
    });
    pastePurifier = p;
    return p;
}
// Whether two nodes are the same with the same names, attributes (in order), text and children,
// template contents included; text split over several nodes counts as one.
function sameTree(a, b) {
    if (a.nodeType !== b.nodeType || a.nodeName !== b.nodeName) return false;
    if (a.nodeType === ELEMENT) {
        if (a.namespaceURI !== b.namespaceURI) return false;
        const x = a.attributes, y = b.attributes;
        if (x.length !== y.length) return false;
        for (let i = 0; i < x.length; ++i)
            if (x[i].name !== y[i].name || x[i].namespaceURI !== y[i].namespaceURI || x[i].value !== y[i].value) return false;
        if (a.content instanceof DocumentFragment &&
            !(b.content instanceof DocumentFragment && sameChildren(a.content, b.content))) return false;
    } else if (a.nodeValue !== b.nodeValue) {
        return false;
    }
    return sameChildren(a, b);
}
function sameChildren(a, b) {
    let c = a.firstChild, d = b.firstChild;
    while (c || d) {
        if (!c || !d) return false;
        if (c.nodeType === TEXT && d.nodeType === TEXT) {
            let x = '', y = '';
            for (; c && c.nodeType === TEXT; c = c.nextSibling) x += c.data;
            for (; d && d.nodeType === TEXT; d = d.nextSibling) y += d.data;
            if (x !== y) return false;
            continue;
        }
        if (!sameTree(c, d)) return false;
        c = c.nextSibling;
        d = d.nextSibling;
    }
    return true;
}
// The markup of a cleaned tree when it reads back as the same tree (what a browser makes of the
// saved page is then what was cleaned); null when it reads as something else.
function stableMarkup(body) {
    const out = body.innerHTML;
    const d = document.implementation.createHTMLDocument('');
    d.body.innerHTML = out;
    return sameChildren(body, d.body) ? out : null;
}
function withoutScripts(html) {
    const p = purifier();
    // A sanitiser that cannot work here would hand the markup back as it came.
    if (!p.isSupported) throw new Error('the markup cleaner does not work in this view');
    let out = String(html);
    for (let round = 0; round < 8; ++round) {
        const body = p.sanitize(out);
        if (!body) return '';
        const stable = stableMarkup(body);
        if (stable !== null) return stable;
        out = body.innerHTML;
    }
    // Markup that reads differently every time goes in as its text.
    const d = document.implementation.createHTMLDocument('');
    d.body.innerHTML = out;
    const t = document.createElement('div');
    t.textContent = d.body.textContent;
    return t.innerHTML;
}
// Elements whose children are items, rows or options, never text or pictures.
const ITEMS_ONLY = new Set(['dl', 'ul', 'ol', 'menu', 'table', 'thead', 'tbody', 'tfoot', 'tr', 'colgroup',
    'select', 'optgroup', 'datalist', 'html', 'head', 'frameset']);
// Moves the caret r (collapsed) inside the element let go over, under: the engine's nearest caret
// place can lie beside it (past a term's text, in a list's margin); and off a place between a
// list's or a table's items, into the item next to it.
function caretInside(r, under) {
    if (under && under.nodeType === ELEMENT && isAtomic(under)) under = under.parentNode;
    if (under && under.nodeType === ELEMENT && inRoot(under) && under !== root() && !ITEMS_ONLY.has(tag(under)) &&
        !under.contains(r.startContainer)) {
        r.setStart(under, under.childNodes.length);
        r.collapse(true);
    }
    for (let n = r.startContainer; n.nodeType === ELEMENT && ITEMS_ONLY.has(tag(n)) && n !== root();) {
        const o = r.startOffset;
        const before = n.childNodes[o - 1], after = n.childNodes[o];
        const item = before && before.nodeType === ELEMENT && !isAtomic(before) ? before
            : after && after.nodeType === ELEMENT && !isAtomic(after) ? after : null;
        if (!item) break;
        r.setStart(item, item === before ? item.childNodes.length : 0);
        r.collapse(true);
        n = item;
    }
}
// Markup from the clipboard over the selection (a selected element is replaced); markup from
// outside the program loses what would run. The name of the element the text would end, when
// nothing went in for that.
function pasteSelection(html, outside) {
    if (outside) {
        html = withoutScripts(html);
        // Inside an element read as text (a script, a style, xmp, ...) the page writes its text as
        // it is: markup from outside goes in as its text, and only if that cannot end the element.
        const r = selRange();
        const ctl = selControl();
        const inText = ctl ? textElementRound(ctl.parentNode)
            : r && (textElementRound(r.startContainer) || textElementRound(r.endContainer));
        if (inText) {
            const d = document.implementation.createHTMLDocument('');
            d.body.innerHTML = html;
            const text = d.body.textContent;
            if (endsTextElement(text)) return tag(inText);
            edit('paste', () => {
                const at = ctl ? (() => { const x = document.createRange(); x.selectNode(ctl); return x; })() : selectionOrStart();
                at.deleteContents();
                const t = document.createTextNode(text);
                at.insertNode(t);
                caretAt(t.parentNode, indexOf(t) + 1);
            });
            return '';
        }
    }
    edit('paste', () => {
        const ctl = selControl();
        if (ctl) {
            const frag = parseFragment(String(html), ctl.parentNode);
            const last = frag.lastChild;
            ctl.replaceWith(frag);
            if (last && last.parentNode) caretAt(last.parentNode, indexOf(last) + 1);
            return;
        }
        pasteInto(selectionOrStart(), html);
    });
    return '';
}
// The engine's own copy writes the look of the text as styles, and the enclosing block, into the
// clipboard, and its paste merges blocks as its joins do: its clipboard keys do what the program's
// Copy, Cut and Paste do. The host puts the copy on the clipboard and decides what a paste keeps:
// only it can tell its own copy from markup another program put there.
// A drag takes the same markup along.
function onDragStart(e) {
    if (!e.dataTransfer || !selRange()) return;
    const d = selectionData();
    if (d.html) e.dataTransfer.setData('text/html', d.html);
}
function onClipboard(e) {
    if (!e.clipboardData || !selRange()) return;
    e.preventDefault();
    if (e.type === 'paste') {
        // The data of the clipboard the engine pastes from (the selection's, for a middle click).
        post('paste', { html: e.clipboardData.getData('text/html'), text: e.clipboardData.getData('text/plain') });
        return;
    }
    const d = selectionData();
    if (!d.html && !d.text) return;
    post('copy', d);
    if (e.type === 'cut') edit('cut', () => { if (!deleteAtObject(true) && !deleteJoining(true)) engineDelete('delete'); });
}

// ---------------------------------------------------------------------------------------
// User input

function eventInfo(e) {
    return {
        keyCode: e.keyCode || 0, shiftKey: !!e.shiftKey, ctrlKey: !!e.ctrlKey, altKey: !!e.altKey,
        button: e.button || 0, x: Math.round(e.clientX || 0), y: Math.round(e.clientY || 0),
    };
}
function controlTarget(t) {
    for (let e = t; e && e !== root() && e.nodeType === ELEMENT; e = e.parentElement) {
        const n = tag(e);
        if (n === 'table') return e === t ? e : null;
        if (n === 'td' || n === 'th' || n === 'tr') return null;
        if (CONTROL.has(n)) return e;
    }
    return null;
}
function onMouseDown(e) {
    syncCaret();
    pressed = true;
    if (!inRoot(e.target)) return;
    const ctl = controlTarget(e.target) || objectOf(e.target);
    if (ctl) {
        e.preventDefault();
        closeTyping();
        selectNode(ctl);
        return;
    }
    if (e.button === 2) {
        // A right click outside the selection moves the caret there first, so the
        // context menu is about the place clicked.
        const r = selRange();
        const at = document.caretRangeFromPoint(e.clientX, e.clientY);
        if (at && (!r || r.collapsed || r.comparePoint(at.startContainer, at.startOffset) !== 0)) {
            e.preventDefault();
            selectRange(at);
        }
    }
}
function closeTyping() { typingEnd = null; }
// A key that only types its character on a page typed into focused: the program needs its
// notices only after the key's frame.
function typesOnly(e) {
    return !unfocused && !e.ctrlKey && !e.altKey && !e.metaKey && [...e.key].length === 1;
}
function onKeyDown(e) {
    if (typesOnly(e)) postLater(['keydown', eventInfo(e)]);
    else post('keydown', eventInfo(e));
    if (e.ctrlKey || e.altKey || e.metaKey || ([...e.key].length !== 1 && !MODIFIERS.has(e.key))) syncCaret();
    if (e.ctrlKey && !e.altKey) {
        const k = e.keyCode;
        // With nothing left here, the host may hold a whole page put to take back.
        if (k === 90 && !e.shiftKey) { e.preventDefault(); if (!undo()) post('pageStep', { redo: false }); return; }
        if (k === 89 || (k === 90 && e.shiftKey)) { e.preventDefault(); if (!redo()) post('pageStep', { redo: true }); return; }
        if (k === 80) { e.preventDefault(); post('print'); return; }
    }
    if (e.keyCode === 9 && !e.isComposing && !e.ctrlKey && !e.altKey && !e.metaKey && tabToCell(e.shiftKey)) { e.preventDefault(); return; }
    if ((e.keyCode === 37 || e.keyCode === 39) && !e.isComposing && !e.shiftKey && !e.ctrlKey && !e.altKey &&
        !e.metaKey && arrowAtObject(e.keyCode === 39)) { e.preventDefault(); moved(); return; }
    if ((e.keyCode === 35 || e.keyCode === 36) && !e.isComposing && !e.shiftKey && !e.ctrlKey && !e.altKey &&
        !e.metaKey && lineEdgePastObjects(e.keyCode === 35)) { e.preventDefault(); moved(); return; }
    onTypingKeyDown(e);
}
// Tab in a table cell goes to the start of the next cell, Shift+Tab to the cell before, as in
// other page editors; from the table's last cell (or first) it stays, and the table is as it was.
function tabToCell(back) {
    const r = selRange();
    if (!r || controlOf(r)) return false;
    const cell = currentCell(back ? 'start' : 'end');
    if (!cell) return false;
    const table = tableOf(cell);
    const cells = [...table.querySelectorAll('td,th')].filter((c) => tableOf(c) === table);
    const to = cells[cells.indexOf(cell) + (back ? -1 : 1)];
    if (to) caretInto(to);
    moved();
    return true;
}
// The deletions a join can come of, and their direction.
const DELETES = { deleteContentForward: true, deleteWordForward: true, deleteContentBackward: false,
    deleteWordBackward: false, deleteByDrag: true };
const TYPED = new Set(['insertText', 'insertParagraph', 'insertLineBreak']);
function onBeforeInput(e) {
    if (ownInput) return;
    const t = e.inputType;
    if (t === 'historyUndo' || t === 'historyRedo') {
        e.preventDefault();
        if (t === 'historyUndo') undo(); else redo();
        return;
    }
    beginInput(t, e.data);
    // Joins of blocks are carried out here (see Joining blocks), typing over a selection across
    // blocks after its deletion.
    let done = false;
    if (t in DELETES) {
        done = deleteAtObject(DELETES[t], t.includes('Word')) || deleteJoining(DELETES[t]);
        input.engine = !done;
    }
    else if (TYPED.has(t) && (t !== 'insertText' || e.data))
        done = typedAcross(t, e.data) || (t === 'insertText' ? typedAtObject(e.data) : splitAtObject(t)) ||
            (t === 'insertParagraph' && splitBareLine());
    if (!done) return;
    e.preventDefault();
    endInput();
}
// The input being carried out: its kind, the text typed, where its changes start in the undo
// step, and whether blanks stood round the caret.
let input = null;
// Typed characters at the end of the previous ones join its undo step; anything else is a
// step of its own.
function beginInput(t, data) {
    flushObserver();
    const s = saveSel();
    const continues = t === 'insertText' && group && group.kind === 'typing' && typingEnd && s &&
        s[0] === typingEnd[0] && s[1] === typingEnd[1] && s[2] === typingEnd[2] && s[3] === typingEnd[3];
    if (!continues) openGroup(t === 'insertText' ? 'typing' : t);
    input = { type: t, data: data == null ? '' : String(data), from: group.recs.length, before: false, after: false, at: null,
        looks: t === 'insertText' ? null : looksAt(s), cell: t === 'insertText' ? placeholderCell(s) : null };
    if (s && s[0] === s[2] && s[1] === s[3] && s[0].nodeType === TEXT) {
        if (t === 'insertText') input.at = { node: s[0], off: s[1], data: s[0].data };
        input.before = s[1] > 0 && s[0].data[s[1] - 1] === ' ';
        input.after = s[0].data[s[1]] === ' ';
    }
}
function onInput() {
    if (ownInput) return;
    endInput();
}
function endInput() {
    flushObserver();
    if (input && group) {
        const recs = group.recs.slice(input.from);
        if (input.type === 'insertText') keepBlanks(recs, input.data, input.at);
        else if (input.type === 'insertParagraph') {
            afterSplit(recs);
            noteSplitSpaces(input.before, input.after);
        }
        if (input.engine) dropCopiedStyles(recs);
        if (input.looks) dropLooks(recs, input.looks);
        if (input.cell) dropPlaceholder(input.cell, input.data);
        flushObserver();
        keepOwnNoBreakSpaces(group.recs.slice(input.from));
        flushObserver();
    }
    input = null;
    typingEnd = group && group.kind === 'typing' ? saveSel() : null;
    if (!typingEnd) closeGroup();
    displayChanged();
}

// ---------------------------------------------------------------------------------------
// Typing with no element focused
//
// While an editable element has the focus, the engine rebuilds the plain text of all of it for
// input methods on every selection change, inside each key: on a long page that is most of a
// key's cost. With designMode on and no element focused it does not, so on long pages the body
// is left unfocused, keys are carried out here as the engine's own editing would, and the caret
// is drawn as a pseudo-element of html. An input method's composition needs the focused
// editable: the body has it from the composition's start until the next plain key.

let unfocused = false;
let ownInput = false;       // an input event of this bridge's own typing
let blinkMs = 1000;         // a whole on-off period; 0 for a caret that does not blink
let caretShown = '';
let pressed = false;        // a mouse button is down in the page
let composing = false;      // the body has the focus for an input method
const caretSheet = new CSSStyleSheet();

function bodyFocused() { const r = root(); return !!r && r.matches(':focus'); }
// Leaves the body unfocused; the selection stays. The engine focuses the body again whenever the
// selection is set, so this follows every change of it.
function releaseFocus() {
    if (unfocused && !pressed && !composing && bodyFocused()) root().blur();
}
function setUnfocused(on, blink) {
    const was = unfocused;
    unfocused = !!on;
    blinkMs = Math.max(0, Number(blink) || 0);
    if (unfocused) releaseFocus();
    else if (was && root() && document.hasFocus()) root().focus({ preventScroll: true });
    drawCaret();
}
// Where a caret at the collapsed range r stands, in the viewport: {x, y, h}.
function caretBox(r) {
    const rects = r.getClientRects();
    if (rects.length) {
        const b = rects[rects.length - 1];
        if (b.height > 0) return { x: b.left, y: b.top, h: b.height };
    }
    const n = r.startContainer;
    const el = n.nodeType === ELEMENT ? n : n.parentElement;
    if (!el) return null;
    const cs = getComputedStyle(el);
    const h = parseFloat(cs.lineHeight) || (parseFloat(cs.fontSize) || 16) * 1.2;
    // At an element boundary: beside the node next to it.
    if (n.nodeType === ELEMENT) {
        const after = n.childNodes[r.startOffset], before = n.childNodes[r.startOffset - 1];
        for (const [near, atStart] of [[after, true], [before, false]]) {
            if (!near) continue;
            let b;
            if (near.nodeType === ELEMENT) b = near.getBoundingClientRect();
            else { const nr = document.createRange(); nr.selectNode(near); b = nr.getBoundingClientRect(); }
            if (b.height > 0 || b.width > 0) return { x: atStart ? b.left : b.right, y: b.top, h: b.height || h };
        }
    }
    const b = el.getBoundingClientRect();
    return { x: b.left + (parseFloat(cs.borderLeftWidth) || 0) + (parseFloat(cs.paddingLeft) || 0),
        y: b.top + (parseFloat(cs.borderTopWidth) || 0) + (parseFloat(cs.paddingTop) || 0), h };
}
// The same with the next frame's layout: after a change, drawn now it would lay out the page
// once more, which on a long page costs as much as the change's own frame.
let caretFrame = 0, caretReveal = false;
function drawCaretSoon(reveal) {
    caretReveal = caretReveal || !!reveal;
    if (caretFrame) return;
    caretFrame = requestAnimationFrame(() => {
        caretFrame = 0;
        const r = caretReveal;
        caretReveal = false;
        drawCaret(r);
    });
}
// Draws the caret of a collapsed selection in the page, or none; reveal scrolls it into view.
function drawCaret(reveal) {
    const r = unfocused && !bodyFocused() && document.hasFocus() ? selRange() : null;
    const box = r && r.collapsed && !controlOf(r) ? caretBox(r) : null;
    let place = null;
    if (!box && caretShown === '') return;
    if (box) {
        if (reveal) {
            const m = 8;
            const dy = box.y < 0 ? box.y - m : box.y + box.h > innerHeight ? box.y + box.h - innerHeight + m : 0;
            const dx = box.x < 0 ? box.x - m : box.x > innerWidth - m ? box.x - innerWidth + 4 * m : 0;
            if (dx || dy) { scrollBy(dx, dy); box.x -= dx; box.y -= dy; }
        }
        // html::after lies in the initial containing block unless the page positions html.
        const html = document.documentElement;
        let x = box.x + scrollX, y = box.y + scrollY;
        if (getComputedStyle(html).position !== 'static') {
            const hb = html.getBoundingClientRect();
            x = box.x - hb.left - html.clientLeft;
            y = box.y - hb.top - html.clientTop;
        }
        const el = r.startContainer.nodeType === ELEMENT ? r.startContainer : r.startContainer.parentElement;
        place = { left: Math.round(x) + 'px', top: Math.round(y) + 'px',
            height: Math.max(1, Math.round(box.h)) + 'px', backgroundColor: el ? getComputedStyle(el).color : 'black' };
    }
    const at = JSON.stringify(place);
    if (at === caretShown) return;
    caretShown = at;
    placeCaret(place);
}
// The caret's look is a fixed rule; where it stands is held by a finished animation, which moves
// it without the restyle of the whole page a changed style sheet costs, and it blinks by an
// animation of its opacity, which the compositor runs without the page.
let caretPlace = null, caretBlink = null, caretBlinkMs = -1;
function placeCaret(place) {
    const html = document.documentElement;
    if (!place) {
        // No caret: no pseudo-element either, and nothing that blinks.
        if (caretBlinkMs !== -1) caretSheet.replaceSync('');
        caretBlinkMs = -1;
        return;
    }
    if (caretBlinkMs !== blinkMs || !caretPlace || caretPlace.effect.target !== html) {
        caretBlinkMs = blinkMs;
        caretSheet.replaceSync('html::after { content: "" !important; display: block !important; '
            + 'position: absolute !important; margin: 0 !important; padding: 0 !important; border: 0 !important; '
            + 'pointer-events: none !important; z-index: 2147483647 !important; width: 1px !important; '
            + 'left: 0; top: 0; height: 0; }');
        // Animations of a pseudo-element that was gone do not come back with it.
        for (const a of [caretPlace, caretBlink]) if (a) a.cancel();
        caretPlace = html.animate([place], { pseudoElement: '::after', duration: 0, fill: 'forwards' });
        caretBlink = blinkMs > 0
            ? html.animate([{ opacity: 1 }, { opacity: 1, offset: 0.5 }, { opacity: 0, offset: 0.5 }, { opacity: 0 }],
                { pseudoElement: '::after', duration: blinkMs, iterations: Infinity })
            : null;
        return;
    }
    caretPlace.effect.setKeyframes([place]);
    // A caret that moved is shown at once.
    if (caretBlink) caretBlink.currentTime = 0;
}

const HORIZONTAL = { 37: 'left', 39: 'right' };
const VERTICAL = { 38: 'backward', 40: 'forward' };
// Carries out the editing key e as the engine would; false for a key left to the engine.
function typeKey(e) {
    if (e.isComposing || e.keyCode === 229 || e.metaKey) return false;
    const k = e.keyCode, ctrl = e.ctrlKey, alt = e.altKey, shift = e.shiftKey;
    const alter = shift ? 'extend' : 'move';
    const s = getSelection();
    if (!selRange()) return false;
    if (!ctrl && !alt && [...e.key].length === 1) return insertTyped(e.key);
    if (alt) return false;
    if (k === 13 && !ctrl) {
        const kind = shift ? 'insertLineBreak' : 'insertParagraph';
        return runTyping(kind, () => {
            if (!typedAcross(kind) && !splitAtObject(kind) && !(kind === 'insertParagraph' && splitBareLine()))
                document.execCommand(kind);
        });
    }
    if (k === 8 || k === 46) {
        const back = k === 8;
        if (shift && !ctrl && !back) return false; // cuts
        return runTyping(ctrl ? (back ? 'deleteWordBackward' : 'deleteWordForward')
            : (back ? 'deleteContentBackward' : 'deleteContentForward'), () => {
            if (deleteAtObject(!back, ctrl) || deleteJoining(!back)) return true;
            if (ctrl && s.isCollapsed) s.modify('extend', back ? 'backward' : 'forward', 'word');
            return engineDelete(back || (ctrl && !s.isCollapsed) ? 'delete' : 'forwardDelete');
        });
    }
    if (HORIZONTAL[k]) { s.modify(alter, HORIZONTAL[k], ctrl ? 'word' : 'character'); return moved(); }
    if (VERTICAL[k] && !ctrl) { s.modify(alter, VERTICAL[k], 'line'); return moved(); }
    if ((k === 33 || k === 34) && !ctrl) return pageMove(k === 34, alter);
    if (k === 36 || k === 35) {
        s.modify(alter, k === 36 ? 'backward' : 'forward', ctrl ? 'documentboundary' : 'lineboundary');
        return moved();
    }
    return false;
}
// Page Up and Down: the view scrolls by most of its height and the caret goes with it, to the
// same place in the view (the first or last line where the page ends within the step). Moves in
// a row aim at the place the first one started from, moved by whole steps, not at where the last
// one landed: Page Down then Page Up comes back to the same place, whatever the lines between.
let pageGoal = null; // { x, y: in the document; node, off, top: where the last move landed }
function pageMove(down, alter) {
    const s = getSelection();
    const r = document.createRange();
    r.setStart(s.focusNode, s.focusOffset);
    const b = caretBox(r);
    if (!b) return false;
    // A caret moved, or text changed above it, since the last move starts afresh.
    if (!pageGoal || pageGoal.node !== s.focusNode || pageGoal.off !== s.focusOffset ||
        Math.abs(pageGoal.top - (b.y + scrollY)) >= 1)
        pageGoal = { x: Math.max(b.x, 0), y: b.y + b.h / 2 + scrollY };
    const distance = Math.max(1, Math.round(innerHeight * 0.875)) * (down ? 1 : -1);
    scrollBy(0, distance);
    const y = Math.min(Math.max(pageGoal.y + distance - scrollY, 1), innerHeight - 1);
    pageGoal.y = y + scrollY;
    const at = document.caretRangeFromPoint(pageGoal.x, y);
    if (!at || !inRoot(at.startContainer)) { pageGoal = null; return moved(); }
    if (alter === 'extend') s.extend(at.startContainer, at.startOffset);
    else s.collapse(at.startContainer, at.startOffset);
    pageGoal.node = s.focusNode;
    pageGoal.off = s.focusOffset;
    const landed = document.createRange();
    landed.setStart(s.focusNode, s.focusOffset);
    const lb = caretBox(landed);
    pageGoal.top = lb ? lb.y + scrollY : NaN;
    return moved();
}
function moved() {
    keepOutOfObjects();
    closeTyping();
    releaseFocus();
    drawCaret(true);
    displayChanged();
    return true;
}
// Keys typed while the page was busy go in as one run. A blank at either end of the run or next
// to another goes in on its own: the engine spaces blanks by what stands beside them when each
// is typed (a no-break space where a plain one would not show), and they must come out as the
// same keys typed one at a time give.
function typedPieces(text) {
    const chars = [...text], pieces = [];
    const blank = (i) => i >= 0 && i < chars.length && isBlankChar(chars[i]);
    let run = '';
    chars.forEach((c, i) => {
        if (!blank(i) || (i > 0 && i < chars.length - 1 && !blank(i - 1) && !blank(i + 1))) { run += c; return; }
        if (run) pieces.push(run);
        pieces.push(c);
        run = '';
    });
    if (run) pieces.push(run);
    return pieces;
}
// True when the text went straight into the text node.
function insertTyped(text) {
    const goesOn = goesOnTyping();
    let inPlace = false;
    runTyping('insertText', () => {
        if (typedAcross('insertText', text) || typedAtObject(text) || (inPlace = goesOn && typedInPlace(text))) return;
        syncCaret();
        document.execCommand('insertText', false, text);
    }, text);
    return inPlace;
}
// The caret stands where the last typed text ended, nothing else happened since.
function goesOnTyping() {
    const s = saveSel();
    return !!(group && group.kind === 'typing' && typingEnd && s) && s.every((x, i) => x === typingEnd[i]);
}
// Text going on from typed text goes straight into the text node: what the engine's insert gives
// there (its look and place were settled by the text before), without the layouts of the whole
// page the engine runs before and after, which on a long page are most of a key's cost. Setting
// the selection lays out the page too: the text goes in before the character ahead of the caret,
// and that character after it, which moves the caret along as the document moves a point after a
// change. Words, single blanks between them, and after them at most a plain blank before more
// text; not at the end of a link, which the engine's insert leaves. The character before is no
// blank, or a single blank after one that is not: a no-break space the engine made to show a blank
// at a line's end turns plain again, as the engine's insert turns it. A lone blank goes in as the
// engine spaces it (see blankInPlace). False, with nothing done, anywhere else.
function typedInPlace(text) {
    const r = selRange();
    if (!r || !r.collapsed) return false;
    const n = r.startContainer, o = r.startOffset;
    if (n.nodeType !== TEXT || o === 0 || inPre(n)) return false;
    if (text === ' ') return blankInPlace(n, o);
    if (!/^[^\s\u00a0]+( [^\s\u00a0]+)*$/.test(text)) return false;
    let before = n.data[o - 1];
    if (isBlankChar(before)) {
        if (o < 2 || isBlankChar(n.data[o - 2])) return false;
        if (before === '\u00a0' && madeIn(n, n.data).has(o - 1)) before = ' ';
        else if (before !== ' ') return false;
    }
    const next = n.data[o] === ' ' ? o + 1 : o;
    if (next < n.length ? isBlankChar(n.data[next]) : next > o || !!elementOf(n).closest('a')) return false;
    return putTyped(n, o, before, text);
}
// A lone blank after a character that is no blank: a plain blank before more text, a no-break
// space at the end of a block's last line, where a plain one would not show. Anywhere else
// (before a blank or an element, in white space kept by a style, at the end of a link) it is left
// to the engine.
function blankInPlace(n, o) {
    if (isBlankChar(n.data[o - 1]) || preformatted(n)) return false;
    if (o < n.length) return !isBlankChar(n.data[o]) && putTyped(n, o, n.data[o - 1], ' ');
    if (elementOf(n).closest('a') || lineGoesOn(n, o)) return false;
    return putTyped(n, o, n.data[o - 1], '\u00a0');
}
// The character before the caret written as before, then text, the caret after it.
function putTyped(n, o, before, text) {
    const typed = text === '\u00a0' ? ' ' : text;
    const r = selRange();
    n.insertData(o - 1, before + text);
    n.deleteData(o + text.length, 1);
    if (r.startContainer !== n || r.startOffset !== o + text.length) caretAt(n, o + text.length);
    else caretToSet = true;
    // As the engine's insert tells it.
    root().dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: typed }));
    return true;
}
// The caret of text put in place moved with the text, as the document moves a point: the engine's
// own selection stays where the typing began (an Enter then split the block there). It is set
// anew, which lays the page out, once anything but more typing needs it.
let caretToSet = false;
function syncCaret() {
    if (!caretToSet) return;
    const r = selRange();
    if (r) selectRange(r);
    caretToSet = false;
    releaseFocus();
}
// One typed change as the engine's own typing makes it: the same undo steps, events and caret.
function runTyping(inputType, fn, data) {
    beginInput(inputType, data);
    ownInput = true;
    try {
        fn();
    } finally {
        ownInput = false;
        releaseFocus();
        endInput();
        drawCaretSoon(true);
    }
    return true;
}
const MODIFIERS = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta']);
function onTypingKeyDown(e) {
    if (!unfocused || e.defaultPrevented || MODIFIERS.has(e.key)) return;
    // A composition ends with its commit; the first plain key after it leaves the body again.
    if (e.isComposing || e.keyCode === 229) return;
    composing = false;
    pressed = false; // a release outside the page never came here
    releaseFocus();
    if (typeKey(e)) e.preventDefault();
}
function onMouseUp() {
    // Only after the press is over: a blur during it makes the engine drop the click.
    pressed = false;
    keepOutOfObjects();
    if (unfocused) { releaseFocus(); drawCaret(); }
}

// ---------------------------------------------------------------------------------------
// Write-back of a changed page text
//
// A dialog changes a copy of the page text. Loading the whole text again would lose the undo
// history, flicker and take long on a big page; instead the new markup of the innermost element
// holding the change is parsed aside, in the context of the elements round it, and only the
// nodes that differ are changed in the live document, as one undo step. The result is the tree
// the whole text gives, or nothing is changed and the caller loads the whole text.

function sameAttributeList(a, b) {
    const x = a.attributes, y = b.attributes;
    if (x.length !== y.length) return false;
    for (let i = 0; i < x.length; i++)
        if (x[i].namespaceURI !== y[i].namespaceURI || x[i].name !== y[i].name || x[i].value !== y[i].value) return false;
    return true;
}
function sameKind(a, b) {
    return a.nodeType === ELEMENT && b.nodeType === ELEMENT && a.namespaceURI === b.namespaceURI && a.localName === b.localName;
}
// The changes that bring live element a to parsed element b of the same kind: attribute lists
// to copy, then one run of children to replace, found by descending while exactly one child
// differs on each side.
function planPatch(a, b) {
    const ops = [];
    for (;;) {
        if (!sameAttributeList(a, b)) ops.push({ el: a, from: b });
        const x = a.childNodes, y = b.childNodes;
        const n = Math.min(x.length, y.length);
        let pre = 0;
        while (pre < n && x[pre].isEqualNode(y[pre])) pre++;
        if (pre === x.length && pre === y.length) return ops;
        let suf = 0;
        while (suf < n - pre && x[x.length - 1 - suf].isEqualNode(y[y.length - 1 - suf])) suf++;
        const xc = x.length - pre - suf, yc = y.length - pre - suf;
        if (xc === 1 && yc === 1 && sameKind(x[pre], y[pre])) { a = x[pre]; b = y[pre]; continue; }
        ops.push({ parent: a, start: pre, count: xc, nodes: Array.prototype.slice.call(y, pre, pre + yc) });
        return ops;
    }
}
// Table bodies under (and including) n, in document order.
function bodiesIn(n) {
    if (n.nodeType !== ELEMENT) return [];
    const list = [...n.getElementsByTagName('tbody')];
    if (tag(n) === 'tbody') list.unshift(n);
    return list;
}
// ownParsed: the parsed table bodies the text itself wrote; the live copies of them count as
// the page's own, as after a whole load.
function applyPatch(ops, ownParsed) {
    for (const op of ops) {
        if (op.el) {
            // Removed last to first and added in order: the attribute order is the new text's,
            // and undo puts the old ones back in their order.
            const el = op.el;
            for (let i = el.attributes.length - 1; i >= 0; i--) el.removeAttributeNode(el.attributes[i]);
            for (const a of op.from.attributes) el.setAttributeNS(a.namespaceURI, a.name, a.value);
            if (tag(el) === 'tbody') { if (ownParsed.has(op.from)) ownBodies.add(el); else ownBodies.delete(el); }
        } else {
            const p = op.parent;
            const ref = p.childNodes[op.start + op.count] || null;
            for (let i = 0; i < op.count; i++) p.removeChild(p.childNodes[op.start]);
            for (const n of op.nodes) {
                const copy = document.importNode(n, true);
                const from = bodiesIn(n), to = bodiesIn(copy);
                for (let i = 0; i < from.length; i++) if (ownParsed.has(from[i])) ownBodies.add(to[i]);
                p.insertBefore(copy, ref);
            }
        }
    }
}
// Takes the last undo step out again without a trace.
function dropLastStep(wasChanged) {
    const g = undoStack.pop();
    if (!g) return;
    applying = true;
    try {
        revert(g.recs);
    } finally {
        observer.takeRecords();
        if (snap) snap.recs = null;
        if (keptSnap) keptSnap.recs = null;
        textOnly = false;
        mutationSeq++;
        textSeq++;
        textDirty = 'all';
        noteTextChanges(g.recs);
        applying = false;
    }
    changed = wasChanged;
    restoreSel(g.sel);
}
// Parents whose content is no place for text: the parser moves it elsewhere.
const NO_TEXT_CONTEXT = new Set(['html', 'head', 'table', 'tbody', 'thead', 'tfoot', 'tr', 'colgroup', 'select', 'frameset']);
const OWN_MARK = 'data-tw-tbody';
// The nodes markup gives among the children of parent at index: parsed in a document holding
// the start tags of parent and its ancestors (under <html>, the children before index), which
// must end with the parser back in parent and nothing left open. null when the markup does not
// stand on its own there.
function parseInPlace(s, parent, index, markup) {
    const chain = [];
    for (let p = parent; p; p = p.parentElement) chain.unshift(p);
    if (chain[0] !== document.documentElement) return null;
    const html = document.documentElement;
    const htmlAt = markupOffset(s, html);
    // Under <html> the elements before go along: a body needs its head before it.
    let context = s.text.slice(0, htmlAt);
    if (parent === html) {
        context += s.text.slice(htmlAt, htmlAt + startTagLength(html) + kidStart(kidsOf(s, html), index));
    } else {
        for (const p of chain) {
            if (tag(p) === 'template') return null;
            const c = p.cloneNode(false);
            if (tag(p) === 'tbody' && !ownBodies.has(p)) c.setAttribute('data-tw-added', '');
            // The parent is found by a mark of its own: the parser may open another of its kind.
            if (p === parent) c.setAttribute('data-tw-here', '');
            const h = c.outerHTML, close = '</' + c.localName + '>';
            context += h.endsWith(close) ? h.slice(0, h.length - close.length) : h;
        }
    }
    const end = 'tw-end-' + Math.random().toString(36).slice(2);
    const textEnd = !NO_TEXT_CONTEXT.has(tag(parent));
    const parsed = new DOMParser().parseFromString(
        context + markup + '<!--' + end + '-->' + (textEnd ? end : ''), 'text/html');
    let p = parsed.documentElement;
    if (parent !== html) {
        const here = parsed.querySelectorAll('[data-tw-here]');
        if (here.length !== 1) return null;
        p = here[0];
        let a = p;
        for (let i = chain.length - 1; i >= 0; i--, a = a.parentElement)
            if (!a || !sameKind(a, chain[i])) return null;
        if (a) return null;
    }
    const kids = [...p.childNodes];
    // The parser ends the document with a body of its own where none came.
    const last = kids[kids.length - 1];
    if (parent === html && last && last === parsed.body && !last.hasChildNodes() && !last.attributes.length &&
        !/<body/i.test(markup))
        kids.pop();
    if (textEnd) {
        const t = kids.pop();
        if (!t || t.nodeType !== TEXT || t.data !== end) return null;
    }
    const c = kids.pop();
    if (!c || c.nodeType !== 8 || c.data !== end) return null;
    if (parent === html) {
        if (kids.length < index) return null;
        for (let i = 0; i < index; i++) if (!kids[i].isEqualNode(html.childNodes[i])) return null;
        return kids.slice(index);
    }
    return kids;
}
// Table bodies in markup the text wrote (not those a snapshot marks as the engine's) get a
// mark as their last attribute, as the live ones of the page's own get while comparing.
function markOwnBodies(markup) {
    return markup.replace(/<!--[\s\S]*?-->|<tbody\b((?:[^>"']|"[^"]*"|'[^']*')*)>/gi, (m, attrs) => {
        if (attrs === undefined || /^\s+data-tw-added(?:="")?(?=[\s/]|$)/.test(attrs)) return m;
        const close = attrs.endsWith('/') ? '/' : '';
        return '<tbody' + attrs.slice(0, attrs.length - close.length) + ' ' + OWN_MARK + '=""' + close + '>';
    });
}

const writeBackApi = {
    // Counts the changes to the document: a page text read at one count describes the document
    // as long as the count stays.
    changeCount() { flushObserver(); return mutationSeq; },
    // The last two undo steps become one: a command and the change of the page that completes it.
    joinSteps() {
        closeGroup();
        if (undoStack.length < 2) return false;
        const b = undoStack.pop(), a = undoStack.pop();
        undoStack.push({ kind: a.kind, recs: a.recs.concat(b.recs), sel: a.sel, id: b.id });
        return true;
    },
    // The snapshot's text (read at change count seq) with oldPart at offset at replaced by
    // newPart, applied in place. Answers the stretch of the text that changed ({at, length, html})
    // and the new change count; false, with the document as it was, when the document changed
    // since, or the change needs a whole load. earlier ({at, oldPart, newPart}, before that
    // stretch in the text) goes in too, in the same undo step; its stretch comes as earlier, or
    // null where it needs a call of its own. caretKept: a caret stands at character caret (where
    // the host would put it back); with put, a caret known by its character is put there.
    writeBack(seq, at, oldPart, newPart, caret, earlier, put) {
        const s = validSnapshot(seq);
        if (!s || !document.documentElement || s.text.substr(at, oldPart.length) !== oldPart) return false;
        // The caret held by holdCaret (caret -2): its character is counted only before a change
        // that can move it; otherwise it stays at its place in the document, and at its character.
        const held = caret === HELD_CARET ? validHeldCaret() : null;
        let x = typeof caret === 'number' && caret >= 0 ? caret : -1;
        const kept = () => {
            if (x >= 0) return caretAt_(x) || (put === true && putCaret(x));
            if (!held) return false;
            held.seq = mutationSeq;
            const r = selRange();
            return !!r && r.collapsed && !controlOf(r) && r.startContainer === held.node && r.startOffset === held.off;
        };
        if (oldPart === newPart) {
            markUnchanged(-1);
            return { at, length: 0, html: '', seq: s.seq, caretKept: kept(), caret: x, earlier: null };
        }
        const counted = (el) => {
            if (x >= 0 || !held || !held.node.isConnected) return;
            const where = el.compareDocumentPosition(held.node);
            if (!(where & Node.DOCUMENT_POSITION_PRECEDING) || (where & Node.DOCUMENT_POSITION_CONTAINS))
                x = offsetOf(getModel(), held.node, held.off);
        };
        const done = patchSnapshot(s, { at, oldPart, newPart }, counted);
        if (!done) return false;
        // In the same call the page is not drawn between the two changes.
        let more = null;
        const e = earlier && typeof earlier === 'object' ? earlier : null;
        if (e && e.oldPart !== e.newPart && e.at + e.oldPart.length <= done.at) {
            const s2 = validSnapshot(mutationSeq);
            if (s2 && s2.text.substr(e.at, e.oldPart.length) === e.oldPart)
                more = patchSnapshot(s2, { at: e.at, oldPart: e.oldPart, newPart: e.newPart }, counted);
            if (more) writeBackApi.joinSteps();
        }
        // As after a whole load: the page text the host gave counts as the unchanged document.
        markUnchanged(-1);
        return { at: done.at, length: done.length, html: done.html, seq: mutationSeq, caretKept: kept(), caret: x,
            earlier: more && { at: more.at, length: more.length, html: more.html } };
    },
};

// A page kept in its source form, changed in its source text: only the run of nodes the change
// touches is parsed and put in place, and every element's place moves to the new text, so that
// the page is as a load of that text would have left it.
// The children of el whose markup holds [a, b) of the loaded text: from the last placed child
// starting at or before a (else the first child) to before the first placed one starting at or
// after b (else the end), with those offsets (-1: the content's start or end).
function sourceRunOf(el, a, b) {
    const kids = el.childNodes;
    const run = { from: 0, fromAt: -1, to: kids.length, toAt: -1 };
    for (let i = 0; i < kids.length; i++) {
        const o = kids[i].nodeType === ELEMENT ? sourceAt.get(kids[i]) : undefined;
        if (o === undefined) continue;
        if (o <= a) { run.from = i; run.fromAt = o; } else if (o >= b) { run.to = i; run.toAt = o; break; }
    }
    return run;
}
// The placed elements from <html> down that may hold [a, b), outermost first: each one's place,
// name, where the next placed element starts and the run of its children [a, b) touches.
function sourceChainOf(a, b) {
    const chain = [];
    for (let el = document.documentElement; el;) {
        const run = sourceRunOf(el, a, b);
        if (sourceAt.has(el))
            chain.push({ el, at: sourceAt.get(el), name: tag(el), next: nextSourceOffset(el), fromAt: run.fromAt, toAt: run.toAt });
        // An element the parser added (a table's body) is gone through.
        let c = run.fromAt >= 0 ? el.childNodes[run.from] : null;
        if (!c) for (let k = el.lastElementChild; k && !c; k = k.previousElementSibling) if (!sourceAt.has(k)) c = k;
        el = c && tag(c) !== 'template' ? c : null;
    }
    return chain;
}
// Parsed nodes without the host's marks: their places (offset base added) into placed, the table
// bodies the text wrote into own.
function takeMarks(nodes, base, placed, own) {
    takeTemplateMarks(nodes);
    for (const n of nodes) {
        if (n.nodeType !== ELEMENT) continue;
        for (const e of [n, ...n.getElementsByTagName('*')]) {
            const v = e.getAttribute('data-tw-o');
            if (v !== null) {
                e.removeAttribute('data-tw-o');
                placed.set(e, base + Number(v));
            }
            if (e.hasAttribute(OWN_MARK)) {
                e.removeAttribute(OWN_MARK);
                if (tag(e) === 'tbody') own.add(e);
            }
        }
    }
}
// A stand-in snapshot for parseInPlace: only what comes before <html> (the doctype sets how the
// parser reads the rest).
function leadSnapshot() {
    const lead = [];
    for (const n of document.childNodes) {
        if (n === document.documentElement) break;
        if (n.nodeType === 10) lead.push(doctypeText(n));
        else if (n.nodeType === 8) lead.push('<!--' + n.data + '-->');
    }
    const text = lead.length ? lead.join('\n') + '\n' : '';
    const s = newSnapshot(text);
    s.anchors.set(document.documentElement, text.length);
    return s;
}
const sourcePatchApi = {
    sourceChain(a, b) {
        flushObserver();
        return { seq: mutationSeq, chain: sourceChainOf(a, b).map(({ el, ...e }) => e) };
    },
    // o: the element at o.at (found again by o.a and o.b as sourceChain found it) has its run of
    // children o.old (or, with o.tag, its start tag o.old) of the loaded text replaced by o.fresh,
    // whose places count from o.base. Every other place x moves by the clean-up's shifts (o.marks:
    // places, o.shifts: how far from there on), and by o.delta from o.after on. As after a load:
    // unchanged, with no history. false, with nothing changed, when the document changed since
    // seq or the texts do not stand for the nodes.
    patchFromSource(o) {
        flushObserver();
        if (o.seq !== mutationSeq) return false;
        const hit = sourceChainOf(o.a, o.b).find((e) => e.at === o.at);
        const el = hit && hit.el;
        if (!el || el === document.documentElement || tag(el) === 'template' || el.namespaceURI !== 'http://www.w3.org/1999/xhtml')
            return false;
        if (/<noscript/i.test(o.old) || /<noscript/i.test(o.fresh)) return false;
        const lead = leadSnapshot();
        const placed = new Map(), own = new Set();
        let parent, pairs, gone = [], come = [], after = null, startTag = null;
        if (o.tag) {
            parent = el.parentNode;
            if (!parent || parent === document.documentElement || tag(el) === 'tbody' || tag(el) === 'input') return false;
            const i = Array.prototype.indexOf.call(parent.childNodes, el);
            const close = el.cloneNode(false).outerHTML.endsWith('</' + el.localName + '>') ? '</' + el.localName + '>' : '';
            const was = parseInPlace(lead, parent, i, o.old + close);
            const now = parseInPlace(lead, parent, i, o.fresh + close);
            if (!was || !now || was.length !== 1 || now.length !== 1 || !sameKind(el, now[0]) || now[0].hasChildNodes()) return false;
            takeMarks(was, 0, new Map(), new Set());
            takeMarks(now, o.base, placed, own);
            if (!sameAttributeList(el, was[0])) return false;
            if (!sameAttributeList(el, now[0])) startTag = now[0];
            pairs = [[el, now[0]]];
        } else {
            parent = el;
            const run = sourceRunOf(el, o.a, o.b);
            const old = Array.prototype.slice.call(el.childNodes, run.from, run.to);
            const was = parseInPlace(lead, el, run.from, o.old);
            const nodes = parseInPlace(lead, el, run.from, o.fresh);
            if (!was || !nodes) return false;
            takeMarks(was, 0, new Map(), new Set());
            takeMarks(nodes, o.base, placed, own);
            // The white space after the body's end tag that the parser moved into the body stays.
            const last = old[old.length - 1];
            if (el === document.body && run.to === el.childNodes.length && last && last.nodeType === TEXT) {
                const end = was[was.length - 1];
                const had = end && end.nodeType === TEXT ? end.data : '';
                const extra = last.data.startsWith(had) ? last.data.slice(had.length) : '';
                if (extra && !/[^ \t\n\r\f]/.test(extra)) {
                    for (const list of [was, nodes]) {
                        const t = list[list.length - 1];
                        if (t && t.nodeType === TEXT) t.data += extra;
                        else list.push(document.createTextNode(extra));
                    }
                }
            }
            if (was.length !== old.length || was.some((n, i) => !n.isEqualNode(old[i]))) return false;
            const n = Math.min(old.length, nodes.length);
            let pre = 0;
            while (pre < n && old[pre].isEqualNode(nodes[pre])) pre++;
            let suf = 0;
            while (suf < n - pre && old[old.length - 1 - suf].isEqualNode(nodes[nodes.length - 1 - suf])) suf++;
            gone = old.slice(pre, old.length - suf);
            come = nodes.slice(pre, nodes.length - suf);
            after = suf ? old[old.length - suf] : el.childNodes[run.to] || null;
            pairs = [];
            for (let i = 0; i < pre; i++) pairs.push([old[i], nodes[i]]);
            for (let i = 0; i < suf; i++) pairs.push([old[old.length - 1 - i], nodes[nodes.length - 1 - i]]);
            for (const c of come) pairs.push([c, c]);
        }
        if (startTag) edit('sourcePatch', () => applyPatch([{ el, from: startTag }], own));
        else if (gone.length || come.length)
            edit('sourcePatch', () => {
                for (const g of gone) parent.removeChild(g);
                for (const c of come) parent.insertBefore(c, after);
                for (const b of own) ownBodies.add(b);
            });
        // Every place moves to the new text; those of the nodes parsed anew come from their text.
        const marks = o.marks, shifts = o.shifts;
        const moved = (x) => {
            let lo = 0, hi = marks.length;
            while (lo < hi) {
                const mid = (lo + hi) >> 1;
                if (marks[mid] <= x) lo = mid + 1; else hi = mid;
            }
            return x + (lo ? shifts[lo - 1] : 0) + (x >= o.after ? o.delta : 0);
        };
        placeMoves.push(moved);
        const seen = new Map();
        for (const [live, parsed] of pairs) {
            if (live.nodeType !== ELEMENT) continue;
            const mine = o.tag ? [live] : [live, ...live.getElementsByTagName('*')];
            const theirs = o.tag ? [parsed] : [parsed, ...parsed.getElementsByTagName('*')];
            for (let i = 0; i < mine.length; i++) {
                const v = placed.get(theirs[i]);
                if (v === undefined) { sourceAt.delete(mine[i]); continue; }
                // A parser's copy of an element (misnested formatting) has no place.
                if (seen.has(v)) { sourceAt.delete(seen.get(v)); sourceAt.delete(mine[i]); continue; }
                seen.set(v, mine[i]);
                sourceAt.set(mine[i], v);
            }
        }
        flushObserver();
        markUnchanged(-1);
        touched = new Set();
        origin = new Map();
        textOnly = true;
        keptParts = null;
        undoStack.length = 0;
        redoStack.length = 0;
        group = null;
        snap = null;
        keptSnap = null;
        const r = selRange();
        return { seq: mutationSeq, caretKept: !!r && r.startContainer.isConnected && r.endContainer.isConnected };
    },
};
// The change applied in place to the snapshot's document and text: the stretch of the text
// written anew ({at, length, html}), or null with the document as it was. beforeMove(el) is
// told before the content of el changes.
function patchSnapshot(s, change, beforeMove) {
    const { at, oldPart } = change;
    const found = coveringElement(s, at, at + oldPart.length);
    if (!found) return null;
    const el = found.el;
    let done = null;
    if (found.from < 0) {
        // Attributes only (never an input's): no character moves.
        if (at + oldPart.length < found.at + found.st) done = patchStartTag(s, found, change);
    } else {
        beforeMove(el);
        // The children the change touches, parsed in the element.
        const k = kidsOf(s, el);
        const base = found.at + found.st;
        done = patchRun(s, { parent: el, index: found.from, count: found.to - found.from,
            from: base + kidStart(k, found.from), to: base + kidStart(k, found.to) }, change);
    }
    if (!done && s === snap && s.seq === mutationSeq) {
        beforeMove(el);
        // The whole element, parsed in its parent.
        const p = el.parentNode;
        const i = kidsOf(s, p).index.get(el);
        if (i !== undefined)
            done = patchRun(s, { parent: p, index: i, count: 1, from: found.at, to: found.at + markupLength(s, el) }, change);
    }
    if (!done) return null;
    const delta = done.html.length - done.length;
    for (const [n, o] of s.anchors) {
        if (o >= done.at + done.length) s.anchors.set(n, o + delta);
        else if (o > done.at || (o === done.at && !done.startOnly)) s.anchors.delete(n);
    }
    s.text = s.text.slice(0, done.at) + done.html + s.text.slice(done.at + done.length);
    s.seq = mutationSeq;
    s.recs = [];
    return done;
}

// The caret as a dialog found it: its place in the document while the document stays as it was
// then, so that its character offset need not be counted unless a change can move it.
const HELD_CARET = -2;
let heldCaret = null; // {node, off, seq}
function holdCaret() {
    flushObserver();
    const r = selRange();
    heldCaret = r && r.collapsed && !controlOf(r) ? { node: r.startContainer, off: r.startOffset, seq: mutationSeq } : null;
    return !!heldCaret;
}
function validHeldCaret() {
    flushObserver();
    const h = heldCaret;
    return h && h.seq === mutationSeq && h.node.isConnected ? h : null;
}
// The held caret's character offset; where the document changed since, the caret's as it is now.
function heldCaretOffset() {
    const h = validHeldCaret();
    if (h) return offsetOf(getModel(), h.node, h.off);
    const r = selectionOrStart();
    return offsetOf(getModel(), r.startContainer, r.startOffset);
}
// A caret stands at character offset o: asked here, the host need not ask again once the page
// has been drawn anew.
function caretAt_(o) {
    if (typeof o !== 'number' || o < 0) return false;
    const r = selRange();
    if (!r || !r.collapsed || controlOf(r)) return false;
    return offsetOf(getModel(), r.startContainer, r.startOffset) === o;
}
// The caret put at character offset o, as the host puts it back. It is brought into view with the
// next frame, which lays the page out anyway: laid out here, the host would wait for it.
function putCaret(o) {
    const rt = root();
    if (!rt || typeof o !== 'number' || o < 0) return false;
    const m = getModel();
    const r = document.createRange();
    r.selectNodeContents(rt);
    r.collapse(true);
    setStartAt(r, m, clampUnits(m, o));
    r.collapse(true);
    selectRange(r);
    revealSoon(r);
    return true;
}
let revealing = null;
function revealSoon(r) {
    const first = !revealing;
    revealing = r.cloneRange();
    if (!first) return;
    requestAnimationFrame(() => {
        const want = revealing;
        revealing = null;
        const now = selRange();
        // Only the caret put then: the user may have moved it since.
        if (!now || !now.collapsed || now.startContainer !== want.startContainer || now.startOffset !== want.startOffset) return;
        const rect = rangeRect(now);
        if (rect.top < 0 || rect.bottom > window.innerHeight) window.scrollBy(0, rect.top - 8);
    });
}
// The patch applied as one undo step, kept only when the page's markup comes out as parsed.
// false when it was taken back.
function applyChecked(ops, ownParsed, parent, index, nodes, startOnly) {
    const wasChanged = changed;
    if (ops.length) edit('writeBack', () => applyPatch(ops, ownParsed));
    // Trees that compare equal can still differ in the order of attributes the change did not
    // reach: only the same markup counts.
    const now = Array.prototype.slice.call(parent.childNodes, index, index + nodes.length);
    const plain = (list) => list.map((n) => (n.nodeType !== ELEMENT ? markupOf(n) : startOnly ? n.cloneNode(false).outerHTML : n.outerHTML)).join('');
    if (now.length !== nodes.length || plain(now) !== plain(nodes)) {
        if (ops.length) dropLastStep(wasChanged);
        return null;
    }
    return now;
}
// Only attributes changed: the start tag alone is parsed. (Which place an input takes in a table
// depends on its type.)
function patchStartTag(s, found, change) {
    const el = found.el, st = found.st;
    if (tag(el) === 'input' || tag(el) === 'tbody' || el.namespaceURI !== 'http://www.w3.org/1999/xhtml') return null;
    const own = s.text.substr(found.at, st);
    const c = el.cloneNode(false);
    if (c.outerHTML.slice(0, st) !== own) { snap = null; return null; }
    const head = own.slice(0, change.at - found.at) + change.newPart + own.slice(change.at - found.at + change.oldPart.length);
    const closed = c.outerHTML.length > st;
    const p = el.parentNode;
    const i = kidsOf(s, p).index.get(el);
    if (i === undefined) return null;
    const nodes = parseInPlace(s, p, i, head + (closed ? '</' + el.localName + '>' : ''));
    if (!nodes || nodes.length !== 1 || !sameKind(el, nodes[0]) || nodes[0].hasChildNodes()) return null;
    const ops = sameAttributeList(el, nodes[0]) ? [] : [{ el, from: nodes[0] }];
    if (!applyChecked(ops, new Set(), p, i, nodes, true)) return null;
    const html = el.cloneNode(false).outerHTML.slice(0, startTagLength(el));
    grew(s, el, html.length - st);
    return { at: found.at, length: st, html, startOnly: true };
}
// The children count from index of unit.parent, whose markup is [from, to) of the snapshot's
// text, replaced by what that markup gives with the change.
function patchRun(s, unit, change) {
    const { parent, index, count, from, to } = unit;
    const old = kidsOf(s, parent).list.slice(index, index + count);
    const oldText = old.map(markupOf).join('');
    if (oldText.length !== to - from || s.text.substr(from, oldText.length) !== oldText) { snap = null; return null; }
    // A carriage return in the document (a page's "&#13;") is written bare, which the parser
    // reads as a line break: the text round the change goes in with it as a reference.
    const cr = (t) => t.replace(/\r/g, '&#13;');
    const markup = cr(s.text.slice(from, change.at)) + change.newPart + cr(s.text.slice(change.at + change.oldPart.length, to));
    // The parser for aside documents runs no scripts: it reads such content another way.
    if (/<noscript/i.test(markup)) return null;
    // Table bodies are told apart by their tags: none may hide in text read as it stands.
    if (/<tbody/i.test(markup) && /<(script|style|textarea|title|xmp|iframe|noembed|noframes|plaintext)\b/i.test(markup))
        return null;
    const nodes = parseInPlace(s, parent, index, markOwnBodies(markup));
    if (!nodes) return null;
    // Own bodies carry their mark on both sides while comparing; bodies the engine added none.
    const ownParsed = new Set();
    for (const n of nodes) {
        for (const b of bodiesIn(n)) {
            b.removeAttribute('data-tw-added');
            if (b.hasAttribute(OWN_MARK)) ownParsed.add(b);
        }
    }
    const live = [];
    for (const n of old) for (const b of bodiesIn(n)) if (ownBodies.has(b)) live.push(b);
    for (const b of live) b.setAttribute(OWN_MARK, '');
    let ops = null;
    try {
        const n = Math.min(old.length, nodes.length);
        let pre = 0;
        while (pre < n && old[pre].isEqualNode(nodes[pre])) pre++;
        let suf = 0;
        while (suf < n - pre && old[old.length - 1 - suf].isEqualNode(nodes[nodes.length - 1 - suf])) suf++;
        const oc = old.length - pre - suf, nc = nodes.length - pre - suf;
        if (oc === 1 && nc === 1 && sameKind(old[pre], nodes[pre])) ops = planPatch(old[pre], nodes[pre]);
        else if (oc || nc)
            ops = parent === document.documentElement ? null
                : [{ parent, start: index + pre, count: oc, nodes: nodes.slice(pre, pre + nc) }];
        else ops = [];
    } finally {
        for (const b of live) b.removeAttribute(OWN_MARK);
        observer.takeRecords();
    }
    if (!ops) return null;
    for (const b of ownParsed) b.removeAttribute(OWN_MARK);
    const now = applyChecked(ops, ownParsed, parent, index, nodes, false);
    if (!now) return null;
    // The lengths kept follow: measured again inside what changed, counted on above it.
    for (const op of ops) {
        for (let n = op.el || op.parent; n && n !== parent; n = n.parentNode) {
            s.lens.delete(n);
            s.kids.delete(n);
        }
    }
    const html = now.map(markupOf).join('');
    spliceKids(s, parent, index, count, now);
    grew(s, parent, html.length - oldText.length);
    return { at: from, length: to - from, html };
}

// ---------------------------------------------------------------------------------------
// API called from C++

let initialised = false;
const api = {
    init(o) {
        o = o || {};
        // The page may already show another document than the one this load was for.
        if (o.doc && new URLSearchParams(location.search).get('tw-doc') !== String(o.doc)) throw new Error('another document');
        // The end of the load comes later and installs again.
        if (document.readyState === 'loading') throw new Error('still loading');
        // Installed twice into the same document (the first answer was not waited for).
        if (initialised) return { title: document.title };
        initialised = true;
        document.designMode = 'on';
        document.execCommand('defaultParagraphSeparator', false, 'p');
        document.execCommand('styleWithCSS', false, false);
        // A view never shown keeps the page out of layout: only its markup is worked on.
        document.adoptedStyleSheets = o.shown === false && window.twLoading ? [sheet, window.twLoading] : [sheet, caretSheet];
        setOptions(o);
        takeOwnBodies();
        takeSourceOffsets();
        showServerCode();
        observer.observe(document, {
            subtree: true, childList: true, attributes: true, attributeOldValue: true,
            characterData: true, characterDataOldValue: true,
        });
        document.addEventListener('mousedown', onMouseDown, true);
        document.addEventListener('keydown', onKeyDown, true);
        document.addEventListener('keyup', (e) => { if (typesOnly(e)) postLater(['keyup', eventInfo(e)]); else post('keyup', eventInfo(e)); }, true);
        document.addEventListener('click', (e) => post('click', eventInfo(e)), true);
        document.addEventListener('dblclick', (e) => post('dblclick', eventInfo(e)), true);
        document.addEventListener('beforeinput', onBeforeInput, true);
        document.addEventListener('input', onInput, true);
        document.addEventListener('mouseup', onMouseUp, true);
        // No caret while the view does not have the keyboard.
        window.addEventListener('focus', () => { if (unfocused) drawCaret(); });
        window.addEventListener('blur', () => { if (unfocused) drawCaret(); });
        document.addEventListener('selectionchange', () => {
            keepOutOfObjects();
            displayChanged();
            if (unfocused) { releaseFocus(); drawCaretSoon(); }
        });
        document.addEventListener('drop', () => { closeTyping(); displayChanged(); }, true);
        for (const kind of ['copy', 'cut', 'paste']) document.addEventListener(kind, onClipboard, true);
        document.addEventListener('dragstart', onDragStart, true);
        // Links and forms never navigate the design view.
        document.addEventListener('submit', (e) => e.preventDefault(), true);
        // A caret at the start; the engine moves it to the first place text can go.
        if (root() && o.shown !== false) caretAt(root(), 0);
        changed = !!o.dirty;
        savedStep = changed ? -1 : 0;
        toldChanged = false;
        tellChanged(changed);
        touched = new Set();
        origin = new Map();
        textOnly = true;
        keptParts = null;
        undoStack.length = 0;
        redoStack.length = 0;
        group = null;
        // What the program reads first comes with the answer: once this returns the engine
        // draws the page, and anything asked meanwhile waits for that.
        return { title: document.title };
    },
    connect: connectHost,
    setOptions,
    documentHTML() { flushObserver(); return documentHTML(); },
    // As JSON text: one string crosses to the host far faster than as many objects as changes.
    changedParts(level) { const p = changedParts(level); return p ? JSON.stringify(p) : null; },
    readsAsDocument,
    readAlike,
    // The document before each of its last max undo steps, newest first: its changed parts
    // (see changedParts) when parts is set and they are known, else its markup. The history is
    // left as it was. What a whole load keeps of the history it ends.
    historyStates(max, parts) {
        const out = [];
        let n = 0;
        for (; n < max && undo(); n++) {
            const p = parts ? changedParts() : null;
            out.push(p ? { parts: p } : { html: documentHTML() });
        }
        while (n-- > 0) redo();
        return out;
    },
    setBodyTag,
    // The page text for the host to keep, at change count seq: with withParts the changed parts
    // of a page kept in its source form (typed text as its edits, which the host writes into the
    // page's own text at a fraction of the cost of each element written anew: a Replace All makes
    // one change in every paragraph); otherwise the text the host holds from change count
    // knownSeq brought up to date (same, spans: what changed in it, in order); failing either,
    // the whole text.
    keptText(knownSeq, withParts, heldParts = -1, budget = 0) {
        flushObserver();
        if (withParts) {
            const d = keptPartsDelta(Number(heldParts), Number(budget) || 0);
            if (d) return d;
            const parts = partsOf([], { text: true });
            if (parts) return { seq: mutationSeq, parts: JSON.stringify(parts) };
        } else {
            const s = keptSnap && keptSnap.seq === knownSeq ? keptSnap : null;
            const spans = s && catchUp(s);
            if (spans) return { seq: mutationSeq, same: true, spans, length: s.text.length };
        }
        const html = documentHTML();
        keptSnap = withParts ? null : newSnapshot(html);
        return { seq: mutationSeq, html };
    },
    adoptSourceOffsets,
    title() { return document.title; },
    isDirty() { flushObserver(); return changed; },
    // Typing still gathered into a step leaves no state of the history for the saved page.
    markSaved() { flushObserver(); savedMarks++; markUnchanged(group && group.recs.length ? -1 : topStep()); return true; },
    focus() {
        window.focus();
        if (unfocused) releaseFocus(); else if (root()) root().focus({ preventScroll: true });
        drawCaret();
        return true;
    },
    // Typed text at the selection: a run of keys that waited for the page, or an input method's
    // finished text.
    // Answers whether all of it went straight into the text (see typedInPlace).
    typeText(text) {
        // Typed text, as a plain key's: a composition is over, the body is left again.
        if (unfocused) { composing = false; pressed = false; releaseFocus(); }
        let all = !!selRange();
        if (all) for (const piece of typedPieces(String(text))) all = insertTyped(piece) && all;
        return all;
    },
    // An input method starts composing: it needs the focused editable (see releaseFocus).
    compose() {
        composing = true;
        window.focus();
        if (root()) root().focus({ preventScroll: true });
        drawCaret();
        return true;
    },
    selectionType: selType,
    createRange() {
        if (selControl()) return 0;
        return putRange(selectionOrStart());
    },
    replaceAll: replaceAllFrom,
    replaceRun,
    replaceRunEnd() { return endRun(); },
    controlElement() { return putElement(selControl()); },
    emptySelection() { getSelection().removeAllRanges(); return true; },
    body() { return putElement(root()); },
    selectionData,
    putCaretSpot,
    pasteSelection(html, outside) {
        const refusedIn = pasteSelection(html, outside === true);
        return refusedIn ? { refusedIn } : true;
    },
    // What a paste from outside keeps of markup, before it goes in (its fuzz target reads it).
    cleanOutsideMarkup(html) { return withoutScripts(html); },
    // Puts the caret at a point of the view (a drop lands there).
    caretAtPoint(x, y) {
        const r = document.caretRangeFromPoint(Number(x), Number(y));
        if (!r) return false;
        caretInside(r, document.elementFromPoint(Number(x), Number(y)));
        const s = getSelection();
        s.removeAllRanges();
        s.addRange(r);
        return true;
    },
    // Markup dropped on the page, at the selection or, without one in the page, at its end.
    pasteAtSelection(html) {
      var sel = window.getSelection();
      var body = document.body || document.documentElement;
      if (!sel.rangeCount || !body.contains(sel.getRangeAt(0).commonAncestorContainer)) {
        var end = document.createRange();
        end.selectNodeContents(body);
        end.collapse(false);
        sel.removeAllRanges();
        sel.addRange(end);
      }
      var done = false;
      try { done = document.queryCommandEnabled('insertHTML') && document.execCommand('insertHTML', false, html); }
      catch (e) { done = false; }
      if (done && /\s$/.test(html)) {
        // The engine drops the closing blank of inserted markup and leaves the caret inside a link it
        // inserted last; the blank belongs after the link, keeping it off the next word.
        var at = sel.getRangeAt(0);
        var inside = at.startContainer.nodeType === 3 ? at.startContainer.parentNode : at.startContainer;
        var link = inside && inside.closest ? inside.closest('a') : null;
        if (link) {
          var rest = document.createRange();
          rest.setStart(at.startContainer, at.startOffset);
          rest.setEnd(link, link.childNodes.length);
          if (rest.toString() === '') { at.setStartAfter(link); at.collapse(true); }
        }
        var before = document.createRange();
        before.setStart(body, 0);
        before.setEnd(at.startContainer, at.startOffset);
        if (!/[\s\u00a0]$/.test(before.toString())) {
          var blank = document.createTextNode(' ');
          at.insertNode(blank);
          at.setStartAfter(blank);
          at.collapse(true);
        }
        sel.removeAllRanges();
        sel.addRange(at);
      }
      if (!done) {
        var range = sel.getRangeAt(0);
        range.deleteContents();
        var frag = range.createContextualFragment(html);
        var last = frag.lastChild;
        range.insertNode(frag);
        if (last) {
          range.setStartAfter(last);
          range.collapse(true);
          sel.removeAllRanges();
          sel.addRange(range);
        }
      }
      return true;
    },
    queryStatus,
    queryStatusList,
    execCommand,
    applyFont,
    markedSelection,
    holdCaret,
    heldCaretOffset,
    // Where the character count kept up to date through the changes differs from a new count of
    // the page ('' when nowhere): the parts recounted must give exactly what a whole count gives.
    modelDifference() {
        const m = getModel(), f = buildModel();
        if (m.count !== f.count) return 'count ' + m.count + ' != ' + f.count;
        if (m.text !== f.text) return 'text ' + JSON.stringify(m.text) + ' != ' + JSON.stringify(f.text);
        for (let k = 0; k < f.count; k++) if (m.dom[k] !== f.dom[k]) return 'unit ' + k;
        if (m.segs.length !== f.segs.length) return 'segments ' + m.segs.length + ' != ' + f.segs.length;
        for (let k = 0; k < f.segs.length; k++) {
            const x = m.segs[k], y = f.segs[k];
            for (const key of ['k', 's', 'n', 'node', 'fn', 'fo', 'tn', 'to', 'p', 'i'])
                if (x[key] !== y[key]) return 'segment ' + k + ' ' + key;
            if (x.k === UNIT_TEXT && m.textSeg.get(x.node) !== x) return 'segment ' + k + ' not found by its node';
        }
        return '';
    },
    rectOf(id) { const x = handles.get(id); const r = x instanceof Range ? rangeRect(x) : x.getBoundingClientRect(); return [Math.round(r.left), Math.round(r.top), Math.round(r.width), Math.round(r.height)]; },
};
for (const [k, f] of Object.entries(rangeApi)) api['range.' + k] = f;
for (const [k, f] of Object.entries(elementApi)) api['element.' + k] = f;
Object.assign(api, writeBackApi, sourcePatchApi);

tw.call = function (name, args, released) {
    if (released) for (const id of released) handles.delete(id);
    const f = api[name];
    if (name !== 'typeText') syncCaret();
    if (!f) return { ok: false, e: 'unknown call ' + name };
    try {
        const v = f.apply(null, args || []);
        return { ok: true, v: v === undefined ? null : v };
    } catch (e) {
        return { ok: false, e: String((e && e.message) || e) };
    }
};
})();
