// The markup clean-up, the file-link rewriting and the references kept over any page text.
// Input: page \0 caret \0 page path. The clean-up must be idempotent and keep the caret inside.
#include "text/markup_cleanup.h"
#include "text/reference_spelling.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Parts in(data, size);
    const QString page = in.text(0);
    const int caret = in.number(1, 0, int(page.size()) + 1);
    const QString path = in.text(2).isEmpty() ? QStringLiteral("/site/pages/p.htm") : in.text(2);

    int shift = 0;
    const QString once = FixupHTML(page, caret, &shift);
    if (caret > 0) FUZZ_CHECK(caret + shift >= 1 && caret + shift <= once.size() + 1);
    FUZZ_CHECK(FixupHTML(once) == once);

    MakeFileLinksRelative(page, path);
    MakeFileLinksRelative(once, path);

    // The page's references put back into its cleaned form: a second run finds nothing more.
    const QString kept = markup::KeepReferenceSpelling(page, once);
    FUZZ_CHECK(markup::KeepReferenceSpelling(page, kept) == kept);
    return 0;
}
