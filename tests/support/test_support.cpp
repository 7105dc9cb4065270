#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace {
const char* kVars[3] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"};
const char* kSub[3] = {"config", "data", "state"};
} // namespace

TempSettings::TempSettings() {
    for (int i = 0; i < 3; ++i) {
        m_had[i] = qEnvironmentVariableIsSet(kVars[i]);
        m_old[i] = qgetenv(kVars[i]);
        const QString d = m_dir.path() + "/" + kSub[i];
        QDir().mkpath(d + "/tarnwillow");
        qputenv(kVars[i], d.toUtf8());
    }
}

TempSettings::~TempSettings() {
    for (int i = 0; i < 3; ++i) {
        if (m_had[i])
            qputenv(kVars[i], m_old[i]);
        else
            qunsetenv(kVars[i]);
    }
}

QString TempSettings::configDir() const {
    return m_dir.path() + "/config/tarnwillow/";
}

ScriptedPrompts::ScriptedPrompts() {
    UserPrompts::install(this);
}
ScriptedPrompts::~ScriptedPrompts() {
    UserPrompts::install(nullptr);
}

QStringList ScriptedPrompts::messages() const {
    QStringList out;
    for (const Shown& s : shown)
        if (s.kind == "msg") out << s.text;
    return out;
}

bool ScriptedPrompts::sawMessage(const QString& text) const {
    return messages().contains(text);
}

int ScriptedPrompts::MsgBox(const QString& text, int style, const QString& title) {
    shown.push_back({"msg", text, style, title});
    if (!m_answers.empty()) {
        const int a = m_answers.front();
        m_answers.pop_front();
        return a;
    }
    switch (style & 0x7) {
    case Msg::YesNo:
    case Msg::YesNoCancel:
        return Msg::Yes;
    case Msg::RetryCancel:
        return Msg::Retry;
    case Msg::AbortRetryIgnore:
        return Msg::Abort;
    default:
        return Msg::OK;
    }
}

bool ScriptedPrompts::InputBox(const QString& prompt, const QString& title, QString& value) {
    shown.push_back({"input", prompt, 0, title});
    if (m_inputs.empty()) return false;
    auto [text, ok] = m_inputs.front();
    m_inputs.pop_front();
    if (ok) value = text;
    return ok;
}

static QString takeFile(std::deque<QString>& q) {
    if (q.empty()) return {};
    QString f = q.front();
    q.pop_front();
    return f;
}

QString ScriptedPrompts::OpenFileName(const QString& caption, const QString&, const QString&) {
    shown.push_back({"open", caption, 0, {}});
    return takeFile(m_files);
}
QString ScriptedPrompts::SaveFileName(const QString& caption, const QString&, const QString&) {
    shown.push_back({"save", caption, 0, {}});
    return takeFile(m_files);
}
QString ScriptedPrompts::FolderName(const QString& caption, const QString&) {
    shown.push_back({"folder", caption, 0, {}});
    return takeFile(m_files);
}
bool ScriptedPrompts::ChooseColor(QColor& color, QList<QColor>& customColors) {
    shown.push_back({"color", color.name(), 0, {}});
    lastCustomColors = customColors;
    if (m_colors.empty()) return false;
    color = m_colors.front();
    m_colors.pop_front();
    return true;
}
bool ScriptedPrompts::ChooseFont(QFont& font) {
    shown.push_back({"font", font.family(), 0, {}});
    return false;
}
int ScriptedPrompts::ExecModal(QDialog& dialog) {
    shown.push_back({"modal", dialog.windowTitle(), 0, dialog.objectName()});
    if (m_modals.empty()) return QDialog::Rejected;
    auto h = std::move(m_modals.front());
    m_modals.pop_front();
    dialog.setAttribute(Qt::WA_DontShowOnScreen);
    dialog.show();
    const int r = h(dialog);
    dialog.hide();
    return r;
}

namespace testutil {
QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}
void writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    f.write(data);
}
QString fixture(const QString& name) {
    return QStringLiteral(TW_FIXTURES_DIR) + "/" + name;
}
bool waitFor(const std::function<bool()>& pred, int ms) {
    // An event loop rather than processEvents(): handlers that run meanwhile may wait for the
    // design view's answers, which the engine delivers only to a running loop.
    QDeadlineTimer deadline(ms);
    while (!pred()) {
        if (deadline.hasExpired()) return false;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
        // Objects closed meanwhile (menus, dialogs) go as they would in the program's own loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

void pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace testutil

#include "app/main_form.h"
#include "platform/dhtml_edit.h"

#include <QWebEngineScript>

namespace testutil {
QVariant designScript(MainForm& form, const QString& script) {
    QVariant result;
    bool done = false;
    form.DHTMLEdit1->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                           [&](const QVariant& v) {
                                               result = v;
                                               done = true;
                                           });
    EXPECT_TRUE(waitFor([&] { return done; }));
    return result;
}
} // namespace testutil

namespace testutil {
void editPage(MainForm& form, const QString& text) {
    form.page().waitWhileBusy();
    TextRange r = form.DHTMLEdit1->DOM().body().createTextRange();
    r.collapse(false);
    EXPECT_TRUE(r.pasteHTML("<p>" + text + "</p>"));
}
QString seededRandomScript(int seed) {
    return QString(R"(let seed = %1;
const rnd = (n) => {
    seed = (seed + 0x6D2B79F5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return (((t ^ (t >>> 14)) >>> 0) % n);
};
)")
        .arg(seed);
}

} // namespace testutil
