#pragma once
// Writing and reading one editor file, telling the user what went wrong.

#include "core/encoding.h"
#include "core/files.h"
#include "core/plugin_format.h"
#include "core/services.h"

#include <functional>
#include <optional>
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
void GenerateEditorFile(const EditorFile<Form, Content>& file, const Form& form, Services& services,
                        const Path& folder, const Text& doneMessage, FileEncoding encoding,
                        PluginFormat format = PluginFormat::Legacy) {
    Unconverted unconverted;
    const Text text = file.write(form, format, &unconverted);
    WriteConfigFile(
        services, folder, form.编辑框_代号.text(), text, DoneMessage(doneMessage, unconverted), encoding,
        [&file, &form](const Text& t) {
            const Content content = file.parse(t, form);
            return Rewritten{file.rewritten(content, form), content.format};
        },
        format);
}

// The read of the file at path, as if the user had picked it in the form's dialog: reads it; once
// it is taken apart and fits the form, tells what will not be kept and then puts it into the
// form. Told before the form changes: once it has, nothing may fail on the way. An unreadable
// file or one beyond the bounds changes nothing.
// A file of the other format than the chosen one is told about once it is in the form.
template <class Form, class Content>
void ReadEditorFileAt(const EditorFile<Form, Content>& file, Form& form, Services& services, const Path& path,
                      FileEncoding choice, PluginFormat chosen = PluginFormat::Legacy) {
    form.通用对话框1.fileName = path;
    const std::optional<Text> text = ReadConfigFileAt(services, path, choice);
    if (!text) return;
    const Content content = file.parse(*text, form);
    if (!file.fits(services, path, content)) return;
    TellWhatIsNotKept(services, *text, file.rewritten(content, form));
    file.apply(content, form);
    TellOtherFormat(services, content.format, chosen);
}

// The read button: picks a file and reads it so; a cancel changes nothing.
template <class Form, class Content>
void ReadEditorFile(const EditorFile<Form, Content>& file, Form& form, Services& services,
                    FileEncoding choice, PluginFormat chosen = PluginFormat::Legacy) {
    if (!services.pickFile(form.通用对话框1)) return;
    ReadEditorFileAt(file, form, services, form.通用对话框1.fileName, choice, chosen);
}

// What start-up tells the user of the rewrites it finished or undid (RecoverInterruptedRewrites):
// each file and what it now holds; empty when there were none.
Text MessageForInterruptedRewrites(const std::vector<InterruptedRewrite>& rewrites);

} // namespace mmg
