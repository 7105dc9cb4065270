// The count of image maps made, kept in the project settings file.
#include "imagemap/map_count.h"

#include "settings/settings.h"

#include <QRegularExpression>
#include <cmath>

namespace imagemap {

// Stores one number per project in a settings file whose name comes from the project path. Writer
// and reader both derive that name here, so they meet in the same file: "C:\Docs\Guide.v2.hpj"
// gives "Guide.v2.prj".
QString GetProjFile(const QString& proj) {
    QString name = proj;
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const int dot = int(name.lastIndexOf(u'.'));
    if (dot >= 0) name.truncate(dot);
    return name + QStringLiteral(".prj");
}

bool WriteImageMapCount(const QString& proj, int lngImageMapCount) {
    settings::Settings file(GetProjFile(proj), settings::Store::Project);
    return file.set(settings::mapCount, QString::number(lngImageMapCount));
}

int ReadImageMapCount(const QString& proj) {
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+(\\.\\d*)?"));
    const QString v = settings::Settings(GetProjFile(proj), settings::Store::Project).text(settings::mapCount);
    const auto m = number.match(v);
    // Only the leading number counts, rounded: "12.6 maps" reads as 13, "maps 12" as 0.
    return m.hasMatch() ? int(std::lround(m.captured(0).toDouble())) : 0;
}

} // namespace imagemap
