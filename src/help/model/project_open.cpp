// Opening a help project's settings into the model, and closing it.
#include "help/model/help_project.h"

#include "help/files/help_file_read.h"
#include "help/files/outline_file.h"
#include "help/files/project_settings_file.h"
#include "platform/profile_file.h"
#include "settings/settings.h"
#include "text/path_functions.h"

#include <QDir>
#include <QFileInfo>

void HelpProject::Open(const QString& projectFile, const Reader& readFiles) {
    // A name relative to the working folder is made full: the project's folder is what tells the
    // files a save may write on its own from those outside it, and the working folder may change.
    proj = projectFile.isEmpty() || QDir::isAbsolutePath(projectFile)
               ? projectFile
               : QDir::cleanPath(QDir::current().absoluteFilePath(projectFile));
    saveDialogue.given.clear();
    const qsizetype slash = proj.lastIndexOf(u'/');
    proj_path = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : proj.left(slash));

    // The settings file is read once, within the limits of every file the project names.
    open_messages.clear();
    ProfileText prj;
    const QString prjFile = ProjectSettingsFile(proj);
    if (QString reason; !ProfileFile::Read(prjFile, &prj, &reason))
        open_messages << helpfiles::ReadFailureMessage(QStringLiteral("project settings"), prjFile, reason);
    const auto setting = [&prj](const settings::Entry& k) { return prj.value(k.section, k.name, k.def); };
    Pages_SubDir = setting(settings::prjPages);
    Images_Subdir = setting(settings::prjImages);
    last_file_path = setting(settings::prjLastPath);
    cssfile = setting(settings::prjCss);
    const auto inProject = [this](const QString& name, QString& field) {
        if (!name.isEmpty()) field = JoinPath(proj_path, name);
    };
    inProject(setting(settings::prjContents), hhcfile);
    inProject(setting(settings::prjIndex), hhkfile);
    inProject(setting(settings::prjGlossary), glossfile);
    // The last folder used: the pages folder when none is kept, the project folder when the
    // kept one is gone.
    if (last_file_path.isEmpty())
        last_file_path = JoinPath(proj_path, Pages_SubDir);
    else if (!QFileInfo(last_file_path).isDir())
        last_file_path = proj_path;

    clearModels();
    files_read.clear(); // the readers record each file they read
    java_utf8_files.clear();

    const QString fileName = proj.mid(slash + 1);
    help_mode = fileName.contains(QLatin1String(".hs"), Qt::CaseInsensitive) ? 1 : 0;
    doc_outline = ProjectBasedName(proj, QStringLiteral(".out"));
    status_file = ProjectBasedName(proj, QStringLiteral(".stn"));
    bool readable = true;
    if (help_mode == 0) {
        // An HTML Help project's contents and index are named after it; without an extension
        // there is no such name and nothing is read.
        readable = fileName.contains(u'.');
        if (readable) {
            hhcfile = ProjectBasedName(proj, QStringLiteral(".hhc"));
            hhkfile = ProjectBasedName(proj, QStringLiteral(".hhk"));
        }
    }

    if (readable && readFiles) readFiles(*this);
    if (QFileInfo::exists(doc_outline)) outline::ReadDocOutline(*this, nullptr);
    if (project_title.isEmpty()) project_title = QStringLiteral("Untitled");
    markUnchanged();
}

void HelpProject::Close() {
    const QString encoding = java_encode;
    static_cast<HelpProjectRecord&>(*this) = HelpProjectRecord();
    saveDialogue.given.clear();
    open_messages.clear();
    java_encode = encoding;
    clearModels();
    markUnchanged();
}
