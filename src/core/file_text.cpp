/*
 * Turns a file's raw bytes into GBK text with CR LF line ends, or into a refusal, by checking the
 * raw bytes, decoding them, then counting and rewriting lone line ends.
 */
#include "core/file_text.h"

#include <cstddef>

namespace mmg {

namespace {

// An LF without its CR before it, or a CR without its LF after it.
bool IsLoneLineEnd(std::string_view bytes, std::size_t i) {
    // Neighbours are looked up in the input, so CR CR LF holds one lone CR and then a pair, and
    // becomes two line ends.
    if (bytes[i] == '\n') return i == 0 || bytes[i - 1] != '\r';
    if (bytes[i] == '\r') return i + 1 == bytes.size() || bytes[i + 1] != '\n';
    return false;
}

FileText Refused(FileTextRefusal refusal) {
    FileText refused;
    refused.refusal = refusal;
    return refused;
}

} // namespace

FileText PrepareFileText(std::string_view raw, FileEncoding choice) {
    // Tested before the NUL search, because ASCII text in UTF-16 is full of zero bytes and would
    // be reported as ZeroByte.
    if (raw.starts_with("\xFF\xFE") || raw.starts_with("\xFE\xFF")) return Refused(FileTextRefusal::Utf16);
    if (raw.find('\0') != std::string_view::npos) return Refused(FileTextRefusal::ZeroByte);
    DecodedFile decoded = DecodeFileBytes(raw, choice);
    if (!decoded.text) {
        FileText refused = Refused(decoded.malformed ? FileTextRefusal::Malformed : FileTextRefusal::NotGbk);
        refused.encoding = decoded.encoding;
        refused.refusedCharacter = std::move(decoded.refusedCharacter);
        refused.refusedCodePoint = decoded.refusedCodePoint;
        refused.refusedLine = decoded.refusedLine;
        return refused;
    }
    const std::string_view bytes = *decoded.text;
    // The length first, so that the text is allocated once.
    std::size_t length = bytes.size();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        length += IsLoneLineEnd(bytes, i) ? 1u : 0u;
    FileText result;
    result.encoding = decoded.encoding;
    result.text.reserve(length);
    // Each lone end adds one byte ("a\nb\r\n" grows from 5 to 6), so an equal length means there
    // is none to rewrite.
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
