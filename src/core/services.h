#pragma once
// The modal side of the program: prompts, messages, the file-open dialog and the clipboard.

#include "core/controls.h"
#include "core/text.h"

#include <cstdint>

namespace mmg {

// What may be typed into a box or a prompt's input line.
enum class InputFilter { None, IntegerCharacters, DecimalCharacters };

// The prompt's input modes: 1 any text, 2 integer characters, 3 decimal characters.
enum class InputMode { AnyText = 1, Integer = 2, Decimal = 3 };

InputFilter FilterOfMode(InputMode mode);
// Whether one typed character (UTF-8 bytes of one code point) passes the filter.
bool FilterAccepts(InputFilter filter, const std::string& typedCharacter);

class Services {
public:
    virtual ~Services() = default;
    // The prompt dialog (caption "请输入："). OK: answer becomes the input line, result true.
    // Cancel: answer keeps its value, result false.
    virtual bool askText(const Text& prompt, const Text& initial, InputMode mode, Text& answer) = 0;
    // A message box with the caption "信息：" and one OK button.
    virtual void showMessage(const Text& message) = 0;
    // A question with the caption "请确认：" and the buttons 是 and 否, 否 the default (Enter) and
    // what closing the box answers. True for 是.
    virtual bool askYesNo(const Text& question) = 0;
    // The open-file dialog; true when a file was chosen, whose full path is then dialog.fileName.
    virtual bool pickFile(FileDialog& dialog) = 0;
    virtual void copyToClipboard(const Text& text) = 0;

    // The same prompt for an integer: on OK answer becomes IntegerAnswer of the input line.
    bool askInteger(const Text& prompt, const Text& initial, InputMode mode, std::int32_t& answer);
};

// The filter text of every editor's file-open dialog: "配置文件（*.yml）|*.yml".
Text ConfigFileFilter();
// The file-open dialog of an editor as its window opens: the filter above, opening in the folder
// that the editor writes its files to, no file chosen yet.
void InitFileDialog(FileDialog& dialog, const Path& folder);

} // namespace mmg
