#include "app/app_icons.h"

#include "platform/app_paths.h"

#include <QFileInfo>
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
}

QIcon OwnIcon(const QString& relativePath) {
    const QString path = AppPaths::programDir() + "icons/" + relativePath;
    return QFileInfo::exists(path) ? LazyIcon([path] { return QIcon(path); }) : QIcon();
}

QIcon ProgramIcon() {
    return QIcon::fromTheme("tarnwillow", OwnIcon("tarnwillow.svg"));
}

} // namespace app_icons
