#include "qt/qt_services.h"

#include "qt/adapters.h"
#include "qt/prompt_dialog.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStringList>
#include <QWindow>

#include <utility>
#include <vector>

namespace mmg {

namespace {

QString PathToQString(const Path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

Path PathFromQString(const QString& path) {
#ifdef _WIN32
    // Qt's "/" as Windows writes a path, so that messages show it as the user knows it.
    return Path(QDir::toNativeSeparators(path).toStdWString());
#else
    return Path(QFile::encodeName(path).toStdString());
#endif
}

#ifdef _WIN32
// On Windows Qt keeps the file dialog's history, sidebar and view in the registry
// (HKCU\Software\QtProject\OrganizationDefaults\FileDialog), which every Qt program of the user
// shares: a dialog reads it when it is made and writes it when it goes, and QSettings::setPath
// does not move the registry. While one lives, the group is taken away, so the dialog starts from
// nothing, as on Linux; afterwards it is put back as it was, and keys that were not there go.
class FileDialogRegistryKept {
public:
    FileDialogRegistryKept() {
        m_hadQtProject = Software().childGroups().contains(kQtProject);
        m_hadOrganization = m_hadQtProject && QtProject().childGroups().contains(kOrganization);
        QSettings settings(QSettings::UserScope, kQtProject);
        settings.beginGroup(kGroup);
        for (const QString& key : settings.allKeys())
            m_saved.emplace_back(key, settings.value(key));
        settings.endGroup();
        settings.remove(kGroup);
    }
    ~FileDialogRegistryKept() {
        {
            QSettings settings(QSettings::UserScope, kQtProject);
            settings.remove(kGroup);
            settings.beginGroup(kGroup);
            for (const auto& [key, value] : m_saved)
                settings.setValue(key, value);
        }
        if (!m_hadOrganization) QtProject().remove(kOrganization);
        if (!m_hadQtProject) Software().remove(kQtProject);
    }
    FileDialogRegistryKept(const FileDialogRegistryKept&) = delete;
    FileDialogRegistryKept& operator=(const FileDialogRegistryKept&) = delete;

private:
    static inline const QString kQtProject = QStringLiteral("QtProject");
    static inline const QString kOrganization = QStringLiteral("OrganizationDefaults");
    static inline const QString kGroup = QStringLiteral("FileDialog");

    static QSettings Software() {
        return QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software"), QSettings::NativeFormat);
    }
    static QSettings QtProject() {
        return QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\QtProject"), QSettings::NativeFormat);
    }

    bool m_hadQtProject = false;
    bool m_hadOrganization = false;
    std::vector<std::pair<QString, QVariant>> m_saved;
};
#endif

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

void QtServices::showMessage(const Text& message) {
    QMessageBox box;
    box.setObjectName(QStringLiteral("message"));
    box.setWindowTitle(QStringLiteral("信息："));
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QPushButton* ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    CentreOn(&box, m_owner);
    box.exec();
}

bool QtServices::askYesNo(const Text& question) {
    QMessageBox box;
    box.setObjectName(QStringLiteral("question"));
    box.setWindowTitle(QStringLiteral("请确认："));
    box.setIcon(QMessageBox::NoIcon);
    box.setTextFormat(Qt::PlainText);
    box.setText(ToQString(question).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    QPushButton* yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    CentreOn(&box, m_owner);
    box.exec();
    return box.clickedButton() == yes;
}

bool QtServices::pickFile(FileDialog& dialog) {
#ifdef _WIN32
    const FileDialogRegistryKept registry; // outlives the dialog, which writes when destroyed
#endif
    QFileDialog picker;
    picker.setObjectName(QStringLiteral("pickFile"));
    // Qt's own dialog: the same on every desktop, offscreen included.
    picker.setOption(QFileDialog::DontUseNativeDialog);
    picker.setOption(QFileDialog::HideNameFilterDetails);
    picker.setAcceptMode(QFileDialog::AcceptOpen);
    picker.setFileMode(QFileDialog::ExistingFile);
    if (!dialog.filter.empty()) picker.setNameFilter(NameFilter(dialog.filter));
    // The file ".yml" that an empty code gives is a hidden file on Linux; it is still a file of
    // the editor.
    picker.setFilter(picker.filter() | QDir::Hidden);
    if (!dialog.fileName.empty()) {
        picker.setDirectory(PathToQString(dialog.fileName.parent_path()));
        picker.selectFile(PathToQString(dialog.fileName));
    } else if (!dialog.initialFolder.empty()) {
        picker.setDirectory(PathToQString(dialog.initialFolder));
    }
    CentreOn(&picker, m_owner);
    if (picker.exec() != QDialog::Accepted) return false;
    const QStringList chosen = picker.selectedFiles();
    if (chosen.isEmpty()) return false;
    dialog.fileName = PathFromQString(chosen.first());
    return true;
}

void QtServices::copyToClipboard(const Text& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(ToQString(text));
}

} // namespace mmg
