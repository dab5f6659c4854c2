// The folder check over a plugin folder of 100, 1,000 and 10,000 files (monster, item and
// random-spawn files as the program writes them, in UTF-8 with Chinese text, about 2 KB each),
// beside two floors: libyaml's bare event parse of the same bytes from memory, and the same parse
// of the files as found and read with the calls the check makes (each folder opened and listed,
// then for each file openat, fstat, read, close). Each reports the time per file and the bytes per
// second; the check also reports its time over each floor's, as vs_libyaml and vs_read_libyaml,
// the floors taken around the check within each iteration so that a shared machine slows them
// alike.
// check/peak_memory gives the peak memory a check adds (the high-water mark reset before it,
// through /proc/self/clear_refs, Linux only), in all and per file: what is kept of each file once
// it is checked.

#include "bench_forms.h"
#include "check/folder_check.h"
#include "core/encoding.h"
#include "core/gbk.h"
#include "items/item_file.h"
#include "mobs/mob_entries.h"
#include "mobs/mob_file.h"
#include "spawns/spawn_file.h"
#include "support/temp_dir.h"

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <yaml.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mmg::bench {
namespace {

struct PluginFolder {
    test::TempDir dir;
    std::vector<std::string> files; // each file's bytes, for the bare parse
    std::size_t bytes = 0;
};

std::string Utf8(const Text& gbk) {
    const std::optional<std::string> bytes = EncodeFileText(gbk, FileEncoding::Utf8);
    if (!bytes) std::abort();
    return *bytes;
}

// Half monster files, a quarter item files, a quarter random spawns of those monsters: a folder
// the check finds nothing in, so the time is the reading, parsing and rules, not the reporting.
std::unique_ptr<PluginFolder> MakeFolder(int count) {
    auto folder = std::make_unique<PluginFolder>();
    const Path& root = folder->dir.path();
    for (const char* kind : {"Mobs", "Items", "RandomSpawns"})
        CreateFolder(root / kind);
    const int mobs = count / 2, items = count / 4, spawns = count - mobs - items;
    const auto write = [&](const Path& path, const Text& gbk) {
        std::string bytes = Utf8(gbk);
        std::ofstream(path, std::ios::binary) << bytes;
        folder->bytes += bytes.size();
        folder->files.push_back(std::move(bytes));
    };
    for (int i = 0; i < mobs; ++i) {
        test::MobFixture f;
        FillMobForm(f.form, 12); // each option once: a key given twice would be a finding
        for (int k = 0; k < 22; ++k) {
            f.列表框_技能.addItem(Gbk("message{m=<mob.name>：欢迎来到烈焰城堡} ~onSpawn 1 "));
            f.列表框_掉落物品.addItem(GameItemDropEntry("276", "1-3", "0.5"));
        }
        f.编辑框_代号.setText(Gbk("怪物") + std::to_string(i));
        f.编辑框_名称.setText(Gbk("&c烈焰守卫者第") + std::to_string(i) + Gbk("号"));
        f.编辑框_血量.setText("200");
        f.编辑框_伤害.setText("10");
        write(root / "Mobs" / ("mob" + std::to_string(i) + ".yml"), MobFileText(f.form));
    }
    for (int i = 0; i < items; ++i) {
        test::ItemFixture f;
        FillItemForm(f.form, 6); // each enchantment and attribute once
        for (int k = 0; k < 28; ++k)
            f.列表框_描述.addItem(Gbk("&7传说中由烈焰之王亲手锻造的宝剑"));
        // The monsters' drops and equipment name these two items.
        f.编辑框_代号.setText(i == 0 ? Text("Test") : i == 1 ? Gbk("头盔") : Gbk("物品") + std::to_string(i));
        f.编辑框_名称.setText(Gbk("&6烈焰之剑"));
        write(root / "Items" / ("item" + std::to_string(i) + ".yml"), ItemFileText(f.form));
    }
    for (int i = 0; i < spawns; ++i) {
        test::SpawnFixture f;
        FillSpawnForm(f.form, 90);
        f.编辑框_代号.setText(Gbk("刷怪") + std::to_string(i));
        f.编辑框_怪物代号.setText(Gbk("怪物") + std::to_string(i % (mobs > 0 ? mobs : 1)));
        f.编辑框_世界名称.setText(Gbk("主世界"));
        write(root / "RandomSpawns" / ("spawn" + std::to_string(i) + ".yml"), SpawnFileText(f.form));
    }
    return folder;
}

// Made once for each size and kept for both benchmarks of that size.
const PluginFolder& FolderOf(int count) {
    static std::map<int, std::unique_ptr<PluginFolder>> folders;
    std::unique_ptr<PluginFolder>& folder = folders[count];
    if (!folder) folder = MakeFolder(count);
    return *folder;
}

void Report(benchmark::State& state, const PluginFolder& folder) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(folder.bytes));
    state.counters["per_file"] =
        benchmark::Counter(static_cast<double>(folder.files.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["MB"] = static_cast<double>(folder.bytes) / 1e6;
}

// libyaml's parser alone over one file's bytes: every event, nothing kept. False when it refuses
// the file.
bool ParseBytes(const std::string& bytes, std::size_t& events) {
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    yaml_event_t event;
    bool done = false;
    while (!done) {
        if (!yaml_parser_parse(&parser, &event)) {
            yaml_parser_delete(&parser);
            return false;
        }
        done = event.type == YAML_STREAM_END_EVENT;
        yaml_event_delete(&event);
        ++events;
    }
    yaml_parser_delete(&parser);
    return true;
}

// The bare parse of every file from memory.
bool ParseBare(const PluginFolder& folder) {
    std::size_t events = 0;
    for (const std::string& bytes : folder.files)
        if (!ParseBytes(bytes, events)) return false;
    benchmark::DoNotOptimize(events);
    return true;
}

// The bare parse of every file of the folder, found and read as the check finds and reads them:
// each of its folders opened once and listed, each ".yml" file of the listing opened in it
// without following a link, its size asked, read whole in one call and closed. False when a file
// cannot be read or parsed.
bool ReadAndParseBare(const PluginFolder& folder) {
    std::size_t events = 0, files = 0;
    bool fine = true;
    for (const char* kind : {"Mobs", "Items", "RandomSpawns"}) {
        const int held = ::open((folder.dir.path() / kind).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const int listed = held < 0 ? -1 : ::dup(held);
        DIR* listing = listed < 0 ? nullptr : ::fdopendir(listed);
        if (listing == nullptr) {
            if (listed >= 0) ::close(listed);
            if (held >= 0) ::close(held);
            return false;
        }
        while (const dirent* entry = ::readdir(listing)) {
            const std::string_view name = entry->d_name;
            if (!name.ends_with(".yml")) continue;
            const int fd =
                ::openat(held, entry->d_name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW);
            struct stat info {};
            if (fd < 0 || ::fstat(fd, &info) != 0) {
                if (fd >= 0) ::close(fd);
                fine = false;
                break;
            }
            std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
            const ssize_t got = ::read(fd, bytes.data(), bytes.size());
            ::close(fd);
            if (got < 0) {
                fine = false;
                break;
            }
            bytes.resize(static_cast<std::size_t>(got));
            ++files;
            if (!ParseBytes(bytes, events)) {
                fine = false;
                break;
            }
        }
        ::closedir(listing);
        ::close(held);
        if (!fine) return false;
    }
    benchmark::DoNotOptimize(events);
    return files == folder.files.size();
}

// The check of the whole folder; false (the benchmark skipped) when it cannot be checked.
bool CheckOnce(benchmark::State& state, const PluginFolder& folder) {
    check::CheckOptions options;
    options.expected = FileEncoding::Utf8;
    std::error_code failure;
    const std::optional<check::CheckReport> report = check::CheckFolder(folder.dir.path(), options, failure);
    if (!report) {
        state.SkipWithError(("cannot check: " + failure.message()).c_str());
        return false;
    }
    static bool told = false;
    if (!report->findings.empty() && !told) {
        told = true;
        const check::Finding& first = report->findings[0];
        std::fprintf(stderr, "note: %zu findings in the generated folder, the first: %s:%zu: %s\n",
                     report->findings.size(), first.file.c_str(), first.line,
                     GbkToUtf8Lossy(first.text).c_str());
    }
    benchmark::DoNotOptimize(report->findings.data());
    return true;
}

// The check's time is the benchmark's; the two floors over the same files run off the clock in
// each iteration, half of each before the check and half after it, so that a machine slowing down
// or speeding up within an iteration weighs on the floors as on the check. All are the process's
// processor time (the system's included: the check reads files), which a loaded machine disturbs
// less than the wall clock.
void Check(benchmark::State& state) {
    const PluginFolder& folder = FolderOf(static_cast<int>(state.range(0)));
    double checkSeconds = 0, bareSeconds = 0, readSeconds = 0;
    const auto timed = [](auto&& run, double& total) {
        const std::clock_t start = std::clock();
        const bool fine = run();
        total += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC / 2;
        return fine;
    };
    const auto floors = [&] {
        if (!timed([&] { return ParseBare(folder); }, bareSeconds)) {
            state.SkipWithError("libyaml refused a generated file");
            return false;
        }
        if (!timed([&] { return ReadAndParseBare(folder); }, readSeconds)) {
            state.SkipWithError("a generated file could not be read or parsed");
            return false;
        }
        return true;
    };
    for (auto _ : state) {
        if (!floors()) return;
        const std::clock_t start = std::clock();
        if (!CheckOnce(state, folder)) return;
        const double once = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        checkSeconds += once;
        state.SetIterationTime(once);
        if (!floors()) return;
    }
    Report(state, folder);
    const auto perFile = [&](double total) {
        return benchmark::Counter(total / static_cast<double>(folder.files.size()) /
                                  static_cast<double>(state.iterations()));
    };
    state.counters["vs_libyaml"] = bareSeconds > 0 ? checkSeconds / bareSeconds : 0;
    state.counters["vs_read_libyaml"] = readSeconds > 0 ? checkSeconds / readSeconds : 0;
    state.counters["libyaml_per_file"] = perFile(bareSeconds);
    state.counters["read_libyaml_per_file"] = perFile(readSeconds);
}

void BareParse(benchmark::State& state) {
    const PluginFolder& folder = FolderOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!ParseBare(folder)) {
            state.SkipWithError("libyaml refused a generated file");
            return;
        }
    }
    Report(state, folder);
}

std::int64_t StatusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
    return -1;
}

// The peak memory one check adds over what the process held before it (the folder's bytes, kept
// for the bare parse, included in neither).
void PeakMemory(benchmark::State& state) {
    const PluginFolder& folder = FolderOf(static_cast<int>(state.range(0)));
    std::int64_t peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ::malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::int64_t before = StatusKb("VmRSS");
        state.ResumeTiming();
        if (!CheckOnce(state, folder)) return;
        state.PauseTiming();
        peakKb = std::max(peakKb, StatusKb("VmHWM") - before);
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["peak_KiB_per_file"] =
        static_cast<double>(peakKb) / static_cast<double>(folder.files.size());
}

} // namespace
} // namespace mmg::bench

int main(int argc, char** argv) {
    using namespace mmg::bench;
    benchmark::RegisterBenchmark("check/folder", &Check)
        ->Arg(100)
        ->Arg(1000)
        ->Arg(10000)
        ->UseManualTime()
        ->MinTime(2.0)       // at 10,000 files a few iterations, not one, for the ratio
        ->MinWarmUpTime(0.5) // the files just written: read once before the clock runs
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check/bare_libyaml", &BareParse)
        ->Arg(100)
        ->Arg(1000)
        ->Arg(10000)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("check/peak_memory", &PeakMemory)
        ->Arg(1000)
        ->Arg(10000)
        ->Iterations(2)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
