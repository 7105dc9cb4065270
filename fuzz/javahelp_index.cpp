// The JavaHelp index (Index.xml) reader, with the round trip through its writer.
#include "javahelp_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return helpfuzz::RoundTrip(
        {"Index.xml", [](HelpProject& p) -> QString& { return p.hhkfile; }, ReadJavaIndex,
         [](HelpProject& p, QString* m) {
             p.index_dirty = true;
             return WriteJavaIndex(p, m);
         },
         [](const HelpProject& p) { return helpfuzz::Rows(p.index) + helpfuzz::Topics(p); }},
        data, size);
}
