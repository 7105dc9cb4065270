// The escaping of each part of a page for a charset that lacks characters: it stays in the text,
// a charset that holds everything changes nothing, and escaping twice is escaping once.
#include "text/charset_escapes.h"
#include "fuzz_input.h"
#include "platform/page_text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Parts in(data, size);
    const QString page = PageTextFile::decode(in.bytes(0)).text;
    static const char* const kCharsets[] = {"windows-1252", "ISO-8859-1", "US-ASCII", "KOI8-R",
                                            "windows-1256", "ISO-8859-8", "TIS-620",  "windows-1258"};
    const char* charset = kCharsets[in.number(1, 0, int(std::size(kCharsets)) - 1)];

    const markup::CharsetEscapes all = markup::EscapeForCharset(page, [](char32_t) { return true; });
    FUZZ_CHECK(all.text == page && all.unwritable.isEmpty());

    const auto holds = PageTextFile::holds(QString::fromLatin1(charset));
    const markup::CharsetEscapes once = markup::EscapeForCharset(page, holds);
    const markup::CharsetEscapes twice = markup::EscapeForCharset(once.text, holds);
    FUZZ_CHECK(twice.text == once.text);
    for (const markup::UnwritableChar& u : once.unwritable)
        FUZZ_CHECK(!holds(u.ch));
    return 0;
}
