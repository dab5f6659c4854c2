/*
 * Asks the user for one line of text. The constructor builds the whole dialog: the input line gets
 * the filter of the given mode, the answer adapter wraps it, and the layouts take over the widgets
 * made without a parent. The caller runs exec() and reads answer() after acceptance.
 */
#include "qt/prompt_dialog.h"

#include "qt/form_builder.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mmg {

namespace {

constexpr int kPromptMargin = 6;

} // namespace

// Members are initialised in the order the header declares them, so m_input must stay declared
// before m_answer, which is built from it.
PromptDialog::PromptDialog(const Text& prompt, const Text& initial, InputMode mode, QWidget* parent)
    : QDialog(parent), m_input(NewLineEdit(this, FilterOfMode(mode))), m_prompt(new QLabel),
      m_answer(m_input) {
    setWindowTitle(QStringLiteral("请输入："));

    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(kPromptMargin, kPromptMargin, kPromptMargin, kPromptMargin);
    frameLayout->addWidget(m_prompt);

    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_prompt->setTextFormat(Qt::PlainText); // a prompt is never markup
    m_prompt->setWordWrap(true);
    m_prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_prompt->setText(ToQString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Room for three prompt lines plus the margin and frame on both sides: a line spacing of 16
    // and a frame width of 1 give 48 + 12 + 2 = 62 pixels.
    frame->setMinimumSize(340, 3 * m_prompt->fontMetrics().lineSpacing() + 2 * kPromptMargin +
                                   2 * frame->frameWidth());

    m_input->setObjectName(QStringLiteral("input"));
    m_answer.setText(initial);
    // Selecting must follow the setting of the text, so that typing replaces the whole initial
    // text.
    m_input->selectAll();
    m_input->setFocus();

    auto* ok = new QPushButton(QStringLiteral("确认输入(&O)"));
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"));
    cancel->setObjectName(QStringLiteral("cancel"));
    // Escape and the close box reject on their own.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(m_input);
    layout->addLayout(buttons);
}

} // namespace mmg
