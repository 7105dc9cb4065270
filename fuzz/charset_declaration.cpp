// The charset declaration over any page: found where it stands, and a page declared UTF-8 changes
// in its declaration alone.
#include "platform/charset_declaration.h"
#include "fuzz_input.h"
#include "platform/page_text_file.h"
#include "text/charset_escapes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const charsetdecl::Declaration d = charsetdecl::FindInBytes(bytes);
    if (d.found()) {
        FUZZ_CHECK(d.start >= 0 && d.start + d.length <= bytes.size());
        FUZZ_CHECK(bytes.mid(d.start, d.length) == d.label.toLatin1());
        FUZZ_CHECK(!d.label.isEmpty());
    }

    const QString text = PageTextFile::decode(bytes).text;
    const QString out = markup::DeclareCharset(text, QStringLiteral("UTF-8"));
    const charsetdecl::Declaration now = charsetdecl::FindInText(out, QStringLiteral("UTF-8"));
    FUZZ_CHECK(now.found() && now.label.compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0);
    // Either names replaced in place or one tag put in; the rest of the page as it was.
    QString base = text;
    if (const charsetdecl::Declaration xml = charsetdecl::FindXml(text); xml.found()) {
        FUZZ_CHECK(out.mid(xml.start, 5).compare(QLatin1String("utf-8"), Qt::CaseInsensitive) == 0);
        base.replace(xml.start, xml.length, out.mid(xml.start, 5));
    }
    const charsetdecl::Declaration meta = charsetdecl::FindMeta(base, charsetdecl::HeadChars(base, "UTF-8"));
    if (meta.found()) {
        FUZZ_CHECK(out == QString(base).replace(meta.start, meta.length, out.mid(meta.start, 5)));
    } else {
        const qsizetype place = charsetdecl::HeadInsertPlace(base);
        FUZZ_CHECK(place >= 0 && place <= base.size());
        FUZZ_CHECK(out.size() > base.size());
        FUZZ_CHECK(out.startsWith(QStringView(base).left(place)) &&
                   out.endsWith(QStringView(base).mid(place)));
    }
    return 0;
}
