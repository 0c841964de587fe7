// A TYP file as a build checks it and writes its family ID into the copy.
#include "compile/maptext.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes = fuzz::text(data, size);
    const bool typ = build::is_typ(bytes);
    std::string error;
    const bool patched = build::patch_typ(bytes, 6324, error);
    if (patched != typ) fuzz::fail("the TYP check and the patch disagree");
    if (bytes.size() != size) fuzz::fail("the patch changed the file's size");
    return 0;
}
