// Batch lines as the batch interpreter reads them (run.bat and the other
// batch files the program writes, which a user may edit).
#include "fuzz.h"
#include "platform/batch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    if (!platform::batch::check(fuzz::text(data, size), &error) && error.rfind("line ", 0) != 0)
        fuzz::fail("a batch error without its line: " + error);
    return 0;
}
