// TagValue and the attribute scanner over any text, attribute name, value, position and mode.
// Input: text \0 name \0 value \0 position \0 mode.
#include "text/tag_value.h"
#include "text/tag_scan.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Parts in(data, size);
    const QString sel = in.text(0);
    const QString token = in.text(1).isEmpty() ? QStringLiteral("HREF") : in.text(1);
    const QString rep = in.text(2);
    const int start = in.number(3, -1, int(sel.size()) + 2);
    const int mode = in.number(4, -1, 3);

    const QString out = TagValue(sel, start, token, rep, mode);
    if ((mode == 1 || mode == 2) && (start < 1 || sel.indexOf(u'>', start - 1) < 0)) FUZZ_CHECK(out == sel);

    // The scanner alone, from every tag start: it must stay inside the text and move forward.
    for (qsizetype lt = sel.indexOf(u'<'); lt >= 0; lt = sel.indexOf(u'<', lt + 1)) {
        const int from = markup::TagNameEnd(sel, int(lt) + 1);
        FUZZ_CHECK(from > lt && from <= sel.size());
        markup::AttributeScanner scan(sel, from);
        markup::Attribute a;
        int last = from;
        while (scan.next(a)) {
            FUZZ_CHECK(a.nameBegin >= last && a.nameEnd > a.nameBegin && a.end >= a.nameEnd);
            FUZZ_CHECK(a.end <= sel.size() && a.valueBegin <= a.valueEnd && a.valueEnd <= a.end);
            last = a.end;
        }
        FUZZ_CHECK(scan.tagEnd() < 0 || sel[scan.tagEnd()] == u'>');
    }
    return 0;
}
