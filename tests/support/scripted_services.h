#pragma once
// Services that answer from a script given in advance and record everything the user was shown.

#include "core/services.h"

#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mmg::test {

struct Prompt {
    Text prompt;
    Text initial;
    InputMode mode;
    bool operator==(const Prompt&) const = default;
};

class ScriptedServices : public Services {
public:
    // Queue the next prompt answers: a text is OK with that text, Cancel() is Cancel.
    ScriptedServices& answer(const Text& t) {
        m_answers.push_back(t);
        return *this;
    }
    ScriptedServices& cancel() {
        m_answers.push_back(std::nullopt);
        return *this;
    }
    // OK without typing: the initial text comes back.
    ScriptedServices& confirm() {
        m_answers.push_back(kConfirm);
        return *this;
    }
    // The next askYesNo is answered 是 (true) or 否 (false).
    ScriptedServices& reply(bool yes) {
        m_replies.push_back(yes);
        return *this;
    }
    // The next pickFile chooses this path (nothing: the user cancels).
    ScriptedServices& pick(std::optional<Path> path) {
        m_picks.push_back(std::move(path));
        return *this;
    }

    bool askText(const Text& prompt, const Text& initial, InputMode mode, Text& reply) override;
    void showMessage(const Text& message) override { messages.push_back(message); }
    bool askYesNo(const Text& question) override;
    bool pickFile(FileDialog& dialog) override;
    void copyToClipboard(const Text& text) override { clipboard.push_back(text); }

    // Answers still queued (a test usually expects none left).
    std::size_t pendingAnswers() const { return m_answers.size() + m_replies.size(); }

    std::vector<Prompt> prompts;
    std::vector<Text> messages;
    std::vector<Text> questions;
    std::vector<Text> clipboard;
    std::vector<FileDialog> dialogsShown;

private:
    static inline const Text kConfirm = std::string("\x01<confirm>\x01", 11);
    std::deque<std::optional<Text>> m_answers;
    std::deque<std::optional<Path>> m_picks;
    std::deque<bool> m_replies;
};

} // namespace mmg::test
