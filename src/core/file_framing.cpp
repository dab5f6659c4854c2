/*
 * Composes head lines and section bounds from shared constants; SectionStart leaves out the indent
 * that AppendHeadLine writes.
 */
#include "core/file_framing.h"

namespace mmg {

void AppendHeadLine(Text& out, const Text& key) {
    out.append(kIndent).append(key).append(kBlankLineEnd);
}

Text SectionStart(const Text& key) {
    return key + kBlankLineEnd;
}

Text SectionEnd(const Text& nextKey) {
    return kLineEnd + kIndent + nextKey;
}

} // namespace mmg
