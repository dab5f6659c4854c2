// The services over real Qt dialogs: the prompt, the message box, the file dialog and the
// clipboard, each as the user meets it.

#include "dialogs.h"
#include "driver.h"
#include "open_windows.h"

#include "core/gbk.h"
#include "qt/application.h"
#include "qt/qt_services.h"
#include "qt/window_frame.h"
#include "support/temp_dir.h"

#include <QClipboard>
#include <QFileDialog>
#include <QProcess>
#include <QtTest>

#include <fstream>
#include <memory>
#ifdef _WIN32
#include <string>

#include <windows.h>
#endif

namespace mmg::test {

#ifdef _WIN32
namespace {

// Every key and value under HKCU\path, with its type and bytes, read with the system's own calls
// (a QSettings would make the key it reads); empty when the key does not exist.
QStringList RegistryTree(const std::wstring& path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return {};
    QStringList tree{QString::fromStdWString(path)};
    std::vector<std::wstring> subkeys;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256, type = 0;
        BYTE data[4096];
        DWORD size = sizeof data;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        tree << QString::fromWCharArray(name, static_cast<int>(nameLength)) + Q(" type ") +
                    QString::number(type) + Q(" ") +
                    QString::fromLatin1(
                        QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)).toHex());
    }
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.emplace_back(name, nameLength);
    }
    RegCloseKey(key);
    for (const std::wstring& subkey : subkeys)
        tree += RegistryTree(path + L"\\" + subkey);
    return tree;
}

void PutRegistryValue(const std::wstring& path, const wchar_t* name, DWORD type, const void* data,
                      std::size_t size) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
    RegCloseKey(key);
}

} // namespace
#endif

class QtServicesTest : public QObject {
    Q_OBJECT

    // The window whose handler asks; away from the middle of the screen, so that a dialog
    // centred on the screen instead of on it shows.
    std::unique_ptr<QWidget> m_owner;

private slots:
    void initTestCase() {
        InstallFontSubstitutions();
        PrepareApplication(*QCoreApplication::instance()); // as the program starts
    }

    void init() {
        m_owner = std::make_unique<QWidget>();
        m_owner->setGeometry(40, 60, 300, 200);
        m_owner->show();
        QVERIFY(QTest::qWaitForWindowActive(m_owner.get()));
    }

    void cleanup() {
        m_owner.reset();
        CloseEveryWindow();
    }

    void thePromptAnswersOnOkAndKeepsTheHolderOtherwise_data() {
        QTest::addColumn<Dialogs::Leave>("how");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK button") << Dialogs::Leave::Ok << true;
        QTest::newRow("Enter") << Dialogs::Leave::Enter << true;
        QTest::newRow("cancel button") << Dialogs::Leave::Cancel << false;
        QTest::newRow("Escape") << Dialogs::Leave::Escape << false;
        QTest::newRow("close box") << Dialogs::Leave::CloseBox << false;
    }
    void thePromptAnswersOnOkAndKeepsTheHolderOtherwise() {
        QFETCH(Dialogs::Leave, how);
        QFETCH(bool, accepted);
        Dialogs dialogs;
        // Typing replaces the selected initial text.
        dialogs.type(Q("新 x "), how);
        QtServices services(m_owner.get());
        Text holder = "kept";
        const bool result =
            services.askText(Gbk("第一行\r\n第二行"), Gbk("烈焰人"), InputMode::AnyText, holder);

        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.shown.size(), 1);
        const Dialogs::Shown& seen = dialogs.shown[0];
        QCOMPARE(seen.kind, Q("prompt"));
        QCOMPARE(seen.title, Q("请输入："));
        QCOMPARE(seen.text, Q("第一行\n第二行"));
        QCOMPARE(seen.initial, Q("烈焰人"));
        QCOMPARE(seen.selected, Q("烈焰人"));
        QVERIFY(seen.inputHasFocus);
        QCOMPARE(seen.buttons, (QStringList{Q("确认输入(&O)"), Q("取消(&C)")}));
        QVERIFY(seen.okIsDefault);
        QVERIFY2((seen.centre - m_owner->frameGeometry().center()).manhattanLength() <= 4,
                 qPrintable(QString::asprintf("centred at %d,%d", seen.centre.x(), seen.centre.y())));
        QCOMPARE(result, accepted);
        // The line exactly as typed, nothing trimmed.
        QCOMPARE(Bytes(holder), accepted ? QByteArray("\xD0\xC2 x ") : QByteArray("kept"));
    }

    void thePromptFiltersTypingByItsMode_data() {
        QTest::addColumn<InputMode>("mode");
        QTest::addColumn<QString>("answer");
        QTest::newRow("text") << InputMode::AnyText << Q("-1a2.5");
        QTest::newRow("integer") << InputMode::Integer << Q("-125");
        QTest::newRow("decimal") << InputMode::Decimal << Q("-12.5");
    }
    void thePromptFiltersTypingByItsMode() {
        QFETCH(InputMode, mode);
        QFETCH(QString, answer);
        Dialogs dialogs;
        dialogs.type(Q("-1a2.5"));
        QtServices services(m_owner.get());
        Text holder;
        QVERIFY(services.askText(Gbk("数量"), {}, mode, holder));
        QVERIFY(dialogs.done());
        QCOMPARE(QString::fromStdString(holder), answer);
    }

    void thePromptGivesBackAnUntouchedInitialTextByteForByte() {
        Dialogs dialogs;
        dialogs.confirm();
        QtServices services(nullptr);
        const Text notGbk = "\x81\x20\xFF";
        Text holder;
        QVERIFY(services.askText("p", notGbk, InputMode::AnyText, holder));
        QVERIFY(dialogs.done());
        QCOMPARE(Bytes(holder), Bytes(notGbk));
    }

    void theMessageBoxHasOneOkButtonAndNoIcon() {
        Dialogs dialogs;
        dialogs.acknowledge();
        QtServices(m_owner.get()).showMessage("\xC9\xFA\xB3\xC9\xCD\xEA\xB1\xCF\xA3\xA1");
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.shown.size(), 1);
        const Dialogs::Shown& seen = dialogs.shown[0];
        QCOMPARE(seen.kind, Q("message"));
        QCOMPARE(seen.title, Q("信息："));
        QCOMPARE(seen.text, Q("生成完毕！"));
        QCOMPARE(seen.buttons, QStringList{Q("确定")});
        QVERIFY(seen.noIcon);
    }

    void theFileDialogOpensInItsFolderAndRemembersThePick() {
        TempDir dir;
        const Path& folder = dir.path();
        std::ofstream(folder / "a.yml") << "a";
        FileDialog state{ConfigFileFilter(), folder, {}};
        Dialogs dialogs;
        dialogs.choose(Q("a.yml"));
        QtServices services(m_owner.get());
        QVERIFY(services.pickFile(state));
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.shown.size(), 1);
        const Dialogs::Shown first = dialogs.shown[0];
        QCOMPARE(first.kind, Q("file"));
        QCOMPARE(first.name, Q("pickFile"));
        QCOMPARE(first.directory, Str(folder));
        QCOMPARE(first.filter, Q("配置文件（*.yml）"));
        QVERIFY(first.open);
        QVERIFY(first.mustExist);
        QCOMPARE(Str(state.fileName), Str(folder / "a.yml"));

        // The next time the pick is offered again; cancelling changes nothing.
        dialogs.dismiss();
        QVERIFY(!services.pickFile(state));
        QVERIFY(dialogs.done());
        QCOMPARE(dialogs.shown.size(), 2);
        const Dialogs::Shown second = dialogs.shown[1];
        QCOMPARE(second.kind, Q("file"));
        QCOMPARE(second.directory, Str(folder));
        QCOMPARE(second.offered, QStringList{Str(folder / "a.yml")});
        QCOMPARE(Str(state.fileName), Str(folder / "a.yml"));
    }

#ifdef _WIN32
    // Qt keeps the file dialog's history, sidebar and view in the registry, which every Qt program
    // of the user shares. The dialog neither reads nor writes it: where there was nothing,
    // HKCU\Software\QtProject never appears; another program's values stay as they are, with their
    // types, also while the dialog is open (a kill or a second copy then loses nothing); and the
    // dialog does not take them up.
    void theFileDialogLeavesTheRegistryAsItWas_data() {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("nothing there") << false;
        QTest::newRow("another program's settings") << true;
    }
    void theFileDialogLeavesTheRegistryAsItWas() {
        QFETCH(bool, earlier);
        const wchar_t* const qtProject = L"Software\\QtProject";
        RegDeleteTreeW(HKEY_CURRENT_USER, qtProject);
        if (earlier) {
            const std::wstring group = L"Software\\QtProject\\OrganizationDefaults\\FileDialog";
            const std::wstring expand = L"file:///%USERPROFILE%/其他 程序";
            const std::wstring list = L"List";
            const BYTE header[] = {0x00, 0xFF, 0x10, 0x80};
            PutRegistryValue(group, L"lastVisited", REG_EXPAND_SZ, expand.c_str(),
                             (expand.size() + 1) * sizeof(wchar_t));
            PutRegistryValue(group, L"viewMode", REG_SZ, list.c_str(), (list.size() + 1) * sizeof(wchar_t));
            PutRegistryValue(group, L"treeViewHeader", REG_BINARY, header, sizeof header);
            const DWORD seven = 7;
            PutRegistryValue(L"Software\\QtProject\\Other", L"kept", REG_DWORD, &seven, sizeof seven);
        }
        const QStringList before = RegistryTree(qtProject);
        QCOMPARE(before.isEmpty(), !earlier);

        TempDir dir;
        std::ofstream(dir.path() / "a.yml") << "a";
        FileDialog state{ConfigFileFilter(), dir.path(), {}};
        QString viewMode;
        QStringList during;
        Dialogs dialogs;
        // Still alive right after the pick: the view it took, and the registry meanwhile.
        dialogs.choose(Q("a.yml")).then([&viewMode, &during, qtProject] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* picker = qobject_cast<QFileDialog*>(w))
                    viewMode = picker->viewMode() == QFileDialog::Detail ? Q("Detail") : Q("List");
            during = RegistryTree(qtProject);
        });
        QVERIFY(QtServices(m_owner.get()).pickFile(state));
        QVERIFY(dialogs.done());
        QCOMPARE(viewMode, Q("Detail"));
        QCOMPARE(during, before);
        QCOMPARE(RegistryTree(qtProject), before);
        RegDeleteTreeW(HKEY_CURRENT_USER, qtProject);
    }

    // Qt hands the clipboard over lazily, so a program that ends (or is killed) before another
    // asks for the text would take it along. A copy on the real Windows platform, killed at once:
    // the text is still on the clipboard for the next program.
    void aCopiedTextOutlivesTheProgram() {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        QProcess copy;
        copy.start(Q(MMG_CLIPBOARD_COPY), {});
        QVERIFY(copy.waitForFinished(120000));
        QCOMPARE(copy.exitCode(), 9); // reached its kill
        QString text;
        if (OpenClipboard(nullptr)) {
            if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
                if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
                    text = QString::fromWCharArray(chars);
                    GlobalUnlock(data);
                }
            }
            CloseClipboard();
        }
        QCOMPARE(text, Q("/mm mobs spawn 烈焰人"));
    }
#endif

    void theClipboardReceivesTheText() {
        QtServices(m_owner.get()).copyToClipboard("/mm mobs spawn \xC1\xD2");
        QCOMPARE(QGuiApplication::clipboard()->text(), Q("/mm mobs spawn 烈"));
    }
};

} // namespace mmg::test

QTEST_MAIN(mmg::test::QtServicesTest)
#include "qt_services_test.moc"
