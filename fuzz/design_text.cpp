// The page text on its way into the design view and back: server-code protection, the XHTML
// and no-break-space rules, over any page. Input: page \0 engine markup.
// Nothing may crash or hang; a page whose blocks can be kept apart gives a text that goes back
// out through the same rules, and an element's end never lies before its start.
#include "platform/design_text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Parts in(data, size);
    const QString page = in.text(0);
    const QString html = in.text(1);

    designtext::IsXhtml(page);
    const bool literal = designtext::PrefersLiteralNbsp(page);
    for (bool offsets : {false, true}) {
        const designtext::Prepared p = designtext::PrepareForDesign(page, offsets);
        if (p.ok) designtext::RestoreFromDesign(p.text, literal);
    }
    int a = int(html.size() / 3), b = int(html.size() / 2);
    const QString back = designtext::RestoreFromDesign(html, literal, {&a, &b});
    FUZZ_CHECK(a >= 0 && a <= back.size() && b >= 0 && b <= back.size());
    designtext::ApplyXhtmlSyntax(html);

    const int at = int(page.indexOf(u'<'));
    if (at >= 0) {
        const int end = designtext::SourceElementEnd(page, at, QStringLiteral("p"), -1);
        FUZZ_CHECK(end < 0 || end >= at);
    }
    return 0;
}
