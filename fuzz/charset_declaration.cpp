// The charset declaration over any page: found where it stands, and a page declared UTF-8 changes
// in its declaration alone.
#include "platform/charset_declaration.h"
#include "platform/page_text_file.h"
#include "text/charset_escapes.h"
#include "fuzz_input.h"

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
    const charsetdecl::Declaration xml = charsetdecl::FindXml(text);
    const charsetdecl::Declaration meta = charsetdecl::FindMeta(text, charsetdecl::HeadChars(text, "UTF-8"));
    QString expected = text;
    if (meta.found()) expected.replace(meta.start, meta.length, out.mid(meta.start + (out.size() - text.size()), 5));
    if (!meta.found()) {
        const qsizetype place = charsetdecl::HeadInsertPlace(text);
        FUZZ_CHECK(place >= 0 && place <= text.size());
        FUZZ_CHECK(out.startsWith(QStringView(text).left(place)) && out.endsWith(QStringView(text).mid(place)));
    } else if (!xml.found()) {
        FUZZ_CHECK(out.size() == text.size() - meta.length + 5);
        FUZZ_CHECK(QStringView(out).left(meta.start) == QStringView(text).left(meta.start));
        FUZZ_CHECK(QStringView(out).mid(meta.start + 5) == QStringView(text).mid(meta.start + meta.length));
    }
    return 0;
}
