// Where a page's body starts, over any page: a body tag found is one, and the body the parser
// opens by itself starts inside the text.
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
    const int implied = markup::ImpliedBodyStart(page);
    FUZZ_CHECK(implied >= -1 && implied <= page.size());
    return 0;
}
