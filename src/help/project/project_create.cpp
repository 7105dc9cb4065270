/*
 * Turns the path of a project file into an open JavaHelp project in the model and on disk. Create
 * first resets the model through Close, then derives folder and file names from the path, with
 * BasePath supplying their common stem. The settings are written from those fields, so the fields
 * must be filled before the writes start.
 */
#include "help/project/project_create.h"

#include "settings/settings.h"
#include "text/path_functions.h"
#include "help/files/project_settings_file.h"
#include "help/model/help_project.h"

#include <QDir>

namespace newproject {

QString BasePath(const QString& helpsetFile) {
    const qsizetype slash = helpsetFile.lastIndexOf(u'/');
    const qsizetype dot = helpsetFile.lastIndexOf(u'.');
    // For "/a.b/guide" the dot (2) lies before the slash (4), so the path stays whole;
    // "/a.b/guide.hs" gives "/a.b/guide".
    return dot > slash ? helpsetFile.left(dot) : helpsetFile;
}

bool Create(HelpProject& project, const QString& helpsetFile, const QString& title, bool javaHelp2) {
    HelpProject& p = project;
    // Nothing of the project open before (glossary, home topic, windows, outline) belongs to this one.
    p.Close();
    p.help_mode = 1;
    p.is_jh2 = javaHelp2;
    p.proj = helpsetFile;
    const qsizetype slash = helpsetFile.lastIndexOf(u'/');
    // For "/guide.hs" the slash is at 0 and left(0) would be empty, which stands for no folder, so
    // the root is kept as "/".
    p.proj_path = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : helpsetFile.left(slash));
    p.project_title = title.isEmpty() ? QStringLiteral("Untitled") : title;
    const QString base = BasePath(helpsetFile);
    p.Pages_SubDir = QStringLiteral("HTML");
    p.Images_Subdir = QStringLiteral("Images");
    p.cssfile = JoinPath(p.proj_path, QStringLiteral("javahelp.css"));
    p.hhcfile = base + QStringLiteral("TOC.xml");
    p.hhkfile = base + QStringLiteral("Index.xml");
    p.glossfile = base + QStringLiteral("Glossary.xml");
    p.java_map_file = base + QStringLiteral(".jhm");
    p.status_file = base + QStringLiteral(".stn");
    p.doc_outline = base + QStringLiteral(".out");
    p.javahelp_do_fts = true;
    p.last_file_path = JoinPath(p.proj_path, p.Pages_SubDir);

    // Open joins these names to the project folder again, but takes the style sheet's path as
    // stored.
    const auto name = [](const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); };
    bool written = true;
    const auto set = [&](const settings::Key& k, const QString& value) {
        // SetProj stands before && so that a failed write doesn't skip the later ones; one failure
        // keeps the result false.
        written = SetProj(p.proj, QString::fromUtf8(k.section), QString::fromUtf8(k.name), value) && written;
    };
    set(settings::prjPages, p.Pages_SubDir);
    set(settings::prjImages, p.Images_Subdir);
    set(settings::prjCss, p.cssfile);
    set(settings::prjContents, name(p.hhcfile));
    set(settings::prjIndex, name(p.hhkfile));
    set(settings::prjGlossary, name(p.glossfile));

    // Only the last level is made: a project folder that does not exist gets no images folder.
    if (!p.proj_path.isEmpty()) QDir(p.proj_path).mkdir(p.Images_Subdir);

    p.proj_success = written;
    return written;
}

} // namespace newproject
