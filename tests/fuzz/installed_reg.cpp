// A product's REGEDIT4 file as a restore of the installed maps reads it: only
// the Garmin keys are kept.
#include "fuzz.h"
#include "garmin/deadfolders.h"

#include "platform/strutil.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string sid = "S-1-5-21-1004336348-1177238915-682003330-1001";
    const garmin::RestoreText r = garmin::garmin_keys_only(fuzz::text(data, size), sid);
    if (r.keys.size() > size) fuzz::fail("more keys than bytes");
    // What is kept is kept again, whole.
    const garmin::RestoreText again = garmin::garmin_keys_only(r.text, sid);
    if (again.keys != r.keys) fuzz::fail("the kept text does not keep the same keys");
    return 0;
}
