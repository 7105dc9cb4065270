#include "text/page_write.h"
#include "text/markup_text.h"

#include "platform/charset_declaration.h"
#include "platform/page_text_file.h"
#include "text/frame_spacing.h"
#include "text/markup_cleanup.h"
#include "text/reference_spelling.h"

#include <QRegularExpression>
#include <algorithm>

namespace pagewrite {
namespace {

bool isUnicode(const QString& encoding) {
    return encoding.startsWith(QLatin1String("utf-"), Qt::CaseInsensitive);
}

// Whether the file as read held bytes an XML parser reads the same in UTF-8: it was never read, it
// was in a Unicode form, or its text is ASCII (which the charsets a page may declare keep as is).
bool readsAsUtf8(const PageTextFile& asRead) {
    if (!asRead.isLoaded() || isUnicode(asRead.encoding())) return true;
    const QString text = asRead.Text();
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80 && c != u'\x1B'; });
}

// The name an XML declaration gives the charset a page is written in: the one its <meta> gives it,
// where that is written as XML names a charset, else the charset's common name.
QString xmlEncodingName(const QString& text, const QString& encoding) {
    const charsetdecl::Declaration meta = charsetdecl::FindMeta(text, charsetdecl::HeadChars(text, encoding));
    static const QRegularExpression xmlName(QStringLiteral("^[A-Za-z][A-Za-z0-9._-]*$"));
    if (meta.found() && meta.known && xmlName.match(meta.label.trimmed()).hasMatch() &&
        charsetdecl::EncodingOfLabel(meta.label.trimmed()) == charsetdecl::EncodingOfLabel(encoding))
        return meta.label.trimmed();
    return PageTextFile::displayName(encoding);
}

} // namespace

Written Write(const PageTextFile& asRead, const QString& text, Source source, const QString& pagePath) {
    Written w;
    const QString page = asRead.Text();
    if (source == Source::Engine)
        w.text = markup::KeepFrameSpacing(
            page, markup::KeepReferenceSpelling(page, CleanPageText(text, pagePath, page)));
    else
        w.text = pagePath.isEmpty() ? text : MakeFileLinksRelative(text, pagePath, page);
    // A page declaring its charset twice names one charset in both once either was changed.
    w.text = asRead.withAgreeingDeclarations(w.text);
    PageTextFile out = asRead;
    out.setText(w.text);
    const auto [encoding, bom] = out.writingForm();
    if (encoding.isEmpty()) {
        w.outcome = Written::Outcome::UnknownCharset;
        w.declared = out.declaredNow();
        return w;
    }
    w.encoding = encoding;
    w.bom = bom;
    markup::CharsetEscapes escaped = markup::EscapeForCharset(w.text, PageTextFile::holds(encoding));
    if (!escaped.unwritable.isEmpty()) {
        w.outcome = Written::Outcome::NeedsUtf8;
        w.unwritable = escaped.unwritable;
        return w;
    }
    w.bytes = PageTextFile::encode(escaped.text, encoding, bom, asRead.lineEnding());
    // An XML parser reads a page whose XML declaration names no encoding as UTF-8 (a byte-order
    // mark aside): an XML page written in another charset names it there once its bytes no longer
    // read the same in UTF-8. A file whose bytes did not already is left as its author had it.
    const qsizetype place = charsetdecl::XmlEncodingPlace(w.text);
    if (place >= 0 && !isUnicode(encoding) && readsAsUtf8(asRead) &&
        w.bytes != PageTextFile::encode(escaped.text, QStringLiteral("UTF-8"), false, asRead.lineEnding()) &&
        (asRead.readAsXml() || charsetdecl::WrittenAsXml({}, w.text))) {
        const QChar quote = w.text[place - 1];
        const QString declaration =
            QLatin1String(" encoding=") + quote + xmlEncodingName(w.text, encoding) + quote;
        w.text.insert(place, declaration);
        escaped.text.insert(place, declaration);
        w.bytes = PageTextFile::encode(escaped.text, encoding, bom, asRead.lineEnding());
    }
    return w;
}

QString UnwritableList(const QList<markup::UnwritableChar>& chars) {
    using W = markup::Unescapable;
    QString list;
    const int shown = qMin<int>(int(chars.size()), 10);
    for (int i = 0; i < shown; ++i) {
        const markup::UnwritableChar& u = chars[i];
        const char* where = "";
        switch (u.where) {
        case W::Comment:
            where = "in a comment";
            break;
        case W::Markup:
            where = "in the name of a tag or attribute";
            break;
        case W::ScriptCode:
            where = "in a script, outside its strings";
            break;
        case W::OtherScript:
            where = "in a script that is not JavaScript";
            break;
        case W::StyleComment:
            where = "in a comment of a style sheet";
            break;
        case W::RawText:
            where = "in an element whose text the browser shows as it stands";
            break;
        case W::ServerCode:
            where = "in server code";
            break;
        }
        list += "\"" + markup::CodePointsText(&u.ch, 1) + "\" (U+" +
                QString::number(uint(u.ch), 16).toUpper().rightJustified(4, u'0') + ") " + where + "\n";
    }
    if (chars.size() > shown) list += "and " + QString::number(chars.size() - shown) + " more\n";
    return list;
}

QString Refusal(const Written& w) {
    switch (w.outcome) {
    case Written::Outcome::Bytes:
        return {};
    case Written::Outcome::UnknownCharset:
        return "it declares the character set \"" + w.declared + "\", which cannot be written";
    case Written::Outcome::NeedsUtf8: {
        QString list = UnwritableList(w.unwritable).trimmed();
        list.replace(u'\n', QLatin1String("; "));
        return "its character set, " + PageTextFile::displayName(w.encoding) +
               ", cannot hold characters where no character reference or escape can take their place: " +
               list;
    }
    }
    return {};
}

QString Save(PageTextFile& file, const QString& path, const QString& text, Source source) {
    const Written w = Write(file, text, source, source == Source::Engine ? path : QString());
    if (!w.ok()) return Refusal(w);
    if (!file.SaveBytes(path, w.text, w.bytes, w.encoding, w.bom)) return file.errorString();
    return {};
}

} // namespace pagewrite
