#include "editor/editor_command.h"

#include "platform/command_line.h"

namespace editor {
namespace {

// Each row as the editor's own documentation gives its command line.
constexpr Editor kEditors[] = {
    // Far Manager: "-e[line[:pos]] filename" (far -?); the first row, and
    // what every program not below is given.
    {"Far", "far", "/e{line} {path}", "/e {path}"},
    // "notepad++ [...] [-nLineNumber] [...] [fullFilePathName]" (Notepad++
    // user manual, "Command Prompt").
    {"Notepad++", "notepad++", "-n{line} {path}", "{path}"},
    // "/g ln[,col]  Jump to specified position", the file last (Notepad2's
    // Notepad2.txt; Notepad3's and Notepad4's command line help the same).
    {"Notepad2", "notepad2|notepad3|notepad4", "/g {line} {path}", "{path}"},
    // "-g, --goto <file:line[:character]>" (VS Code, "Command Line
    // Interface"); Code.exe, and code.cmd of its bin folder.
    {"Visual Studio Code", "code|code - insiders|code-insiders", "-g {path}:{line}", "{path}"},
    // "Filenames may be given a :line or :line:column suffix" (subl
    // --help; sublime_text.exe takes the same).
    {"Sublime Text", "sublime_text|subl", "{path}:{line}", "{path}"},
    // "+[num]  The cursor will be positioned on line num for the first
    // file" (Vim and Neovim, starting.txt).
    {"Vim", "vim|gvim|nvim", "+{line} {path}", "{path}"},
    // "+linenum file  Visit the specified file, then go to line number
    // linenum" (GNU Emacs manual, "Action Arguments"); runemacs.exe starts
    // emacs.exe with them.
    {"Emacs", "emacs|runemacs", "+{line} {path}", "{path}"},
    // "-l, --line line  Navigate to this line" (kate(1)).
    {"Kate", "kate", "-l {line} {path}", "{path}"},
    // Windows' Notepad takes a file name and nothing else.
    {"Блокнот", "notepad", "{path}", "{path}"},
};

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The program's file name, without folder and extension, in lower case.
std::string ProgramName(std::string_view program) {
  const std::size_t folder = program.find_last_of("\\/:");
  if (folder != std::string_view::npos) program.remove_prefix(folder + 1);
  const std::size_t dot = program.rfind('.');
  if (dot != std::string_view::npos && dot > 0) program = program.substr(0, dot);
  std::string name;
  for (char c : program) name += Lower(c);
  return name;
}

bool Names(const Editor& editor, const std::string& name) {
  std::string_view programs = editor.programs;
  for (;;) {
    const std::size_t bar = programs.find('|');
    if (programs.substr(0, bar) == name) return true;
    if (bar == std::string_view::npos) return false;
    programs.remove_prefix(bar + 1);
  }
}

void Replace(std::string& text, std::string_view what, const std::string& by) {
  for (std::size_t at = text.find(what); at != std::string::npos;
       at = text.find(what, at + by.size()))
    text.replace(at, what.size(), by);
}

}  // namespace

std::span<const Editor> Editors() { return kEditors; }

const Editor& EditorFor(std::string_view program) {
  const std::string name = ProgramName(program);
  for (const Editor& editor : kEditors) {
    if (Names(editor, name)) return editor;
  }
  return kEditors[0];
}

platform::Result<std::string> EditorParameters(const Editor& editor, const std::string& module,
                                               std::optional<std::int32_t> line) {
  if (auto ok = platform::RefuseQuote(module); !ok) return ok.error();
  std::string_view pattern = line ? editor.atLine : editor.open;
  std::string out;
  for (;;) {
    const std::size_t space = pattern.find(' ');
    std::string word(pattern.substr(0, space));
    const bool path = word.find("{path}") != std::string::npos;
    if (line) Replace(word, "{line}", std::to_string(*line));
    Replace(word, "{path}", module);
    if (path && word.find_first_of(" \t") != std::string::npos) {
      auto quoted = platform::QuoteArgument(word);
      if (!quoted) return quoted.error();
      word = *quoted;
    }
    if (!out.empty()) out += ' ';
    out += word;
    if (space == std::string_view::npos) return out;
    pattern.remove_prefix(space + 1);
  }
}

}  // namespace editor
