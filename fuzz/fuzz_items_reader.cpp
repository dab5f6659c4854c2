// Arbitrary file text (of either format) into a fresh item form, then the form written and read once more: no
// crash, no hang, no leak, no undefined behaviour, whatever the bytes.

#include "items/item_file.h"
#include "support/item_fixture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const mmg::Text text(reinterpret_cast<const char*>(data), size);
    mmg::test::ItemFixture fixture;
    mmg::ReadItemFile(text, fixture.form);
    // What the reader filled in must be safe to write in either format, and the result safe to
    // read again.
    for (const mmg::PluginFormat format : {mmg::PluginFormat::Legacy, mmg::PluginFormat::Modern}) {
        mmg::Unconverted unconverted;
        const mmg::Text written = mmg::ItemFileText(fixture.form, format, &unconverted);
        mmg::test::ItemFixture again;
        mmg::ReadItemFile(written, again.form);
    }
    return 0;
}
