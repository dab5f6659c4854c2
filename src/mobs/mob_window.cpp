/*
 * Builds the monster window at fixed pixel positions and connects its buttons to the form's
 * handlers. The constructor's order matters: first the widgets are created and named, then
 * Controls finds them by name and binds the form to them, then InitMobForm fills the form, and
 * last the signals are connected. The handlers see only the MobForm, never the Qt widgets.
 * Connected lambdas refer to the form inside m_controls, so that object must stay in place while
 * the window can send signals.
 */
#include "mobs/mob_window.h"

#include "app/colour.h"
#include "app/gbk.h"
#include "app/qt/adapters.h"
#include "app/qt/input_filter.h"
#include "app/qt/qt_services.h"
#include "app/qt/window_frame.h"
#include "app/qt/window_registry.h"
#include "mobs/mob_form.h"
#include "mobs/mob_handlers.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace mmg {

namespace {

// The search covers nested children too and gives null when no child of that type has the name.
// The names are UTF-8 literals, hence fromUtf8.
template <class Widget> Widget* Child(const QWidget* window, const char* name) {
    return window->findChild<Widget*>(QString::fromUtf8(name));
}

} // namespace

// The adapters are bound to the widgets by their control names.
struct MobWindow::Controls {
    // The form is filled by position, so the adapters must be listed in the order of MobForm's
    // fields. Two boxes of the same type that changed places would still compile, but each would
    // get the other's text. The dialog is held by reference and must outlive this object.
    Controls(const QWidget* w, FileDialog& dialog)
        : 编辑框_代号(Child<QLineEdit>(w, "编辑框_代号")), 编辑框_名称(Child<QLineEdit>(w, "编辑框_名称")),
          编辑框_血量(Child<QLineEdit>(w, "编辑框_血量")), 编辑框_伤害(Child<QLineEdit>(w, "编辑框_伤害")),
          组合框_种类(Child<QComboBox>(w, "组合框_种类")), 组合框_颜色(Child<QComboBox>(w, "组合框_颜色")),
          组合框_掉落(Child<QComboBox>(w, "组合框_掉落")), 组合框_装备(Child<QComboBox>(w, "组合框_装备")),
          组合框_属性(Child<QComboBox>(w, "组合框_属性")), 组合框_技能(Child<QComboBox>(w, "组合框_技能")),
          列表框_掉落物品(Child<QListWidget>(w, "列表框_掉落物品")),
          列表框_装备(Child<QListWidget>(w, "列表框_装备")),
          列表框_属性(Child<QListWidget>(w, "列表框_属性")),
          列表框_技能(Child<QListWidget>(w, "列表框_技能")), form{编辑框_代号, 组合框_种类,     编辑框_名称,
                                                                  组合框_颜色, 编辑框_血量,     编辑框_伤害,
                                                                  组合框_掉落, 列表框_掉落物品, 组合框_装备,
                                                                  列表框_装备, 组合框_属性,     列表框_属性,
                                                                  组合框_技能, 列表框_技能,     dialog} {}

    QtEditBox 编辑框_代号, 编辑框_名称, 编辑框_血量, 编辑框_伤害;
    QtComboBox 组合框_种类, 组合框_颜色, 组合框_掉落, 组合框_装备, 组合框_属性, 组合框_技能;
    QtListBox 列表框_掉落物品, 列表框_装备, 列表框_属性, 列表框_技能;
    // Refers to the adapters above. A copied Controls would have a form that still points at the
    // first object's adapters, so it must stay where it was made.
    MobForm form;
};

// The reference is valid once the constructor has made m_controls, and for as long as the window
// keeps it.
MobForm& MobWindow::form() {
    return m_controls->form;
}

// Defined here because destroying m_controls needs the complete Controls type.
MobWindow::~MobWindow() = default;

MobWindow::MobWindow(const Path& programDir, WindowRegistry& registry, QWidget* parent) : QWidget(parent) {
    // The widgets reach x 744 (488 + 256) and the group 752, y at most 480 (432 + 48), so new ones
    // have to fit within 760 by 516.
    SetUpFrame(this, Gbk("VarnookV1.4.1"), 760, 516);

    // The helpers give each widget the window as parent, so Qt deletes it with the window. Those
    // that return a pointer do so for the filters and connections below.
    auto label = [this](const char* name, const char* text, int x, int y) {
        Place(new QLabel(QString::fromUtf8(text), this), name, x, y, 72, 24);
    };
    auto edit = [this](const char* name, int x, int y, int width) {
        auto* w = new QLineEdit(this);
        Place(w, name, x, y, width, 24);
        return w;
    };
    auto combo = [this](const char* name, int x, int y, int width) {
        auto* w = new QComboBox(this);
        Place(w, name, x, y, width, 25);
        return w;
    };
    auto list = [this](const char* name, int x, int y) { Place(new QListWidget(this), name, x, y, 256, 88); };
    auto button = [this](const char* name, const char* text, int x, int y, int width, int height, int font) {
        auto* w = new QPushButton(QString::fromUtf8(text), this);
        Place(w, name, x, y, width, height, font);
        return w;
    };

    // Rows are 32 pixels apart and fields start at x 104. The name box ends at 280, where the
    // colour combo begins, and that ends at 360 like the full-width fields (104 + 256).
    label("标签1", "怪物代号:", 16, 16);
    QLineEdit* 编辑框_代号 = edit("编辑框_代号", 104, 16, 256);
    label("标签5", "怪物种类:", 16, 48);
    combo("组合框_种类", 104, 48, 256);
    label("标签2", "怪物名称:", 16, 80);
    QLineEdit* 编辑框_名称 = edit("编辑框_名称", 104, 80, 176);
    QComboBox* 组合框_颜色 = combo("组合框_颜色", 280, 80, 80);
    label("标签3", "怪物血量:", 16, 112);
    QLineEdit* 编辑框_血量 = edit("编辑框_血量", 104, 112, 256);
    label("标签4", "怪物伤害:", 16, 144);
    QLineEdit* 编辑框_伤害 = edit("编辑框_伤害", 104, 144, 256);
    label("标签6", "怪物掉落:", 16, 176);
    combo("组合框_掉落", 104, 176, 256);
    QPushButton* 按钮_添加掉落 = button("按钮_添加掉落", "添加", 8, 208, 88, 32, 14);
    QPushButton* 按钮_删除掉落 = button("按钮_删除掉落", "删除", 8, 256, 88, 32, 14);
    list("列表框_掉落物品", 104, 208);
    label("标签7", "怪物装备:", 16, 304);
    combo("组合框_装备", 104, 304, 256);
    QPushButton* 按钮_添加装备 = button("按钮_添加装备", "添加", 8, 336, 88, 32, 14);
    QPushButton* 按钮_删除装备 = button("按钮_删除装备", "删除", 8, 384, 88, 32, 14);
    list("列表框_装备", 104, 336);

    auto* 分组框2 = new QGroupBox(QStringLiteral("其他功能"), this);
    Place(分组框2, "分组框2", 384, 24, 368, 136, 14);
    // The group is the parent here, so positions count from its corner: 48, 24 lies at 432, 48 in
    // the window.
    auto* 按钮1 = new QPushButton(QStringLiteral("Tallowin"), 分组框2);
    Place(按钮1, "按钮1", 48, 24, 144, 40, 14);
    auto* 按钮2 = new QPushButton(QStringLiteral("刷怪点生成"), 分组框2);
    Place(按钮2, "按钮2", 192, 24, 144, 40, 14);
    auto* 按钮3 = new QPushButton(QStringLiteral("查看插件常用指令"), 分组框2);
    Place(按钮3, "按钮3", 48, 64, 288, 24, 12);
    auto* 标签10 = new QLabel(QStringLiteral("配置文件生成器"), 分组框2);
    Place(标签10, "标签10", 88, 96, 200, 16, 0);

    // The right column repeats the left one shifted by 384: labels at 400, fields at 488, buttons
    // at 392.
    label("标签8", "怪物属性:", 400, 176);
    combo("组合框_属性", 488, 176, 256);
    QPushButton* 按钮_添加属性 = button("按钮_添加属性", "添加", 392, 208, 88, 32, 14);
    QPushButton* 按钮_删除属性 = button("按钮_删除属性", "删除", 392, 256, 88, 32, 14);
    list("列表框_属性", 488, 208);
    label("标签9", "怪物技能:", 400, 304);
    combo("组合框_技能", 488, 304, 256);
    QPushButton* 按钮_添加技能 = button("按钮_添加技能", "添加", 392, 336, 88, 32, 14);
    QPushButton* 按钮_删除技能 = button("按钮_删除技能", "删除", 392, 384, 88, 32, 14);
    list("列表框_技能", 488, 336);
    QPushButton* 按钮_生成 = button("按钮_生成", "生存配置文件", 144, 432, 360, 48, 12);
    QPushButton* 按钮_读取配置 = button("按钮_读取配置", "读入配置", 504, 432, 72, 48, 12);

    // Only typing is limited; text that the program sets is never cut. The boxes without a
    // filter still refuse characters that GBK cannot hold.
    InstallInputFilter(编辑框_代号, InputFilter::None);
    InstallInputFilter(编辑框_名称, InputFilter::None);
    InstallInputFilter(编辑框_血量, InputFilter::IntegerCharacters, 9);
    InstallInputFilter(编辑框_伤害, InputFilter::IntegerCharacters, 9);

    // Has to follow the last named widget, since the adapters are looked up by name at this point.
    m_controls = std::make_unique<Controls>(this, 通用对话框1);
    MobForm& form = m_controls->form;
    InitMobForm(form, programDir);

    // activated comes only from the user's choice, and also when the same item is picked again, so
    // a colour can be added twice in a row and filling the combo adds none.
    connect(组合框_颜色, &QComboBox::activated, this,
            [&form] { AppendColourCode(form.组合框_颜色, form.编辑框_名称); });
    // Passing this as the context ends the connection when the window is destroyed.
    auto onClick = [this](QPushButton* b, auto handler) { connect(b, &QPushButton::clicked, this, handler); };
    // Wraps a handler so that every click makes its own QtServices over this window. The returned
    // lambda copies the handler pointer and refers to the form object itself, so it stays valid
    // after the constructor returns.
    auto withServices = [this, &form](void (*handler)(MobForm&, Services&)) {
        return [this, &form, handler] {
            QtServices services(this);
            handler(form, services);
        };
    };
    onClick(按钮_添加掉落, withServices(AddDrop));
    onClick(按钮_添加装备, withServices(AddEquipment));
    onClick(按钮_添加属性, withServices(AddOption));
    onClick(按钮_添加技能, withServices(AddSkill));
    onClick(按钮_读取配置, withServices(ReadMobConfig));
    // Deleting asks the user nothing, so these lambdas make no services.
    onClick(按钮_删除掉落, [&form] { DeleteSelected(form.列表框_掉落物品); });
    onClick(按钮_删除装备, [&form] { DeleteSelected(form.列表框_装备); });
    onClick(按钮_删除属性, [&form] { DeleteSelected(form.列表框_属性); });
    onClick(按钮_删除技能, [&form] { DeleteSelected(form.列表框_技能); });
    // programDir is copied into the lambda because the constructor's reference may be gone by the
    // time of the click.
    onClick(按钮_生成, [this, &form, programDir] {
        QtServices services(this);
        GenerateMobFile(form, services, programDir);
    });
    // registry is captured by reference and must outlive this window's connections.
    onClick(按钮1, [&registry] { registry.open(WindowKind::Item); });
    onClick(按钮2, [&registry] { registry.open(WindowKind::Spawn); });
    onClick(按钮3, [&registry] { registry.open(WindowKind::Command); });
}

} // namespace mmg
