// The page text decoder over any bytes. A page read and written back in its own form gives the
// same bytes, and reading those again gives the same text.
#include "platform/page_text_file.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const PageTextFile::Decoded d = PageTextFile::decode(bytes);
    const QByteArray back = PageTextFile::encode(d.text, d.encoding, d.bom, d.lineEnding);
    FUZZ_CHECK(back == bytes);
    const PageTextFile::Decoded again = PageTextFile::decode(back);
    FUZZ_CHECK(again.text == d.text);
    return 0;
}
