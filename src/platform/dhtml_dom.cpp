#include "platform/dhtml_dom.h"

#include "platform/design_bridge.h"

#include <QPointer>

struct DomHandle {
    QPointer<DesignBridge> bridge;
    int id = 0;
    quint64 generation = 0;
    ~DomHandle() {
        if (bridge && id) bridge->release(id, generation);
    }
};

// Calls on behalf of the wrapper objects: refused once the document is another one.
class DomCall {
  public:
    static bool alive(const std::shared_ptr<DomHandle>& h) {
        return h && h->bridge && h->bridge->ready() && h->bridge->generation() == h->generation;
    }
    static QVariant call(const std::shared_ptr<DomHandle>& h, const QString& name, QVariantList args = {},
                         bool* ok = nullptr) {
        if (ok) *ok = false;
        if (!alive(h)) return {};
        if (h->id) args.prepend(h->id);
        return h->bridge->call(name, args, ok);
    }
    static std::shared_ptr<DomHandle> make(DesignBridge* bridge, int id) {
        if (!bridge || id <= 0) return {};
        auto h = std::make_shared<DomHandle>();
        h->bridge = bridge;
        h->id = id;
        h->generation = bridge->generation();
        return h;
    }
    static TextRange range(DesignBridge* bridge, const QVariant& id) {
        TextRange r;
        r.m_h = make(bridge, id.toInt());
        return r;
    }
    static DomElement element(DesignBridge* bridge, const QVariant& id) {
        DomElement e;
        e.m_h = make(bridge, id.toInt());
        return e;
    }
    static bool flag(const std::shared_ptr<DomHandle>& h, const QString& name,
                     const QVariantList& args = {}) {
        bool ok = false;
        const QVariant v = call(h, name, args, &ok);
        return ok && v.toBool();
    }
};

// ---- TextRange

bool TextRange::isNull() const {
    return !DomCall::alive(m_h);
}
QString TextRange::htmlText() const {
    return DomCall::call(m_h, "range.htmlText").toString();
}
QString TextRange::text() const {
    return DomCall::call(m_h, "range.text").toString();
}
bool TextRange::setText(const QString& text) {
    return DomCall::flag(m_h, "range.setText", {text});
}
bool TextRange::pasteHTML(const QString& html) {
    return DomCall::flag(m_h, "range.pasteHTML", {html});
}
bool TextRange::collapse(bool start) {
    return DomCall::flag(m_h, "range.collapse", {start});
}
int TextRange::move(const QString& unit, int count) {
    return DomCall::call(m_h, "range.move", {unit, count}).toInt();
}
int TextRange::moveStart(const QString& unit, int count) {
    return DomCall::call(m_h, "range.moveStart", {unit, count}).toInt();
}
int TextRange::moveEnd(const QString& unit, int count) {
    return DomCall::call(m_h, "range.moveEnd", {unit, count}).toInt();
}
bool TextRange::findText(const QString& text, int count, int flags) {
    return DomCall::flag(m_h, "range.findText", {text, count, flags});
}
bool TextRange::moveToPoint(int x, int y) {
    return DomCall::flag(m_h, "range.moveToPoint", {x, y});
}
bool TextRange::select() {
    return DomCall::flag(m_h, "range.select");
}
bool TextRange::scrollIntoView(bool alignToTop) {
    return DomCall::flag(m_h, "range.scrollIntoView", {alignToTop});
}
DomElement TextRange::parentElement() const {
    return m_h ? DomCall::element(m_h->bridge, DomCall::call(m_h, "range.parentElement")) : DomElement();
}
int TextRange::offsetTop() const {
    return DomCall::call(m_h, "range.offsetTop").toInt();
}
TextRange TextRange::duplicate() const {
    return m_h ? DomCall::range(m_h->bridge, DomCall::call(m_h, "range.duplicate")) : TextRange();
}
bool TextRange::isEqual(const TextRange& other) const {
    return DomCall::alive(other.m_h) && DomCall::flag(m_h, "range.isEqual", {other.m_h->id});
}
bool TextRange::inRange(const TextRange& other) const {
    return DomCall::alive(other.m_h) && DomCall::flag(m_h, "range.inRange", {other.m_h->id});
}
QPair<int, int> TextRange::offsets() const {
    const QVariantList v = DomCall::call(m_h, "range.offsets").toList();
    return v.size() == 2 ? qMakePair(v[0].toInt(), v[1].toInt()) : qMakePair(-1, -1);
}

// ---- DomElement

bool DomElement::isNull() const {
    return !DomCall::alive(m_h);
}
QString DomElement::outerHTML() const {
    return DomCall::call(m_h, "element.outerHTML").toString();
}
bool DomElement::setOuterHTML(const QString& html) {
    return DomCall::flag(m_h, "element.setOuterHTML", {html});
}
QString DomElement::innerHTML() const {
    return DomCall::call(m_h, "element.innerHTML").toString();
}
bool DomElement::setInnerHTML(const QString& html) {
    return DomCall::flag(m_h, "element.setInnerHTML", {html});
}
QString DomElement::innerText() const {
    return DomCall::call(m_h, "element.innerText").toString();
}
DomElement DomElement::parentElement() const {
    return m_h ? DomCall::element(m_h->bridge, DomCall::call(m_h, "element.parentElement")) : DomElement();
}
QString DomElement::tagName() const {
    return DomCall::call(m_h, "element.tagName").toString();
}
QString DomElement::getAttribute(const QString& name) const {
    return DomCall::call(m_h, "element.getAttribute", {name}).toString();
}
bool DomElement::setAttribute(const QString& name, const QString& value) {
    return DomCall::flag(m_h, "element.setAttribute", {name, value});
}
bool DomElement::removeAttribute(const QString& name) {
    return DomCall::flag(m_h, "element.removeAttribute", {name});
}
bool DomElement::insertAdjacentHTML(const QString& where, const QString& html) {
    return DomCall::flag(m_h, "element.insertAdjacentHTML", {where, html});
}
TextRange DomElement::createTextRange() const {
    return m_h ? DomCall::range(m_h->bridge, DomCall::call(m_h, "element.createTextRange")) : TextRange();
}
bool DomElement::select() {
    return DomCall::flag(m_h, "element.select");
}
bool DomElement::scrollIntoView() {
    return DomCall::flag(m_h, "element.scrollIntoView");
}
QRect DomElement::getBoundingClientRect() const {
    const QVariantList v = DomCall::call(m_h, "rectOf").toList();
    return v.size() == 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()) : QRect();
}
bool DomElement::isConnected() const {
    return DomCall::flag(m_h, "element.isConnected");
}
bool DomElement::operator==(const DomElement& other) const {
    return m_h && other.m_h && m_h->bridge == other.m_h->bridge && m_h->generation == other.m_h->generation &&
           m_h->id == other.m_h->id;
}

// ---- DomSelection and DomDocument

DesignBridge* DomSelection::bridge() const {
    return DomCall::alive(m_doc) ? m_doc->bridge.data() : nullptr;
}

QString DomSelection::type() const {
    bool ok = false;
    const QString t = DomCall::call(m_doc, "selectionType", {}, &ok).toString();
    return ok ? t : QStringLiteral("None");
}
TextRange DomSelection::createRange() const {
    return DomCall::range(bridge(), DomCall::call(m_doc, "createRange"));
}
ControlRange DomSelection::createControlRange() const {
    ControlRange c;
    c.m_element = DomCall::element(bridge(), DomCall::call(m_doc, "controlElement"));
    return c;
}
bool DomSelection::empty() {
    return DomCall::flag(m_doc, "emptySelection");
}

DomDocument::DomDocument(DesignBridge* bridge) {
    if (!bridge) return;
    m_doc = std::make_shared<DomHandle>();
    m_doc->bridge = bridge;
    m_doc->generation = bridge->generation();
}
bool DomDocument::isNull() const {
    return !DomCall::alive(m_doc);
}
DomSelection DomDocument::selection() const {
    DomSelection s;
    s.m_doc = m_doc;
    return s;
}
DomElement DomDocument::body() const {
    return DomCall::element(DomCall::alive(m_doc) ? m_doc->bridge.data() : nullptr,
                            DomCall::call(m_doc, "body"));
}
QString DomDocument::title() const {
    return DomCall::call(m_doc, "title").toString();
}
