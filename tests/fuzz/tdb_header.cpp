// The start of a TDB file (a map product's or an installed map's), read for
// its series name, family ID and product ID.
#include "fuzz.h"
#include "shared/module1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string head = fuzz::text(data, size < 500 ? size : 500);  // the reader takes 500 bytes
    for (int mode = 0; mode <= 5; ++mode) Module1::tdb_header(head, mode);
    return 0;
}
