/*
 * Builds the item window and ties its widgets to the item handlers. The constructor creates the
 * widgets at fixed positions, wraps them in adapters, binds an ItemForm to the adapters, fills it
 * and finally connects the signals. The handlers see only the form and a Services object, so no Qt
 * type reaches them. The widgets belong to the window as their Qt parent, while the adapters and
 * the form live in Controls.
 */
#include "items/item_window.h"

#include "app/gbk.h"
#include "app/qt/adapters.h"
#include "app/qt/input_filter.h"
#include "app/qt/qt_services.h"
#include "app/qt/window_frame.h"
#include "items/item_form.h"
#include "items/item_handlers.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace mmg {

// The form refers to the adapters beside it, so an object of this type must stay where it was
// built: a copy's form would still point at the adapters of the original. The adapters are
// declared first because members are initialised in the order of their declaration.
struct ItemWindow::Controls {
    QtEditBox 编辑框_代号;
    QtEditBox 编辑框_物品ID;
    QtEditBox 编辑框_物品数据值;
    QtEditBox 编辑框_名称;
    QtComboBox 组合框_颜色a;
    QtEditBox 编辑框_描述;
    QtComboBox 组合框_颜色b;
    QtListBox 列表框_描述;
    QtComboBox 组合框_附魔;
    QtListBox 列表框_附魔;
    QtComboBox 组合框_属性;
    QtListBox 列表框_属性;
    // Only a reference: the dialog lives outside this struct and must outlive it.
    FileDialog& 通用对话框1;
    // Bound by position, so the order must be that of ItemForm's fields. Two swapped edit boxes
    // would still compile and mix up their texts.
    ItemForm form{编辑框_代号, 编辑框_物品ID, 编辑框_物品数据值, 编辑框_名称, 组合框_颜色a,
                  编辑框_描述, 组合框_颜色b,  列表框_描述,       组合框_附魔, 列表框_附魔,
                  组合框_属性, 列表框_属性,   通用对话框1};
};

namespace {

constexpr int kButtonFont = 14; // the six add and delete buttons

// No pointer is given back, because a label is not touched after it is placed; the window deletes
// it as its parent.
void Label(QWidget* window, const char* name, const QString& text, int x, int y, int w, int h) {
    Place(new QLabel(text, window), name, x, y, w, h);
}

QLineEdit* Edit(QWidget* window, const char* name, int x, int y, int w, int h,
                InputFilter filter = InputFilter::None) {
    auto* edit = new QLineEdit(window);
    Place(edit, name, x, y, w, h);
    // Also keeps out any character that GBK cannot hold.
    InstallInputFilter(edit, filter);
    return edit;
}

// The combo starts empty; InitItemForm gives it its items through the adapter.
QComboBox* Combo(QWidget* window, const char* name, int x, int y, int w, int h) {
    auto* combo = new QComboBox(window); // not editable: only its items can be picked
    Place(combo, name, x, y, w, h);
    return combo;
}

QListWidget* List(QWidget* window, const char* name, int x, int y, int w, int h) {
    auto* list = new QListWidget(window); // never sorted: the order of adding
    Place(list, name, x, y, w, h);
    return list;
}

// The default size serves the generate and read buttons; the add and delete buttons pass
// kButtonFont.
QPushButton* Button(QWidget* window, const char* name, const QString& text, int x, int y, int w, int h,
                    int fontPixels = 12) {
    auto* button = new QPushButton(text, window);
    Place(button, name, x, y, w, h, fontPixels);
    return button;
}

} // namespace

ItemWindow::ItemWindow(const Path& programDir, QWidget* parent) : QWidget(parent) {
    SetUpFrame(this, Gbk("TallowinV1.2"), 380, 595);

    // clang-format off
    Label(this, "标签1", QStringLiteral("物品代号:"), 16, 16, 72, 24);
    QLineEdit* 编辑框_代号 = Edit(this, "编辑框_代号", 104, 16, 256, 24);
    Label(this, "标签2", QStringLiteral("物品ID:"), 16, 48, 72, 24);
    QLineEdit* 编辑框_物品ID = Edit(this, "编辑框_物品ID", 104, 48, 120, 24, InputFilter::IntegerCharacters);
    // The colon fills the gap between the two boxes: the id ends at 104 + 120 = 224 and the data
    // value starts at 224 + 16 = 240.
    Label(this, "标签3", QStringLiteral("："), 224, 48, 16, 24);
    QLineEdit* 编辑框_物品数据值 = Edit(this, "编辑框_物品数据值", 240, 48, 120, 24, InputFilter::IntegerCharacters);
    Label(this, "标签4", QStringLiteral("物品名称:"), 16, 80, 72, 24);
    QLineEdit* 编辑框_名称 = Edit(this, "编辑框_名称", 104, 80, 176, 24);
    QComboBox* 组合框_颜色a = Combo(this, "组合框_颜色a", 280, 80, 80, 25);
    Label(this, "物品描述", QStringLiteral("物品描述:"), 16, 112, 72, 24);
    QLineEdit* 编辑框_描述 = Edit(this, "编辑框_描述", 104, 112, 176, 24);
    QComboBox* 组合框_颜色b = Combo(this, "组合框_颜色b", 280, 112, 80, 25);
    // The lore, enchantment and attribute blocks share one layout, each 128 below the one before:
    // the lists start at 144, 272 and 400. A change to one block has to be repeated in the others
    // to keep them aligned.
    QPushButton* 按钮_添加描述 = Button(this, "按钮_添加描述", QStringLiteral("添加"), 8, 152, 88, 32, kButtonFont);
    QPushButton* 按钮_删除描述 = Button(this, "按钮_删除描述", QStringLiteral("删除"), 8, 192, 88, 32, kButtonFont);
    QListWidget* 列表框_描述 = List(this, "列表框_描述", 104, 144, 256, 88);
    Label(this, "标签5", QStringLiteral("物品附魔:"), 16, 240, 72, 24);
    QComboBox* 组合框_附魔 = Combo(this, "组合框_附魔", 104, 240, 256, 25);
    QPushButton* 按钮_添加附魔 = Button(this, "按钮_添加附魔", QStringLiteral("添加"), 8, 280, 88, 32, kButtonFont);
    QPushButton* 按钮_删除附魔 = Button(this, "按钮_删除附魔", QStringLiteral("删除"), 8, 320, 88, 32, kButtonFont);
    QListWidget* 列表框_附魔 = List(this, "列表框_附魔", 104, 272, 256, 88);
    Label(this, "标签6", QStringLiteral("物品属性:"), 16, 368, 72, 24);
    QComboBox* 组合框_属性 = Combo(this, "组合框_属性", 104, 368, 256, 25);
    QPushButton* 按钮_添加属性 = Button(this, "按钮_添加属性", QStringLiteral("添加"), 8, 408, 88, 32, kButtonFont);
    QPushButton* 按钮_删除属性 = Button(this, "按钮_删除属性", QStringLiteral("删除"), 8, 448, 88, 32, kButtonFont);
    QListWidget* 列表框_属性 = List(this, "列表框_属性", 104, 400, 256, 88);
    QPushButton* 按钮_生成 = Button(this, "按钮_生成", QStringLiteral("生存配置文件到根目录"), 56, 504, 192, 48);
    QPushButton* 按钮_读入配置 = Button(this, "按钮_读入配置", QStringLiteral("读入配置"), 248, 504, 72, 48);
    // clang-format on

    m_controls.reset(new Controls{QtEditBox(编辑框_代号), QtEditBox(编辑框_物品ID),
                                  QtEditBox(编辑框_物品数据值), QtEditBox(编辑框_名称),
                                  QtComboBox(组合框_颜色a), QtEditBox(编辑框_描述), QtComboBox(组合框_颜色b),
                                  QtListBox(列表框_描述), QtComboBox(组合框_附魔), QtListBox(列表框_附魔),
                                  QtComboBox(组合框_属性), QtListBox(列表框_属性), 通用对话框1});
    // A reference to the form inside m_controls, not a local copy. The lambdas below capture it
    // and run long after the constructor has returned, so m_controls must not be replaced while
    // the window lives.
    ItemForm& form = m_controls->form;
    // Needs the finished adapters, since it writes through them.
    InitItemForm(form, programDir);

    // Each event runs its handler on the form; prompts and messages are owned by this window.
    connect(组合框_颜色a, &QComboBox::activated, this, [&form] { NameColour(form); });
    // Qt emits activated only when the user picks an item, and also when the same item is picked
    // again. Selections changed by the program therefore run no handler.
    connect(组合框_颜色b, &QComboBox::activated, this, [&form] { LoreColour(form); });
    connect(按钮_添加描述, &QPushButton::clicked, this, [&form] { AddLoreLine(form); });
    connect(按钮_删除描述, &QPushButton::clicked, this, [&form] { DeleteLoreLine(form); });
    connect(按钮_添加附魔, &QPushButton::clicked, this, [this, &form] {
        // Made anew for each click and gone when the handler returns; it keeps no state between
        // events.
        QtServices services(this);
        AddEnchantment(form, services);
    });
    connect(按钮_删除附魔, &QPushButton::clicked, this, [&form] { DeleteEnchantment(form); });
    connect(按钮_添加属性, &QPushButton::clicked, this, [this, &form] {
        QtServices services(this);
        AddAttribute(form, services);
    });
    connect(按钮_删除属性, &QPushButton::clicked, this, [&form] { DeleteAttribute(form); });
    // programDir is captured by value, because the constructor's parameter is a reference that may
    // no longer be valid when the button is clicked.
    connect(按钮_生成, &QPushButton::clicked, this, [this, &form, programDir] {
        QtServices services(this);
        GenerateItemFile(form, services, programDir);
    });
    connect(按钮_读入配置, &QPushButton::clicked, this, [this, &form] {
        QtServices services(this);
        ReadItemConfig(form, services);
    });
}

// Defined here because Controls is a complete type only in this source file, and destroying
// m_controls needs that. Members go before the QWidget base deletes the child widgets, so the
// adapters never outlive their widgets.
ItemWindow::~ItemWindow() = default;

} // namespace mmg
