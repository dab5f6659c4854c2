#include "qt/application.h"

#include "qt/system.h"
#include "qt/window_frame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QTranslator>

namespace mmg {

namespace {

// Beside the program first (the Windows package carries its own copy), then Qt's own folder.
QStringList TranslationFolders() {
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

void LoadChineseTranslation(QCoreApplication& app) {
    // Sizes and dates that Qt's dialogs show follow the locale, not the translation. Numbers of
    // the files never pass through QLocale.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    if (app.findChild<QTranslator*>(QStringLiteral("qtbaseChinese"))) return;
    auto* translator = new QTranslator(&app);
    translator->setObjectName(QStringLiteral("qtbaseChinese"));
    for (const QString& folder : TranslationFolders())
        if (translator->load(QStringLiteral("qtbase_zh_CN"), folder)) {
            QCoreApplication::installTranslator(translator);
            return;
        }
    delete translator; // English dialogs then, but nothing else is lost
}

// Qt's file dialog stores its history and sidebar in the user's settings when it is destroyed,
// and nothing may persist but the configuration files. Qt's settings, in every format and scope,
// go to the user's one private folder, which every run reuses: emptied at start (of what a run
// that was killed left) and at exit, so nothing piles up and nothing is kept from run to run.
class SettingsFolder : public QObject {
public:
    explicit SettingsFolder(QObject* app) : QObject(app), m_folder(PrivateSettingsFolder(QDir::tempPath())) {
        setObjectName(QStringLiteral("qtSettingsFolder"));
        empty();
        const QString path = m_folder.isEmpty() ? NowhereFolder() : m_folder;
        QSettings::setDefaultFormat(QSettings::IniFormat);
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings::setPath(QSettings::NativeFormat, scope, path);
            QSettings::setPath(QSettings::IniFormat, scope, path);
        }
    }
    ~SettingsFolder() override { empty(); }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

private:
    void empty() const {
        if (m_folder.isEmpty()) return;
        QDir folder(m_folder);
        const auto entries =
            folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        for (const QFileInfo& entry : entries)
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                folder.remove(entry.fileName());
    }

    QString m_folder;
};

void KeepQtSettingsOffDisk(QCoreApplication& app) {
    if (!app.findChild<QObject*>(QStringLiteral("qtSettingsFolder"))) new SettingsFolder(&app);
}

} // namespace

void PrepareApplication(QCoreApplication& app) {
    InstallFontSubstitutions();
    LoadChineseTranslation(app);
    KeepQtSettingsOffDisk(app);
}

} // namespace mmg
