// REGEDIT4 text: the registry store, and .reg files imported with "regedit /s".
#include "fuzz.h"
#include "platform/registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace reg = platform::registry;
    reg::Tree tree;
    std::string error;
    if (!tree.import(fuzz::text(data, size), &error)) {
        if (error.rfind("line ", 0) != 0) fuzz::fail("an import error without its line: " + error);
        return 0;
    }
    // What was imported is written so that it reads back the same.
    const std::string text = tree.export_text();
    reg::Tree again;
    if (!again.import(text, &error)) fuzz::fail("the export does not import: " + error);
    if (again.export_text() != text) fuzz::fail("the export changes when read back");
    return 0;
}
