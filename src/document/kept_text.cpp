#include "document/kept_text.h"

#include "document/page_view.h"

#include <QVariantMap>
#include <algorithm>

namespace {
// How soon the page text is kept after the keys pause, and after a change that was not typed (a
// command, a dialog): a burst of changes is read once.
constexpr int kKeepAfterTypingMs = 1000;
// Steady typing has no pause: the text is read at least this often all the same, so that a
// display that stops loses no more than the last moment's keys.
constexpr int kKeepWhileTypingMs = 1500;
constexpr int kKeepSoonMs = 100;
// A read in idle time goes in slices of about this much of the page's time, so that a key that
// comes meanwhile waits no longer than one: after a Replace All every paragraph has changed.
constexpr int kKeepSliceMs = 8;
} // namespace

KeptText::KeptText(PageView& view) : m_pageView(view) {
    m_keepTimer.setSingleShot(true);
    QObject::connect(&m_keepTimer, &QTimer::timeout, &m_keepTimer, [this] { keepWhenIdle(); });
    // Every change to the page reports a display change; keys come first when it was typed.
    QObject::connect(&m_pageView, &PageView::keyPressed, &m_keepTimer, [this] {
        m_lastKey.start();
        if (!m_unkept.isValid()) m_unkept.start();
        m_keepTimer.start(keepDelayWhileTyping());
    });
    QObject::connect(&m_pageView, &PageView::displayChanged, &m_keepTimer, [this] { keepSoon(); });
    // The text kept for the page before is not needed any more.
    QObject::connect(&m_pageView, &PageView::documentComplete, &m_keepTimer, [this] {
        if (m_kept.document != m_pageView.documentId()) m_kept = {};
    });
}

int KeptText::keepDelayWhileTyping() const {
    if (!m_unkept.isValid()) return kKeepAfterTypingMs;
    return int(std::clamp<qint64>(kKeepWhileTypingMs - m_unkept.elapsed(), 0, kKeepAfterTypingMs));
}

void KeptText::keepSoon() {
    if (!m_unkept.isValid()) m_unkept.start();
    // While the user types, the text is read once the keys pause, or when what it lacks grows old.
    if (m_lastKey.isValid() && m_lastKey.elapsed() < kKeepAfterTypingMs) {
        m_keepTimer.start(keepDelayWhileTyping());
        return;
    }
    if (!m_keepTimer.isActive() || m_keepTimer.remainingTime() > kKeepSoonMs) m_keepTimer.start(kKeepSoonMs);
}

void KeptText::holdKeeping(bool hold) {
    m_keepHeld = hold;
    if (!hold) keepSoon();
}

void KeptText::keepWhenIdle() {
    // A load keeps the text it puts in. Timers also run in the waits of calls to the page: the
    // text is read after the call, not inside it.
    if (m_keepHeld || m_pageView.busy() || !m_pageView.ready()) return;
    // Nor while typed keys wait for the page: the read would queue behind them and hold up
    // the ones that follow.
    if (m_pageView.inCall() || m_pageView.keysInFlight()) {
        m_keepTimer.start(kKeepSoonMs);
        return;
    }
    bool more = false;
    if (!readKeptText(kKeepSliceMs, &more)) return;
    // The next slice after what waits meanwhile (a key first); a key puts it off again.
    if (more)
        m_keepTimer.start(0);
    else
        m_unkept.invalidate();
}

bool KeptText::keepText() {
    if (!readKeptText()) return false;
    m_unkept.invalidate();
    return true;
}

bool KeptText::readKeptText(int sliceMs, bool* more) {
    if (m_pageView.busy() || !m_pageView.ready()) return false;
    const qint64 count = m_pageView.changeCount();
    if (count < 0) return false;
    if (count == m_pageView.keptCount()) {
        m_pageView.keepCurrent(count);
        return true;
    }
    // A page kept in its source form keeps the loaded text with the changed elements written anew.
    const bool preserve = m_pageView.keepsSource();
    if (preserve || m_kept.document != m_pageView.documentId()) m_kept = {};
    bool ok = false;
    QVariantMap found = m_pageView.keptText(m_kept.count, preserve, &ok, sliceMs);
    if (!ok) return false;
    qint64 seq = found.value(QStringLiteral("seq"), -1).toLongLong();
    if (found.value(QStringLiteral("more")).toBool()) {
        if (more) *more = true;
        return true;
    }
    const QVariant kept = found.value(QStringLiteral("kept"));
    if (kept.userType() == QMetaType::QString) {
        m_pageView.keepText(kept.toString(), seq);
        return true;
    }
    if (found.value(QStringLiteral("same")).toBool()) {
        // The page brought the text held here up to date and tells what changed in it.
        const bool same = m_kept.catchUp(m_pageView, found.value(QStringLiteral("spans")).toList());
        if (same && found.value(QStringLiteral("length")).toLongLong() == m_kept.design.size()) {
            m_kept.count = seq;
            m_pageView.keepText(m_kept.page, seq);
            return true;
        }
        m_kept = {};
        found = m_pageView.keptText(-1, false, &ok, 0);
        if (!ok) return false;
        seq = found.value(QStringLiteral("seq"), -1).toLongLong();
    }
    const QVariant parts = found.value(QStringLiteral("parts"));
    if (parts.userType() == QMetaType::QVariantList) {
        const QString text = m_pageView.spliceSource(parts.toList());
        if (!text.isEmpty()) {
            m_pageView.keepText(text, seq);
            return true;
        }
        // Parts that overlap: the whole text, read after seq, is at least as new.
        found = {{QStringLiteral("html"), m_pageView.markup(&ok)}};
        if (!ok) return false;
    }
    const QString html = found.value(QStringLiteral("html")).toString();
    if (html.isEmpty()) return false;
    if (preserve) {
        m_pageView.keepText(m_pageView.fromDesign(html), seq);
        return true;
    }
    m_kept.design = html;
    m_kept.page = m_pageView.fromDesign(html, {}, &m_kept.stretches);
    m_kept.count = seq;
    m_kept.document = m_pageView.documentId();
    m_pageView.keepText(m_kept.page, seq);
    return true;
}
