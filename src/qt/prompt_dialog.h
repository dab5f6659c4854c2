#pragma once
// The modal prompt of every handler: caption "请输入：", the prompt in a sunken frame, one input
// line with the initial text selected, "确认输入(&O)" (default) and "取消(&C)".

#include "core/services.h"
#include "qt/adapters.h"

#include <QDialog>

class QLineEdit;
class QLabel;

namespace mmg {

class PromptDialog : public QDialog {
    Q_OBJECT
public:
    PromptDialog(const Text& prompt, const Text& initial, InputMode mode, QWidget* parent = nullptr);
    QLineEdit* input() const { return m_input; }
    QLabel* promptLabel() const { return m_prompt; }
    // The input line's text; an initial text that was left as it was comes back byte for byte.
    Text answer() const { return m_answer.text(); }

private:
    QLineEdit* m_input;
    QLabel* m_prompt;
    QtEditBox m_answer;
};

} // namespace mmg
