#include "qt/input_filter.h"

#include "core/gbk.h"
#include "core/text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <optional>

namespace mmg {

namespace {

// QString::fromUcs4 would drop a byte-order mark.
QString StringOf(char32_t cp) {
    if (!QChar::requiresSurrogates(cp)) return QString(QChar(static_cast<char16_t>(cp)));
    const QChar pair[] = {QChar(QChar::highSurrogate(cp)), QChar(QChar::lowSurrogate(cp))};
    return QString(pair, 2);
}

std::string Utf8Of(char32_t cp) {
    return StringOf(cp).toUtf8().toStdString();
}

// The code points of s; unlike QString::toUcs4, a lone surrogate stays itself, so that it is
// refused under its own name rather than as a replacement character.
QList<char32_t> CodePoints(const QString& s) {
    QList<char32_t> out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            out.append(QChar::surrogateToUcs4(s[i], s[i + 1]));
            ++i;
        } else {
            out.append(s[i].unicode());
        }
    }
    return out;
}

// A lone surrogate would turn into "?" on its way to UTF-8.
bool IsSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

bool Enterable(char32_t cp) {
    return !IsControlCharacter(cp) && !IsSurrogate(cp) && HasEnterableGbkForm(Utf8Of(cp));
}

bool AllEnterable(const QString& s) {
    if (!s.isValidUtf16()) return false;
    for (QChar c : s)
        if (IsControlCharacter(c.unicode())) return false;
    const QByteArray utf8 = s.toUtf8();
    return HasEnterableGbkForm(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Names of the refused characters that a user cannot see, or cannot tell apart from others.
struct CharacterName {
    char32_t first, last;
    const char* name;
};
constexpr CharacterName kCharacterNames[] = {
    {0x00, 0x00, "零字节"},         {0x09, 0x09, "制表符"},           {0x0A, 0x0A, "换行"},
    {0x0D, 0x0D, "回车"},           {0x1B, 0x1B, "转义符"},           {0x7F, 0x7F, "删除符"},
    {0x80, 0x9F, "控制字符"},       {0xA0, 0xA0, "不换行空格"},       {0xAD, 0xAD, "软连字符"},
    {0x2000, 0x200A, "空格"},       {0x200B, 0x200B, "零宽空格"},     {0x200C, 0x200C, "零宽不连字"},
    {0x200D, 0x200D, "零宽连字"},   {0x200E, 0x200E, "从左到右标记"}, {0x200F, 0x200F, "从右到左标记"},
    {0x2028, 0x2028, "行分隔符"},   {0x2029, 0x2029, "段分隔符"},     {0x202F, 0x202F, "窄不换行空格"},
    {0x2060, 0x2060, "字连接符"},   {0x20AC, 0x20AC, "欧元符号"},     {0xE000, 0xF8FF, "私用区字符"},
    {0xFE00, 0xFE0F, "变体选择符"}, {0xFEFF, 0xFEFF, "字节顺序标记"}, {0xFFFD, 0xFFFD, "替换字符"},
};

// "U+00A0，不换行空格", or just the code point.
QString CodePointOf(char32_t cp) {
    QString s = QStringLiteral("U+%1").arg(static_cast<uint>(cp), 4, 16, QLatin1Char('0')).toUpper();
    for (const CharacterName& n : kCharacterNames)
        if (cp >= n.first && cp <= n.last) return s + QStringLiteral("，") + QString::fromUtf8(n.name);
    return s;
}

QString RefusalMessage(char32_t cp) {
    // A control character shown in the tooltip would break its line or show nothing.
    if (IsControlCharacter(cp))
        return QStringLiteral("不能输入控制字符（%1），已拒绝输入。").arg(CodePointOf(cp));
    return QStringLiteral("不能输入“%1”（%2）：该字符无法以 GBK 编码保存，已拒绝输入。")
        .arg(StringOf(cp), CodePointOf(cp));
}

QString TooLongMessage(qsizetype length) {
    return QStringLiteral("一个输入框最多容纳 %1 个字符，这次输入后将有 %2 个字符，已拒绝输入。")
        .arg(kMaxBoxCharacters)
        .arg(length);
}

// A line copied with its line end comes with it: the line ends at the end of an inserted text
// are dropped (one inside it is still refused).
QString WithoutTrailingLineEnds(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && (s[n - 1] == QLatin1Char('\n') || s[n - 1] == QLatin1Char('\r')))
        --n;
    return s.left(n);
}

// What one edit did to the text: the characters from `from` that it replaced, by `inserted`.
struct Change {
    qsizetype from;
    qsizetype removed;
    QString inserted;
};

Change ChangeOf(const QString& before, const QString& now, qsizetype caret) {
    // Most edits (typing, pasting, dropping, an input method's commit) leave the caret after
    // what came in, and the text after the caret is the text that followed it before.
    qsizetype tail = now.size() - caret;
    if (caret < 0 || tail < 0 || tail > before.size() ||
        QStringView(now).right(tail) != QStringView(before).right(tail)) {
        tail = 0;
        while (tail < before.size() && tail < now.size() &&
               before[before.size() - 1 - tail] == now[now.size() - 1 - tail])
            ++tail;
    }
    const qsizetype limit = std::min(before.size(), now.size()) - tail;
    qsizetype head = 0;
    while (head < limit && before[head] == now[head])
        ++head;
    return {head, before.size() - tail - head, now.mid(head, now.size() - tail - head)};
}

// The first character of inserted that may not be entered and that the edit brought in.
// Characters already shown for text set by the program, such as replacement characters for bytes
// that are not GBK, are not the user's doing.
std::optional<char32_t> FirstRefused(const QString& inserted, const QString& before, const QString& now) {
    if (AllEnterable(inserted)) return std::nullopt;
    for (char32_t cp : CodePoints(inserted)) {
        if (Enterable(cp)) continue;
        const QString one = StringOf(cp);
        if (now.count(one) > before.count(one)) return cp;
    }
    return std::nullopt;
}

// Backspace, Enter, Tab and the like carry control characters or no text at all.
bool IsControlText(const QString& text) {
    for (QChar c : text)
        if (c.category() != QChar::Other_Control) return false;
    return true;
}

// Ctrl and Ctrl+Shift combinations are shortcuts (paste, select all); the line edit inserts
// nothing for them itself. It does insert the text of a Meta (Windows key) combination, which
// the filter therefore judges as typing.
bool IsShortcut(Qt::KeyboardModifiers modifiers) {
    const Qt::KeyboardModifiers relevant =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    return relevant == Qt::ControlModifier || relevant == (Qt::ControlModifier | Qt::ShiftModifier);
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
        connect(edit, &QLineEdit::textEdited, this, [this](const QString& now) { checkEdit(now); });
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_edit) return false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Paste) && !m_edit->isReadOnly()) return refusesPaste();
            if (IsControlText(key->text()) || IsShortcut(key->modifiers())) return false;
            if (!accepts(key->text())) return true; // a refused key is swallowed
            const qsizetype length = lengthAfterInsert(key->text());
            if (length <= kMaxBoxCharacters) return false;
            refuse(TooLongMessage(length));
            return true;
        }
        if (event->type() == QEvent::ContextMenu) {
            // The line edit's own menu, whose paste is checked first as Ctrl+V is.
            QMenu* menu = m_edit->createStandardContextMenu();
            const QString paste = QCoreApplication::translate("QLineEdit", "&Paste");
            for (QAction* action : menu->actions()) {
                if (!action->text().startsWith(paste)) continue;
                disconnect(action, &QAction::triggered, nullptr, nullptr); // Qt's own paste
                connect(action, &QAction::triggered, m_edit, [this] {
                    if (!refusesPaste()) m_edit->paste();
                });
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        if (event->type() == QEvent::InputMethod) {
            auto* input = static_cast<QInputMethodEvent*>(event);
            if (input->commitString().isEmpty()) return false;
            // As typing the same characters one by one would: those the filter refuses are left
            // out, and typing stops at the limit.
            const QString kept = acceptedPart(input->commitString());
            // Passing the event on with what is left also ends the composition cleanly.
            if (kept != input->commitString())
                input->setCommitString(kept, input->replacementStart(), input->replacementLength());
        }
        return false;
    }

private:
    bool passes(char32_t cp) const { return FilterAccepts(m_filter, Utf8Of(cp)); }

    // A paste too long for the box is refused before the line edit lays the text out, which
    // is what freezes the window.
    bool refusesPaste() {
        const QString pasted = WithoutTrailingLineEnds(QGuiApplication::clipboard()->text());
        const qsizetype length = lengthAfterInsert(pasted);
        if (length <= kMaxBoxCharacters) return false;
        refuse(TooLongMessage(length));
        return true;
    }

    // The length of the text once inserted has replaced the selection.
    qsizetype lengthAfterInsert(const QString& inserted) const {
        return m_edit->text().size() - m_edit->selectedText().size() + inserted.size();
    }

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
            if (passes(cp)) kept += StringOf(cp);
        return kept.left(std::max(room(), 0));
    }

    // Every edit of the user, whichever way it came (keys, paste, drop, input method), ends
    // here: trailing line ends are dropped, and an edit that brings in a character that may not
    // be entered, or makes the text longer than a box holds, is undone whole.
    void checkEdit(const QString& now) {
        const QString before = m_text;
        const Change change = ChangeOf(before, now, m_edit->cursorPosition());
        const QString inserted = WithoutTrailingLineEnds(change.inserted);
        QString result = now;
        if (inserted.size() != change.inserted.size())
            result = before.left(change.from) + inserted + before.mid(change.from + change.removed);
        if (const std::optional<char32_t> refused = FirstRefused(inserted, before, result))
            return undo(before, RefusalMessage(*refused));
        if (result.size() > kMaxBoxCharacters && result.size() > before.size())
            return undo(before, TooLongMessage(result.size()));
        if (result.size() == now.size()) return;
        m_edit->setText(result);
        m_edit->setCursorPosition(static_cast<int>(change.from + inserted.size()));
    }

    void undo(const QString& before, const QString& why) {
        const int cursor = m_cursor;
        m_edit->setText(before);
        m_edit->setCursorPosition(cursor);
        refuse(why);
    }

    void refuse(const QString& why) {
        QToolTip::showText(m_edit->mapToGlobal(QPoint(0, m_edit->height())), why, m_edit);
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
