#include "qt/qt_services.h"

#include "qt/adapters.h"
#include "qt/prompt_dialog.h"
#include "qt/system.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringList>
#include <QWindow>

#include <memory>

namespace mmg {

namespace {

// A dialog has no parent: a window could be deleted under a dialog it owned. It is centred on the
// window whose handler asked, and stays above it.
void CentreOn(QWidget* dialog, QWidget* owner) {
    if (!owner) return;
    dialog->adjustSize();
    QRect place = dialog->frameGeometry();
    place.moveCenter(owner->frameGeometry().center());
    dialog->move(place.topLeft());
    dialog->winId(); // creates the native window, so it can name its transient parent
    if (QWindow* handle = dialog->windowHandle()) handle->setTransientParent(owner->windowHandle());
}

// "description|pattern" as a Qt name filter; the description alone is shown.
QString NameFilter(const Text& filter) {
    const int bar = FindText(filter, "|");
    if (bar < 0) return ToQString(filter) + QStringLiteral(" (") + ToQString(filter) + QStringLiteral(")");
    const QString description = ToQString(LeftText(filter, bar - 1));
    const QString pattern = ToQString(MidText(filter, bar + 1, TextLength(filter) - bar));
    return description + QStringLiteral(" (") + pattern + QStringLiteral(")");
}

} // namespace

bool QtServices::askText(const Text& prompt, const Text& initial, InputMode mode, Text& answer) {
    PromptDialog dialog(prompt, initial, mode);
    CentreOn(&dialog, m_owner);
    if (dialog.exec() != QDialog::Accepted) return false;
    answer = dialog.answer();
    return true;
}

namespace {

// A message box of the program's: plain text, no icon, the text's CR LF as line breaks.
void SetUpBox(QMessageBox& box, const char* name, const QString& title, const Text& text) {
    box.setObjectName(QString::fromUtf8(name));
    box.setWindowTitle(title);
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

} // namespace

void QtServices::showMessage(const Text& message) {
    QMessageBox box;
    SetUpBox(box, "message", QStringLiteral("信息："), message);
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    CentreOn(&box, m_owner);
    box.exec();
}

bool QtServices::askYesNo(const Text& question) {
    QMessageBox box;
    SetUpBox(box, "question", QStringLiteral("请确认："), question);
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    CentreOn(&box, m_owner);
    box.exec();
    return box.clickedButton() == yes;
}

QString PathToQString(const Path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

Path PathFromQString(const QString& path) {
#ifdef _WIN32
    return Path(QDir::toNativeSeparators(path).toStdWString());
#else
    return Path(QFile::encodeName(path).toStdString());
#endif
}

std::optional<Path> RunFileDialog(QWidget* owner, const std::function<void(QFileDialog&)>& setup) {
    // Qt's dialog reads its settings when it is made and writes them when it goes: both away
    // from the user's registry.
    std::unique_ptr<QFileDialog> made;
    {
        const UserRegistryOutOfReach away;
        made = std::make_unique<QFileDialog>();
    }
    const auto destroy = qScopeGuard([&made] {
        const UserRegistryOutOfReach away;
        made.reset();
    });
    QFileDialog& picker = *made;
    picker.setOption(QFileDialog::DontUseNativeDialog);
    setup(picker);
    CentreOn(&picker, owner);
    if (picker.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = picker.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    return PathFromQString(chosen.first());
}

bool QtServices::pickFile(FileDialog& dialog) {
    const std::optional<Path> chosen = RunFileDialog(m_owner, [&dialog](QFileDialog& picker) {
        picker.setObjectName(QStringLiteral("pickFile"));
        picker.setOption(QFileDialog::HideNameFilterDetails);
        picker.setAcceptMode(QFileDialog::AcceptOpen);
        picker.setFileMode(QFileDialog::ExistingFile);
        if (!dialog.filter.empty()) picker.setNameFilter(NameFilter(dialog.filter));
        // The file ".yml" that an empty code gives is a hidden file on Linux; it is still a file
        // of the editor.
        picker.setFilter(picker.filter() | QDir::Hidden);
        if (!dialog.fileName.empty()) {
            picker.setDirectory(PathToQString(dialog.fileName.parent_path()));
            picker.selectFile(PathToQString(dialog.fileName));
        } else if (!dialog.initialFolder.empty()) {
            picker.setDirectory(PathToQString(dialog.initialFolder));
        }
    });
    if (!chosen) return false;
    dialog.fileName = *chosen;
    return true;
}

void QtServices::copyToClipboard(const Text& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(ToQString(text));
        KeepClipboardAfterExit(); // users paste it into the server console after closing the tool
    }
}

} // namespace mmg
