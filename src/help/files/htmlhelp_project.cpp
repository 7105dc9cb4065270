#include "help/files/htmlhelp_project.h"

#include "help/files/alias_file.h"
#include "help/files/help_file_read.h"
#include "help/files/htmlhelp_contents.h"
#include "help/files/htmlhelp_index.h"
#include "help/files/htmlhelp_project_file.h"
#include "help/files/htmlhelp_sitemap.h"
#include "help/model/help_project.h"
#include "text/path_functions.h"

#include <QFileInfo>

using namespace htmlhelp;

namespace {
// The full path of a file an option of [OPTIONS] names, or the project's name with `ext` for an
// option that names no file (missing, empty, or "file://host"). `folder`: the project's.
QString NamedFile(const HhpText& hhp, const QString& proj, const QString& folder, const QString& key,
                  const QString& ext) {
    const QString options = QStringLiteral("OPTIONS");
    const QString name = hhp.name(hhp.lineOf(options, key), hhp.value(options, key, QString()), folder);
    const QString path = name.isEmpty() ? QString() : MakeFullPathRel(name, proj);
    return path.isEmpty() ? ProjectBasedName(proj, ext) : path;
}
} // namespace

bool ReadHtmlHelpProject(HelpProject& project, QStringList* messages) {
    project.ShowProgress(QStringLiteral("Reading Project File..."));
    if (project.proj_path.isEmpty()) project.proj_path = QFileInfo(project.proj).path();
    project.topics.clear();
    project.aliases.clear();
    project.index.clear();
    project.contents.clear();
    project.files_read.clear();
    HhpText hhp;
    QString why;
    helpfiles::ReadResult read;
    const bool readable = ReadHhp(project.proj, &hhp, &why, &read);
    helpfiles::NoteRead(project.files_read, project.proj, QStringLiteral("Project"), read);
    if (!readable) {
        if (messages) *messages << why;
        return false;
    }
    project.hh_codepage = hhp.codePage();
    // The index is kept in the order of the project's language, as the viewers show it.
    project.index.setCollation(
        LocaleOfLanguage(hhp.value(QStringLiteral("OPTIONS"), QStringLiteral("Language"), {})));
    if (hhp.unreadable() > 0) {
        helpfiles::FileRead& state = project.files_read[project.proj];
        state.state = helpfiles::ReadState::WithLosses;
        state.loss = UnreadableBytes(hhp.unreadable(), hhp.codePage());
    }
    GethhpWins(project, hhp);
    const QString options = QStringLiteral("OPTIONS");
    // A name that names no file (an empty one, or "file://host") is none: the project's own name
    // stands in, as the writer would otherwise name it on the next read.
    project.hhcfile = NamedFile(hhp, project.proj, project.proj_path, QStringLiteral("Contents file"),
                                QStringLiteral(".hhc"));
    project.hhkfile =
        NamedFile(hhp, project.proj, project.proj_path, QStringLiteral("Index file"), QStringLiteral(".hhk"));
    project.project_title = hhp.value(options, QStringLiteral("Title"), QString());
    // Named as the writer names it, from the project folder, however the file wrote it.
    const QString defaultTopic = QStringLiteral("Default Topic");
    project.project_def_topic = MakeRelPathRel(
        MakeFullPathRel(hhp.name(hhp.lineOf(options, defaultTopic),
                                 hhp.value(options, defaultTopic, QString()), project.proj_path),
                        project.proj),
        project.proj);
    ReadProjectFiles(project, hhp);
    project.ShowProgress(QStringLiteral("Reading Map Files..."));
    ReadMapFiles(project, hhp, messages);
    // Pages the map files leave without a map ID get one, so every topic can be called up.
    project.verify_map_ids();
    QString message;
    project.ShowProgress(QStringLiteral("Reading Table of Contents..."));
    if (!ReadContentsFile(project, &message) && messages) *messages << message;
    message.clear();
    project.ShowProgress(QStringLiteral("Reading Index..."));
    if (!ReadIndexFile(project, &message) && messages) *messages << message;
    // What the readers had to leave out, in one message.
    QStringList losses;
    for (auto read = project.files_read.cbegin(); read != project.files_read.cend(); ++read)
        if (read->state == helpfiles::ReadState::WithLosses)
            losses << helpfiles::LossMessage(read.key(), *read);
    if (!losses.isEmpty() && messages) *messages << losses.join(u'\n');
    project.toc_dirty = false;
    project.index_dirty = false;
    return true;
}

bool SaveHtmlHelp(HelpProject& project, QString* message) {
    // The project file is read once for the save: no other writer changes it.
    HhpText hhp;
    const bool read = (project.fieldsModified() || project.topics.isModified()) &&
                      helpfiles::HelpFileExists(project.proj) && ReadHhp(project.proj, &hhp, nullptr);
    // Asked before any file is written: No leaves every file as it was. Once is enough for the
    // writers that follow.
    if (!CodePageHoldsTexts(project, message, read ? &hhp : nullptr)) return false;
    struct Held {
        bool& flag;
        ~Held() { flag = false; }
    } held{project.saveDialogue.textsHeld = true};
    return WriteMapFiles(project, message) && WriteContentsFile(project, message) &&
           WriteIndexFile(project, message) && WriteProjectFile(project, message, read ? &hhp : nullptr);
}

QString CompiledHelpFile(const QString& proj) {
    HhpText hhp;
    if (!ReadHhp(proj, &hhp, nullptr)) return ProjectBasedName(proj, QStringLiteral(".chm"));
    return NamedFile(hhp, proj, QFileInfo(proj).path(), QStringLiteral("Compiled file"),
                     QStringLiteral(".chm"));
}
