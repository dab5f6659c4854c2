/*
 * Builds the widgets of the spawn editor, lays a form over them and passes button clicks, and read
 * requests from outside, to handlers that work on that form. The text the form would give as a
 * file serves as the snapshot for telling unsaved changes. It is taken once the form is set up and
 * again whenever a handler reports success.
 */
#include "spawns/qt/spawn_window.h"

#include "core/gbk.h"
#include "core/settings.h"
#include "qt/adapters.h"
#include "qt/form_builder.h"
#include "qt/window_frame.h"
#include "spawns/spawn_file.h"
#include "spawns/spawn_form.h"
#include "spawns/spawn_handlers.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace mmg {

// The form over the window's widgets.
struct SpawnWindow::Controls : SpawnControls<QtKit> {
    using SpawnControls::SpawnControls;
};

const FileDialog& SpawnWindow::fileDialog() const {
    return m_controls->通用对话框1;
}

// The callback goes through m_controls, which is still null at this point, so nothing may ask for
// the form's text until the controls are made further down.
SpawnWindow::SpawnWindow(const Path& programDir, FileSettings& encoding, QWidget* parent)
    : QWidget(parent), m_kept([this] { return SpawnFileText(m_controls->form); }) {
    SetUpFrame(this, Gbk("VarnookV1.0"), 380, 404);
    const FormBuilder ui(this);

    // clang-format off
    ui.label("标签1", "刷怪代号:", {16, 16, 72, 24});
    ui.edit("编辑框_代号", {104, 16, 256, 24});
    ui.label("标签2", "怪物代号:", {16, 48, 72, 24});
    ui.edit("编辑框_怪物代号", {104, 48, 256, 24});
    ui.label("标签4", "世界名称:", {16, 80, 72, 24});
    ui.edit("编辑框_世界名称", {104, 80, 256, 24});
    ui.label("物品描述", "刷怪几率:", {16, 112, 72, 24});
    ui.edit("编辑框_几率", {104, 112, 256, 24}, InputFilter::DecimalCharacters);
    ui.label("物品描述1", "刷怪优先权:", {16, 144, 72, 24});
    ui.edit("编辑框_优先权", {104, 144, 256, 24}, InputFilter::DecimalCharacters);
    ui.label("标签5", "生成条件:", {16, 176, 72, 24});
    ui.combo("组合框_条件", {104, 176, 256, 25});
    ui.list("列表框_条件", {104, 208, 256, 88});
    QPushButton* 按钮_添加条件 = ui.button("按钮_添加条件", "添加", {8, 216, 88, 32}, 14);
    QPushButton* 按钮_删除条件 = ui.button("按钮_删除条件", "删除", {8, 256, 88, 32}, 14);
    QPushButton* 按钮_生成 = ui.button("按钮_生成", "生存配置文件到根目录", {48, 320, 192, 48});
    QPushButton* 按钮_读入配置 = ui.button("按钮_读入配置", "读入配置", {240, 320, 72, 48});
    // clang-format on

    m_controls.reset(new Controls(QtKit(this)));
    SpawnForm& form = m_controls->form;
    InitSpawnForm(form, programDir);
    m_kept.keep();

    OnClick(按钮_添加条件, this, [&form](Services& s) { AddCondition(form, s); });
    OnClick(按钮_删除条件, this, [&form](Services&) { DeleteCondition(form); });
    // programDir is copied because the caller's path may be gone by the time of a click; encoding
    // is held by reference and must outlive the window. Its values are fetched at each click, so a
    // changed setting counts from the next one.
    OnClick(按钮_生成, this, [this, &form, &encoding, programDir](Services& s) {
        // On false the earlier snapshot stays, so edits that were not written still count as
        // unsaved.
        if (GenerateSpawnFile(form, s, programDir, encoding.current(), encoding.plugin())) m_kept.keep();
    });
    OnClick(按钮_读入配置, this, [this, &form, &encoding](Services& s) {
        if (ReadSpawnConfig(form, s, encoding.current(), encoding.plugin())) m_kept.keep();
    });
}

// Defined here, where Controls is a complete type, as unique_ptr needs that to delete it.
SpawnWindow::~SpawnWindow() = default;

void SpawnWindow::readFile(const Path& file, FileEncoding choice, PluginFormat chosen, std::size_t line) {
    RunHandler(this, [this, file, choice, chosen, line](Services& s) {
        const ReadAt at = m_kept.readAt(line);
        if (ReadSpawnConfigFile(m_controls->form, s, file, choice, chosen, &at)) m_kept.keep();
    });
    // A question over the window leaves it in front again, as the user was brought to it.
    activateWindow();
}

bool SpawnWindow::unsaved() const {
    return m_kept.unsaved();
}

} // namespace mmg
