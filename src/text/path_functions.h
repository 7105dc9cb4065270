#pragma once
#include <QString>

// Conversions between full paths, paths relative to a page and paths relative to the project
// folder. Pure string work: no file is looked at. Paths are POSIX: "/" separates folders, a path
// is full when it starts with "/", a leading "~" is the home folder, and names compare exactly.
// A "file:" address is taken as the path it names (scheme and host removed, %XX decoded).

// `path` (a full path) relative to the folder of the page `CurrDoc`, climbing with "../":
// "/site/img/a.gif" for "/site/pages/p.htm" gives "../img/a.gif". A path that is not full
// (an address such as "http://...", or one already relative) comes back unchanged.
QString MakeRelPathRel(const QString& path, const QString& CurrDoc);

// `path` as written in the page `CurrDoc` made full: "../img/a.gif" for "/site/pages/p.htm" gives
// "/site/img/a.gif". "\" counts as "/" (browsers read it so in a page); "." and ".." are resolved,
// never above the root, in a full path too. An address other than "file:" comes back unchanged.
QString MakeFullPathRel(const QString& path, const QString& CurrDoc);

// `path` relative to the project folder `proj_path` made full ("\" counts as "/"), "." and ".."
// resolved as MakeFullPathRel does; an address other than "file:" comes back unchanged.
QString MakeFullPath(const QString& path, const QString& proj_path);

// `path` (a path or "file:" address) with the open page's folder taken off the front when it
// lies there (exact comparison); otherwise the path itself.
QString GetRelativePath(const QString& path, const QString& main_path);

// Whether `s` starts with a URL scheme ("http:", "mailto:", "file:" ...): an address, not a path.
bool HasUrlScheme(const QString& s);

// `folder` + "/" + `name` with doubled slashes collapsed; an empty folder gives `name` as it is
// (never a path from the file-system root).
QString JoinPath(const QString& folder, const QString& name);

// The folder as the new page dialog's file box shows it: inside the project folder relative to
// it (empty for the project folder itself), elsewhere the full folder. A path is inside only
// under the project folder as a whole folder ("/web/help2" is not inside "/web/help").
QString FolderPart(const QString& folder, const QString& proj_path);

// A topic's location: a path inside the project folder (same rule as FolderPart) without that
// folder, so starting with "/" ("/HTML/a.htm"); any other path as it is.
QString ProjectLocation(const QString& path, const QString& proj_path);

// The project file's path with `suffix` in place of its extension (from the last dot in the
// file's own name): "/h/guide.hhp" with ".hhk" gives "/h/guide.hhk", with "TOC.xml"
// "/h/guideTOC.xml". A name without extension gets `suffix` added.
QString ProjectBasedName(const QString& proj, const QString& suffix);

// Splits a "file:" address into its path (host removed, %XX decoded) and what follows the path
// ("?query#fragment", left encoded). False when `address` is not a "file:" address.
bool SplitFileAddress(const QString& address, QString* path, QString* suffix);
