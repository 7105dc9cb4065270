#pragma once
#include "platform/profile_text.h"

#include <QString>
#include <QStringList>

// Windows-style profile ("ini") files by name, in the text form of ProfileText: a write keeps
// every other line of the file as it was, byte for byte. The file is read at every call, so
// a name can be switched between calls and outside edits are seen. A name that is no regular
// file, or a file over 8 MiB, reads as empty and is never written.
// A bare name ("tarnwillow.ini") lives in the user's settings folder; a name with
// a folder is used as it is. New files are created readable by the owner only.
class ProfileFile {
  public:
    static QString resolve(const QString& name);

    // The whole file at once, for a reader of many keys; a file that does not exist is empty.
    // False with the reason ("it is not a file", "it is larger than 8 MiB", ...) when the
    // file is there but cannot be read.
    static bool Read(const QString& file, ProfileText* text, QString* reason = nullptr);
    static QString GetString(const QString& section, const QString& key, const QString& def,
                             const QString& file);
    // Returns false when the file could not be written (the old file stays as it was; why, when
    // given, says why), and refuses (false, nothing written) a line break in the section, key or
    // value, a "]" in the section or a "=" in the key: they would add lines and sections of their own.
    static bool WriteString(const QString& section, const QString& key, const QString& value,
                            const QString& file, QString* why = nullptr);
    // Lines "key=value" of a section, in file order (empty when there is none).
    static QStringList GetSection(const QString& section, const QString& file);
    static QStringList SectionNames(const QString& file);
    static bool DeleteKey(const QString& section, const QString& key, const QString& file);
    static bool DeleteSection(const QString& section, const QString& file);
};
