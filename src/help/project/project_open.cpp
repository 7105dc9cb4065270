// Opening a help project's settings into the model, and closing it.
#include "help/project/help_project.h"

#include "app/settings.h"
#include "document/path_functions.h"
#include "help/files/outline_file.h"
#include "help/files/project_settings_file.h"

#include <QFileInfo>

namespace {
// The project file's path up to and including the dot of its extension, then `extension`; a
// name without extension gets "." and `extension`.
QString besideProject(const QString& proj, const QString& extension) {
    const qsizetype slash = proj.lastIndexOf(u'/');
    const qsizetype dot = proj.lastIndexOf(u'.');
    return (dot > slash ? proj.left(dot + 1) : proj + u'.') + extension;
}
} // namespace

void HelpProject::Open(const QString& projectFile, const Reader& readFiles) {
    proj = projectFile;
    saveDialogue.given.clear();
    const qsizetype slash = proj.lastIndexOf(u'/');
    proj_path = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : proj.left(slash));

    const settings::Settings prj = ProjectSettings(proj);
    Pages_SubDir = prj.text(settings::prjPages);
    Images_Subdir = prj.text(settings::prjImages);
    last_file_path = prj.text(settings::prjLastPath);
    cssfile = prj.text(settings::prjCss);
    const auto inProject = [this](const QString& name, QString& field) {
        if (!name.isEmpty()) field = JoinPath(proj_path, name);
    };
    inProject(prj.text(settings::prjContents), hhcfile);
    inProject(prj.text(settings::prjIndex), hhkfile);
    inProject(prj.text(settings::prjGlossary), glossfile);
    // The last folder used: the pages folder when none is kept, the project folder when the
    // kept one is gone.
    if (last_file_path.isEmpty())
        last_file_path = JoinPath(proj_path, Pages_SubDir);
    else if (!QFileInfo(last_file_path).isDir())
        last_file_path = proj_path;

    topics.clear();
    aliases.clear();
    index.clear();
    glossary.clear();
    contents.clear();
    outline.clear();
    current_topic_index = 0;

    const QString fileName = proj.mid(slash + 1);
    help_mode = fileName.contains(QLatin1String(".hs"), Qt::CaseInsensitive) ? 1 : 0;
    doc_outline = besideProject(proj, QStringLiteral("out"));
    status_file = besideProject(proj, QStringLiteral("stn"));
    bool readable = true;
    if (help_mode == 0) {
        // An HTML Help project's contents and index are named after it; without an extension
        // there is no such name and nothing is read.
        readable = fileName.contains(u'.');
        if (readable) {
            hhcfile = besideProject(proj, QStringLiteral("hhc"));
            hhkfile = besideProject(proj, QStringLiteral("hhk"));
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
    java_encode = encoding;
    current_topic_index = 0;
    topics.clear();
    aliases.clear();
    index.clear();
    glossary.clear();
    contents.clear();
    outline.clear();
    markUnchanged();
}
