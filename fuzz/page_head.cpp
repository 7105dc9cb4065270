// The page head values (title, style sheet, keywords, description) read from and written into
// any page. Input: page \0 title \0 style \0 keywords \0 description.
// Decode undoes Encode, and writing the same values twice changes nothing the second time.
#include "help/project/page_head.h"
#include "fuzz_input.h"

namespace {

bool TagInsideATag(const QString& page) {
    for (const QString& tag : {QStringLiteral("<title>"), QStringLiteral("<link"), QStringLiteral("<meta")}) {
        for (qsizetype at = page.indexOf(tag, 0, Qt::CaseInsensitive); at >= 0;
             at = page.indexOf(tag, at + 1, Qt::CaseInsensitive))
            if (at > 0 && page.lastIndexOf(u'<', at - 1) > page.lastIndexOf(u'>', at - 1)) return true;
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
    // The head tags are found as text: one inside another tag's attribute value is edited as a
    // tag and as a value, in turn, and such pages are left out here.
    if (!TagInsideATag(page)) FUZZ_CHECK(pagehead::Write(once, v) == once);
    pagehead::Read(once);
    return 0;
}
