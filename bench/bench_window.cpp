// Loading a 10,000-entry monster file (and 1,000 and 100,000) into the real MobWindow (the core reader on a
// form bound to the window's own widgets, as the read handler does after the file dialog), beside adding the
// same 10,000 texts to a bare QListWidget; and a file of exactly the readers' bound in entries through the
// read handler's own steps (take apart, check the bounds, put into the window), with the process's peak
// memory. Both windows are shown (offscreen unless QT_QPA_PLATFORM says otherwise) and the events are
// processed after each load.
//
// The window's response to long texts in one box, its name box: from a Ctrl+V to the box painted
// again with the pasted text (1,000, 10,000 and kMaxBoxCharacters characters), a paste of one
// character more than the bound (refused), one key typed into a box at the bound, and a repaint of
// the box at the bound (what its blinking caret costs).

#include "bench_forms.h"
#include "core/gbk.h"
#include "core/read_result.h"
#include "core/settings.h"
#include "mobs/mob_file.h"
#include "mobs/mob_form.h"
#include "mobs/qt/mob_window.h"
#include "support/scripted_services.h"

#include "core/text.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>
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
    FileSettings encoding("/nonexistent-program-dir");
    MobWindow window("/nonexistent-program-dir", encoding);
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
    FileSettings encoding("/nonexistent-program-dir");
    MobWindow window("/nonexistent-program-dir", encoding);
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

// The monster window, shown, with the caret in its name box.
struct NameBox {
    FileSettings encoding{"/nonexistent-program-dir"};
    MobWindow window{"/nonexistent-program-dir", encoding};
    QLineEdit* edit;

    NameBox() : edit(window.findChild<QLineEdit*>(QStringLiteral("编辑框_名称"))) {
        window.show();
        window.activateWindow();
        edit->setFocus();
        QCoreApplication::processEvents();
    }

    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, modifiers, text);
        QCoreApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, k, modifiers, text);
        QCoreApplication::sendEvent(edit, &release);
    }
    // The box painted now, and whatever the edit posted processed.
    void settle() {
        edit->repaint();
        QCoreApplication::processEvents();
    }
};

void PasteIntoNameBox(benchmark::State& state) {
    NameBox box;
    const auto length = static_cast<qsizetype>(state.range(0));
    QGuiApplication::clipboard()->setText(QString(length, QLatin1Char('7')));
    for (auto _ : state) {
        state.PauseTiming();
        box.edit->clear();
        box.settle();
        state.ResumeTiming();
        box.key(Qt::Key_V, Qt::ControlModifier);
        box.settle();
    }
    if (box.edit->text().size() != length) state.SkipWithError("the paste did not arrive whole");
}

void RefusedPasteIntoNameBox(benchmark::State& state) {
    NameBox box;
    box.edit->clear();
    QGuiApplication::clipboard()->setText(QString(kMaxBoxCharacters + 1, QLatin1Char('7')));
    for (auto _ : state) {
        box.key(Qt::Key_V, Qt::ControlModifier);
        box.settle();
    }
    if (!box.edit->text().isEmpty()) state.SkipWithError("the paste was not refused");
}

void KeyIntoFullNameBox(benchmark::State& state) {
    NameBox box;
    box.edit->setText(QString(kMaxBoxCharacters - 1, QLatin1Char('7')));
    box.settle();
    for (auto _ : state) {
        box.key(Qt::Key_8, Qt::NoModifier, QStringLiteral("8"));
        box.settle();
        state.PauseTiming();
        box.key(Qt::Key_Backspace);
        box.settle();
        state.ResumeTiming();
    }
    if (box.edit->text().size() != kMaxBoxCharacters - 1) state.SkipWithError("the key did not arrive");
}

void RepaintFullNameBox(benchmark::State& state) {
    NameBox box;
    box.edit->setText(QString(kMaxBoxCharacters, QLatin1Char('7')));
    box.settle();
    for (auto _ : state)
        box.settle();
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
    benchmark::RegisterBenchmark("window/paste_into_name_box", &mmg::bench::PasteIntoNameBox)
        ->Unit(benchmark::kMillisecond)
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(mmg::kMaxBoxCharacters);
    benchmark::RegisterBenchmark("window/paste_beyond_the_bound_refused",
                                 &mmg::bench::RefusedPasteIntoNameBox)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("window/key_into_name_box_at_the_bound", &mmg::bench::KeyIntoFullNameBox)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("window/repaint_name_box_at_the_bound", &mmg::bench::RepaintFullNameBox)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
