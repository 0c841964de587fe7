// A Garmin IMG file (a device's or an SD card's maps) as tarnwick reads the
// product, family and map IDs from it.
#include "fuzz.h"
#include "tarnwick/imgid.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = fuzz::text(data, size);
    const tarnwick::ByteSource read = [&bytes](long long offset, long long length) {
        if (offset < 0 || length <= 0 || offset >= static_cast<long long>(bytes.size())) return std::string();
        return bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(length));
    };
    std::vector<std::string> errors;
    const std::string line = tarnwick::read_idline(read, &errors);
    if (!line.empty()) tarnwick::check_ids({{"a.img", line}, {"b.img", line}});
    return 0;
}
