// The JavaHelp map (Map.jhm) reader, with the round trip through its writer: topics get their
// map IDs from it, other IDs become aliases.
#include "javahelp_round_trip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    helpfuzz::JavaFile f{"Map.jhm", [](HelpProject& p) -> QString& { return p.java_map_file; }, ReadJavaMap,
                         WriteJavaMap, [](const HelpProject& p) { return helpfuzz::Topics(p); }};
    f.mapIds = false;
    return helpfuzz::RoundTrip(f, data, size);
}
