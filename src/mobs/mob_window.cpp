#include "mobs/mob_window.h"

#include "app/gbk.h"
#include "app/qt/window_frame.h"
#include "app/qt/window_registry.h"
#include "app/services.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace mmg {

MobWindow::MobWindow(const Path& programDir, WindowRegistry& registry, QWidget* parent) : QWidget(parent) {
    SetUpFrame(this, Gbk("VarnookV1.4.1"), 760, 516);

    auto* 分组框2 = new QGroupBox(QStringLiteral("其他功能"), this);
    Place(分组框2, "分组框2", 384, 24, 368, 136, 14);
    auto* 按钮1 = new QPushButton(QStringLiteral("Tallowin"), 分组框2);
    Place(按钮1, "按钮1", 48, 24, 144, 40, 14);
    auto* 按钮2 = new QPushButton(QStringLiteral("刷怪点生成"), 分组框2);
    Place(按钮2, "按钮2", 192, 24, 144, 40, 14);
    auto* 按钮3 = new QPushButton(QStringLiteral("查看插件常用指令"), 分组框2);
    Place(按钮3, "按钮3", 48, 64, 288, 24, 12);
    auto* 标签10 = new QLabel(QStringLiteral("配置文件生成器"), 分组框2);
    Place(标签10, "标签10", 88, 96, 200, 16, 0);

    connect(按钮1, &QPushButton::clicked, this, [&registry] { registry.open(WindowKind::Item); });
    connect(按钮2, &QPushButton::clicked, this, [&registry] { registry.open(WindowKind::Spawn); });
    connect(按钮3, &QPushButton::clicked, this, [&registry] { registry.open(WindowKind::Command); });

    // Created handler.
    通用对话框1.filter = ConfigFileFilter();
    通用对话框1.initialFolder = MobsFolder(programDir);
}

} // namespace mmg
