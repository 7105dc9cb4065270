// The JavaHelp contents (TOC.xml) reader, with the round trip through its writer.
#include "javahelp_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return helpfuzz::RoundTrip({"TOC.xml", [](HelpProject& p) -> QString& { return p.hhcfile; }, ReadJavaTOC,
                                [](HelpProject& p, QString* m) {
                                    p.toc_dirty = true;
                                    return WriteJavaTOC(p, m);
                                },
                                [](const HelpProject& p) { return helpfuzz::Rows(p.contents); }},
                               data, size);
}
