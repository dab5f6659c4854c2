/*
 * Builds the monster editor's window and ties its Qt widgets to the handlers that work on the
 * form. The constructor lays out named widgets, has Controls find them again by name, fills the
 * form and only then connects the buttons and combos. Handlers change the form through wrappers
 * that keep the GBK bytes beside the shown text. m_kept draws its text from the form through
 * MobFileText; keep() runs once the form is filled, and later only after a read or generation that
 * reports success. The shared FileSettings supplies the encoding and plugin format.
 */
#include "mobs/qt/mob_window.h"

#include "core/colour.h"
#include "core/gbk.h"
#include "core/settings.h"
#include "mobs/mob_file.h"
#include "mobs/mob_form.h"
#include "mobs/mob_handlers.h"
#include "qt/adapters.h"
#include "qt/form_builder.h"
#include "qt/window_frame.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace mmg {

// The form over the window's widgets, and the one control of the window outside it.
struct MobWindow::Controls : MobControls<QtKit> {
    // The lookups by name abort the program when a widget is absent, so this may run only once the
    // constructor has made them under exactly these names.
    explicit Controls(QtKit kit)
        : MobControls(kit), 组合框_编码(kit.combo("组合框_编码")), 组合框_版本(kit.combo("组合框_版本")) {}
    // Not part of the form: the choices belong to every editor that reads a file.
    QtComboBox 组合框_编码;
    QtComboBox 组合框_版本;
};

MobForm& MobWindow::form() {
    return m_controls->form;
}

const FileDialog& MobWindow::fileDialog() const {
    return m_controls->通用对话框1;
}

// Defaulted here rather than in the header because destroying m_controls needs the complete
// Controls type.
MobWindow::~MobWindow() = default;

// keep() follows only a successful read, so a failed one leaves the earlier kept state to compare
// with.
void MobWindow::readFile(const Path& file, FileEncoding choice, PluginFormat chosen, std::size_t line) {
    RunHandler(this, [this, file, choice, chosen, line](Services& s) {
        const ReadAt at = m_kept.readAt(line);
        if (ReadMobConfigFile(m_controls->form, s, file, choice, chosen, &at)) m_kept.keep();
    });
    // A question over the window leaves it in front again, as the user was brought to it.
    activateWindow();
}

bool MobWindow::unsaved() const {
    return m_kept.unsaved();
}

// The function given to m_kept dereferences m_controls, which is still unset at this point; it
// must not be called before the reset further down.
MobWindow::MobWindow(const Path& programDir, FileSettings& encoding, QWidget* parent)
    : QWidget(parent), m_kept([this] { return MobFileText(m_controls->form); }) {
    // The controls reach 752 across (552 + 200) and 508 down (486 + 22), which leaves a margin of
    // 8 on both sides; a control placed further out needs a larger frame.
    SetUpFrame(this, Gbk("VarnookV1.4.1"), 760, 516);
    const FormBuilder ui(this);
    constexpr int kButtonFont = 14; // the add and delete buttons and the group

    // clang-format off
    ui.label("标签1", "怪物代号:", {16, 16, 72, 24});
    ui.edit("编辑框_代号", {104, 16, 256, 24});
    ui.label("标签5", "怪物种类:", {16, 48, 72, 24});
    ui.combo("组合框_种类", {104, 48, 256, 25});
    ui.label("标签2", "怪物名称:", {16, 80, 72, 24});
    ui.edit("编辑框_名称", {104, 80, 176, 24});
    // Shares the row with the name: the edit ends at 104 + 176 = 280, where this starts, and 280 +
    // 80 = 360 matches the right edge of the full-width fields.
    QComboBox* 组合框_颜色 = ui.combo("组合框_颜色", {280, 80, 80, 25});
    ui.label("标签3", "怪物血量:", {16, 112, 72, 24});
    // Only typing is limited to nine characters; text that the program sets is never cut.
    ui.edit("编辑框_血量", {104, 112, 256, 24}, InputFilter::IntegerCharacters, 9);
    ui.label("标签4", "怪物伤害:", {16, 144, 72, 24});
    // Nine typed digits give at most 999999999, which still fits a 32-bit integer.
    ui.edit("编辑框_伤害", {104, 144, 256, 24}, InputFilter::IntegerCharacters, 9);
    ui.label("标签6", "怪物掉落:", {16, 176, 72, 24});
    ui.combo("组合框_掉落", {104, 176, 256, 25});
    QPushButton* 按钮_添加掉落 = ui.button("按钮_添加掉落", "添加", {8, 208, 88, 32}, kButtonFont);
    QPushButton* 按钮_删除掉落 = ui.button("按钮_删除掉落", "删除", {8, 256, 88, 32}, kButtonFont);
    ui.list("列表框_掉落物品", {104, 208, 256, 88});
    ui.label("标签7", "怪物装备:", {16, 304, 72, 24});
    ui.combo("组合框_装备", {104, 304, 256, 25});
    QPushButton* 按钮_添加装备 = ui.button("按钮_添加装备", "添加", {8, 336, 88, 32}, kButtonFont);
    QPushButton* 按钮_删除装备 = ui.button("按钮_删除装备", "删除", {8, 384, 88, 32}, kButtonFont);
    ui.list("列表框_装备", {104, 336, 256, 88});

    // Positions in the group count from its own corner: the first button's {48, 24} lies at {432,
    // 48} in the window.
    const FormBuilder group = ui.inside(ui.group("分组框2", "其他功能", {384, 24, 368, 136}, kButtonFont));
    group.button("按钮1", "Tallowin", {48, 24, 144, 40}, kButtonFont);
    group.button("按钮2", "刷怪点生成", {192, 24, 144, 40}, kButtonFont);
    group.button("按钮3", "查看插件常用指令", {48, 64, 288, 24});
    group.label("标签10", "配置文件生成器", {88, 96, 200, 16}, 0);

    ui.label("标签8", "怪物属性:", {400, 176, 72, 24});
    ui.combo("组合框_属性", {488, 176, 256, 25});
    QPushButton* 按钮_添加属性 = ui.button("按钮_添加属性", "添加", {392, 208, 88, 32}, kButtonFont);
    QPushButton* 按钮_删除属性 = ui.button("按钮_删除属性", "删除", {392, 256, 88, 32}, kButtonFont);
    ui.list("列表框_属性", {488, 208, 256, 88});
    ui.label("标签9", "怪物技能:", {400, 304, 72, 24});
    ui.combo("组合框_技能", {488, 304, 256, 25});
    QPushButton* 按钮_添加技能 = ui.button("按钮_添加技能", "添加", {392, 336, 88, 32}, kButtonFont);
    QPushButton* 按钮_删除技能 = ui.button("按钮_删除技能", "删除", {392, 384, 88, 32}, kButtonFont);
    ui.list("列表框_技能", {488, 336, 256, 88});
    QPushButton* 按钮_生成 = ui.button("按钮_生成", "生存配置文件", {144, 432, 360, 48});
    QPushButton* 按钮_读取配置 = ui.button("按钮_读取配置", "读入配置", {504, 432, 72, 48});
    ui.label("标签_编码", "文件编码:", {584, 432, 60, 22});
    QComboBox* 组合框_编码 = ui.combo("组合框_编码", {648, 432, 104, 22});
    ui.button("按钮_检查", "检查插件文件夹", {584, 456, 168, 24});
    ui.label("标签_版本", "插件版本:", {488, 486, 60, 22});
    QComboBox* 组合框_版本 = ui.combo("组合框_版本", {552, 486, 200, 22});
    // clang-format on
    组合框_编码->setToolTip(QString::fromUtf8("GBK：1.8 及以前、在中文 Windows 上运行的服务器；UTF-8：1.9 "
                                              "及以后的服务器（现在的服务器大多是这种）"));

    组合框_版本->setToolTip(
        QString::fromUtf8("2.x：2014 年的插件格式（1.7/1.8 服务器）；5.x：现在的插件读的格式"
                          "（1.20 起的服务器，4.x 也读）"));

    // Must follow the last named widget and precede every use of the form. The wrappers copy the
    // combo items and edit texts they find now, so later changes to combo items have to go through
    // them.
    m_controls.reset(new Controls(QtKit(this)));
    MobForm& form = m_controls->form;
    InitMobForm(form, programDir);
    // Taken after InitMobForm, so the initial contents are the starting point and not an edit by
    // the user.
    m_kept.keep();

    // A reference, not a copy: a second wrapper would hold its own item list, which setItems on
    // the first would not update.
    QtComboBox& encodingChoice = m_controls->组合框_编码;
    ShowEncodingChoice(encodingChoice, encoding);
    // Connected after the choice is shown, so showing it cannot run the handler. The settings are
    // captured by reference and must outlive the window.
    OnPick(组合框_编码, this,
           [&encodingChoice, &encoding](Services& s) { ChooseEncoding(encodingChoice, encoding, s); });
    QtComboBox& pluginChoice = m_controls->组合框_版本;
    ShowPluginChoice(pluginChoice, encoding);
    OnPick(组合框_版本, this,
           [&pluginChoice, &encoding](Services& s) { ChoosePlugin(pluginChoice, encoding, s); });
    OnPick(组合框_颜色, this, [&form](Services&) { AppendColourCode(form.组合框_颜色, form.编辑框_名称); });
    // The captured form belongs to *m_controls, not to this constructor's frame, so it stays valid
    // after the return; resetting m_controls again would leave these handlers dangling.
    OnClick(按钮_添加掉落, this, [&form](Services& s) { AddDrop(form, s); });
    OnClick(按钮_添加装备, this, [&form](Services& s) { AddEquipment(form, s); });
    OnClick(按钮_添加属性, this, [&form](Services& s) { AddOption(form, s); });
    OnClick(按钮_添加技能, this, [&form](Services& s) { AddSkill(form, s); });
    // Encoding and plugin format are asked for at the click, so a choice made after the window
    // opened counts.
    OnClick(按钮_读取配置, this, [this, &form, &encoding](Services& s) {
        if (ReadMobConfig(form, s, encoding.current(), encoding.plugin())) m_kept.keep();
    });
    OnClick(按钮_删除掉落, this, [&form](Services&) { DeleteDrop(form); });
    OnClick(按钮_删除装备, this, [&form](Services&) { DeleteEquipment(form); });
    OnClick(按钮_删除属性, this, [&form](Services&) { DeleteOption(form); });
    OnClick(按钮_删除技能, this, [&form](Services&) { DeleteSkill(form); });
    // programDir is captured by value, since the caller's path may be gone by the time of the
    // click.
    OnClick(按钮_生成, this, [this, &form, &encoding, programDir](Services& s) {
        if (GenerateMobFile(form, s, programDir, encoding.current(), encoding.plugin())) m_kept.keep();
    });
}

} // namespace mmg
