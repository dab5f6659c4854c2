/*
 * Plays back queued answers: each call records what was shown, then takes the front of the queue
 * for its kind, so order matters only within a kind. An empty queue throws, with the record
 * already made.
 */
#include "support/scripted_services.h"

namespace mmg::test {

bool ScriptedServices::askText(const Text& prompt, const Text& initial, InputMode mode, Text& reply) {
    prompts.push_back({prompt, initial, mode});
    if (m_answers.empty()) throw std::logic_error("prompt asked with no scripted answer left: " + prompt);
    auto next = m_answers.front();
    m_answers.pop_front();
    // On cancel, reply keeps what the caller had in it.
    if (!next) return false;
    reply = (*next == kConfirm) ? initial : *next;
    return true;
}

bool ScriptedServices::askYesNo(const Text& question) {
    questions.push_back(question);
    if (m_replies.empty()) throw std::logic_error("question asked with no scripted reply: " + question);
    const bool yes = m_replies.front();
    m_replies.pop_front();
    return yes;
}

bool ScriptedServices::pickFile(FileDialog& dialog) {
    // Recorded before fileName is filled in, so the copy shows the dialog as it was opened.
    dialogsShown.push_back(dialog);
    if (m_picks.empty()) throw std::logic_error("file dialog shown with no scripted pick");
    auto next = m_picks.front();
    m_picks.pop_front();
    if (!next) return false;
    dialog.fileName = *next;
    return true;
}

} // namespace mmg::test
