/*
 * Builds the random-spawn window at fixed positions and connects its buttons to the handlers.
 * Controls creates the input widgets, wraps them in adapters and binds these to a SpawnForm, so
 * the handlers work on the form and not on Qt widgets. The constructor sets the opening state
 * before it connects the clicks.
 */
#include "spawns/spawn_window.h"

#include "app/gbk.h"
#include "app/qt/adapters.h"
#include "app/qt/input_filter.h"
#include "app/qt/qt_services.h"
#include "app/qt/window_frame.h"
#include "spawns/spawn_form.h"
#include "spawns/spawn_handlers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace mmg {

namespace {

// The values that differ from label to label; position x and size are shared.
struct LabelPlace {
    const char* name;
    const char* text;
    int y;
};

// Every label stands at x 16, 72 x 24, left of its box.
constexpr LabelPlace kLabels[] = {
    {"标签1", "刷怪代号:", 16},     {"标签2", "怪物代号:", 48},        {"标签4", "世界名称:", 80},
    {"物品描述", "刷怪几率:", 112}, {"物品描述1", "刷怪优先权:", 144}, {"标签5", "生成条件:", 176},
};

// Every edit box stands at x 104, 256 x 24.
QLineEdit* MakeEdit(QWidget* parent, const char* name, int y) {
    // The parent widget owns the box and deletes it, so callers must not.
    auto* edit = new QLineEdit(parent);
    Place(edit, name, 104, y, 256, 24);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* text, QRect place, int fontPixels) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    Place(button, name, place.x(), place.y(), place.width(), place.height(), fontPixels);
    return button;
}

} // namespace

// The widgets belong to the window; this holds their adapters and a form of references to them. A
// copy's form would still refer to the first object's adapters, so it has to stay where it was
// built.
struct SpawnWindow::Controls {
    Controls(QWidget* window, FileDialog& dialog)
        : 编辑框_代号(MakeEdit(window, "编辑框_代号", 16)),
          编辑框_怪物代号(MakeEdit(window, "编辑框_怪物代号", 48)),
          编辑框_世界名称(MakeEdit(window, "编辑框_世界名称", 80)),
          编辑框_几率(MakeEdit(window, "编辑框_几率", 112)),
          编辑框_优先权(MakeEdit(window, "编辑框_优先权", 144)), 组合框_条件(new QComboBox(window)),
          列表框_条件(new QListWidget(window)), form{编辑框_代号, 编辑框_怪物代号, 编辑框_世界名称,
                                                     编辑框_几率, 编辑框_优先权,   组合框_条件,
                                                     列表框_条件, dialog} {}

    QtEditBox 编辑框_代号;
    QtEditBox 编辑框_怪物代号;
    QtEditBox 编辑框_世界名称;
    QtEditBox 编辑框_几率;
    QtEditBox 编辑框_优先权;
    QtComboBox 组合框_条件;
    QtListBox 列表框_条件;
    // Declared after the adapters it refers to, so they are constructed before it and destroyed
    // after it.
    SpawnForm form;
};

SpawnWindow::SpawnWindow(const Path& programDir, QWidget* parent) : QWidget(parent) {
    SetUpFrame(this, Gbk("VarnookV1.0"), 380, 404);

    for (const auto& l : kLabels)
        Place(new QLabel(QString::fromUtf8(l.text), this), l.name, 16, l.y, 72, 24);
    // The form keeps a reference to the window's own dialog, so what InitSpawnForm sets there
    // shows in fileDialog().
    m_controls = std::make_unique<Controls>(this, 通用对话框1);
    Controls& c = *m_controls;
    // Controls creates these two without a position, unlike the edit boxes, so they are placed
    // here.
    Place(c.组合框_条件.widget(), "组合框_条件", 104, 176, 256, 25);
    Place(c.列表框_条件.widget(), "列表框_条件", 104, 208, 256, 88);
    QPushButton* add = MakeButton(this, "按钮_添加条件", "添加", {8, 216, 88, 32}, 14);
    QPushButton* remove = MakeButton(this, "按钮_删除条件", "删除", {8, 256, 88, 32}, 14);
    QPushButton* generate = MakeButton(this, "按钮_生成", "生存配置文件到根目录", {48, 320, 192, 48}, 12);
    QPushButton* read = MakeButton(this, "按钮_读入配置", "读入配置", {240, 320, 72, 48}, 12);

    InstallInputFilter(c.编辑框_几率.widget(), InputFilter::DecimalCharacters);
    InstallInputFilter(c.编辑框_优先权.widget(), InputFilter::DecimalCharacters);

    // Created handler: initial texts, the condition items, the file dialog.
    InitSpawnForm(c.form, programDir);

    // With this as the context object, Qt drops the connection when the window is destroyed, and
    // the captured pointer is not used after that.
    connect(add, &QPushButton::clicked, this, [this] {
        QtServices services(this);
        AddCondition(m_controls->form, services);
    });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteCondition(m_controls->form); });
    // programDir is captured by copy, as the constructor's reference may be gone by the time of
    // the click.
    connect(generate, &QPushButton::clicked, this, [this, programDir] {
        QtServices services(this);
        GenerateSpawnFile(m_controls->form, services, programDir);
    });
    connect(read, &QPushButton::clicked, this, [this] {
        QtServices services(this);
        ReadSpawnConfig(m_controls->form, services);
    });
}

// Defined here because destroying the unique_ptr needs the complete Controls type.
SpawnWindow::~SpawnWindow() = default;

} // namespace mmg
