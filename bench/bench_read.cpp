// A file at the read bound (kMaxFileBytes) read into the real MobWindow through the read handler,
// as the button does once the file dialog has given the name: the file from disk, its text
// prepared, the reader filling the window's own widgets, the events processed. Each run reports
// its time and the peak memory it added (the high-water mark reset before it, through
// /proc/self/clear_refs, Linux only); beside it, the same read into in-memory controls
// (<name>_without_qt): the file, its text and the reader alone.
//
// The files, each as close to the bound as the shape allows:
// - bound_10000_entries: 10,000 options of about 100 bytes (the most entries a file may hold);
//   again with LF line ends (bound_10000_entries_lf), which the read turns into CR LF;
// - bound_box_long_entries: options as long as one box's text may be (kMaxBoxCharacters), as
//   many as fit;
// - bound_one_entry: a single option line of the whole size.

#include "core/files.h"
#include "core/settings.h"
#include "mobs/mob_file.h"
#include "mobs/mob_handlers.h"
#include "mobs/qt/mob_window.h"
#include "support/mob_fixture.h"
#include "support/scripted_services.h"
#include "support/temp_dir.h"

#include <QApplication>

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <utility>

namespace mmg::bench {
namespace {

// A field of /proc/self/status in kB (VmRSS, VmHWM).
std::int64_t StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
    return -1;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

Text WithLfEnds(const Text& text) {
    Text out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

// A monster file of `entries` options of `optionBytes` bytes each.
Text FileOfOptions(int entries, std::size_t optionBytes) {
    test::MobFixture f;
    for (int i = 0; i < entries; ++i)
        f.form.列表框_属性.addItem("Note: " + Text(optionBytes - 6, 'x'));
    return MobFileText(f.form);
}

// The bytes of the file that are not its options, and those of each option line besides its text
// ("  - " and " \r\n").
std::size_t HeadBytes() {
    return MobFileText(test::MobFixture().form).size();
}
constexpr std::size_t kLineBytes = 7;

// A monster file of `entries` equal options that together fill it to the bound.
Text FileFilledWith(int entries) {
    const std::size_t each =
        (static_cast<std::size_t>(kMaxFileBytes) - HeadBytes()) / static_cast<std::size_t>(entries);
    return FileOfOptions(entries, each - kLineBytes);
}

// A monster file of options as long as one box's text may be, as many as fit under the bound.
Text FileOfBoxLongOptions() {
    const auto each = static_cast<std::size_t>(kMaxBoxCharacters);
    return FileOfOptions(
        static_cast<int>((static_cast<std::size_t>(kMaxFileBytes) - HeadBytes()) / (each + kLineBytes)),
        each);
}

void ReadAtBound(benchmark::State& state, const Text& text) {
    if (static_cast<std::int64_t>(text.size()) > kMaxFileBytes) throw std::logic_error("beyond the bound");
    test::TempDir folder;
    const Path file = folder.path() / "bound.yml";
    std::ofstream(file, std::ios::binary) << text;
    FileSettings encoding(folder.path());
    MobWindow window(folder.path(), encoding);
    window.show();
    QCoreApplication::processEvents();
    test::ScriptedServices services;
    std::int64_t peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (ListBox* list : {&window.form().列表框_属性, &window.form().列表框_技能,
                              &window.form().列表框_掉落物品, &window.form().列表框_装备})
            list->clear();
        QCoreApplication::processEvents();
        // What the last run freed goes back to the system, so that this run's peak is its own.
        ::malloc_trim(0);
        services.pick(file);
        ResetPeak();
        const std::int64_t before = StatusKb("VmRSS");
        state.ResumeTiming();
        ReadMobConfig(window.form(), services);
        QCoreApplication::processEvents();
        state.PauseTiming();
        peakKb = std::max(peakKb, StatusKb("VmHWM") - before);
        state.ResumeTiming();
    }
    if (!services.messages.empty()) state.SkipWithError("the file was refused");
    state.counters["file_MiB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["entries"] = window.form().列表框_属性.count() + window.form().列表框_技能.count() +
                                window.form().列表框_掉落物品.count() + window.form().列表框_装备.count();
    state.counters["peak_MiB"] = static_cast<double>(peakKb) / 1024.0;
}

// The same read into a form over in-memory controls: the file, its text and the reader, without Qt.
void ReadAtBoundWithoutQt(benchmark::State& state, const Text& text) {
    test::TempDir folder;
    const Path file = folder.path() / "bound.yml";
    std::ofstream(file, std::ios::binary) << text;
    test::MobFixture f;
    test::ScriptedServices services;
    for (auto _ : state) {
        services.pick(file);
        ReadMobConfig(f.form, services);
    }
    if (!services.messages.empty()) state.SkipWithError("the file was refused");
}

} // namespace
} // namespace mmg::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using mmg::Text;
    using mmg::bench::FileFilledWith;
    const Text entries = FileFilledWith(10000);
    const std::pair<const char*, Text> files[] = {
        {"read/bound_10000_entries", entries},
        {"read/bound_10000_entries_lf", mmg::bench::WithLfEnds(entries)},
        {"read/bound_box_long_entries", mmg::bench::FileOfBoxLongOptions()},
        {"read/bound_one_entry", FileFilledWith(1)},
    };
    for (const auto& [name, text] : files)
        benchmark::RegisterBenchmark((std::string(name) + "_without_qt").c_str(), [&text = text](
                                                                                      benchmark::State& s) {
            mmg::bench::ReadAtBoundWithoutQt(s, text);
        })->Unit(benchmark::kMillisecond);
    for (const auto& [name, text] : files)
        benchmark::RegisterBenchmark(
            name, [&text = text](benchmark::State& s) { mmg::bench::ReadAtBound(s, text); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(3);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
