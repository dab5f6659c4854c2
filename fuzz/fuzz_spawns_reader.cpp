// Arbitrary file text (of either format) into a fresh random-spawn form, then the form written and read once
// more: no crash, no hang, no leak, no undefined behaviour, whatever the bytes.

#include "spawns/spawn_file.h"
#include "support/spawn_fixture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const mmg::Text text(reinterpret_cast<const char*>(data), size);
    mmg::test::SpawnFixture fixture;
    mmg::ReadSpawnFile(text, fixture.form);
    // What the reader filled in must be safe to write in either format, and the result safe to
    // read again.
    for (const mmg::PluginFormat format : {mmg::PluginFormat::Legacy, mmg::PluginFormat::Modern}) {
        mmg::Unconverted unconverted;
        const mmg::Text written = mmg::SpawnFileText(fixture.form, format, &unconverted);
        mmg::test::SpawnFixture again;
        mmg::ReadSpawnFile(written, again.form);
    }
    return 0;
}
