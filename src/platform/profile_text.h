#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The text of a Windows-style profile ("ini") file: [section] headers and key=value lines.
// Section and key names compare without regard to case and the first match wins; a read
// trims blanks around the value and drops one pair of enclosing quotes. Lines are UTF-8; a
// line that is not valid UTF-8 is read as Latin-1. Every line the caller leaves alone is
// written back byte for byte, with its own line end; a changed line keeps its line end and
// is written as UTF-8.
class ProfileText {
  public:
    static ProfileText parse(const QByteArray& bytes);
    QByteArray serialize() const;
    // True once a change was made since parse().
    bool modified() const { return m_modified; }

    QString value(const QString& section, const QString& key, const QString& def) const;
    // Lines "key=value" of a section, trimmed, in file order, without blank and ";" lines.
    QStringList section(const QString& section) const;
    QStringList sectionNames() const;

    // Stores key=value: an existing key keeps its place, a new key goes after the last
    // non-blank line of its section, a new section at the end. Refuses (false, nothing
    // changed) a line break in the section, key or value, a "]" in the section, or a "=" or
    // leading "[" in the key: they would add lines and sections of their own.
    bool setValue(const QString& section, const QString& key, const QString& value);
    void removeKey(const QString& section, const QString& key);
    void removeSection(const QString& section);

  private:
    struct Line {
        QString text;
        QByteArray raw; // the bytes as read, used while the line is unchanged
        QByteArray eol; // "\n", "\r\n", "\r" or empty on an unterminated last line
        bool read = false;
    };
    struct Range {
        int header = -1;
        int first = -1;
        int end = -1;
    };
    Range find(const QString& section) const;
    int findKey(const Range& r, const QString& key) const;
    void insert(int at, const QString& text);

    QList<Line> m_lines;
    QByteArray m_bom;
    QByteArray m_eol = "\n"; // for new lines: CR LF when the text has any
    bool m_modified = false;
};
