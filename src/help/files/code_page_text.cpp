#include "help/files/code_page_text.h"

#include "help/files/help_file_read.h"
#include "platform/file_name.h"
#include "text/path_functions.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace htmlhelp {

namespace {

bool IsUtf8(const QString& encoding) {
    return encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
}

// ASCII is the same bytes in every code page of a language (their first half is ASCII).
bool IsAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

bool Known(const QString& codePage) {
    return !codePage.isEmpty() && QStringEncoder(codePage.toLatin1().constData()).isValid();
}

// The bytes of the piece in the code page when it reads back as the very piece; a converter's
// one-way mapping (a character it writes as another) does not count as held.
std::optional<QByteArray> Held(QStringView piece, const QString& codePage) {
    const QByteArray name = codePage.toLatin1();
    QStringEncoder encoder(name.constData(), QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder(piece);
    if (encoder.hasError()) return std::nullopt;
    QStringDecoder decoder(name.constData(), QStringConverter::Flag::Stateless);
    const QString back = decoder(bytes);
    if (decoder.hasError() || back != piece) return std::nullopt;
    return bytes;
}

// The text's characters, a surrogate pair as one.
template <typename F> void EachCharacter(const QString& text, F f) {
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        f(QStringView(text).mid(i, n));
        i += n;
    }
}

// A character the code page lacks as one code point, in pieces that mean the same letter and that
// the code page holds: Windows-1258 writes Vietnamese tones as marks after the letter ("ợ" as
// "ơ" and a dot below), and its files read back so. Letter and mark are joined where the code
// page holds the pair ("ệ" as "ê" and a dot below); marks of different classes may change places
// without changing the letter, marks of one class may not.
std::optional<QByteArray> HeldDecomposed(QStringView character, const QString& codePage) {
    const QString parts = character.toString().normalized(QString::NormalizationForm_D);
    if (parts.size() < 2 || parts == character) return std::nullopt;
    QString base = parts.first(1), marks;
    for (const QChar mark : QStringView(parts).mid(1)) {
        const bool passes = std::none_of(marks.cbegin(), marks.cend(), [&](QChar m) {
            return m.combiningClass() == mark.combiningClass();
        });
        const QString joined = (base + mark).normalized(QString::NormalizationForm_C);
        if (passes && joined.size() == 1 && Held(joined, codePage))
            base = joined;
        else
            marks += mark;
    }
    return Held(base + marks, codePage);
}

// The text with each letter and the marks typed after it as one character where Unicode has one:
// input methods and converters give "ợ" as "o", a horn and a dot below, pieces no code page may
// hold on their own, while the letter whole is written in the code page's own form.
QString Composed(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

// What stands for a character the code page cannot hold.
QByteArray Nearest(QStringView character, const QString& codePage) {
    QString plain;
    for (const QChar c : character.toString().normalized(QString::NormalizationForm_KD))
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_SpacingCombining &&
            c.category() != QChar::Mark_Enclosing)
            plain += c;
    if (!plain.isEmpty() && plain != character)
        if (std::optional<QByteArray> bytes = Held(plain, codePage)) return *bytes;
    return QByteArrayLiteral("?");
}

} // namespace

QByteArray CodePageBytes(const QString& text, const QString& codePage) {
    if (IsAscii(text)) return text.toLatin1();
    if (!Known(codePage)) return text.toUtf8();
    if (std::optional<QByteArray> whole = Held(text, codePage)) return *whole;
    QByteArray out;
    EachCharacter(Composed(text), [&](QStringView c) {
        std::optional<QByteArray> bytes = Held(c, codePage);
        if (!bytes) bytes = HeldDecomposed(c, codePage);
        out += bytes ? *bytes : Nearest(c, codePage);
    });
    return out;
}

QString Unheld(const QString& text, const QString& codePage) {
    if (IsAscii(text) || !Known(codePage) || Held(text, codePage)) return {};
    QString out;
    EachCharacter(Composed(text), [&](QStringView c) {
        if (!out.contains(c) && !Held(c, codePage) && !HeldDecomposed(c, codePage)) out += c;
    });
    return out;
}

QString AsWritten(const QString& text, const QString& codePage) {
    if (!Known(codePage)) return text;
    QStringDecoder decoder(codePage.toLatin1().constData(), QStringConverter::Flag::Stateless);
    return decoder(CodePageBytes(text, codePage));
}

std::optional<QByteArray> BytesAsRead(const QString& text, const QString& encoding) {
    if (IsUtf8(encoding)) return text.toUtf8();
    if (!Known(encoding)) return std::nullopt;
    return Held(text, encoding);
}

QString NameAsRead(const QString& name, const QString& encoding, const QString& folder) {
    if (encoding.isEmpty() || IsUtf8(encoding)) return name;
    const QString full = MakeFullPath(name, folder);
    if (full.isEmpty() || helpfiles::HelpFileExists(full)) return name;
    const std::optional<QByteArray> bytes = BytesAsRead(name, encoding);
    return bytes ? filename::FromBytes(*bytes) : name;
}

QByteArray CodePageFile(const QVector<CodePageLine>& lines, const QString& codePage) {
    QByteArray out;
    for (const CodePageLine& line : lines) {
        if (line.asRead)
            out += *line.asRead;
        else
            out += CodePageBytes(line.text, codePage) + filename::ToBytes(line.name);
        out += "\r\n";
    }
    return out;
}

} // namespace htmlhelp
