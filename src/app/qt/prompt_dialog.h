#pragma once
// The modal prompt of every handler: caption "请输入：", the prompt in a sunken frame, one input
// line with the initial text selected, "确认输入(&O)" (default) and "取消(&C)".

#include "app/services.h"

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

private:
    QLineEdit* m_input;
    QLabel* m_prompt;
};

} // namespace mmg
