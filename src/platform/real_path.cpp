/*
 * Turns a path into the place it leads to by walking it part by part with lstat, then judges by
 * the result whether it lies in a folder. Resolve keeps two pieces of state: the resolved prefix
 * and the parts still to walk, to which a link's target is added. Inside resolves both path and
 * folder before comparing them, and ListedFolder picks the folder for that test.
 */
#include "platform/real_path.h"

#include "platform/file_name.h"
#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace resolvedpath {

namespace {

constexpr int kMaxLinks = 40; // as the kernel allows before it says ELOOP

QString Joined(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString Parent(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The link's target as stored; empty when it cannot be read.
QString LinkTarget(const QString& link) {
    const QByteArray name = filename::ToBytes(link);
    QByteArray buf(PATH_MAX, Qt::Uninitialized);
    const ssize_t n = ::readlink(name.constData(), buf.data(), size_t(buf.size()));
    return n <= 0 ? QString() : filename::FromBytes(buf.left(qsizetype(n)));
}

} // namespace

Resolved Resolve(const QString& path, Last last, const QString& base) {
    Resolved out;
    if (path.isEmpty()) return out;
    const QString absolute =
        QDir::isAbsolutePath(path) ? path : Joined(base.isEmpty() ? QDir::currentPath() : base, path);
    QStringList todo = absolute.split(u'/', Qt::SkipEmptyParts);
    QString done = QStringLiteral("/");
    int links = 0;
    while (!todo.isEmpty()) {
        const QString part = todo.takeFirst();
        if (part == u".") continue;
        if (part == u"..") {
            // The prefix is already resolved, so ".." leaves the link's target, not its name: with
            // /s/l -> /t/u, "/s/l/.." gives /t.
            done = Parent(done);
            continue;
        }
        const QString next = Joined(done, part);
        if (todo.isEmpty() && last == Last::Keep) {
            done = next;
            break;
        }
        struct stat st {};
        if (::lstat(filename::ToBytes(next).constData(), &st) != 0) {
            // Missing from here on: the rest names nothing yet, so it holds no link.
            out.path = QDir::cleanPath(next + u'/' + todo.join(u'/'));
            return out;
        }
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        const QString target = LinkTarget(next);
        // The 41st link ends the walk; an unreadable target is reported as a loop too, with the
        // path left empty.
        if (++links > kMaxLinks || target.isEmpty()) {
            out.loop = true;
            return out;
        }
        if (target.startsWith(u'/')) done = QStringLiteral("/");
        // A relative target continues from the link's own folder, still in done: /s/l -> ../x
        // turns "/s/l/b" into /x/b.
        todo = target.split(u'/', Qt::SkipEmptyParts) + todo;
    }
    out.path = done;
    return out;
}

bool Inside(const QString& path, const QString& folder, Last last, Resolved* where) {
    const Resolved real = Resolve(path, last, folder);
    // Filled in before any verdict, so a refused path can still be explained by OutsideReason.
    if (where) *where = real;
    if (real.loop || real.path.isEmpty() || folder.isEmpty()) return false;
    const Resolved root = Resolve(folder, Last::Follow);
    if (root.loop || root.path.isEmpty()) return false;
    // The added slash keeps /site2 out of /site; the root already ends in one.
    return real.path.startsWith(root.path == u"/" ? root.path : root.path + u'/');
}

QString ListedFolder(const QString& path, const QString& projectFolder) {
    // Keep judges a link by where its name stands, even if its target is elsewhere.
    if (!projectFolder.isEmpty() && Inside(path, projectFolder, Last::Keep)) return projectFolder;
    return Parent(QDir::cleanPath(path));
}

QString OutsideReason(const Resolved& where) {
    if (where.loop) return QStringLiteral("it is a symbolic link that leads round in a circle");
    return QStringLiteral("it leads outside the folder, to %1").arg(where.path);
}

} // namespace resolvedpath
