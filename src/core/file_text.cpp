#include "core/file_text.h"

#include <cstddef>

namespace mmg {

namespace {

// An LF without its CR before it, or a CR without its LF after it.
bool IsLoneLineEnd(std::string_view bytes, std::size_t i) {
    if (bytes[i] == '\n') return i == 0 || bytes[i - 1] != '\r';
    if (bytes[i] == '\r') return i + 1 == bytes.size() || bytes[i + 1] != '\n';
    return false;
}

} // namespace

FileText PrepareFileText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) return {{}, FileTextRefusal::Utf16};
    if (bytes.find('\0') != std::string_view::npos) return {{}, FileTextRefusal::ZeroByte};
    // The length first, so that the text is allocated once.
    std::size_t length = bytes.size();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        length += IsLoneLineEnd(bytes, i) ? 1 : 0;
    FileText result;
    result.text.reserve(length);
    if (length == bytes.size()) {
        result.text.assign(bytes);
        return result;
    }
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (IsLoneLineEnd(bytes, i))
            result.text += "\r\n";
        else
            result.text += bytes[i];
    }
    return result;
}

} // namespace mmg
