#pragma once
// Where a path really leads on this disk, and whether that is inside a folder. A site or a
// project may hold symbolic links to anywhere ("passwd.htm -> /etc/passwd"): whatever leaves
// the program through a path (a write, an upload, a removal) is judged on where it lands, not
// on the name it was reached by.
#include <QString>

namespace resolvedpath {

// Whether a link in the last part of the path is followed too. Reading, writing or sending a
// file goes through a link; removing or renaming one changes only the link.
enum class Last { Follow, Keep };

struct Resolved {
    QString path;      // absolute, every link followed and "." and ".." applied; a missing rest as written
    bool loop = false; // a link leads round in a circle (or through too many links): no path
};

// `path` (absolute, or taken from `base`) with its links resolved as the file system does.
Resolved Resolve(const QString& path, Last last = Last::Follow, const QString& base = {});

// Whether the resolved `path` lies inside the resolved `folder`, at any depth (the folder itself
// is not inside it). A looping path is inside nothing. `where` gets the resolved path.
bool Inside(const QString& path, const QString& folder, Last last = Last::Follow, Resolved* where = nullptr);

// The folder a listed file (a row of the file pane or of a project) is judged against: the
// project folder when the name lies in it, else the folder the name stands in.
QString ListedFolder(const QString& path, const QString& projectFolder);

// The words a message uses for a path that failed that test: "it leads outside the folder, to
// /etc/passwd" or "it is a symbolic link that leads round in a circle".
QString OutsideReason(const Resolved& where);

} // namespace resolvedpath
