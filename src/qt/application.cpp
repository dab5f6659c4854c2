#include "qt/application.h"

#include "qt/window_frame.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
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

#ifndef _WIN32
// Qt's file dialog stores its history and sidebar in the user's settings when it is destroyed,
// and nothing may persist but the configuration files. Qt's settings go to a folder of this
// run, removed when the application object goes. (On Windows they are in the registry, which
// setPath does not move: QtServices::pickFile puts them back instead.)
class SettingsFolder : public QObject {
public:
    explicit SettingsFolder(QObject* app)
        : QObject(app), m_folder(QDir::tempPath() + QStringLiteral("/mobforge-settings-XXXXXX")) {
        setObjectName(QStringLiteral("qtSettingsFolder"));
        // Without a folder, a path that cannot exist serves as well: writes then fail quietly.
        const QString path = m_folder.isValid() ? m_folder.path() : QStringLiteral("/dev/null/none");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
    }

private:
    QTemporaryDir m_folder;
};

void KeepQtSettingsOffDisk(QCoreApplication& app) {
    if (!app.findChild<QObject*>(QStringLiteral("qtSettingsFolder"))) new SettingsFolder(&app);
}
#endif

} // namespace

void PrepareApplication(QCoreApplication& app) {
    InstallFontSubstitutions();
    LoadChineseTranslation(app);
#ifndef _WIN32
    KeepQtSettingsOffDisk(app);
#endif
}

} // namespace mmg
