// The named anchors of any page text.
#include "document/bookmark_list.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString html = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& name : AnchorNames(html))
        FUZZ_CHECK(!name.isEmpty());
    return 0;
}
