#include "platform/dhtml_edit.h"
#include "platform/focus_chain.h"

#include "platform/changed_parts.h"
#include "platform/charset_declaration.h"
#include "platform/clipboard_html.h"
#include "platform/design_bridge.h"
#include "platform/design_scheme.h"
#include "platform/design_text.h"
#include "platform/find_text_dialog.h"
#include "platform/phase_trace.h"
#include "platform/safe_write.h"
#include "platform/source_change.h"
#include "platform/user_prompts.h"
#include "text/tag_scan.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A page read as XML: by the file the document stands for, or by what the text declares.
bool writtenAsXml(const QUrl& base, const QString& text) {
    return charsetdecl::WrittenAsXml(base.isLocalFile() ? base.toLocalFile() : QString(), text);
}

const QString kBlankPage =
    QStringLiteral("<html>\n<head>\n<title></title>\n</head>\n<body>\n</body>\n</html>\n");
constexpr int kBridgeTimeoutMs = 15000;
// A document still being read is asked again after so long.
constexpr int kReinstallMs = 50;

// The text of a typed key or of an input method's finished text (see DHTMLEdit::isTypedText).
QString typedTextOf(const QEvent* event) {
    return event->type() == QEvent::KeyPress ? static_cast<const QKeyEvent*>(event)->text()
                                             : static_cast<const QInputMethodEvent*>(event)->commitString();
}

// Only our own documents load into the main frame: no link, form, refresh or drop
// navigates the design view away from the page being edited.
class DesignPage : public QWebEnginePage {
  public:
    using QWebEnginePage::QWebEnginePage;

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return !isMainFrame || DesignScheme::documentId(url) != 0;
    }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}
};

// A full path stays as given, so callers can compare it with what they passed.
QString fullPath(const QString& path) {
    return QFileInfo(path).isAbsolute() ? path : QFileInfo(path).absoluteFilePath();
}

quint64 nextDocumentId() {
    static quint64 id = 0;
    return ++id;
}

bool isPositioning(int cmd) {
    return cmd == DECMD_LOCK_ELEMENT || cmd == DECMD_MAKE_ABSOLUTE ||
           (cmd >= DECMD_SEND_BACKWARD && cmd <= DECMD_BRING_TO_FRONT) || cmd == DECMD_PROPERTIES;
}

bool isCommand(int cmd) {
    return cmd >= DECMD_BOLD && cmd <= DECMD_UNORDERLIST && cmd != 5001 && !isPositioning(cmd);
}

DHTMLEdit::DocError fromFileError(PageTextFile::Error e) {
    switch (e) {
    case PageTextFile::Error::None:
        return DHTMLEdit::DocError::None;
    case PageTextFile::Error::FileNotFound:
        return DHTMLEdit::DocError::FileNotFound;
    case PageTextFile::Error::PathNotFound:
        return DHTMLEdit::DocError::PathNotFound;
    case PageTextFile::Error::AccessDenied:
    case PageTextFile::Error::FolderNotWritable:
        return DHTMLEdit::DocError::AccessDenied;
    case PageTextFile::Error::DiskFull:
        return DHTMLEdit::DocError::DiskFull;
    case PageTextFile::Error::NotText:
    case PageTextFile::Error::UnknownCharset:
        return DHTMLEdit::DocError::InvalidArgument;
    case PageTextFile::Error::Unknown:
        break;
    }
    return DHTMLEdit::DocError::Unexpected;
}

// HTML font sizes 1 to 7 and the point sizes they stand for.
const int kPoints[7] = {8, 10, 12, 14, 18, 24, 36};
int pointsForSize(int size) {
    return kPoints[qBound(1, size, 7) - 1];
}
int sizeForPoints(int pt) {
    int best = 1;
    for (int s = 1; s <= 7; ++s)
        if (qAbs(kPoints[s - 1] - pt) < qAbs(kPoints[best - 1] - pt)) best = s;
    return best;
}

// The part of clipboard markup that was copied, without the document around it.
QString clipboardFragment(const QString& html) {
    const int a = html.indexOf(QLatin1String("<!--StartFragment-->"));
    const int b = html.indexOf(QLatin1String("<!--EndFragment-->"));
    if (a >= 0 && b > a) return html.mid(a + 20, b - a - 20);
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    const auto m = body.match(html);
    return m.hasMatch() ? m.captured(1) : html;
}

// The engine reads the clipboard's markup as QMimeData::html() does, believing the charset the
// markup names: the same data, read again from the clipboard it came from.
QString engineClipboardHtml(const QString& html) {
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        const QMimeData* md = QGuiApplication::clipboard()->mimeData(mode);
        if (md && md->hasHtml() && md->html() == html) return clipboardHtml(*md);
    }
    return html;
}

QString plainToMarkup(const QString& text) {
    QString t = text.toHtmlEscaped();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    return t;
}

// The UTF-8 length of text, counted no further than limit.
qsizetype utf8Length(const QString& text, qsizetype limit) {
    if (text.size() >= limit) return text.size();
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size() && n < limit; ++i) {
        const char16_t c = text.at(i).unicode();
        n += c < 0x80 ? 1 : c < 0x800 ? 2 : QChar::isHighSurrogate(c) ? 2 : QChar::isLowSurrogate(c) ? 2 : 3;
    }
    return n;
}

// A part of the bridge's list of changed parts (see changedParts in the bridge).
designtext::ChangedPart changedPartOf(const QVariantMap& m) {
    const auto place = [&m](const QString& key) -> std::optional<designtext::PagePlace> {
        if (!m.contains(key)) return std::nullopt;
        const QVariantMap p = m.value(key).toMap();
        return designtext::PagePlace{p.value(QStringLiteral("at"), -1).toInt(),
                                     designtext::PageElementName(p.value(QStringLiteral("name")).toString()),
                                     p.value(QStringLiteral("next"), -1).toInt()};
    };
    designtext::ChangedPart p;
    p.at = m.value(QStringLiteral("at")).toInt();
    p.next = m.value(QStringLiteral("next")).toInt();
    p.name = designtext::PageElementName(m.value(QStringLiteral("name")).toString());
    p.html = m.value(QStringLiteral("html")).toString();
    p.startTag = m.value(QStringLiteral("startTag")).toBool();
    p.page = m.value(QStringLiteral("page")).toString();
    p.span = m.value(QStringLiteral("span")).toBool();
    p.startAfter = place(QStringLiteral("startAfter"));
    p.endAfter = place(QStringLiteral("endAfter"));
    p.fromTextStart = m.value(QStringLiteral("fromTextStart")).toBool();
    p.afterTag = m.value(QStringLiteral("afterTag")).toBool();
    p.toTextEnd = m.value(QStringLiteral("toTextEnd")).toBool();
    p.toEnd = m.value(QStringLiteral("toEnd")).toBool();
    p.to = m.value(QStringLiteral("to")).toInt();
    p.text = m.value(QStringLiteral("text")).toBool();
    p.old = m.value(QStringLiteral("old")).toString();
    p.inBody = m.value(QStringLiteral("inBody")).toBool();
    for (const QVariant& e : m.value(QStringLiteral("edits")).toList()) {
        const QVariantMap em = e.toMap();
        p.edits.append({em.value(QStringLiteral("from")).toInt(), em.value(QStringLiteral("to")).toInt(),
                        em.value(QStringLiteral("text")).toString(),
                        em.value(QStringLiteral("after")).toBool()});
    }
    return p;
}

// The bridge's chain of elements round a stretch of the page (see sourceChain in the bridge).
QList<designtext::ChainElement> chainOf(const QVariantList& list) {
    QList<designtext::ChainElement> chain;
    for (const QVariant& item : list) {
        const QVariantMap e = item.toMap();
        chain.append({e.value(QStringLiteral("name")).toString(), e.value(QStringLiteral("at")).toInt(),
                      e.value(QStringLiteral("next")).toInt(), e.value(QStringLiteral("fromAt")).toInt(),
                      e.value(QStringLiteral("toAt")).toInt()});
    }
    return chain;
}

// The shortcuts the engine turns into edit commands of its own.
bool isEditingShortcut(QKeyEvent* k) {
    for (const QKeySequence::StandardKey key :
         {QKeySequence::Undo, QKeySequence::Redo, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste,
          QKeySequence::SelectAll})
        if (k->matches(key)) return true;
    return false;
}

// How long ago, for a message: "1 second", "40 seconds", "3 minutes", "2 hours".
QString howLong(qint64 ms) {
    const qint64 s = std::max<qint64>(1, (ms + 500) / 1000);
    const auto count = [](qint64 n, QLatin1String unit) {
        return QString::number(n) + QLatin1Char(' ') + unit + (n == 1 ? QString() : QStringLiteral("s"));
    };
    if (s < 120) return count(s, QLatin1String("second"));
    if (s < 120 * 60) return count(s / 60, QLatin1String("minute"));
    return count(s / 3600, QLatin1String("hour"));
}

// Keys the bridge carries out on a page typed into unfocused; the window's own shortcuts must
// not take them.
bool isTypingKey(const QKeyEvent* k) {
    const Qt::KeyboardModifiers mods =
        k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (k->key()) {
    case Qt::Key_Delete:
        if (k->modifiers() & Qt::ShiftModifier) return false; // cuts
        [[fallthrough]];
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Backspace:
        return mods == Qt::NoModifier || mods == Qt::ControlModifier;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return mods == Qt::NoModifier;
    default:
        break;
    }
    const QString t = k->text();
    return mods == Qt::NoModifier && !t.isEmpty() && t.at(0).isPrint();
}

// A key that only types its text: the bridge inserts it as typed text.
bool typesText(const QKeyEvent* k) {
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = k->text();
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isPrint(); });
}

bool isModifierKey(const QKeyEvent* k) {
    switch (k->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return true;
    default:
        return false;
    }
}

// The key-down the page would report for a key whose text the bridge types.
DHTMLEvent typedKeyDown(const QKeyEvent* k) {
    DHTMLEvent e;
    e.type = QStringLiteral("keydown");
    const int key = k->key();
    e.keyCode = (key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z) ? key : 0;
    e.shiftKey = k->modifiers() & Qt::ShiftModifier;
    return e;
}

} // namespace

void DHTMLEdit::allowAccessibleTree() {
    // On Linux the engine keeps the pages' accessible trees off for good unless told otherwise
    // before it starts; allowed, it builds them only while an assistive technology listens (the
    // toolkit's accessibility active), so a screen reader hears the page's text and caret.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
}

DHTMLEdit::DHTMLEdit(QWidget* parent) : QWebEngineView((allowAccessibleTree(), parent)) {
    auto* page = new DesignPage(DesignScheme::profile(), this);
    setPage(page);
    QWebEngineSettings* s = page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::FocusOnNavigationEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    // The page is laid out once, when its bridge is in, instead of again and again while a
    // long page streams in (which grows with the square of its length).
    QWebEngineScript hide;
    hide.setName(QStringLiteral("tw-hide-while-loading"));
    hide.setWorldId(QWebEngineScript::ApplicationWorld);
    hide.setInjectionPoint(QWebEngineScript::DocumentCreation);
    hide.setRunsOnSubFrames(false);
    hide.setSourceCode(QStringLiteral("window.twLoading = new CSSStyleSheet();"
                                      "window.twLoading.replaceSync('html { display: none !important; }');"
                                      "document.adoptedStyleSheets = [window.twLoading];"));
    page->scripts().insert(hide);
    m_bridge = new DesignBridge(page, this);
    // Handled from the event loop, not inside the engine's notification: installing the
    // bridge waits for answers from the page.
    connect(page, &QWebEnginePage::loadFinished, this, &DHTMLEdit::onLoadFinished, Qt::QueuedConnection);
    connect(m_bridge, &DesignBridge::eventArrived, this, &DHTMLEdit::onBridgeEvent);
    // Handled from the event loop too. A display process that ends normally (replaced by
    // another) leaves the page as it is.
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    QTimer::singleShot(0, this, &DHTMLEdit::onRenderProcessTerminated);
            });
    // Keys held for a document that is gone go to the view as they came.
    connect(m_bridge, &DesignBridge::documentReset, this, [this] {
        m_keysAtPage = 0;
        m_caretPlace = {};
        if (m_holdKeys) QTimer::singleShot(1, this, [this] { releaseKeys(); });
    });
    m_accessibilityActive = QAccessible::isActive();
    QAccessible::installActivationObserver(this);
    // A page that takes keys and says nothing for long is stuck: the program is told, so that it
    // says so and saves from the text kept here rather than wait for the page in silence.
    m_answerWatch = new QTimer(this);
    m_answerWatch->setInterval(250);
    connect(m_answerWatch, &QTimer::timeout, this, [this] {
        if (!m_lastWord.isValid() || m_busy) {
            m_answerWatch->stop();
            return;
        }
        if (m_lastWord.elapsed() >= m_notAnsweringMs) {
            m_answerWatch->stop();
            m_notAnswering = true;
            emit NotAnsweringNow();
        }
    });
}

DHTMLEdit::~DHTMLEdit() {
    QAccessible::removeActivationObserver(this);
    for (const auto& held : std::as_const(m_heldKeys))
        delete held.second;
    DesignScheme::withdraw(m_docId);
}

// ---- Loading

bool DHTMLEdit::startLoad(const QString& text, bool keepDirty) {
    // Server code and processing instructions go in as markers the engine keeps in place.
    // Element offsets cost a pass over every element of the page: only a page kept in its
    // source form needs them.
    // The same page's text as the engine wrote it (the HTML source of a page written anew, a
    // dialog's change) leaves HTML's empty elements open, where a save writes them closed: it is
    // still XML when it is so with them closed.
    const bool samePage = m_base.isLocalFile() && m_base.toLocalFile() == m_path;
    const bool xml = writtenAsXml(m_base, text) ||
                     (m_xml && samePage && writtenAsXml(m_base, designtext::ApplyXhtmlSyntax(text)));
    const designtext::Prepared prepared = designtext::PrepareForDesign(text, m_preserve, xml);
    if (!prepared.ok) {
        fail(DocError::ServerScript);
        return false;
    }
    m_xml = xml;
    m_literalNbsp = designtext::PrefersLiteralNbsp(text);
    m_largePage = utf8Length(text, DHTMLEdit::kUnfocusedTypingBytes) >= DHTMLEdit::kUnfocusedTypingBytes;
    m_composing = false;
    m_keysAtPage = 0;
    m_displayHeld = false;
    m_sourceText = text;
    m_sourceXhtml = -1;
    keep(text, 0); // a document's changes are counted from its load
    m_preloadPath.clear();
    m_preloadDone = false;
    DesignScheme::withdraw(m_docId);
    m_docId = nextDocumentId();
    m_pendingText = text;
    m_pendingDirty = keepDirty;
    m_hasOffsets = m_preserve;
    m_busy = true;
    m_installing = false;
    m_loadClock.start();
    m_bridge->reset();
    m_savedMarks = 0;
    // Reading, laying out and serialising a document take time in proportion to its length,
    // and more on a busy machine: the deadlines grow with it (15 s, plus 1 s for each 200 KB).
    m_bridge->setTimeoutMs(kBridgeTimeoutMs + int(std::min<qsizetype>(text.size() / 200, 3600000)));
    m_expected = DesignScheme::publish(m_docId, prepared.text, m_base);
    TracePhase("design-load-asked");
    page()->load(m_expected);
    return true;
}

void DHTMLEdit::onLoadFinished(bool) {
    TracePhase("design-load-finished");
    if (!m_busy) return;
    // A document this load replaced can still finish after the new one was asked for, and the
    // engine then sometimes drops the newer request: ask for it again, once.
    const quint64 shown = DesignScheme::documentId(page()->url());
    if (shown != 0 && shown != m_docId) {
        if (m_reloadedDoc != m_docId) {
            m_reloadedDoc = m_docId;
            page()->load(m_expected);
        }
        return;
    }
    // Also while the bridge is still going into the document before: that document is gone
    // (its answer may never come), the one that finished gets the bridge now.
    installBridge(0);
}

void DHTMLEdit::installBridge(int attempt) {
    m_installing = true;
    m_installAttempt = attempt;
    m_pageOptions = int(m_showBorders) | int(m_showDetails) << 1 | int(typesUnfocused()) << 2;
    // Only the answer to the latest install counts.
    const quint64 ticket = ++m_installTicket;
    const quint64 doc = m_docId;
    m_bridge->install(options(m_pendingDirty), [this, doc, attempt, ticket](bool ok, const QString& error) {
        // Answers come inside the engine's own work: carry on from the event loop, where
        // handlers of DocumentComplete may call into the page. A timer, not a posted event: a
        // handler run from the posted-event queue that waits for the page gets its answer only
        // when it returns (the engine's own work is queued behind it), so it waited out the
        // full deadline.
        QTimer::singleShot(1, this, [this, doc, attempt, ticket, ok, error] {
            if (ticket == m_installTicket) finishLoad(doc, attempt, ok, error);
        });
    });
    // A document whose script never answers does not keep callers waiting for ever.
    QTimer::singleShot(m_bridge->timeoutMs(), this, [this, doc, attempt, ticket] {
        if (m_busy && m_installing && ticket == m_installTicket)
            finishLoad(doc, attempt, false, QStringLiteral("no answer from the page in time"));
    });
}

void DHTMLEdit::finishLoad(quint64 doc, int attempt, bool ok, const QString& error) {
    if (!m_busy || doc != m_docId || attempt != m_installAttempt) return;
    TracePhase("design-bridge-answered");
    m_installing = false;
    if (!ok) {
        // The page still showed the document this load replaced: the load's own end comes next
        // and installs again.
        if (error.contains(QLatin1String("another document"))) return;
        // This load's own document, not read to its end yet. That end is not always reported: a
        // load asked again over one still under way (onLoadFinished) is reported finished once,
        // possibly before the document it leaves is read. Asked again shortly, within the deadline.
        if (error.contains(QLatin1String("still loading")) && m_loadClock.elapsed() < m_bridge->timeoutMs()) {
            QTimer::singleShot(kReinstallMs, this, [this, doc, attempt] {
                if (m_busy && !m_installing && doc == m_docId) installBridge(attempt);
            });
            return;
        }
        if (attempt < 2) {
            installBridge(attempt + 1);
            return;
        }
        fail(DocError::Unexpected);
        // Show whatever did arrive.
        page()->runJavaScript(QStringLiteral("document.adoptedStyleSheets = [];"),
                              QWebEngineScript::ApplicationWorld);
    }
    m_busy = false;
    if (ok) m_recoveries = 0;
    // Kept in its source form since the load began.
    if (ok && m_preserve && !m_hasOffsets) adoptSourceOffsets();
    if (!m_preloadPath.isEmpty()) {
        m_preloadDone = true;
        m_preloadError = m_error;
        return;
    }
    const bool restarted = std::exchange(m_restarting, false);
    emit DocumentComplete();
    // After the handlers, which may put the caret at the start of a loaded page.
    if (restarted && ok && m_caretAfterRestart.isValid())
        call(QStringLiteral("putCaretSpot"), {std::exchange(m_caretAfterRestart, {})});
}

void DHTMLEdit::setSourceCodePreservation(bool on) {
    m_preserve = on;
    if (on && !m_hasOffsets && !m_busy && m_bridge->ready()) adoptSourceOffsets();
}

void DHTMLEdit::adoptSourceOffsets() {
    // The document was read without element offsets: they come from the same text read again,
    // as long as the document's elements still match it one for one.
    const designtext::Prepared prepared = designtext::PrepareForDesign(m_sourceText, true, m_xml);
    bool ok = false;
    m_hasOffsets =
        prepared.ok && call(QStringLiteral("adoptSourceOffsets"), {prepared.text}, &ok).toBool() && ok;
}

QVariantMap DHTMLEdit::options(bool dirty) const {
    return {{QStringLiteral("borders"), m_showBorders},
            {QStringLiteral("details"), m_showDetails},
            {QStringLiteral("dirty"), dirty},
            {QStringLiteral("shown"), !m_markupOnly},
            {QStringLiteral("unfocused"), typesUnfocused()},
            {QStringLiteral("blink"), QApplication::cursorFlashTime()},
            {QStringLiteral("doc"), QString::number(m_docId)},
            // What the bridge keeps markup from outside from ending.
            {QStringLiteral("textElements"), markup::TextElementNames()},
            {QStringLiteral("leadingNewlineElements"), markup::ElementNames([](const markup::ElementKind& k) {
                 return k.has(markup::DropsLeadingNewline);
             })},
            // What the engine writes as it stands, without references.
            {QStringLiteral("rawTextElements"), markup::ElementNames([](const markup::ElementKind& k) {
                 return k.content == markup::Content::RawText || k.content == markup::Content::PlainText ||
                        k.content == markup::Content::ScriptedRawText;
             })}};
}

bool DHTMLEdit::typesUnfocused() const {
    return m_largePage && !m_markupOnly && !m_accessibilityActive;
}

void DHTMLEdit::accessibilityActiveChanged(bool active) {
    m_accessibilityActive = active;
    QTimer::singleShot(0, this, [this] { pushOptions(); });
}

void DHTMLEdit::pushOptions() {
    // New options restyle the whole document: only when they changed.
    const int shown = int(m_showBorders) | int(m_showDetails) << 1 | int(typesUnfocused()) << 2;
    if (!m_bridge->ready() || shown == m_pageOptions) return;
    m_pageOptions = shown;
    call(QStringLiteral("setOptions"), {options(false)});
}

QVariant DHTMLEdit::call(const QString& name, const QVariantList& args, bool* ok) {
    bool answered = false;
    const QVariant v = m_bridge->call(name, args, &answered);
    if (ok) *ok = answered;
    if (answered) pageSpoke();
    return v;
}

void DHTMLEdit::pageSpoke() {
    // Invalid while no key waits for a word from the page.
    m_lastWord.invalidate();
    m_notAnswering = false;
    if (m_answerWatch) m_answerWatch->stop();
}

void DHTMLEdit::watchAnswers() {
    // The wait is counted from the first key the page has not told of yet.
    if (m_lastWord.isValid()) return;
    m_lastWord.start();
    m_answerWatch->start();
}

bool DHTMLEdit::LoadDocument(const QString& file) {
    m_error = DocError::None;
    if (file.isEmpty()) {
        fail(DocError::InvalidArgument);
        return false;
    }
    PageTextFile f;
    if (!f.LoadFile(file)) {
        fail(fromFileError(f.error()));
        return false;
    }
    return LoadDocument(file, f);
}

bool DHTMLEdit::LoadDocument(const QString& file, const PageTextFile& f) {
    m_error = DocError::None;
    m_pageUndo.clear();
    m_pageRedo.clear();
    if (!m_preloadPath.isEmpty()) {
        const bool same = fullPath(file) == m_preloadPath && f.Text() == m_sourceText;
        const bool done = m_preloadDone;
        m_preloadPath.clear();
        m_preloadDone = false;
        if (same) {
            m_file = f;
            m_path = fullPath(file);
            m_preservedText = f.Text();
            if (done) {
                // Announced from the event loop, as the end of a load of its own would be.
                m_error = m_preloadError;
                m_busy = true;
                const quint64 doc = m_docId;
                QTimer::singleShot(1, this, [this, doc] {
                    if (!m_busy || doc != m_docId) return;
                    m_busy = false;
                    emit DocumentComplete();
                });
            }
            return true;
        }
    }
    const QUrl oldBase = m_base;
    m_base = QUrl::fromLocalFile(fullPath(file));
    if (!startLoad(f.Text())) {
        m_base = oldBase; // the document shown stays
        return false;
    }
    m_file = f;
    m_path = fullPath(file);
    m_preservedText = f.Text();
    return true;
}

void DHTMLEdit::PreloadDocument(const QString& path) {
    PageTextFile f;
    if (f.LoadFile(path)) PreloadDocument(path, f);
}

void DHTMLEdit::PreloadDocument(const QString& path, const PageTextFile& f) {
    const QUrl oldBase = m_base;
    m_base = QUrl::fromLocalFile(fullPath(path));
    if (!startLoad(f.Text())) {
        m_base = oldBase;
        return;
    }
    m_preloadPath = fullPath(path);
}

void DHTMLEdit::NewDocument() {
    m_error = DocError::None;
    m_pageUndo.clear();
    m_pageRedo.clear();
    m_path.clear();
    m_base = QUrl();
    m_file = PageTextFile();
    m_preservedText = kBlankPage;
    startLoad(kBlankPage);
}

QString DHTMLEdit::DocumentHTML(bool* ok) {
    bool answered = true;
    if (!ok) ok = &answered;
    *ok = true;
    if (m_busy || !m_bridge->ready()) return m_pendingText;
    const auto noAnswer = [this, ok] {
        *ok = false;
        fail(DocError::Unexpected);
        return QString();
    };
    if (m_preserve) {
        const bool dirty = IsDirty(ok);
        if (!*ok) return noAnswer();
        if (!dirty) return m_preservedText;
        // Without the changed parts the whole design text is asked for.
        const QString kept = SourcePreservingHTML();
        if (!kept.isEmpty()) return keep(kept);
    }
    const QString html = call(QStringLiteral("documentHTML"), {}, ok).toString();
    if (!*ok) return noAnswer();
    return keep(fromDesign(html));
}

int DHTMLEdit::ReplaceAll(const QString& find, const QString& html, int flags) {
    if (m_busy || !m_bridge->ready()) return -1;
    bool ok = false;
    const QVariant n = call(QStringLiteral("replaceAll"), {find, html, flags}, &ok);
    return ok ? n.toInt() : -1;
}

DHTMLEdit::ReplacePass DHTMLEdit::ReplaceAllPass(const QString& find, const QString& html, int flags,
                                                 bool down, bool goOn, int limit, int ms) {
    ReplacePass pass;
    if (m_busy || !m_bridge->ready()) return pass;
    bool ok = false;
    const QVariantMap v =
        call(QStringLiteral("replaceRun"), {find, html, flags, !down, goOn, limit, ms}, &ok).toMap();
    if (!ok) return pass;
    pass.count = v.value(QStringLiteral("count")).toInt();
    pass.left = v.value(QStringLiteral("left")).toInt();
    return pass;
}

void DHTMLEdit::EndReplaceRun() {
    // Not waited for: the page lays itself out for the whole run meanwhile, and calls made after
    // this one wait for that in turn.
    if (!m_busy) m_bridge->post(QStringLiteral("replaceRunEnd"));
}

namespace {
constexpr int kStillMaxMs = 30000;
} // namespace

void DHTMLEdit::FreezeDisplay(bool on) {
    if (on == !m_still.isNull()) return;
    if (on) {
        m_stillWasShown = page()->isVisible();
        m_still = new QLabel(this);
        m_still->setObjectName(QStringLiteral("still"));
        m_still->setPixmap(grab());
        m_still->setGeometry(rect());
        m_still->show();
        m_still->raise();
        page()->setVisible(false);
        return;
    }
    page()->setVisible(m_stillWasShown);
    // Taken away a little after the page has answered, once it has drawn itself again (or has
    // started anew); never left for long.
    QLabel* still = m_still;
    m_still.clear();
    const auto drop = [still] { QTimer::singleShot(100, still, &QObject::deleteLater); };
    connect(m_bridge, &DesignBridge::documentReset, still, drop);
    m_bridge->whenIdle([still = QPointer<QLabel>(still), drop] {
        if (still) drop();
    });
    QTimer::singleShot(kStillMaxMs, still, &QObject::deleteLater);
}

namespace {
// The levels of changedParts tried, the narrowest first (see changedParts in the bridge): typed
// text written into the page's own, each change written anew, then the elements round the
// changes, up to four elements of the page's own further out.
constexpr int kPartLevels = 6;
} // namespace

QString DHTMLEdit::SourcePreservingHTML(bool* ok) {
    bool answered = true;
    if (!ok) ok = &answered;
    *ok = true;
    if (m_busy || !m_bridge->ready()) return {};
    // The text the engine writes, as it reads it again: read once, when a text is to be judged by it.
    designtext::Prepared shown;
    bool shownRead = false;
    for (int level = 0; level < kPartLevels; ++level) {
        const QVariant v = call(QStringLiteral("changedParts"), {level}, ok);
        if (!*ok || v.isNull()) return {};
        bool readAsParts = false;
        const QString kept = spliceSource(PartsFromJson(v.toString()), &readAsParts);
        if (kept.isEmpty()) continue;
        // Typed text that reads as typed where it stands needs no reading of the whole page.
        if (readAsParts) return kept;
        // The kept stretches must read as the document does: where a part was placed wrong (markup
        // the parser mended round it), the elements round it are written anew instead.
        const designtext::Prepared written = designtext::PrepareForDesign(kept, false, m_xml);
        if (!written.ok) return {};
        if (call(QStringLiteral("readsAsDocument"), {written.text}, ok).toBool()) return kept;
        if (!*ok) return {};
        // Text the engine writes otherwise than it reads (a carriage return): as its own text reads.
        if (!shownRead) {
            const QString html = call(QStringLiteral("documentHTML"), {}, ok).toString();
            if (!*ok) return {};
            shown = designtext::PrepareForDesign(fromDesign(html), false, m_xml);
            shownRead = true;
        }
        if (shown.ok && call(QStringLiteral("readAlike"), {shown.text, written.text}, ok).toBool())
            return kept;
        if (!*ok) return {};
    }
    return {};
}

QVariantList DHTMLEdit::PartsFromJson(const QString& json) {
    return QJsonDocument::fromJson(json.toUtf8()).array().toVariantList();
}

QString DHTMLEdit::WithPageBodyEnd(const QString& html) const {
    const int close = int(m_sourceText.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive));
    if (close < 0) return html;
    const QString out =
        designtext::WithoutMovedBodyEndSpace(m_sourceText, 0, designtext::TagEnd(m_sourceText, close), html);
    if (out == html) return html;
    // The blanks go back after the page's last tag, where the page had them.
    const auto blanksFrom = [](const QString& t) {
        qsizetype i = t.size();
        while (i > 0 && t[i - 1].isSpace())
            --i;
        return i;
    };
    return out.left(blanksFrom(out)) + m_sourceText.mid(blanksFrom(m_sourceText));
}

QString DHTMLEdit::spliceSource(const QVariantList& list, bool* readAsParts) const {
    QList<designtext::ChangedPart> parts;
    for (const QVariant& item : list)
        parts.append(changedPartOf(item.toMap()));
    // Asked once per text: the answer takes a search through all of it.
    if (m_sourceXhtml < 0) m_sourceXhtml = m_xml || designtext::IsXhtml(m_sourceText) ? 1 : 0;
    return designtext::SpliceChangedParts(m_sourceText, parts, {m_xml, m_sourceXhtml == 1, m_literalNbsp},
                                          readAsParts);
}

QString DHTMLEdit::fromDesign(const QString& html, const QList<int*>& positions,
                              QList<designtext::Stretch>* stretches) const {
    return designtext::RestoreFromDesign(html, m_literalNbsp, positions, stretches);
}

void DHTMLEdit::setDocumentHTML(const QString& html) {
    m_error = DocError::None;
    if (!startLoad(html)) return;
    m_preservedText = html;
    m_pageUndo.clear();
    m_pageRedo.clear();
}

void DHTMLEdit::setDocumentHTMLAsStep(const QString& html, const QString& before, bool coversLastStep) {
    m_error = DocError::None;
    const QStringList earlier = stepsBefore(before, coversLastStep);
    if (!startLoad(html)) return;
    m_preservedText = html;
    keepSteps(earlier, before);
}

namespace {
// Each kept step holds a whole page: at most so many, and so much text in all.
constexpr qsizetype kKeptSteps = 20;
constexpr qsizetype kKeptChars = qsizetype(1) << 25;
} // namespace

QStringList DHTMLEdit::stepsBefore(const QString& before, bool coversLastStep) {
    // The load ends the document's own history: its steps are kept as the page texts before them.
    const qsizetype room = std::min(kKeptSteps - 1, kKeptChars / std::max<qsizetype>(before.size(), 1));
    QStringList earlier = historyStates(int(room) + (coversLastStep ? 1 : 0));
    if (coversLastStep && !earlier.isEmpty()) earlier.removeLast(); // before stands for it
    return earlier;
}

void DHTMLEdit::keepSteps(const QStringList& earlier, const QString& before) {
    m_pageUndo += earlier;
    m_pageUndo.append(before);
    m_pageRedo.clear();
    qsizetype chars = 0;
    for (const QString& t : std::as_const(m_pageUndo))
        chars += t.size();
    while (m_pageUndo.size() > 1 && (m_pageUndo.size() > kKeptSteps || chars > kKeptChars))
        chars -= m_pageUndo.takeFirst().size();
}

QStringList DHTMLEdit::historyStates(int max) {
    QStringList out;
    if (max <= 0 || m_busy || !m_bridge->ready()) return out;
    bool ok = false;
    const QVariantList states = call(QStringLiteral("historyStates"), {max, m_preserve}, &ok).toList();
    if (!ok) return out;
    // Oldest first.
    for (auto it = states.crbegin(); it != states.crend(); ++it) {
        const QVariantMap m = it->toMap();
        const QVariant parts = m.value(QStringLiteral("parts"));
        QString text;
        if (parts.userType() == QMetaType::QVariantList) text = spliceSource(parts.toList());
        if (text.isEmpty()) text = fromDesign(m.value(QStringLiteral("html")).toString());
        if (!text.isEmpty()) out.append(text);
    }
    return out;
}

bool DHTMLEdit::stepPage(bool undo) {
    QStringList& from = undo ? m_pageUndo : m_pageRedo;
    if (from.isEmpty() || m_busy || !m_bridge->ready()) return false;
    // Without the page as it is now there is no step back to it: the page stays as it is.
    bool ok = false;
    const QString now = DocumentHTML(&ok);
    if (!ok) return false;
    const QString text = from.takeLast();
    if (!startLoad(text, true)) {
        from.append(text);
        return false;
    }
    m_preservedText = text;
    (undo ? m_pageRedo : m_pageUndo).append(now);
    return true;
}

int DHTMLEdit::withPageSteps(int cmd, int status) {
    if (status >= DECMDF_ENABLED || m_busy || !m_bridge->ready()) return status;
    if (cmd == DECMD_UNDO && !m_pageUndo.isEmpty()) return DECMDF_ENABLED;
    // A redo of a whole put only while the page has not been edited since the undo.
    if (cmd == DECMD_REDO && !m_pageRedo.isEmpty()) {
        bool ok = false;
        const int undoable = call(QStringLiteral("queryStatus"), {int(DECMD_UNDO)}, &ok).toInt();
        if (ok && undoable < DECMDF_ENABLED) return DECMDF_ENABLED;
    }
    return status;
}

DHTMLEdit::Patched DHTMLEdit::PatchDocumentHTML(qint64 changeCount, int at, const QString& oldPart,
                                                const QString& newPart, const QString& pageText, int caret,
                                                bool putCaret, const EarlierPart* earlier) {
    Patched r;
    if (m_busy || !m_bridge->ready() || changeCount < 0) return r;
    bool ok = false;
    QVariant second;
    if (earlier)
        second = QVariantMap{{QStringLiteral("at"), earlier->at},
                             {QStringLiteral("oldPart"), earlier->oldPart},
                             {QStringLiteral("newPart"), earlier->newPart}};
    const QVariantMap done =
        call(QStringLiteral("writeBack"), {changeCount, at, oldPart, newPart, caret, second, putCaret}, &ok)
            .toMap();
    if (!ok || done.isEmpty()) return r;
    r.ok = true;
    r.at = done.value(QStringLiteral("at")).toInt();
    r.length = done.value(QStringLiteral("length")).toInt();
    r.html = done.value(QStringLiteral("html")).toString();
    r.count = done.value(QStringLiteral("seq")).toLongLong();
    r.caretKept = done.value(QStringLiteral("caretKept")).toBool();
    r.caret = done.value(QStringLiteral("caret"), -1).toInt();
    const QVariantMap more = done.value(QStringLiteral("earlier")).toMap();
    r.earlierDone = !more.isEmpty();
    if (r.earlierDone) {
        r.earlierAt = more.value(QStringLiteral("at")).toInt();
        r.earlierLength = more.value(QStringLiteral("length")).toInt();
        r.earlierHtml = more.value(QStringLiteral("html")).toString();
    }
    // As after a whole load: the text counts as the unchanged document (the page marked it so).
    const QString& text = r.earlierDone ? earlier->pageText : pageText;
    const bool literal = designtext::PrefersLiteralNbsp(text);
    r.literalNbspChanged = literal != m_literalNbsp;
    m_sourceText = text;
    m_sourceXhtml = -1;
    m_literalNbsp = literal;
    m_preservedText = text;
    keep(text, r.count);
    return r;
}

bool DHTMLEdit::PatchSourceText(const QString& shown, const QString& after) {
    if (!m_preserve || !m_hasOffsets || m_busy || !m_bridge->ready()) return false;
    bool answered = false;
    if (IsDirty(&answered) || !answered) return false; // the page is the loaded text exactly
    const QString before = m_preservedText;
    const QString& page = m_sourceText;
    if (designtext::PrefersLiteralNbsp(after) != m_literalNbsp) return false;
    designtext::SourceChange change;
    if (!designtext::FindSourceChange(page, shown, after, change)) return false;
    // The history before goes as page texts, as a whole load keeps it; asked first, since it
    // steps through the document.
    const QStringList earlier = stepsBefore(before, false);
    bool ok = false;
    const QVariantMap found =
        call(QStringLiteral("sourceChain"), {change.pageFrom, change.pageTo}, &ok).toMap();
    if (!ok) return false;
    designtext::ChangeHolder holder;
    if (!designtext::FindChangeHolder(page, after, change,
                                      chainOf(found.value(QStringLiteral("chain")).toList()), holder))
        return false;
    designtext::SourcePatch patch;
    if (!designtext::PrepareSourcePatch(page, after, change, holder, m_xml, patch)) return false;
    QVariantList marks, moves;
    for (const int m : std::as_const(patch.marks))
        marks.append(m);
    for (const int m : std::as_const(patch.moves))
        moves.append(m);
    const QVariantMap args{{QStringLiteral("seq"), found.value(QStringLiteral("seq"))},
                           {QStringLiteral("at"), holder.at},
                           {QStringLiteral("a"), change.pageFrom},
                           {QStringLiteral("b"), change.pageTo},
                           {QStringLiteral("tag"), holder.startTag},
                           {QStringLiteral("old"), patch.old},
                           {QStringLiteral("fresh"), patch.fresh},
                           {QStringLiteral("base"), patch.freshFrom},
                           {QStringLiteral("after"), holder.to},
                           {QStringLiteral("delta"), change.delta},
                           {QStringLiteral("marks"), marks},
                           {QStringLiteral("shifts"), moves}};
    const QVariantMap done = call(QStringLiteral("patchFromSource"), {args}, &ok).toMap();
    if (!ok || done.isEmpty()) return false;
    m_patchCaretKept = done.value(QStringLiteral("caretKept")).toBool();
    // As after a whole load of the text.
    m_sourceText = after;
    m_sourceXhtml = -1;
    m_preservedText = after;
    m_largePage = utf8Length(after, kUnfocusedTypingBytes) >= kUnfocusedTypingBytes;
    keep(after, done.value(QStringLiteral("seq")).toLongLong());
    keepSteps(earlier, before);
    return true;
}

bool DHTMLEdit::SetBodyTag(const QString& before, int at, int endBefore, const QString& after, int endAfter) {
    if (m_busy || !m_bridge->ready()) return false;
    // Only a page that is still the loaded text goes on by its places in the new text: a later
    // change in the source view then goes in place, not by a load of the whole text.
    const bool loaded = m_preserve && m_hasOffsets && before == m_sourceText;
    bool ok = false;
    const QVariant done = call(
        QStringLiteral("setBodyTag"),
        {before.mid(at, endBefore - at), after.mid(at, endAfter - at), loaded ? QVariant(at) : QVariant()},
        &ok);
    if (!ok) return false;
    if (done.userType() != QMetaType::QVariantMap) return done.toBool();
    // As after a load of the text: the page stands for it unchanged.
    m_sourceText = after;
    m_sourceXhtml = -1;
    m_preservedText = after;
    keep(after, done.toMap().value(QStringLiteral("seq")).toLongLong());
    return true;
}

qint64 DHTMLEdit::ChangeCount() {
    if (m_busy || !m_bridge->ready()) return -1;
    bool ok = false;
    const QVariant v = call(QStringLiteral("changeCount"), {}, &ok);
    return ok ? v.toLongLong() : -1;
}

QString DHTMLEdit::BaseURL() const {
    return m_base.toString();
}

void DHTMLEdit::setBaseURL(const QString& url) {
    QUrl u;
    if (url.startsWith('/'))
        u = QUrl::fromLocalFile(url);
    else if (!url.isEmpty())
        u = QUrl(url);
    if (u == m_base) return;
    if (m_busy) {
        m_base = u;
        startLoad(m_pendingText, m_pendingDirty);
    } else if (m_bridge->ready()) {
        // Relative references are resolved when the document is read: read it again (its text
        // read as the page it was, XML or HTML, the base tells).
        // A page that did not answer is not replaced by nothing; it is read again when next put.
        const bool dirty = IsDirty();
        bool read = false;
        const QString text = DocumentHTML(&read);
        m_base = u;
        if (read) startLoad(text, dirty);
    } else {
        m_base = u;
    }
}

QString DHTMLEdit::DocumentTitle() {
    if (m_busy || !m_bridge->ready()) return {};
    // Right after a load the title came with the install: asked now, the answer would wait
    // until a long page is drawn.
    const QVariant fresh = m_bridge->installAnswer(QStringLiteral("title"));
    return fromDesign(fresh.isValid() ? fresh.toString() : call(QStringLiteral("title")).toString());
}

void DHTMLEdit::MarkSaved(const QString& text) {
    m_preservedText = text;
    keep(text);
    if (m_busy) {
        m_pendingDirty = false;
    } else if (m_bridge->ready()) {
        ++m_savedMarks;
        call(QStringLiteral("markSaved"));
    }
}

bool DHTMLEdit::IsDirty(bool* answered) {
    bool ok = true;
    if (!answered) answered = &ok;
    *answered = true;
    if (m_busy || !m_bridge->ready()) return m_pendingDirty;
    const QVariant dirty = call(QStringLiteral("isDirty"), {}, answered);
    return !*answered || dirty.toBool();
}

void DHTMLEdit::Refresh() {
    pushOptions();
    update();
}

void DHTMLEdit::SetFocus() {
    setFocus(Qt::OtherFocusReason);
    if (!m_bridge->ready()) return;
    // Right after a load the page answers only once it is drawn; keys that reached it before
    // its body had the focus went nowhere, so they wait for the answer (see eventFilter).
    postHoldingKeys(QStringLiteral("focus"), {});
}

void DHTMLEdit::dropHeldKeys() {
    ++m_focusTicket;
    m_holdKeys = false;
    m_typedHold = false;
    m_waitKeysAtPage = false;
    m_keysAtPage = 0;
    m_displayHeld = false;
    for (const auto& held : std::exchange(m_heldKeys, {}))
        delete held.second;
}

void DHTMLEdit::releaseKeys() {
    m_holdKeys = false;
    m_typedHold = false;
    m_waitKeysAtPage = false;
    auto held = std::exchange(m_heldKeys, {});
    while (!held.isEmpty()) {
        if (m_holdKeys) { // the page took a call again: the rest waits behind it, in order
            m_heldKeys += held;
            return;
        }
        if (isTypedText(held.first().first, held.first().second) && m_keysAtPage >= 0) {
            if (m_keysAtPage > 0) {
                holdForKeysAtPage();
                m_heldKeys += held;
                return;
            }
            typeHeldRun(held);
            continue;
        }
        const auto [target, event] = held.takeFirst();
        if (target) QCoreApplication::sendEvent(target, event);
        delete event;
    }
    if (!m_holdKeys && std::exchange(m_displayHeld, false)) emit DisplayChanged();
}

bool DHTMLEdit::isTypedText(QObject* target, QEvent* event) const {
    if (target != focusProxy() || m_busy || m_composing || !m_bridge->ready() || !typesUnfocused())
        return false;
    if (event->type() == QEvent::KeyPress) return typesText(static_cast<QKeyEvent*>(event));
    if (event->type() != QEvent::InputMethod) return false;
    const auto* im = static_cast<QInputMethodEvent*>(event);
    return im->preeditString().isEmpty() && im->replacementLength() == 0 && !im->commitString().isEmpty();
}

void DHTMLEdit::typeHeldRun(QList<QPair<QPointer<QObject>, QEvent*>>& held) {
    // Keys that waited for the page go in as one run of text, one change and one frame for
    // them all. Their releases follow the run, so a key-up still means its text is in.
    QString run;
    QList<QPair<QPointer<QObject>, QEvent*>> releases;
    while (!held.isEmpty()) {
        const auto [target, event] = held.first();
        if (event->type() == QEvent::KeyRelease) {
            releases.append(held.takeFirst());
            continue;
        }
        if (!isTypedText(target, event)) break;
        run += typedTextOf(event);
        delete held.takeFirst().second;
    }
    held = releases + held;
    postHoldingKeys(QStringLiteral("typeText"), {run});
}

void DHTMLEdit::holdForKeysAtPage() {
    // A key sent to the page may still wait in its queue: text posted now could overtake it.
    // Its key-down notice releases what follows (see onBridgeEvent).
    const quint64 ticket = ++m_focusTicket;
    m_holdKeys = true;
    m_typedHold = false;
    m_waitKeysAtPage = true;
    QTimer::singleShot(m_bridge->timeoutMs(), this, [this, ticket] {
        if (ticket != m_focusTicket) return;
        m_keysAtPage = 0;
        releaseKeys();
    });
}

void DHTMLEdit::setShowBorders(bool on) {
    m_showBorders = on;
    pushOptions();
}

void DHTMLEdit::setShowDetails(bool on) {
    m_showDetails = on;
    pushOptions();
}

DomDocument DHTMLEdit::DOM() {
    return DomDocument(m_bridge);
}

QMenu* DHTMLEdit::ContextMenuWidget() const {
    return m_menu;
}

FindTextDialog* DHTMLEdit::FindDialog() const {
    return m_find;
}

// ---- Commands

QVariant DHTMLEdit::ExecCommand(int cmd, int option, const QVariant& arg) {
    if (m_busy || !m_bridge->ready() || !isCommand(cmd)) return {};
    auto result = [](bool ok) { return ok ? QVariant(true) : QVariant(); };
    QVariant jsArg = arg;
    switch (cmd) {
    case DECMD_COPY:
        return result(copySelection());
    case DECMD_CUT:
        if (QueryStatus(DECMD_CUT) < DECMDF_ENABLED || !copySelection()) return {};
        cmd = DECMD_DELETE;
        break;
    case DECMD_PASTE:
        return result(paste());
    case DECMD_FINDTEXT:
        return result(showFindDialog());
    case DECMD_FONT:
        return result(QueryStatus(DECMD_FONT) >= DECMDF_ENABLED && showFontDialog());
    case DECMD_IMAGE:
        if (arg.toString().isEmpty())
            return result(option == OLECMDEXECOPT_PROMPTUSER && insertPictureFromDialog());
        break;
    case DECMD_INSERTTABLE:
        if (arg.canConvert<DEInsertTableParam>() && arg.userType() == qMetaTypeId<DEInsertTableParam>()) {
            const auto p = arg.value<DEInsertTableParam>();
            jsArg = QVariantMap{{QStringLiteral("NumRows"), p.NumRows},
                                {QStringLiteral("NumCols"), p.NumCols},
                                {QStringLiteral("TableAttrs"), p.TableAttrs},
                                {QStringLiteral("CellAttrs"), p.CellAttrs},
                                {QStringLiteral("Caption"), p.Caption}};
        }
        break;
    default:
        break;
    }
    bool ok = false;
    const QVariant v = call(QStringLiteral("execCommand"), {cmd, jsArg}, &ok);
    if (!ok) return {};
    if (cmd == DECMD_GETBLOCKFMTNAMES) return v.toStringList();
    // Nothing left in the document's own history: a whole page put before it is undone next.
    if ((cmd == DECMD_UNDO || cmd == DECMD_REDO) && !v.toBool() &&
        withPageSteps(cmd, DECMDF_DISABLED) >= DECMDF_ENABLED)
        return stepPage(cmd == DECMD_UNDO);
    return v;
}

bool DHTMLEdit::ExecCommand(int cmd, int option, const DEInsertTableParam& table) {
    return ExecCommand(cmd, option, QVariant::fromValue(table)).isValid();
}

bool DHTMLEdit::ExecCommand(int cmd, int option, DEGetBlockFmtNamesParam& names) {
    const QVariant v = ExecCommand(cmd, option, QVariant());
    if (!v.isValid()) return false;
    names.Names = v.toStringList();
    return true;
}

int DHTMLEdit::QueryStatus(int cmd) {
    if (!isCommand(cmd)) return DECMDF_NOTSUPPORTED;
    if (m_busy || !m_bridge->ready()) return DECMDF_DISABLED;
    switch (cmd) {
    case DECMD_COPY:
    case DECMD_CUT:
        return DOM().selection().type() == QLatin1String("None") ? DECMDF_DISABLED : DECMDF_ENABLED;
    case DECMD_PASTE:
        return clipboardStatus();
    case DECMD_FINDTEXT:
        return DECMDF_ENABLED;
    case DECMD_FONT:
        return DOM().selection().type() == QLatin1String("Control") ? DECMDF_DISABLED : DECMDF_ENABLED;
    default:
        break;
    }
    bool ok = false;
    const int v = call(QStringLiteral("queryStatus"), {cmd}, &ok).toInt();
    return withPageSteps(cmd, ok ? v : DECMDF_DISABLED);
}

QList<DHTMLEdit::CommandState> DHTMLEdit::QueryStatusList(const QList<int>& cmds) {
    QList<CommandState> out(cmds.size());
    QVariantList asked;
    QList<int> at;
    for (int i = 0; i < cmds.size(); ++i) {
        const int cmd = cmds[i];
        const bool ownAnswer = cmd == DECMD_COPY || cmd == DECMD_CUT || cmd == DECMD_PASTE ||
                               cmd == DECMD_FINDTEXT || cmd == DECMD_FONT;
        if (!isCommand(cmd) || m_busy || !m_bridge->ready() || ownAnswer) {
            out[i].status = QueryStatus(cmd);
            continue;
        }
        asked << cmd;
        at << i;
    }
    if (asked.isEmpty()) return out;
    bool ok = false;
    const QVariantList answers =
        call(QStringLiteral("queryStatusList"), QVariantList{QVariant(asked)}, &ok).toList();
    for (int k = 0; k < at.size(); ++k) {
        CommandState& st = out[at[k]];
        const QVariantList a = k < answers.size() ? answers[k].toList() : QVariantList();
        if (!ok || a.size() != 2) {
            st.status = DECMDF_DISABLED;
            continue;
        }
        st.status = withPageSteps(cmds[at[k]], a[0].toInt());
        if (!a[1].isNull()) st.value = a[1];
    }
    return out;
}

int DHTMLEdit::clipboardStatus() {
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    return md && (md->hasHtml() || md->hasText()) ? DECMDF_ENABLED : DECMDF_DISABLED;
}

bool DHTMLEdit::copySelection() {
    const QVariantMap data = call(QStringLiteral("selectionData")).toMap();
    return putOnClipboard(data.value(QStringLiteral("html")).toString(),
                          data.value(QStringLiteral("text")).toString());
}

bool DHTMLEdit::putOnClipboard(const QString& html, const QString& text) {
    if (html.isEmpty() && text.isEmpty()) return false;
    auto* md = new QMimeData;
    md->setHtml(html);
    if (!text.isEmpty()) md->setText(text);
    QGuiApplication::clipboard()->setMimeData(md);
    m_ownCopy = md;
    m_ownCopyHtml = html;
    return true;
}

bool DHTMLEdit::isOwnCopy(const QString& html) const {
    // Only the data object this view put on the clipboard proves it: the clipboard hands that
    // object back only while the program still owns the clipboard (another program's copy
    // deletes it), unlike anything written into the data, which another program can write too.
    return m_ownCopy && QGuiApplication::clipboard()->mimeData() == m_ownCopy.data() && html == m_ownCopyHtml;
}

bool DHTMLEdit::paste() {
    const QMimeData* md = QGuiApplication::clipboard()->mimeData();
    if (!md || (!md->hasHtml() && !md->hasText())) return false;
    return pasteData(md->hasHtml() ? clipboardHtml(*md) : QString(), md->text());
}

bool DHTMLEdit::pasteData(QString html, const QString& text) {
    bool outside = false;
    if (!html.isEmpty()) {
        // Our own copy keeps what it holds (the page's own handlers and scripts).
        outside = !isOwnCopy(html);
        if (outside) html = clipboardFragment(html);
    } else if (!text.isEmpty())
        html = plainToMarkup(text);
    else
        return false;
    return pasteMarkup(html, outside);
}

bool DHTMLEdit::pasteMarkup(const QString& html, bool outside) {
    // Cleaning, reading and laying out pasted markup take time in proportion to its length, and
    // more on a busy machine: past the deadline the program took the paste for failed while the
    // page went on to make it. The deadline grows with the markup (1 s for each 10 KB: a loaded
    // machine cleans 300 KB in well over 6 s).
    const int deadline = m_bridge->timeoutMs();
    m_bridge->setTimeoutMs(deadline + int(std::min<qsizetype>(html.size() / 10, 3600000)));
    bool ok = false;
    const QVariant answer = call(QStringLiteral("pasteSelection"), {html, outside}, &ok);
    m_bridge->setTimeoutMs(deadline);
    // Text the page reads as it is (a script, an xmp) would end at a "</" and its name.
    if (const QString in = answer.toMap().value(QStringLiteral("refusedIn")).toString(); ok && !in.isEmpty()) {
        emit PasteRefused(
            QStringLiteral("Nothing pasted: the text would end the %1 element it goes into.").arg(in));
        return false;
    }
    return ok;
}

bool DHTMLEdit::pasteOutsideMarkup(const QString& html) {
    if (m_busy || !m_bridge->ready()) return false;
    return pasteMarkup(clipboardFragment(html), true);
}

bool DHTMLEdit::showFindDialog() {
    if (!m_find) {
        m_find = new FindTextDialog(
            [this](const QString& text, bool down, bool whole, bool matchCase) {
                DomSelection sel = DOM().selection();
                if (sel.type() == QLatin1String("Control")) return false;
                TextRange r = sel.createRange();
                if (r.isNull()) return false;
                r.collapse(!down);
                const int flags = (whole ? 2 : 0) | (matchCase ? 4 : 0);
                if (!r.findText(text, down ? 1000000000 : -1000000000, flags)) return false;
                r.select();
                r.scrollIntoView();
                return true;
            },
            this);
        m_find->setWindowFlag(Qt::Window);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
    return true;
}

bool DHTMLEdit::showFontDialog() {
    QFont font;
    const QString name = ExecCommand(DECMD_GETFONTNAME).toString();
    if (!name.isEmpty()) font.setFamily(name);
    const int size = ExecCommand(DECMD_GETFONTSIZE).toInt();
    font.setPointSize(pointsForSize(size > 0 ? size : 3));
    font.setBold(QueryStatus(DECMD_BOLD) == DECMDF_LATCHED);
    font.setItalic(QueryStatus(DECMD_ITALIC) == DECMDF_LATCHED);
    font.setUnderline(QueryStatus(DECMD_UNDERLINE) == DECMDF_LATCHED);
    if (!UserPrompts::instance().ChooseFont(font)) return false;
    bool ok = false;
    call(QStringLiteral("applyFont"),
         {QVariantMap{{QStringLiteral("name"), font.family()},
                      {QStringLiteral("size"), sizeForPoints(font.pointSize())},
                      {QStringLiteral("bold"), font.bold()},
                      {QStringLiteral("italic"), font.italic()},
                      {QStringLiteral("underline"), font.underline()}}},
         &ok);
    return ok;
}

bool DHTMLEdit::insertPictureFromDialog() {
    const QString dir =
        m_base.isLocalFile() ? QFileInfo(m_base.toLocalFile()).absolutePath() : QDir::homePath();
    const QString file = UserPrompts::instance().OpenFileName(
        QStringLiteral("Insert Picture"), dir,
        QStringLiteral("Pictures (*.gif *.jpg *.jpeg *.png *.bmp *.svg *.webp);;All Files (*)"));
    if (file.isEmpty()) return false;
    const QString src =
        m_base.isLocalFile() ? QDir(dir).relativeFilePath(file) : QUrl::fromLocalFile(file).toString();
    bool ok = false;
    call(QStringLiteral("execCommand"), {int(DECMD_IMAGE), src}, &ok);
    return ok;
}

// ---- Events and context menu

void DHTMLEdit::onBridgeEvent(const QString& kind, const QVariantMap& data) {
    pageSpoke();
    if (kind == QLatin1String("display")) {
        m_caretPlace = data.value(QStringLiteral("caret"));
        // While typed keys wait for the page, the program's answer to the change (the toolbar's
        // states read back, which blocks input while it waits) would only hold them up: it
        // comes once they are in.
        if (m_holdKeys)
            m_displayHeld = true;
        else
            emit DisplayChanged();
        return;
    }
    if (kind == QLatin1String("print")) {
        PrintDocument();
        return;
    }
    if (kind == QLatin1String("dirty")) {
        // What a document being replaced says of itself is no news of the next one, and what the
        // page told before the last save reached it is no news of the saved page.
        if (!m_busy && data.value(QStringLiteral("savedMarks")).toInt() >= m_savedMarks)
            emit DirtyChanged(data.value(QStringLiteral("dirty")).toBool());
        return;
    }
    // The engine's own clipboard keys: the program puts the copy on the clipboard and decides
    // what a paste keeps, as its Copy and Paste commands do.
    if (kind == QLatin1String("copy")) {
        putOnClipboard(data.value(QStringLiteral("html")).toString(),
                       data.value(QStringLiteral("text")).toString());
        return;
    }
    if (kind == QLatin1String("paste")) {
        if (!m_busy && m_bridge->ready())
            pasteData(engineClipboardHtml(data.value(QStringLiteral("html")).toString()),
                      data.value(QStringLiteral("text")).toString());
        return;
    }
    if (kind == QLatin1String("pageStep")) {
        ExecCommand(data.value(QStringLiteral("redo")).toBool() ? DECMD_REDO : DECMD_UNDO);
        return;
    }
    DHTMLEvent e;
    e.type = kind;
    e.keyCode = data.value(QStringLiteral("keyCode")).toInt();
    e.shiftKey = data.value(QStringLiteral("shiftKey")).toBool();
    e.ctrlKey = data.value(QStringLiteral("ctrlKey")).toBool();
    e.altKey = data.value(QStringLiteral("altKey")).toBool();
    e.button = data.value(QStringLiteral("button")).toInt();
    e.clientX = data.value(QStringLiteral("x")).toInt();
    e.clientY = data.value(QStringLiteral("y")).toInt();
    m_event = e;
    if (kind == QLatin1String("click"))
        emit onclick(e);
    else if (kind == QLatin1String("dblclick"))
        emit ondblclick(e);
    else if (kind == QLatin1String("keydown")) {
        if (m_keysAtPage > 0 && --m_keysAtPage == 0 && m_waitKeysAtPage) {
            m_waitKeysAtPage = false;
            const quint64 ticket = ++m_focusTicket;
            QTimer::singleShot(0, this, [this, ticket] {
                if (ticket == m_focusTicket) releaseKeys();
            });
        }
        emit onkeydown(e);
    } else if (kind == QLatin1String("keyup"))
        emit onkeyup(e);
}

bool DHTMLEdit::event(QEvent* event) {
    if (event->type() == QEvent::ChildAdded)
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            w->installEventFilter(this);
    return QWebEngineView::event(event);
}

bool DHTMLEdit::eventFilter(QObject* watched, QEvent* event) {
    // Keys typed while the page display starts again would land wherever the fresh document puts
    // its caret (its start): they go nowhere, shortcuts included.
    if (m_restarting) {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
            event->accept();
            return true;
        default:
            break;
        }
    }
    // Tab into the view: the engine would take it as a Tab within the page and give the focus to
    // the page's first element, caret at the top. Coming back to the page is coming back to
    // where its caret was, as after a click elsewhere.
    if (event->type() == QEvent::FocusIn && watched == focusProxy()) {
        // The engine's widget that takes the focus is what a screen reader announces: it is
        // the page's area, named as the view is.
        if (auto* w = static_cast<QWidget*>(watched); w->accessibleName().isEmpty())
            w->setAccessibleName(accessibleName());
        if (QAccessible::isActive()) QTimer::singleShot(0, this, [this] { announcePageFocus(20); });
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) {
            // The user walks the window: the Tab that goes on from here moves on too, and never
            // types over the selection the page kept.
            m_tabWalk = true;
            QFocusEvent back(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(watched, &back);
            return true;
        }
    }
    if (m_tabWalk && watched == focusProxy()) {
        const QEvent::Type t = event->type();
        if (t == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
                !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
                m_tabWalk = false;
                focusNextControl(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
                return true;
            }
            if (!isModifierKey(key)) m_tabWalk = false;
        } else if (t == QEvent::FocusOut || t == QEvent::MouseButtonPress || t == QEvent::InputMethod) {
            m_tabWalk = false;
        }
    }
    // The engine runs the edit command of a shortcut it took apart from the key press that
    // follows: a held Ctrl+Z whose shortcut went through undid twice. Such a shortcut waits
    // with its key; any other still goes to the window's own shortcuts at once.
    if (m_holdKeys && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (isEditingShortcut(key)) {
            event->accept();
            m_heldKeys.append({watched, event->clone()});
            return true;
        }
        // The engine also keeps a move's or a selection's command (Shift+Right) for the next key
        // press it gets: with the press held, that is the press held before it (Shift), and the
        // key then moved twice. The engine never sees such a shortcut; the held press does its
        // own work, and the window's shortcuts still see it.
        if (watched == focusProxy() && typesUnfocused() && isTypingKey(key)) event->accept();
        return true;
    }
    // After a click the page may still have it queued: the next key goes the way the click
    // went, and its key-down notice tells that both are in.
    if (m_keysAtPage < 0 && !m_holdKeys && event->type() == QEvent::KeyPress && watched == focusProxy() &&
        !isModifierKey(static_cast<QKeyEvent*>(event)))
        m_keysAtPage = 0;
    else if (isTypedText(watched, event) && event->type() == QEvent::KeyPress && m_keysAtPage >= 0) {
        // The key's text goes in through the bridge. Text that comes while earlier text waits
        // for the page goes on at once too: a long page takes the calls that came while it drew
        // in the gap before its next frame, and that frame shows them all. Held back until the
        // earlier text's answer, it would miss the frame the page begins then, and wait for that
        // one and one more. Behind anything else held (a key that is not text) the text waits in
        // order (see releaseKeys); held key releases stay behind text typed after them, as they
        // stay behind their own.
        auto* key = static_cast<QKeyEvent*>(event);
        m_event = typedKeyDown(key);
        emit onkeydown(m_event);
        const bool textGoesOn =
            m_typedHold && std::all_of(m_heldKeys.cbegin(), m_heldKeys.cend(), [](const auto& held) {
                return held.second->type() == QEvent::KeyRelease;
            });
        if ((!m_holdKeys || textGoesOn) && m_keysAtPage == 0) {
            postHoldingKeys(QStringLiteral("typeText"), {key->text()});
            return true;
        }
        if (!m_holdKeys) holdForKeysAtPage();
        m_heldKeys.append({watched, event->clone()});
        return true;
    }
    if (m_holdKeys && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
                       event->type() == QEvent::InputMethod)) {
        m_heldKeys.append({watched, event->clone()});
        return true;
    }
    if (watched == focusProxy() && event->type() == QEvent::KeyPress &&
        leavesByKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == focusProxy() && filterUnfocused(watched, event)) return true;
    // Keys that reach the page of a view typed into unfocused: text typed after one waits for
    // its key-down notice.
    if (event->type() == QEvent::KeyPress && watched == focusProxy() && !m_busy && m_bridge->ready() &&
        typesUnfocused() && !isModifierKey(static_cast<QKeyEvent*>(event)))
        ++m_keysAtPage;
    const QEvent::Type t = event->type();
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease ||
         t == QEvent::MouseButtonDblClick) &&
        watched == focusProxy() && m_keysAtPage == 0)
        m_keysAtPage = -1;
    // Every key the page gets it tells of.
    if (t == QEvent::KeyPress && watched == focusProxy() && !m_busy) watchAnswers();
    // Qt delivers the second press of a double click as a double-click event, not as a press:
    // the engine needs it to count the click (word selection, the page's dblclick).
    return QWebEngineView::eventFilter(watched, event);
}

void DHTMLEdit::announcePageFocus(int tries) {
    // The toolkit announces the engine's widget that took the focus, which is not among its
    // parent's children: a screen reader drops it as gone and stays where the user was. The
    // object of the page that has the focus (the document, or the element being edited) is in
    // the tree; it is announced after the widget. The page's tree may still be on its way.
    QWidget* proxy = focusProxy();
    if (!proxy || !proxy->hasFocus() || !QAccessible::isActive()) return;
    QAccessibleInterface* widget = QAccessible::queryAccessibleInterface(proxy);
    QAccessibleInterface* target = widget ? widget->focusChild() : nullptr;
    if (!target || target == widget) {
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(this);
        target = view && view->childCount() > 0 ? view->child(0) : nullptr;
    }
    QAccessibleInterface* parent = target ? target->parent() : nullptr;
    if (!target || !target->isValid() || !parent || parent->indexOfChild(target) < 0) {
        if (tries > 0) QTimer::singleShot(100, this, [this, tries] { announcePageFocus(tries - 1); });
        return;
    }
    QAccessibleEvent event(target, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

bool DHTMLEdit::leavesByKey(const QKeyEvent* key) {
    // Tab belongs to the page (it types a tab); Ctrl+Tab and Ctrl+Shift+Tab lead out of it to the
    // window's next and previous control, as in the toolkit's own text boxes, with the focus shown.
    if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
        (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) !=
            Qt::ControlModifier)
        return false;
    focusNextControl(key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier));
    return true;
}

void DHTMLEdit::focusNextControl(bool back) {
    // From the view as a whole, not from the engine's widget inside it that holds the focus (which
    // the engine puts elsewhere in the window's chain): Ctrl+Shift+Tab then leads to the control
    // that Tab came from.
    QWidget* w = this;
    for (int steps = 0; steps < 10000; ++steps) {
        w = back ? w->previousInFocusChain() : w->nextInFocusChain();
        if (!w || w == this) return;
        if (isAncestorOf(w) || w->window() != window() || !focuschain::IsShown(w) || !w->isEnabled())
            continue;
        // The text box inside a box is reached through the box, where the box stands in the chain.
        if ((w->parentWidget() && w->parentWidget()->focusProxy() == w) ||
            (w->focusProxy() && w->focusProxy()->isAncestorOf(w)))
            continue;
        QWidget* taker = w;
        while (taker->focusProxy())
            taker = taker->focusProxy();
        if (!(taker->focusPolicy() & Qt::TabFocus) || !taker->isEnabled()) continue;
        window()->setAttribute(Qt::WA_KeyboardFocusChange);
        w->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        return;
    }
}

bool DHTMLEdit::filterUnfocused(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::InputMethodQuery:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
        break;
    default:
        return false;
    }
    if (m_busy || !m_bridge->ready() || !typesUnfocused()) return false;
    if (event->type() == QEvent::InputMethodQuery) {
        // With no element focused the engine turns input methods off; dead keys and compose
        // sequences still have to reach the page.
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        watched->event(event); // the view answers first
        if (query->queries() & Qt::ImEnabled) query->setValue(Qt::ImEnabled, true);
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        if (!isTypingKey(static_cast<QKeyEvent*>(event))) return false;
        event->accept();
        return true;
    }
    auto* im = static_cast<QInputMethodEvent*>(event);
    if (m_composing) {
        // The composition ends with its commit or with an empty pre-edit.
        if (im->preeditString().isEmpty()) m_composing = false;
        return false;
    }
    if (!im->preeditString().isEmpty()) {
        // Composing needs the focused editable: the body has it until the next plain key.
        m_composing = true;
        postHoldingKeys(QStringLiteral("compose"), {}, event, watched);
        return true;
    }
    if (im->commitString().isEmpty()) return false;
    if (m_keysAtPage > 0) {
        holdForKeysAtPage();
        m_heldKeys.append({watched, event->clone()});
        return true;
    }
    postHoldingKeys(QStringLiteral("typeText"), {im->commitString()});
    return true;
}

void DHTMLEdit::postHoldingKeys(const QString& name, const QVariantList& args, QEvent* first,
                                QObject* target) {
    const quint64 ticket = ++m_focusTicket;
    const bool typed = name == QLatin1String("typeText");
    m_typedHold = typed && !first && (!m_holdKeys || m_typedHold);
    m_holdKeys = true;
    if (first) m_heldKeys.append({target, first->clone()});
    if (typed) watchAnswers();
    m_bridge->postForAnswer(name, args, [this, ticket, typed](bool answered, const QVariant&) {
        if (answered) pageSpoke();
        if (ticket != m_focusTicket) return;
        // Typed text answers at once, and the page then lays itself out and draws it before it
        // takes the next call: what is held (text behind another key, the keys that are not
        // text) would wait there for that frame, and the keys that come meanwhile for the frame
        // after its own. They go on once the page is past the frame, all of them in one run.
        if (typed)
            m_bridge->whenIdle([this, ticket] {
                if (ticket == m_focusTicket) releaseKeys();
            });
        else
            releaseKeys();
    });
    // Nor does a page that never answers keep them.
    QTimer::singleShot(m_bridge->timeoutMs(), this, [this, ticket] {
        if (ticket == m_focusTicket) releaseKeys();
    });
}

void DHTMLEdit::SetContextMenu(const QStringList& captions, const QList<int>& states) {
    m_menuCaptions = captions;
    m_menuStates = states;
}

void DHTMLEdit::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (m_busy || !m_bridge->ready()) return;
    // The engine asks for the menu from inside its own message delivery; handlers ask the
    // page about the selection, which only answers once that delivery is over.
    const QPoint pos = event->pos(), global = event->globalPos();
    QTimer::singleShot(0, this, [this, pos, global] { showContextMenu(pos, global); });
}

void DHTMLEdit::showContextMenu(const QPoint& pos, const QPoint& global) {
    if (m_busy || !m_bridge->ready()) return;
    m_menuCaptions.clear();
    m_menuStates.clear();
    emit ShowContextMenu(pos);
    if (m_menuCaptions.isEmpty()) return;
    if (m_menu) m_menu->close();
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = 0; i < m_menuCaptions.size(); ++i) {
        if (m_menuCaptions[i].isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(m_menuCaptions[i]);
        const int state = i < m_menuStates.size() ? m_menuStates[i] : 0;
        a->setEnabled(state != 2);
        if (state == 1) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        connect(a, &QAction::triggered, this, [this, i] { emit ContextMenuAction(i); });
    }
    m_menu = menu;
    menu->popup(global);
}

void DHTMLEdit::PrintDocument(const QString& pdfName) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    if (!pdfName.isEmpty()) {
        printer->setDocName(QFileInfo(pdfName).completeBaseName());
        // Without a printer the dialog can only print to a file: it proposes the page's own
        // name in its folder rather than a fixed name in the home folder.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) printer->setOutputFileName(pdfName);
    }
    QPrintDialog dialog(printer.get(), this);
    if (UserPrompts::instance().ExecModal(dialog) != QDialog::Accepted) return;
    if (!PrintDocument(printer))
        MsgBox("Unable to print to " + printer->outputFileName() + ".", Msg::OKOnly | Msg::Critical);
}

bool DHTMLEdit::PrintDocument(const std::shared_ptr<QPrinter>& printer) {
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        // The engine hands the document over and it is written here: as any file the user makes
        // (the engine's own writing leaves it readable by its owner alone), whole or not at all.
        auto pdf = std::make_shared<std::optional<QByteArray>>();
        QEventLoop wait;
        QPointer<QEventLoop> waiting(&wait);
        page()->printToPdf(
            [pdf, waiting](const QByteArray& bytes) {
                *pdf = bytes;
                if (waiting) waiting->quit();
            },
            printer->pageLayout(), printer->pageRanges());
        // An engine that never answers does not hold the window for ever.
        QTimer::singleShot(120000, &wait, &QEventLoop::quit);
        if (!pdf->has_value()) wait.exec();
        return pdf->has_value() && !(*pdf)->isEmpty() &&
               SafeWrite::writeFile(printer->outputFileName(), **pdf).ok;
    }
    // The printer has to live until the engine has finished with it.
    connect(
        this, &QWebEngineView::printFinished, this, [printer](bool) {}, Qt::SingleShotConnection);
    print(printer.get());
    return true;
}

void DHTMLEdit::onRenderProcessTerminated() {
    // The engine's page display died (a page too big for it, or the process killed): the document
    // and its edits in it are gone, calls waiting for it would wait out their deadlines, and the
    // view shows nothing. The page comes back from the text kept here, as a changed page, so that
    // saving still writes it; a text that brings the display down again is not tried a third time.
    const bool retry = ++m_recoveries <= 2;
    const QString text = m_keptText;
    const QString age = howLong(m_keptAt.isValid() ? m_keptAt.elapsed() : 0);
    dropHeldKeys();
    m_caretAfterRestart = m_caretPlace;
    m_restarting = true;
    if (retry && startLoad(text, true)) {
        m_preservedText = text;
    } else {
        // Nothing shown, but the text is still there to be saved.
        m_bridge->reset();
        m_savedMarks = 0;
        m_busy = false;
        m_pendingText = text;
        m_pendingDirty = true;
        m_restarting = false;
    }
    emit DisplayRestarted();
    QTimer::singleShot(0, this, [retry, age] {
        UserPrompts::instance().MsgBox(
            retry
                ? QStringLiteral("The design view stopped unexpectedly and has been started again. The page "
                                 "is shown as it was %1 before it stopped; changes made after that may be "
                                 "missing. Check the page before saving it.")
                      .arg(age)
                : QStringLiteral("The design view stopped unexpectedly again and cannot show the page. "
                                 "Saving writes it as it was %1 before it stopped. Save it, then open it "
                                 "again.")
                      .arg(age),
            Msg::OKOnly | Msg::Exclamation | Msg::NotClosedByTyping);
    });
}

const QString& DHTMLEdit::keep(const QString& text, qint64 count) {
    m_keptText = text;
    m_keptCount = count;
    m_keptAt.start();
    return m_keptText;
}

void DHTMLEdit::KeepCurrent(qint64 count) {
    if (count >= 0 && count == m_keptCount) m_keptAt.start();
}

QString DHTMLEdit::KeptFromParts(const QVariantMap& found, bool* fits) {
    *fits = false;
    const QString& src = m_sourceText;
    const auto drop = [this] {
        m_keptParts.clear();
        m_keptPartsId = -1;
        m_keptPartsSource.clear();
        return QString();
    };
    // Parts of another loaded text are no use.
    const bool sameSource =
        m_keptPartsSource.constData() == src.constData() && m_keptPartsSource.size() == src.size();
    if (found.value(QStringLiteral("whole")).toBool()) {
        m_keptParts.clear();
        m_keptPartsSource = src;
    } else if (!sameSource || m_keptPartsId < 0) {
        return drop();
    }
    m_keptPartsId = -1; // until this answer is taken in whole
    for (const QVariant& gone : found.value(QStringLiteral("gone")).toList())
        m_keptParts.erase(gone.toInt());
    const QVariantList parts = PartsFromJson(found.value(QStringLiteral("keptParts")).toString());
    for (const QVariant& item : parts) {
        const QVariantMap m = item.toMap();
        const int at = m.value(QStringLiteral("at"), -1).toInt();
        if (at < 0 || at >= src.size()) return drop();
        // The element's content, its typed text written into it (as spliceSource writes it).
        KeptPart p;
        p.from = designtext::TagEnd(src, at);
        p.to = designtext::ContentEnd(src, at, m.value(QStringLiteral("name")).toString(),
                                      m.value(QStringLiteral("next"), -1).toInt());
        if (p.from < 0 || p.to < p.from || p.to > src.size()) return drop();
        QList<designtext::TextEdit> edits;
        for (const QVariant& e : m.value(QStringLiteral("edits")).toList()) {
            const QVariantMap em = e.toMap();
            edits.append({em.value(QStringLiteral("from")).toInt(), em.value(QStringLiteral("to")).toInt(),
                          em.value(QStringLiteral("text")).toString(),
                          em.value(QStringLiteral("after")).toBool()});
        }
        bool patched = false;
        p.text = designtext::PatchContentText(src, p.from, p.to, m.value(QStringLiteral("old")).toString(),
                                              edits, m_literalNbsp, &patched, nullptr,
                                              m.value(QStringLiteral("name")).toString());
        if (!patched) return drop();
        m_keptParts[at] = std::move(p);
    }
    m_keptPartsId = found.value(QStringLiteral("id"), -1).toLongLong();
    *fits = true;
    if (found.value(QStringLiteral("more")).toBool()) return {};
    QString out;
    out.reserve(src.size() + 256);
    int copied = 0;
    for (const auto& [at, p] : m_keptParts) {
        // Parts that overlap: no faithful answer from them.
        if (p.from < copied) {
            *fits = false;
            return drop();
        }
        out += QStringView(src).mid(copied, p.from - copied);
        out += p.text;
        copied = p.to;
    }
    out += QStringView(src).mid(copied);
    return out;
}
