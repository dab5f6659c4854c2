/*
 * Lays out the item editor's widgets, binds them into an ItemForm and routes their signals to the
 * item handlers. The constructor's order matters: widgets first, then the controls that look them
 * up by name, then the opening state, and the signal connections last. The window also holds a
 * kept state of the form's file text, renewed after each successful write or read, from which
 * unsaved() answers.
 */
#include "items/qt/item_window.h"

#include "core/gbk.h"
#include "core/settings.h"
#include "items/item_file.h"
#include "items/item_form.h"
#include "items/item_handlers.h"
#include "qt/adapters.h"
#include "qt/form_builder.h"
#include "qt/window_frame.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace mmg {

// The form over the window's widgets.
struct ItemWindow::Controls : ItemControls<QtKit> {
    using ItemControls::ItemControls;
};

const FileDialog& ItemWindow::fileDialog() const {
    return m_controls->通用对话框1;
}

// The function given to m_kept reads m_controls, which stays null until the widgets below exist,
// so it may run only after that point.
ItemWindow::ItemWindow(const Path& programDir, FileSettings& encoding, QWidget* parent)
    : QWidget(parent), m_kept([this] { return ItemFileText(m_controls->form); }) {
    SetUpFrame(this, Gbk("TallowinV1.2"), 380, 595);
    // The names given here must match the ones ItemControls asks its kit for. Each rectangle is x,
    // y, width, height: the name box starts at 104 and is 176 wide, so its colour combo starts at
    // 280 and ends at 360, the right edge the full-width fields share.
    const FormBuilder ui(this);
    constexpr int kButtonFont = 14; // the six add and delete buttons

    // clang-format off
    ui.label("标签1", "物品代号:", {16, 16, 72, 24});
    ui.edit("编辑框_代号", {104, 16, 256, 24});
    ui.label("标签2", "物品ID:", {16, 48, 72, 24});
    ui.edit("编辑框_物品ID", {104, 48, 120, 24}, InputFilter::IntegerCharacters);
    ui.label("标签3", "：", {224, 48, 16, 24});
    ui.edit("编辑框_物品数据值", {240, 48, 120, 24}, InputFilter::IntegerCharacters);
    ui.label("标签4", "物品名称:", {16, 80, 72, 24});
    ui.edit("编辑框_名称", {104, 80, 176, 24});
    QComboBox* 组合框_颜色a = ui.combo("组合框_颜色a", {280, 80, 80, 25});
    ui.label("物品描述", "物品描述:", {16, 112, 72, 24});
    ui.edit("编辑框_描述", {104, 112, 176, 24});
    QComboBox* 组合框_颜色b = ui.combo("组合框_颜色b", {280, 112, 80, 25});
    QPushButton* 按钮_添加描述 = ui.button("按钮_添加描述", "添加", {8, 152, 88, 32}, kButtonFont);
    QPushButton* 按钮_删除描述 = ui.button("按钮_删除描述", "删除", {8, 192, 88, 32}, kButtonFont);
    ui.list("列表框_描述", {104, 144, 256, 88});
    ui.label("标签5", "物品附魔:", {16, 240, 72, 24});
    ui.combo("组合框_附魔", {104, 240, 256, 25});
    QPushButton* 按钮_添加附魔 = ui.button("按钮_添加附魔", "添加", {8, 280, 88, 32}, kButtonFont);
    QPushButton* 按钮_删除附魔 = ui.button("按钮_删除附魔", "删除", {8, 320, 88, 32}, kButtonFont);
    ui.list("列表框_附魔", {104, 272, 256, 88});
    ui.label("标签6", "物品属性:", {16, 368, 72, 24});
    ui.combo("组合框_属性", {104, 368, 256, 25});
    QPushButton* 按钮_添加属性 = ui.button("按钮_添加属性", "添加", {8, 408, 88, 32}, kButtonFont);
    QPushButton* 按钮_删除属性 = ui.button("按钮_删除属性", "删除", {8, 448, 88, 32}, kButtonFont);
    ui.list("列表框_属性", {104, 400, 256, 88});
    QPushButton* 按钮_生成 = ui.button("按钮_生成", "生存配置文件到根目录", {56, 504, 192, 48});
    QPushButton* 按钮_读入配置 = ui.button("按钮_读入配置", "读入配置", {248, 504, 72, 48});
    // clang-format on

    m_controls.reset(new Controls(QtKit(this)));
    // This reference points into the object m_controls owns, and the click handlers below capture
    // it, so m_controls must not be replaced while the window lives.
    ItemForm& form = m_controls->form;
    InitItemForm(form, programDir);
    // The sample item counts as kept, so a window just opened has nothing unsaved.
    m_kept.keep();

    // Connected after InitItemForm, so filling the combos there cannot run a handler and append a
    // colour code.
    OnPick(组合框_颜色a, this, [&form](Services&) { NameColour(form); });
    OnPick(组合框_颜色b, this, [&form](Services&) { LoreColour(form); });
    OnClick(按钮_添加描述, this, [&form](Services&) { AddLoreLine(form); });
    OnClick(按钮_删除描述, this, [&form](Services&) { DeleteLoreLine(form); });
    OnClick(按钮_添加附魔, this, [&form](Services& s) { AddEnchantment(form, s); });
    OnClick(按钮_删除附魔, this, [&form](Services&) { DeleteEnchantment(form); });
    OnClick(按钮_添加属性, this, [&form](Services& s) { AddAttribute(form, s); });
    OnClick(按钮_删除属性, this, [&form](Services&) { DeleteAttribute(form); });
    // The settings are captured by reference and read at the click, so a changed encoding or
    // format applies to the next file; they must outlive this window. The folder is captured as a
    // copy because the parameter is gone by then.
    OnClick(按钮_生成, this, [this, &form, &encoding, programDir](Services& s) {
        if (GenerateItemFile(form, s, programDir, encoding.current(), encoding.plugin())) m_kept.keep();
    });
    OnClick(按钮_读入配置, this, [this, &form, &encoding](Services& s) {
        // A cancelled or failed read returns false and leaves the kept state alone, so earlier
        // edits still count as unsaved.
        if (ReadItemConfig(form, s, encoding.current(), encoding.plugin())) m_kept.keep();
    });
}

// Defined here because the unique_ptr needs the complete Controls type to delete it, and the
// header only declares that type.
ItemWindow::~ItemWindow() = default;

void ItemWindow::readFile(const Path& file, FileEncoding choice, PluginFormat chosen, std::size_t line) {
    RunHandler(this, [this, file, choice, chosen, line](Services& s) {
        // Taken before the read, while the form still holds its old content; the local lives until
        // the call that receives its address returns.
        const ReadAt at = m_kept.readAt(line);
        if (ReadItemConfigFile(m_controls->form, s, file, choice, chosen, &at)) m_kept.keep();
    });
    // A question over the window leaves it in front again, as the user was brought to it.
    activateWindow();
}

bool ItemWindow::unsaved() const {
    return m_kept.unsaved();
}

} // namespace mmg
