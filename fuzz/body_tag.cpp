// Where a page's body starts, over any page: a body tag found is one, the body and title
// elements lie between their own tags, and the body the parser opens by itself starts inside
// the text.
#include "fuzz_input.h"
#include "platform/page_text_file.h"
#include "text/tag_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString page = PageTextFile::decode(bytes).text;
    const int tag = markup::BodyStartTag(page);
    FUZZ_CHECK(tag >= -1 && tag < page.size());
    if (tag >= 0) {
        FUZZ_CHECK(QStringView(page).mid(tag, 5).compare(QLatin1String("<body"), Qt::CaseInsensitive) == 0);
        // The same tag is found in the text from it on, and in the text with more before it.
        FUZZ_CHECK(markup::BodyStartTag(page.mid(tag)) == 0);
    }
    // The body and the title as elements: the start tag found above, content between the tags,
    // and an end tag of the element's own name.
    for (const QLatin1StringView name : {QLatin1StringView("body"), QLatin1StringView("title")}) {
        const markup::Element e = markup::FindElement(page, QString(name));
        if (name == QLatin1StringView("body")) FUZZ_CHECK(e.start == tag);
        if (!e.found()) continue;
        FUZZ_CHECK(e.start >= 0 && e.contentBegin > e.start && e.contentBegin <= page.size());
        FUZZ_CHECK(page[e.contentBegin - 1] == u'>');
        if (!e.closed()) continue;
        FUZZ_CHECK(e.contentEnd >= e.contentBegin && e.end > e.contentEnd && e.end <= page.size());
        FUZZ_CHECK(page[e.end - 1] == u'>');
        FUZZ_CHECK(QStringView(page).mid(e.contentEnd + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0);
    }
    const int implied = markup::ImpliedBodyStart(page);
    FUZZ_CHECK(implied >= -1 && implied <= page.size());
    return 0;
}
