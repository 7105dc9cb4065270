// The project settings file read when a project opens, over any file, and the settings it took
// written into a new project's file and read back alike.
#include "settings/settings.h"
#include "fuzz_input.h"
#include "help/files/project_settings_file.h"
#include "help_fuzz.h"
#include "platform/profile_file.h"

#include <QFile>

namespace {
const settings::Entry kKeys[] = {settings::prjPages,    settings::prjImages, settings::prjCss,
                                 settings::prjContents, settings::prjIndex,  settings::prjGlossary};

QStringList Fields(const HelpProject& p) {
    return {p.Pages_SubDir, p.Images_Subdir, p.cssfile, p.hhcfile, p.hhkfile, p.glossfile};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    helpfuzz::Put(QStringLiteral("p.prj"), QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    HelpProject read;
    read.Open(helpfuzz::Folder() + QStringLiteral("/p.hs"));
    if (!read.open_messages.isEmpty()) return 0;

    ProfileText text;
    FUZZ_CHECK(ProfileFile::Read(helpfuzz::Folder() + QStringLiteral("/p.prj"), &text));
    const QString copy = helpfuzz::Folder() + QStringLiteral("/q.hs");
    QFile::remove(helpfuzz::Folder() + QStringLiteral("/q.prj"));
    for (const settings::Entry& k : kKeys) {
        const QString value = text.value(k.section, k.name, k.def);
        // What a settings line cannot hold as it stands: blanks around it, or enclosing quotes.
        if (value != value.trimmed() ||
            (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
             value.back() == value.front()))
            return 0;
        FUZZ_CHECK(SetProj(copy, k.section, k.name, value));
    }
    HelpProject reread;
    reread.Open(copy);
    FUZZ_CHECK(reread.open_messages.isEmpty());
    helpfuzz::SameRows(Fields(read), Fields(reread), "project settings");
    return 0;
}
