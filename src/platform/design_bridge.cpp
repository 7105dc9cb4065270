#include "platform/design_bridge.h"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <functional>
#include <memory>

// Resources of a static library are registered by hand, from the global namespace.
static void initPlatformResources() {
    Q_INIT_RESOURCE(platform);
    Q_INIT_RESOURCE(sanitizer);
}

namespace {

QString resourceText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The channel library, the sanitiser of pasted markup and our bridge, read once.
const QString& bridgeSource() {
    static const QString source = [] {
        initPlatformResources();
        return resourceText(QStringLiteral(":/qtwebchannel/qwebchannel.js")) + QStringLiteral("\n;\n") +
               resourceText(QStringLiteral(":/tarnwillow/purify.js")) + QStringLiteral("\n;\n") +
               resourceText(QStringLiteral(":/tarnwillow/dhtml_bridge.js"));
    }();
    return source;
}

QString json(const QJsonValue& v) {
    QJsonArray wrap{v};
    const QByteArray text = QJsonDocument(wrap).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(text.mid(1, text.size() - 2));
}

} // namespace

DesignBridge::DesignBridge(QWebEnginePage* page, QObject* parent) : QObject(parent), m_page(page) {
    m_channel = new QWebChannel(this);
    m_host = new DesignBridgeHost(this);
    m_channel->registerObject(QStringLiteral("twHost"), m_host);
    page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    connect(m_host, &DesignBridgeHost::posted, this, &DesignBridge::onPosted);
}

DesignBridge::~DesignBridge() = default;

void DesignBridge::reset() {
    m_ready = false;
    ++m_generation;
    m_released.clear();
    m_events.clear();
    m_installAnswer.clear();
    // A call waiting for the old document gets no answer once the page moves on.
    emit documentReset();
}

void DesignBridge::install(const QVariantMap& options, std::function<void(bool, const QString&)> done) {
    m_ready = false;
    if (!m_page) {
        done(false, QStringLiteral("the view is gone"));
        return;
    }
    // The bridge goes in as a script of its own, the same text every time: the engine compiles
    // it once and takes it from its cache for every later document.
    m_page->runJavaScript(bridgeSource(), QWebEngineScript::ApplicationWorld);
    const QString script =
        QStringLiteral("tw.call('init', [%1]);").arg(json(QJsonValue::fromVariant(options)));
    // The first script of a fresh document may only be answered once the event loop that
    // delivered the load is free again: no nested wait here, the answer comes to us.
    QPointer<DesignBridge> self(this);
    const quint64 generation = m_generation;
    // An install sent again (the document it went to was replaced) makes this one's answer stale.
    const quint64 ticket = ++m_installs;
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [self, generation, ticket, done](const QVariant& v) {
                              if (!self || self->m_generation != generation || self->m_installs != ticket)
                                  return;
                              const QVariantMap map = v.toMap();
                              const bool ok = map.value(QStringLiteral("ok")).toBool();
                              QString error = ok ? QString() : map.value(QStringLiteral("e")).toString();
                              if (!ok && error.isEmpty()) error = QStringLiteral("the bridge script failed");
                              self->m_ready = ok;
                              self->m_lastError = error;
                              self->m_installAnswer = map.value(QStringLiteral("v")).toMap();
                              self->m_trafficAtInstall = self->m_traffic;
                              // The event channel opens on its own; its handshake needs nobody waiting.
                              // Its answer also ends what the install answered: the page has moved on.
                              if (ok && self->m_page)
                                  self->m_page->runJavaScript(QStringLiteral("tw.call('connect')"),
                                                              QWebEngineScript::ApplicationWorld,
                                                              [self](const QVariant&) {
                                                                  if (self) ++self->m_traffic;
                                                              });
                              done(ok, error);
                          });
}

QVariant DesignBridge::call(const QString& name, const QVariantList& args, bool* ok) {
    if (ok) *ok = false;
    if (!m_ready || !m_page) {
        m_lastError = QStringLiteral("the document is not ready");
        return {};
    }
    ++m_callCounts[name];
    ++m_traffic;
    QJsonArray released;
    for (int id : std::as_const(m_released))
        released.append(id);
    m_released.clear();
    const QString script = QStringLiteral("tw.call(%1, %2, %3)")
                               .arg(json(name), json(QJsonArray::fromVariantList(args)), json(released));
    bool ran = false;
    const QVariantMap answer = run(script, &ran).toMap();
    if (!ran) return {};
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        m_lastError = answer.value(QStringLiteral("e")).toString();
        return {};
    }
    if (ok) *ok = true;
    return answer.value(QStringLiteral("v"));
}

void DesignBridge::post(const QString& name, const QVariantList& args, std::function<void(bool)> answered) {
    if (!answered) {
        if (!m_ready || !m_page) return;
        ++m_traffic;
        m_page->runJavaScript(
            QStringLiteral("tw.call(%1, %2, [])").arg(json(name), json(QJsonArray::fromVariantList(args))),
            QWebEngineScript::ApplicationWorld);
        return;
    }
    postForAnswer(name, args, [answered](bool ok, const QVariant&) { answered(ok); });
}

void DesignBridge::postForAnswer(const QString& name, const QVariantList& args,
                                 std::function<void(bool, const QVariant&)> answered) {
    if (!m_ready || !m_page) {
        QTimer::singleShot(1, this, [answered] { answered(false, {}); });
        return;
    }
    ++m_traffic;
    const QString script =
        QStringLiteral("tw.call(%1, %2, [])").arg(json(name), json(QJsonArray::fromVariantList(args)));
    // The answer arrives inside the engine's own delivery: the caller hears of it from the
    // event loop, where it may call into the page again. A timer, not a posted event: a call
    // made from the posted-event queue gets its answer only once it has returned.
    QPointer<DesignBridge> self(this);
    const quint64 generation = m_generation;
    m_page->runJavaScript(
        script, QWebEngineScript::ApplicationWorld, [self, generation, answered](const QVariant& v) {
            if (!self) return;
            const QVariantMap answer = v.toMap();
            const bool ok = self->m_generation == generation && answer.value(QStringLiteral("ok")).toBool();
            const QVariant value = ok ? answer.value(QStringLiteral("v")) : QVariant();
            QTimer::singleShot(1, self, [answered, ok, value] { answered(ok, value); });
        });
}

void DesignBridge::whenIdle(std::function<void()> fn) {
    if (!m_page) return;
    QPointer<DesignBridge> self(this);
    const quint64 generation = m_generation;
    m_page->runJavaScript(QStringLiteral("0"), QWebEngineScript::ApplicationWorld,
                          [self, generation, fn](const QVariant&) {
                              if (self && self->m_generation == generation) QTimer::singleShot(1, self, fn);
                          });
}

QVariant DesignBridge::installAnswer(const QString& key) const {
    if (!m_ready || m_traffic != m_trafficAtInstall) return {};
    return m_installAnswer.value(key);
}

QVariant DesignBridge::run(const QString& script, bool* ok) {
    *ok = false;
    m_lastError.clear();
    if (!m_page) {
        m_lastError = QStringLiteral("the view is gone");
        return {};
    }
    struct Wait {
        bool done = false;
        QVariant value;
        QEventLoop* loop = nullptr;
    };
    // The answer may come after the deadline, when this frame is gone: it only ever
    // touches the shared state.
    auto wait = std::make_shared<Wait>();
    QEventLoop loop;
    wait->loop = &loop;
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [wait](const QVariant& v) {
        wait->value = v;
        wait->done = true;
        if (wait->loop) wait->loop->quit();
    });
    QPointer<DesignBridge> self(this);
    if (!wait->done) {
        QTimer deadline;
        deadline.setSingleShot(true);
        connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        connect(m_page, &QObject::destroyed, &loop, &QEventLoop::quit);
        connect(this, &DesignBridge::documentReset, &loop, &QEventLoop::quit);
        deadline.start(m_timeoutMs);
        ++m_depth;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        if (self) --m_depth;
    }
    wait->loop = nullptr;
    if (!self) return {};
    if (!m_events.isEmpty() && m_depth == 0 && !m_flushPending) {
        m_flushPending = true;
        QTimer::singleShot(0, this, &DesignBridge::flushEvents);
    }
    if (!wait->done) {
        m_lastError =
            m_page ? QStringLiteral("no answer from the page in time") : QStringLiteral("the view is gone");
        return {};
    }
    *ok = true;
    return wait->value;
}

void DesignBridge::release(int handle, quint64 generation) {
    if (generation == m_generation && m_ready && handle > 0) m_released.append(handle);
}

void DesignBridge::onPosted(const QString& kind, const QVariantMap& data) {
    if (!m_ready) return;
    ++m_traffic;
    m_events.append({kind, data});
    // Never from inside the engine's own message delivery: a handler that calls back into
    // the page would wait for an answer the engine cannot send until we return.
    if (!m_flushPending) {
        m_flushPending = true;
        QTimer::singleShot(0, this, &DesignBridge::flushEvents);
    }
}

void DesignBridge::flushEvents() {
    m_flushPending = false;
    QPointer<DesignBridge> self(this);
    if (m_depth > 0) return; // the outermost call flushes when it returns
    while (self && m_depth == 0 && !m_events.isEmpty()) {
        const auto e = m_events.takeFirst();
        emit eventArrived(e.first, e.second);
    }
}
