// mkgmap's option reference (options.txt) as quorvel reads and searches it,
// and quorvel's settings file (the two texts are separated by the first NUL).
#include "fuzz.h"
#include "platform/textcodec.h"
#include "quorvel/optionref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto [reference, settings] = fuzz::two_texts(fuzz::text(data, size));
    const quorvel::OptionRef ref = quorvel::parse_reference(QString::fromStdString(str::decode_text(reference)));
    if (static_cast<int>(ref.list_order.size()) != ref.count()) fuzz::fail("an option without its place in the list");
    for (int k = 0; k < ref.count(); ++k) ref.option_view(k);
    quorvel::search_text(ref, "map");
    quorvel::Settings s;
    quorvel::read_settings(QString::fromStdString(str::decode_text(settings)), s);
    return 0;
}
