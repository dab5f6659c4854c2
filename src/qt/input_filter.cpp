#include "qt/input_filter.h"

#include "core/gbk.h"
#include "core/text.h"

#include <QApplication>
#include <QHash>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolTip>

#include <algorithm>
#include <climits>

namespace mmg {

namespace {

std::string Utf8Of(char32_t cp) {
    return QString::fromUcs4(&cp, 1).toUtf8().toStdString();
}

bool HasGbkForm(char32_t cp) {
    return Utf8ToGbk(Utf8Of(cp)).has_value();
}

bool Enterable(char32_t cp) {
    return !IsControlCharacter(cp) && HasGbkForm(cp);
}

bool AllEnterable(const QString& s) {
    for (QChar c : s)
        if (IsControlCharacter(c.unicode())) return false;
    const QByteArray utf8 = s.toUtf8();
    return Utf8ToGbk(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))).has_value();
}

// How often each character that may not be entered occurs in s.
QHash<char32_t, int> RefusedCharacters(const QString& s) {
    QHash<char32_t, int> found;
    for (char32_t cp : s.toUcs4())
        if (!Enterable(cp)) ++found[cp];
    return found;
}

enum class Refusal { None, ControlCharacter, NoGbkForm };

// Whether the edit from before to now brought in a character that may not be entered, and
// which kind (a control character is named first). Characters already shown for text set by the
// program, such as replacement characters for bytes that are not GBK, are not the user's doing.
Refusal RefusalOf(const QString& before, const QString& now) {
    if (AllEnterable(now)) return Refusal::None;
    const QHash<char32_t, int> old = RefusedCharacters(before);
    const QHash<char32_t, int> added = RefusedCharacters(now);
    Refusal refusal = Refusal::None;
    for (auto it = added.begin(); it != added.end(); ++it) {
        if (it.value() <= old.value(it.key())) continue;
        if (IsControlCharacter(it.key())) return Refusal::ControlCharacter;
        refusal = Refusal::NoGbkForm;
    }
    return refusal;
}

QString RefusalMessage(Refusal refusal) {
    return refusal == Refusal::ControlCharacter
               ? QStringLiteral("不能输入控制字符（如换行、制表符、零字节），已拒绝输入。")
               : QStringLiteral("该字符无法以 GBK 编码保存，已拒绝输入。");
}

// Backspace, Enter, Tab and the like carry control characters or no text at all.
bool IsControlText(const QString& text) {
    for (QChar c : text)
        if (c.category() != QChar::Other_Control) return false;
    return true;
}

// Ctrl and Ctrl+Shift combinations are shortcuts (paste, select all); the line edit inserts
// nothing for them itself.
bool IsShortcut(Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers relevant =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return relevant == Qt::ControlModifier || relevant == (Qt::ControlModifier | Qt::ShiftModifier) ||
           relevant == Qt::MetaModifier;
}

class TypedCharacterFilter : public QObject {
public:
    TypedCharacterFilter(QLineEdit* edit, InputFilter filter, int maxTyped)
        : QObject(edit), m_edit(edit), m_filter(filter), m_maxTyped(maxTyped), m_text(edit->text()),
          m_cursor(edit->cursorPosition()) {
        // textEdited comes before textChanged and before the caret moves, so at that point these
        // still hold the state before the edit.
        connect(edit, &QLineEdit::textChanged, this, [this] { m_text = m_edit->text(); });
        connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int, int now) { m_cursor = now; });
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& now) { refuseUnenterable(now); });
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_edit) return false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (IsControlText(key->text()) || IsShortcut(key->modifiers())) return false;
            return !accepts(key->text()); // a refused key is swallowed
        }
        if (event->type() == QEvent::InputMethod) {
            auto* input = static_cast<QInputMethodEvent*>(event);
            if (input->commitString().isEmpty()) return false;
            const QString kept = acceptedPart(input->commitString());
            // Passing the event on with what is left also ends the composition cleanly.
            if (kept != input->commitString())
                input->setCommitString(kept, input->replacementStart(), input->replacementLength());
        }
        return false;
    }

private:
    bool passes(char32_t cp) const { return FilterAccepts(m_filter, Utf8Of(cp)); }

    // Characters left for typing; typing over a selection replaces it.
    int room() const {
        if (m_maxTyped <= 0) return INT_MAX;
        return m_maxTyped - static_cast<int>(m_edit->text().size() - m_edit->selectedText().size());
    }

    bool accepts(const QString& typed) const {
        for (char32_t cp : typed.toUcs4())
            if (!passes(cp)) return false;
        return typed.size() <= room();
    }

    QString acceptedPart(const QString& typed) const {
        QString kept;
        for (char32_t cp : typed.toUcs4())
            if (passes(cp)) kept += QString::fromUcs4(&cp, 1);
        return kept.left(std::max(room(), 0));
    }

    void refuseUnenterable(const QString& now) {
        const Refusal refusal = RefusalOf(m_text, now);
        if (refusal == Refusal::None) return;
        const QString before = m_text;
        const int cursor = m_cursor;
        m_edit->setText(before);
        m_edit->setCursorPosition(cursor);
        QToolTip::showText(m_edit->mapToGlobal(QPoint(0, m_edit->height())), RefusalMessage(refusal), m_edit);
        QApplication::beep();
    }

    QLineEdit* m_edit;
    InputFilter m_filter;
    int m_maxTyped;
    QString m_text; // the text before the edit in progress
    int m_cursor;   // the caret before the edit in progress
};

} // namespace

void InstallInputFilter(QLineEdit* edit, InputFilter filter, int maxTyped) {
    new TypedCharacterFilter(edit, filter, maxTyped); // owned by the edit
}

} // namespace mmg
