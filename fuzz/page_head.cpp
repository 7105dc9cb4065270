// The page head values (title, style sheet, keywords, description) read from and written into
// any page. Input: page \0 title \0 style \0 keywords \0 description.
// Decode undoes Encode, and writing the same values twice changes nothing the second time.
#include "help/project/page_head.h"
#include "fuzz_input.h"
#include "text/tag_scan.h"

namespace {

bool AmbiguousTags(const QString& page) {
    qsizetype tagEnd = -1; // the ">" of the last tag, as the attribute scanner reads it
    for (qsizetype lt = page.indexOf(u'<'); lt >= 0; lt = page.indexOf(u'<', lt + 1)) {
        if (lt < tagEnd) {
            const QStringView at = QStringView(page).mid(lt);
            for (const char16_t* tag : {u"<title", u"<link", u"<meta", u"<head"})
                if (at.startsWith(QStringView(tag), Qt::CaseInsensitive)) return true;
            continue;
        }
        // An end tag's attributes are read as a start tag's ("</p a='>").
        const qsizetype name = lt + 1 < page.size() && page[lt + 1] == u'/' ? lt + 2 : lt + 1;
        if (name >= page.size() || !page[name].isLetter()) continue; // "<!--", "<?", a lone "<"
        markup::AttributeScanner scan(page, markup::TagNameEnd(page, int(name)));
        markup::Attribute a;
        while (scan.next(a))
            if (!a.closed) return true;
        tagEnd = scan.tagEnd() < 0 ? page.size() : scan.tagEnd();
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Parts in(data, size);
    const QString page = in.text(0);
    pagehead::Values v;
    v.title = in.text(1);
    v.style = in.text(2);
    v.keywords = in.text(3);
    v.description = in.text(4);

    pagehead::Read(page);
    for (int i = 0; i < 5; ++i)
        FUZZ_CHECK(pagehead::Decode(pagehead::Encode(in.text(i))) == in.text(i));

    const QString once = pagehead::Write(page, v);
    // Left out: pages where a head tag stands inside another tag's value, and pages with a quote
    // never closed in a start or an end tag (a quote written after it, even one in a typed value,
    // closes it and the tags after it read differently).
    if (!AmbiguousTags(page)) FUZZ_CHECK(pagehead::Write(once, v) == once);
    pagehead::Read(once);
    return 0;
}
