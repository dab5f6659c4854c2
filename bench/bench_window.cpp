// Loading a 10,000-entry monster file (and 1,000 and 100,000) into the real MobWindow (the core reader on a
// form bound to the window's own widgets, as the read handler does after the file dialog), beside adding the
// same 10,000 texts to a bare QListWidget; and a file of exactly the readers' bound in entries through the
// read handler's own steps (take apart, check the bounds, put into the window), with the process's peak
// memory. Both windows are shown (offscreen unless QT_QPA_PLATFORM says otherwise) and the events are
// processed after each load.

#include "bench_forms.h"
#include "core/gbk.h"
#include "core/read_result.h"
#include "core/settings.h"
#include "mobs/mob_file.h"
#include "mobs/mob_form.h"
#include "mobs/qt/mob_window.h"
#include "qt/window_registry.h"
#include "support/scripted_services.h"

#include <QApplication>
#include <QListWidget>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

namespace mmg::bench {
namespace {

Text MobFileOf(int entries) {
    test::MobFixture f;
    FillMobForm(f.form, entries);
    return MobFileText(f.form);
}

void Report(benchmark::State& state, int entries) {
    state.counters["per_entry"] = benchmark::Counter(entries, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}

void LoadIntoMobWindow(benchmark::State& state) {
    EncodingSetting encoding("/nonexistent-program-dir");
    WindowRegistry registry;
    MobWindow window("/nonexistent-program-dir", registry, encoding);
    window.show();
    const int entries = static_cast<int>(state.range(0));
    const Text text = MobFileOf(entries);
    for (auto _ : state) {
        ReadMobFile(text, window.form());
        QCoreApplication::processEvents();
    }
    Report(state, entries);
}

void ReadAtTheBound(benchmark::State& state) {
    EncodingSetting encoding("/nonexistent-program-dir");
    WindowRegistry registry;
    MobWindow window("/nonexistent-program-dir", registry, encoding);
    window.show();
    const Text text = MobFileOf(kMaxReadEntries);
    MobForm& form = window.form();
    for (auto _ : state) {
        const MobFileContent content = ParseMobFile(text, form);
        test::ScriptedServices services;
        if (!FitsForm(services, "bound.yml", {{"code", content.code}, {"name", content.name}},
                      {&content.drops, &content.equipment, &content.options, &content.skills})) {
            state.SkipWithError("refused at the bound");
            break;
        }
        ApplyMobFile(content, form);
        QCoreApplication::processEvents();
    }
    Report(state, kMaxReadEntries);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void FillBareListWidget(benchmark::State& state) {
    // The same texts that the reader puts into the window's four lists.
    test::MobFixture read;
    ReadMobFile(MobFileOf(static_cast<int>(state.range(0))), read.form);
    QStringList texts;
    for (const test::MemListBox* list :
         {&read.列表框_技能, &read.列表框_掉落物品, &read.列表框_装备, &read.列表框_属性})
        for (const Text& t : list->texts())
            texts.append(QString::fromUtf8(GbkToUtf8Lossy(t).c_str()));
    QListWidget list;
    list.resize(256, 88);
    list.show();
    for (auto _ : state) {
        list.clear();
        for (const QString& t : texts)
            list.addItem(t);
        QCoreApplication::processEvents();
    }
    Report(state, static_cast<int>(texts.size()));
}

} // namespace
} // namespace mmg::bench

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // First, so that its peak memory is its own.
    benchmark::RegisterBenchmark("window/mob_window_read_at_bound", &mmg::bench::ReadAtTheBound)
        ->Unit(benchmark::kMillisecond);
    // 10,000 entries is the comparison; 1,000 and 100,000 show that the time per entry stays flat.
    for (auto [name, run] : {std::pair{"window/bare_list_fill", &mmg::bench::FillBareListWidget},
                             std::pair{"window/mob_window_load", &mmg::bench::LoadIntoMobWindow}})
        benchmark::RegisterBenchmark(name, run)
            ->Unit(benchmark::kMillisecond)
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(100000);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
