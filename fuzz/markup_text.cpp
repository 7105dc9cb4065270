// The one markup-text unit: escaping and decoding any text, and finding the style sheet link of
// any page. Decode undoes the text escape for every input; the XML escape leaves no markup
// character and no reference of the text behind.
#include "text/markup_text.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::Parts in(data, size);
    const QString text = in.text(0);

    markup::DecodeReferences(text);
    FUZZ_CHECK(markup::DecodeReferences(markup::EscapeText(text)) == text);
    const QString xml = markup::EscapeXml(text);
    FUZZ_CHECK(!xml.contains(u'<') && !xml.contains(u'>') && !xml.contains(u'"') && !xml.contains(u'\''));
    FUZZ_CHECK(xml.count(u'&') == xml.count(QStringLiteral("&#38;")) + xml.count(QStringLiteral("&#60;")) +
                                      xml.count(QStringLiteral("&#62;")) +
                                      xml.count(QStringLiteral("&#34;")) +
                                      xml.count(QStringLiteral("&#39;")));
    FUZZ_CHECK(markup::DecodeReferences(xml) == text);

    bool found = false;
    const QString href = markup::LinkedStyleSheetHref(text, &found);
    const int tag = markup::LinkedStyleSheetTag(text);
    FUZZ_CHECK(found == (tag > 0));
    FUZZ_CHECK(tag <= text.size());
    if (!found) FUZZ_CHECK(href.isEmpty());
    return 0;
}
