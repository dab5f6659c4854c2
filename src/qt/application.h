#pragma once
// What the application sets up once, before its first window: fonts, Qt's own Chinese texts, and
// no settings of Qt's own on disk.

class QCoreApplication;

namespace mmg {

// The layout's font mapped to an installed CJK face; Qt's Chinese translation loaded for its
// standard dialogs (whatever the process locale says, as the program's own texts are Chinese);
// the file dialog's history kept out of the user's configuration. Safe to call more than once.
void PrepareApplication(QCoreApplication& app);

} // namespace mmg
