// Hostile files just inside the read bound (kMaxFileBytes), loaded by the check's YAML layer
// (LoadYaml) and checked as the one file of a plugin folder (CheckFolder): the time of each and
// the peak memory it added (the high-water mark reset before it, through /proc/self/clear_refs,
// Linux only). Memory should stay proportional to the file and the time near a plain file's.
//
// - alias_scalar: an anchor of 600,000 "A" and a flow list of aliases to it, as many as fit;
// - duplicate_empty_keys / duplicate_keys: "a:" or "a: b" lines, as many as fit;
// - refused_anchors: monster files whose "Display: &6…" (a colour code left unquoted) SnakeYAML
//   reads as an anchor's name and libyaml refuses, 300 of them;
// - refused_anchor_lore: an item file of quoted lore lines whose last 300 lines start with an
//   unquoted "&7";
// - plain_lore: the same file with every line quoted, for comparison.
//
// Measured (Release, Debian 12, g++ 12, a shared machine; time of the load / of the check, and the
// peak memory of the load):
// - alias_scalar: refused at the bound of copied characters, 32 ms / 38 ms, 17 MiB (before: 84 GB
//   asked for, std::bad_alloc);
// - duplicate_empty_keys (349,525 lines): 0.70 s / 1.1 s, 250 MiB; duplicate_keys (209,715
//   lines): 0.39 s / 0.67 s, 151 MiB (the check once took minutes, looking for each repeat's
//   twin among all the others);
// - refused_anchors: 1.3 ms / 1.7 ms, 0.5 MiB, loaded (before: refused after 256 names);
// - refused_anchor_lore: 25 ms / 31 ms, 11 MiB, loaded, beside plain_lore's 23 ms / 27 ms, 11 MiB
//   (before: 5.5 s, refused after 256 names).

#include "check/folder_check.h"
#include "check/yaml_tree.h"
#include "core/encoding.h"
#include "core/files.h"
#include "support/temp_dir.h"

#include <malloc.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace mmg::bench {
namespace {

constexpr auto kBound = static_cast<std::size_t>(kMaxFileBytes);

std::int64_t StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
    return -1;
}

void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string AliasScalar() {
    std::string text = "x: &x " + std::string(600000, 'A') + "\ny: [*x";
    while (text.size() + 4 + 2 <= kBound)
        text += ",*x";
    return text + "]\n";
}

std::string Repeated(const std::string& line) {
    std::string text;
    while (text.size() + line.size() <= kBound)
        text += line;
    return text;
}

std::string RefusedAnchors() {
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "Boss" + std::to_string(i) + ":\n  Type: ZOMBIE\n  Display: &6传说之剑\n";
    return text;
}

std::string Lore(bool quotedEnd) {
    std::string text = "Sword:\n  Id: DIAMOND_SWORD\n  Lore:\n";
    const std::string quoted = "  - '&7传说中由烈焰之王亲手锻造的宝剑'\n";
    const std::string bare = "  - &7传说中由烈焰之王亲手锻造的宝剑\n";
    const std::size_t tail = 300 * (quotedEnd ? quoted : bare).size();
    while (text.size() + quoted.size() + tail <= kBound)
        text += quoted;
    for (int i = 0; i < 300; ++i)
        text += quotedEnd ? quoted : bare;
    return text;
}

// Runs `load` once per iteration and reports the file's size and the largest peak it added.
void Measure(benchmark::State& state, const std::string& text, const std::function<void()>& load) {
    if (text.size() > kBound) throw std::logic_error("beyond the bound");
    std::int64_t peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::malloc_trim(0);
        ResetPeak();
        const std::int64_t before = StatusKb("VmRSS");
        state.ResumeTiming();
        load();
        state.PauseTiming();
        peakKb = std::max(peakKb, StatusKb("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = static_cast<double>(text.size()) / (1024.0 * 1024.0);
    state.counters["peak_MiB"] = static_cast<double>(peakKb) / 1024.0;
}

void Load(benchmark::State& state, const std::string& text) {
    bool refused = false;
    Measure(state, text, [&] {
        const check::YamlDocument doc = check::LoadYaml(text);
        refused = doc.error.has_value();
        benchmark::DoNotOptimize(doc.root);
    });
    state.counters["refused"] = refused ? 1 : 0;
}

void Check(benchmark::State& state, const std::string& text) {
    test::TempDir dir;
    CreateFolder(dir.path() / "Mobs");
    std::ofstream(dir.path() / "Mobs" / "bomb.yml", std::ios::binary) << text;
    check::CheckOptions options;
    options.expected = FileEncoding::Utf8;
    std::size_t findings = 0;
    Measure(state, text, [&] {
        std::error_code failure;
        const std::optional<check::CheckReport> report = check::CheckFolder(dir.path(), options, failure);
        findings = report ? report->findings.size() : 0;
    });
    state.counters["findings"] = static_cast<double>(findings);
}

} // namespace
} // namespace mmg::bench

int main(int argc, char** argv) {
    using namespace mmg::bench;
    static const std::pair<const char*, std::string> kBombs[] = {
        {"alias_scalar", AliasScalar()},        {"duplicate_empty_keys", Repeated("a:\n")},
        {"duplicate_keys", Repeated("a: b\n")}, {"refused_anchors", RefusedAnchors()},
        {"refused_anchor_lore", Lore(false)},   {"plain_lore", Lore(true)},
    };
    for (const auto& [name, text] : kBombs) {
        benchmark::RegisterBenchmark((std::string("yaml_bomb/load/") + name).c_str(), Load, text)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("yaml_bomb/check/") + name).c_str(), Check, text)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
