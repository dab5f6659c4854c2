/*
 * Converts between byte offsets, character indexes and line-and-column marks in UTF-8 text, and
 * adjusts a text and its marks where a space is put in for libyaml. Characters are counted by
 * skipping continuation bytes, whose top two bits are 10, and a CR LF pair is one line break.
 * PatchFlowColon records where each space went; WithoutSpaces takes that list and moves the loaded
 * document's marks back.
 */
#include "check/yaml_stages.h"

#include <algorithm>

namespace mmg::check::detail {

Mark MarkAtOffset(std::string_view text, std::size_t offset) {
    Mark mark{1, 1};
    offset = std::min(offset, text.size());
    for (std::size_t i = 0; i < offset; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++mark.line;
            mark.column = 1;
        } else if ((c & 0xC0) != 0x80 && c != '\r') {
            ++mark.column;
        }
    }
    return mark;
}

std::optional<Mark> BeyondCodePointLimit(std::string_view text) {
    if (text.size() <= kCodePointLimit) {
        return std::nullopt; // never more characters than bytes
    }
    Mark mark{1, 1};
    std::size_t index = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) {
            continue;
        }
        // The index counts from 0, so this is the first character past the limit; a text of
        // exactly kCodePointLimit characters gives nullopt.
        if (index++ == kCodePointLimit) {
            return mark;
        }
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++mark.line;
            mark.column = 1;
        } else if (c != '\r') {
            ++mark.column;
        }
    }
    return std::nullopt;
}

std::size_t Builder::byteAt(std::size_t index) {
    // Rising indexes go on from the last position; a smaller one has to start again from the
    // beginning.
    if (index < m_cursorIndex) {
        m_cursorIndex = 0;
        m_cursorByte = 0;
    }
    while (m_cursorIndex < index && m_cursorByte < m_text.size()) {
        ++m_cursorByte;
        while (m_cursorByte < m_text.size() &&
               (static_cast<unsigned char>(m_text[m_cursorByte]) & 0xC0) == 0x80) {
            ++m_cursorByte;
        }
        ++m_cursorIndex;
    }
    return m_cursorByte;
}

std::size_t ByteOfIndex(std::string_view text, std::size_t index) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) {
            continue;
        }
        if (n == index) {
            return i;
        }
        ++n;
    }
    return text.size();
}

bool AtBreakOrBlank(std::string_view text, std::size_t i) {
    if (i >= text.size()) {
        return true;
    }
    const std::string_view rest = text.substr(i);
    return rest[0] == ' ' || rest[0] == '\t' || rest[0] == '\r' || rest[0] == '\n' || rest[0] == '\0' ||
           rest.starts_with("\u0085") || rest.starts_with("\u2028") || rest.starts_with("\u2029");
}

std::optional<std::string> PatchFlowColon(std::string_view text, const Retry& retry,
                                          std::vector<Mark>& spaces) {
    const std::size_t at = ByteOfIndex(text, retry.at);
    if (at + 1 >= text.size() || text[at] != ':') {
        return std::nullopt;
    }
    std::string patched(text.substr(0, at + 1));
    patched += ' ';
    patched += text.substr(at + 1);
    // The column of the space itself: in "{a:, b}" the colon is at 3 and the space at 4.
    spaces.push_back(Mark{retry.mark.line, retry.mark.column + 1});
    return patched;
}

void WithoutSpaces(YamlDocument& doc, const std::vector<Mark>& spaces) {
    auto back = [&](Mark& m) {
        // Undone in the reverse of the order recorded, so that a column counted with earlier
        // spaces in place is compared before those are taken out. With a space at 4, a mark at 5
        // goes back to 4.
        for (auto it = spaces.rbegin(); it != spaces.rend(); ++it) {
            if (m.line == it->line && m.column > it->column) {
                --m.column;
            }
        }
    };
    if (doc.error) {
        back(doc.error->mark);
        back(doc.error->contextMark);
    }
    for (DuplicateKey& d : doc.duplicates) {
        back(d.first);
        back(d.again);
        back(d.last);
    }
    if (!doc.root) {
        return;
    }
    ForEachNode(*doc.root, [&](Node& n) {
        back(n.mark);
        if (n.fromAlias) {
            back(n.aliasMark);
        }
    });
}

} // namespace mmg::check::detail
