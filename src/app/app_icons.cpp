#include "app/app_icons.h"

#include "platform/app_paths.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QIconEngine>
#include <QStandardPaths>

namespace app_icons {

namespace {
class LazyIconEngine : public QIconEngine {
  public:
    explicit LazyIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("tw-lazy"); }
    QIconEngine* clone() const override {
        auto* copy = new LazyIconEngine(m_make);
        copy->m_icon = m_icon;
        copy->m_made = m_made;
        return copy;
    }

  private:
    const QIcon& icon() {
        if (!m_made) {
            m_icon = m_make();
            m_made = true;
        }
        return m_icon;
    }
    std::function<QIcon()> m_make;
    QIcon m_icon;
    bool m_made = false;
};
} // namespace

QIcon LazyIcon(std::function<QIcon()> make) {
    return QIcon(new LazyIconEngine(std::move(make)));
}

namespace {
// The fallback theme's pictures are drawn for light tool bars; on a dark palette its dark twin.
constexpr const char* kFallbackDarkTheme = "breeze-dark";

bool paletteIsDark(const QPalette& p) {
    return p.color(QPalette::Window).lightness() < p.color(QPalette::WindowText).lightness();
}

void followPalette() {
    const QString want = QString::fromLatin1(paletteIsDark(QGuiApplication::palette()) ? kFallbackDarkTheme
                                                                                       : kFallbackTheme);
    if (QIcon::fallbackThemeName() != want) QIcon::setFallbackThemeName(want);
    // The theme is ours where the desktop named none: it follows the palette too.
    const QString theme = QIcon::themeName();
    if ((theme == QLatin1String(kFallbackTheme) || theme == QLatin1String(kFallbackDarkTheme)) && theme != want)
        QIcon::setThemeName(want);
}

class PaletteWatch : public QObject {
  public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == qApp && e->type() == QEvent::ApplicationPaletteChange) followPalette();
        return false;
    }
};
} // namespace

void InstallFallbackTheme() {
    // Some platforms (offscreen, minimal) look for themes nowhere on disk: add the
    // desktop's icon folders so the installed themes can be found at all.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList dataDirs = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "icons",
                                                           QStandardPaths::LocateDirectory);
    for (const QString& dir : dataDirs)
        if (!paths.contains(dir)) paths << dir;
    if (paths != QIcon::themeSearchPaths()) QIcon::setThemeSearchPaths(paths);
    QIcon::setFallbackThemeName(kFallbackTheme);
    // Without a desktop session some platforms name no theme at all, and a look-up then
    // never reaches the fallback: it becomes the theme itself.
    if (QIcon::themeName().isEmpty()) QIcon::setThemeName(kFallbackTheme);
    followPalette();
    if (qApp && !qApp->findChild<PaletteWatch*>(QString(), Qt::FindDirectChildrenOnly))
        qApp->installEventFilter(new PaletteWatch(qApp));
}

QIcon OwnIcon(const QString& relativePath) {
    const QString path = AppPaths::programDir() + "icons/" + relativePath;
    return QFileInfo::exists(path) ? LazyIcon([path] { return QIcon(path); }) : QIcon();
}

QIcon ProgramIcon() {
    return QIcon::fromTheme("tarnwillow", OwnIcon("tarnwillow.svg"));
}

} // namespace app_icons
