// The JavaHelp glossary (Glossary.xml) reader, with the round trip through its writer.
#include "javahelp_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return helpfuzz::RoundTrip(
        {"Glossary.xml", [](HelpProject& p) -> QString& { return p.glossfile; }, ReadGlossary,
         [](HelpProject& p, QString* m) {
             p.gloss_dirty = true;
             return WriteGlossary(p, m);
         },
         [](const HelpProject& p) { return helpfuzz::Rows(p.glossary) + helpfuzz::Topics(p); }},
        data, size);
}
