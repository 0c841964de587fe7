// A TYP file as a build reads it, and all that a build reads of it: the check
// that it is a TYP file ("GARMIN TYP" after the header length) and the family
// ID written into the copy (two bytes at 0x2F). That is a few fixed places, so
// this entry point reaches few branches by nature; the TYP file's records are
// read by the Style Doctor, whose reader the doctor_typ entry point covers.
#include "compile/maptext.h"
#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string original = fuzz::text(data, size);
    std::string bytes = original;
    const bool typ = build::is_typ(bytes);
    std::string error;
    const bool patched = build::patch_typ(bytes, 6324, error);
    if (patched != typ) fuzz::fail("the TYP check and the patch disagree");
    if (bytes.size() != size) fuzz::fail("the patch changed the file's size");
    if (!patched && (bytes != original || error.empty())) fuzz::fail("a refused file was changed or not said why");
    // 6324 is 0x18B4: written low byte first, and nothing else changes.
    if (patched && (bytes.substr(0, 0x2F) != original.substr(0, 0x2F) || bytes.substr(0x31) != original.substr(0x31) ||
                    bytes[0x2F] != '\xB4' || bytes[0x30] != '\x18'))
        fuzz::fail("the family ID was not written where a TYP file holds it");
    return 0;
}
