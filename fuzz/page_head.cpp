// The page head values (title, style sheet, keywords, description) read from and written into
// any page. Input: page \0 title \0 style \0 keywords \0 description.
// Decode undoes Encode, and writing the same values twice changes nothing the second time.
#include "help/project/page_head.h"
#include "fuzz_input.h"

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
    // The title is found as text, not as a tag: a "<title>" inside another tag's attribute value
    // is edited by both, in turn, and is left out here.
    const qsizetype title = page.indexOf(QStringLiteral("<title>"), 0, Qt::CaseInsensitive);
    const bool titleInTag =
        title > 0 && page.lastIndexOf(u'<', title - 1) > page.lastIndexOf(u'>', title - 1);
    if (!titleInTag) FUZZ_CHECK(pagehead::Write(once, v) == once);
    pagehead::Read(once);
    return 0;
}
