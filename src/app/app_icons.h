#pragma once
// Pictures: the desktop's icon theme by freedesktop name, and the program's own SVGs.
#include <QIcon>
#include <QString>
#include <functional>

namespace app_icons {

// The theme that supplies any picture the desktop's theme lacks (or when there is none),
// so the toolbars look the same on every machine.
inline constexpr const char* kFallbackTheme = "breeze";

// Makes the fallback theme take part in every QIcon::fromTheme look-up, its dark twin while the
// palette is dark (it follows the palette's changes). Idempotent.
void InstallFallbackTheme();

// The program's own picture (installed theme icon first, then the program folder's SVG).
QIcon ProgramIcon();

// One of the program's own SVG pictures, by its path under the program folder's icons/.
QIcon OwnIcon(const QString& relativePath);

// The icon make() gives, made only when it is first drawn, measured or tested for null:
// making some (an SVG file, a style's folder picture) reads and parses a file.
QIcon LazyIcon(std::function<QIcon()> make);

} // namespace app_icons
