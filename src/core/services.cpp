/*
 * Gives the prompts, input boxes and file dialogs their shared rules: integer answers, typing
 * filters and the dialog's starting state.
 */
#include "core/services.h"

#include "core/gbk.h"
#include "core/numbers.h"

namespace mmg {

bool Services::askInteger(const Text& prompt, const Text& initial, InputMode mode, std::int32_t& answer) {
    Text line;
    // Returning here leaves answer untouched on Cancel.
    if (!askText(prompt, initial, mode, line)) return false;
    answer = IntegerAnswer(line);
    return true;
}

InputFilter FilterOfMode(InputMode mode) {
    switch (mode) {
    case InputMode::Integer:
        return InputFilter::IntegerCharacters;
    case InputMode::Decimal:
        return InputFilter::DecimalCharacters;
    case InputMode::AnyText:
        break;
    }
    return InputFilter::None;
}

bool FilterAccepts(InputFilter filter, const std::string& typedCharacter) {
    if (filter == InputFilter::None) return true;
    // A character beyond ASCII takes several bytes in UTF-8, so it is refused here, like an empty
    // string.
    if (typedCharacter.size() != 1) return false;
    const char c = typedCharacter[0];
    // Only the character is judged, not its place: "1-2" passes when typed one by one.
    if ((c >= '0' && c <= '9') || c == '-') return true;
    return filter == InputFilter::DecimalCharacters && c == '.';
}

Text ConfigFileFilter() {
    static const Text filter = Gbk("配置文件（*.yml）|*.yml");
    return filter;
}

void InitFileDialog(FileDialog& dialog, const Path& folder) {
    dialog.filter = ConfigFileFilter();
    dialog.initialFolder = folder;
    dialog.fileName.clear();
}

} // namespace mmg
