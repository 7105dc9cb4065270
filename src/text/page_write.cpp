#include "text/page_write.h"
#include "text/markup_text.h"

#include "platform/page_text_file.h"
#include "text/frame_spacing.h"
#include "text/markup_cleanup.h"
#include "text/reference_spelling.h"

namespace pagewrite {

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
    const markup::CharsetEscapes escaped = markup::EscapeForCharset(w.text, PageTextFile::holds(encoding));
    if (!escaped.unwritable.isEmpty()) {
        w.outcome = Written::Outcome::NeedsUtf8;
        w.unwritable = escaped.unwritable;
        return w;
    }
    w.bytes = PageTextFile::encode(escaped.text, encoding, bom, asRead.lineEnding());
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
