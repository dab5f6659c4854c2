#pragma once
// Writing and reading one editor file, telling the user what went wrong.

#include "core/encoding.h"
#include "core/files.h"
#include "core/gbk.h"
#include "core/plugin_format.h"
#include "core/services.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mmg {

// The text the program writes for a file's text once that is read into the editor's form (the
// editor's <Editor>FileRewritten, in the format the file was recognised in), and that format. A
// file holds more than the form carries when one of its lines (a blank one aside) is not among the
// lines of that text: writing the form would lose it.
struct Rewritten {
    Text text;
    PluginFormat format = PluginFormat::Legacy;
};
using Rewrite = std::function<Rewritten(const Text&)>;

// Writes content (GBK) to folder/(code + ".yml"), in the encoding. Shows doneMessage only after a
// real write. Given rewrite, a file that would be replaced and that the program could not have
// written (it holds more than the form carries, or is no text the readers take) is replaced only
// once the user says 是 to a question that names what would be lost; 否 writes nothing. So is a
// file of the other format than `format`, the one content is written in.
// A refused code is told with its reason; a failed write (a file the user may not write among
// them) is told in a message naming the file, which says the old file is unchanged only when
// there was one and it holds its old text; when a rewrite in place could not put the old text
// back, the message names where it is kept. True when written.
bool WriteConfigFile(Services& services, const Path& folder, const Text& code, const Text& content,
                     const Text& doneMessage, FileEncoding encoding = FileEncoding::Gbk,
                     const Rewrite& rewrite = {}, PluginFormat format = PluginFormat::Legacy);

// PickFile on the dialog, then reads the chosen file as text (PrepareFileText: GBK or UTF-8 as
// recognised under the choice, line ends evened out to CR LF). Nothing when the user cancels, or
// when the file cannot be read or is not text the readers take (then a message names it and says
// why: its size and the bound, UTF-16, NUL bytes, a character GBK cannot hold, the system's
// reason); the caller leaves the form as it is in both cases.
std::optional<Text> PickAndReadConfigFile(Services& services, FileDialog& dialog,
                                          FileEncoding choice = FileEncoding::Gbk);
// The same read of a file the user chose elsewhere (a finding of the folder check), without the
// dialog.
std::optional<Text> ReadConfigFileAt(Services& services, const Path& file, FileEncoding choice);

// A read: when the file's text as it was read holds lines that the form, written again
// (formText), does not, tells the user what will not be kept (its first lines), before they
// change anything.
void TellWhatIsNotKept(Services& services, const Text& fileText, const Text& formText);

// A read: when the file is of the other format than the chosen one, tells the user that writing
// the form again gives the chosen one.
void TellOtherFormat(Services& services, PluginFormat file, PluginFormat chosen);

// After a write in today's format: the done message, and what could not be converted.
Text DoneMessage(const Text& doneMessage, const Unconverted& unconverted);

// What an editor's generate and read buttons need of its file: how its form is written in a
// format (telling what it could not convert), and how a file's text is taken apart without
// touching the form, its format recognised (parse: the content's `format`), checked against the
// form's bounds (fits: FitsForm over the content's boxes and lists, naming `file`), written again
// once read (rewritten: the editor's <Editor>FileRewritten, in the content's format) and put into
// the form (apply). Every form has its code in 编辑框_代号 and its file dialog in 通用对话框1.
template <class Form, class Content> struct EditorFile {
    Text (*write)(const Form& form, PluginFormat format, Unconverted* unconverted);
    Content (*parse)(const Text& text, const Form& form);
    bool (*fits)(Services& services, const Path& file, const Content& content);
    Text (*rewritten)(const Content& content, const Form& form);
    void (*apply)(const Content& content, Form& form);
};

// The generate button: WriteConfigFile of the form's file in the format into the folder, named by
// its code, with the editor's rewrite.
template <class Form, class Content>
bool GenerateEditorFile(const EditorFile<Form, Content>& file, const Form& form, Services& services,
                        const Path& folder, const Text& doneMessage, FileEncoding encoding,
                        PluginFormat format = PluginFormat::Legacy) {
    Unconverted unconverted;
    const Text text = file.write(form, format, &unconverted);
    return WriteConfigFile(
        services, folder, form.编辑框_代号.text(), text, DoneMessage(doneMessage, unconverted), encoding,
        [&file, &form](const Text& t) {
            const Content content = file.parse(t, form);
            return Rewritten{file.rewritten(content, form), content.format};
        },
        format);
}

// A top-level name of a file's text (CR LF lines): the line it stands on (1-based), the bytes of its
// part of the text (from its line, the first from the text's start, to the next name's line) and
// the name as written.
struct TopLevelEntry {
    std::size_t line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    Text name;
};
// The names in order: every line that begins with neither a blank, a comment, a list's dash nor a
// document's marker and holds ":".
inline std::vector<TopLevelEntry> TopLevelEntries(const Text& text) {
    std::vector<TopLevelEntry> entries;
    std::size_t at = 0;
    for (std::size_t line = 1; at < text.size(); ++line) {
        const std::size_t end = text.find('\n', at);
        const std::size_t next = end == Text::npos ? text.size() : end + 1;
        const std::string_view row(text.data() + at, next - at);
        const char first = row.front();
        const bool name = first != ' ' && first != '\t' && first != '#' && first != '-' && first != '\r' &&
                          first != '\n' && !row.starts_with("...") && row.find(':') != std::string_view::npos;
        if (name) {
            if (!entries.empty()) entries.back().end = at;
            entries.push_back(
                {line, entries.empty() ? 0 : at, text.size(), Text(row.substr(0, row.find(':')))});
        }
        at = next;
    }
    return entries;
}

// Before a read by ReadEditorFileAt changes the form: whether it may (a window asks when its form
// holds what was neither read nor written); which names the entry read when the file holds several,
// or is empty.
using ReplaceCheck = std::function<bool(Services& services, const Text& which)>;
// A read of a file the user chose elsewhere (a finding of the folder check): the entry at line (0:
// the first) of a file of several names, and who decides whether the form may change.
struct ReadAt {
    std::size_t line = 0;
    ReplaceCheck mayReplace;
};

// A window's answer for ReadAt::mayReplace: a form that differs from what was last read or written
// (unsaved) is replaced only once the user says 是 (否 the default), the question naming the entry
// read; an unchanged form is replaced, the entry said in a message.
inline bool MayReplaceForm(Services& services, bool unsaved, const Text& which) {
    if (!unsaved) {
        if (!which.empty()) services.showMessage(which);
        return true;
    }
    const Text lead = which.empty() ? Text() : which + "\r\n";
    return services.askYesNo(lead + Gbk("当前表单有未保存的修改，打开这个文件会替换它们。仍然打开吗？"));
}

// A window's record of its form's file text (as its editor's writer makes it) when the form was
// last read or written, or the window opened: a form that writes otherwise holds unsaved work.
class KeptText {
public:
    explicit KeptText(std::function<Text()> textOfForm) : m_textOfForm(std::move(textOfForm)) {}
    void keep() { m_kept = m_textOfForm(); }
    bool unsaved() const { return m_textOfForm() != m_kept; }
    // A read of the entry at line that asks before it replaces unsaved work (MayReplaceForm).
    ReadAt readAt(std::size_t line) const {
        return {line, [this](Services& services, const Text& which) {
                    return MayReplaceForm(services, unsaved(), which);
                }};
    }

private:
    std::function<Text()> m_textOfForm;
    Text m_kept;
};

// The read of the file at path, as if the user had picked it in the form's dialog: reads it; once
// it is taken apart and fits the form, tells what will not be kept and then puts it into the
// form. Told before the form changes: once it has, nothing may fail on the way. An unreadable
// file or one beyond the bounds changes nothing.
// A file of the other format than the chosen one is told about once it is in the form.
// Given at, only the entry at its line of a file of several names is read, which is said (by
// at->mayReplace when there is one), and the form changes only when at->mayReplace agrees. True
// when the form took the file.
template <class Form, class Content>
bool ReadEditorFileAt(const EditorFile<Form, Content>& file, Form& form, Services& services, const Path& path,
                      FileEncoding choice, PluginFormat chosen = PluginFormat::Legacy,
                      const ReadAt* at = nullptr) {
    form.通用对话框1.fileName = path;
    std::optional<Text> text = ReadConfigFileAt(services, path, choice);
    if (!text) return false;
    Text which;
    if (at) {
        const std::vector<TopLevelEntry> entries = TopLevelEntries(*text);
        if (entries.size() > 1) {
            std::size_t k = 0;
            while (k + 1 < entries.size() && entries[k + 1].line <= at->line)
                ++k;
            const TopLevelEntry& entry = entries[k];
            which = Gbk("这个文件有 ") + std::to_string(entries.size()) + Gbk(" 个名字，读入的是第 ") +
                    std::to_string(entry.line) + Gbk(" 行的“") + entry.name + Gbk("”。");
            *text = text->substr(entry.begin, entry.end - entry.begin);
        }
    }
    const Content content = file.parse(*text, form);
    if (!file.fits(services, path, content)) return false;
    if (at && at->mayReplace) {
        if (!at->mayReplace(services, which)) return false;
    } else if (!which.empty()) {
        services.showMessage(which);
    }
    TellWhatIsNotKept(services, *text, file.rewritten(content, form));
    file.apply(content, form);
    TellOtherFormat(services, content.format, chosen);
    return true;
}

// The read button: picks a file and reads it so; a cancel changes nothing. True when the form took
// the file.
template <class Form, class Content>
bool ReadEditorFile(const EditorFile<Form, Content>& file, Form& form, Services& services,
                    FileEncoding choice, PluginFormat chosen = PluginFormat::Legacy) {
    if (!services.pickFile(form.通用对话框1)) return false;
    return ReadEditorFileAt(file, form, services, form.通用对话框1.fileName, choice, chosen);
}

// What start-up tells the user of the rewrites it finished or undid (RecoverInterruptedRewrites):
// each file and what it now holds; empty when there were none.
Text MessageForInterruptedRewrites(const std::vector<InterruptedRewrite>& rewrites);

} // namespace mmg
