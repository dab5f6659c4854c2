// The writer and the reader of each editor on forms of 10, 1,000 and 100,000 list entries,
// beside a copy of the same bytes (a new text holding the file's bytes: the floor), and the bare
// fill of an in-memory list with the monster form's entry texts. Each reports the time per entry
// and the bytes per second of the file.

#include "bench_forms.h"
#include "items/item_file.h"
#include "mobs/mob_file.h"
#include "spawns/spawn_file.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace mmg::bench {
namespace {

struct MobEditor {
    using Fixture = test::MobFixture;
    static void Fill(Fixture& f, int n) { FillMobForm(f.form, n); }
    static Text Write(const Fixture& f) { return MobFileText(f.form); }
    static void Read(const Text& t, Fixture& f) { ReadMobFile(t, f.form); }
};

struct ItemEditor {
    using Fixture = test::ItemFixture;
    static void Fill(Fixture& f, int n) { FillItemForm(f.form, n); }
    static Text Write(const Fixture& f) { return ItemFileText(f.form); }
    static void Read(const Text& t, Fixture& f) { ReadItemFile(t, f.form); }
};

struct SpawnEditor {
    using Fixture = test::SpawnFixture;
    static void Fill(Fixture& f, int n) { FillSpawnForm(f.form, n); }
    static Text Write(const Fixture& f) { return SpawnFileText(f.form); }
    static void Read(const Text& t, Fixture& f) { ReadSpawnFile(t, f.form); }
};

void Report(benchmark::State& state, int entries, std::size_t bytes) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
    state.counters["per_entry"] =
        benchmark::Counter(static_cast<double>(entries),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["bytes"] = static_cast<double>(bytes);
}

template <class Editor> void Write(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    typename Editor::Fixture f;
    Editor::Fill(f, n);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const Text text = Editor::Write(f);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    Report(state, n, bytes);
}

template <class Editor> void Read(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    typename Editor::Fixture f;
    Editor::Fill(f, n);
    const Text text = Editor::Write(f);
    typename Editor::Fixture target;
    for (auto _ : state) {
        Editor::Read(text, target);
        benchmark::ClobberMemory();
    }
    Report(state, n, text.size());
}

template <class Editor> void Copy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    typename Editor::Fixture f;
    Editor::Fill(f, n);
    const Text text = Editor::Write(f);
    for (auto _ : state) {
        Text copy(text);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    Report(state, n, text.size());
}

// The least a reader of these interfaces must do per entry: add the entry's text to a list box
// (the texts of the monster form, already cut apart).
void ListFill(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    test::MobFixture f;
    FillMobForm(f.form, n);
    std::vector<Text> texts;
    for (const test::MemListBox* list : {&f.列表框_技能, &f.列表框_掉落物品, &f.列表框_装备, &f.列表框_属性})
        for (const Text& t : list->texts())
            texts.push_back(t);
    test::MemListBox target;
    for (auto _ : state) {
        target.clear();
        for (const Text& t : texts)
            target.addItem(t);
        benchmark::ClobberMemory();
    }
    Report(state, n, MobFileText(f.form).size());
}

template <class Editor> void Register(const char* name) {
    const std::string prefix = name;
    for (auto [what, fn] : {std::pair{"/copy", &Copy<Editor>}, std::pair{"/write", &Write<Editor>},
                            std::pair{"/read", &Read<Editor>}})
        benchmark::RegisterBenchmark((prefix + what).c_str(), fn)->Arg(10)->Arg(1000)->Arg(100000);
}

} // namespace
} // namespace mmg::bench

int main(int argc, char** argv) {
    using namespace mmg::bench;
    Register<MobEditor>("mob");
    Register<ItemEditor>("item");
    Register<SpawnEditor>("spawn");
    benchmark::RegisterBenchmark("mob/list_fill", &ListFill)->Arg(10)->Arg(1000)->Arg(100000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
