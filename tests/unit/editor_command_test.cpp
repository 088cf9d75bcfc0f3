#include <gtest/gtest.h>

#include "editor/editor_command.h"

namespace editor {
namespace {

// Each editor's own way, at a line and without one; Far's (and every other
// program's) exactly as Far has always been given it.
TEST(EditorParameters, EachEditorGetsItsOwnSyntax) {
  const struct {
    const char* program;  // as the editor path names it
    const char* name;     // the row it is
    const char* atLine;   // line 12 of D:\war\a.txm
    const char* open;
  } cases[] = {
      {"C:\\Far Manager\\Far.exe", "Far", "/e12 D:\\war\\a.txm", "/e D:\\war\\a.txm"},
      {"far", "Far", "/e12 D:\\war\\a.txm", "/e D:\\war\\a.txm"},
      {"Far.lnk", "Far", "/e12 D:\\war\\a.txm", "/e D:\\war\\a.txm"},
      {"C:\\Program Files\\Notepad++\\notepad++.exe", "Notepad++", "-n12 D:\\war\\a.txm",
       "D:\\war\\a.txm"},
      {"Notepad2.exe", "Notepad2", "/g 12 D:\\war\\a.txm", "D:\\war\\a.txm"},
      {"D:\\tools\\Notepad3.EXE", "Notepad2", "/g 12 D:\\war\\a.txm", "D:\\war\\a.txm"},
      {"Notepad4.exe", "Notepad2", "/g 12 D:\\war\\a.txm", "D:\\war\\a.txm"},
      {"C:\\VSCode\\Code.exe", "Visual Studio Code", "-g D:\\war\\a.txm:12", "D:\\war\\a.txm"},
      {"C:\\VSCode\\bin\\code.cmd", "Visual Studio Code", "-g D:\\war\\a.txm:12", "D:\\war\\a.txm"},
      {"Code - Insiders.exe", "Visual Studio Code", "-g D:\\war\\a.txm:12", "D:\\war\\a.txm"},
      {"sublime_text.exe", "Sublime Text", "D:\\war\\a.txm:12", "D:\\war\\a.txm"},
      {"subl.exe", "Sublime Text", "D:\\war\\a.txm:12", "D:\\war\\a.txm"},
      {"vim.exe", "Vim", "+12 D:\\war\\a.txm", "D:\\war\\a.txm"},
      {"C:\\Vim\\vim91\\gvim.exe", "Vim", "+12 D:\\war\\a.txm", "D:\\war\\a.txm"},
      {"nvim.exe", "Vim", "+12 D:\\war\\a.txm", "D:\\war\\a.txm"},
      {"runemacs.exe", "Emacs", "+12 D:\\war\\a.txm", "D:\\war\\a.txm"},
      {"emacs", "Emacs", "+12 D:\\war\\a.txm", "D:\\war\\a.txm"},
      {"kate.exe", "Kate", "-l 12 D:\\war\\a.txm", "D:\\war\\a.txm"},
      {"C:\\Windows\\notepad.exe", "Блокнот", "D:\\war\\a.txm", "D:\\war\\a.txm"},
      // Anything else is given Far's parameters, as before.
      {"editor-standin.exe", "Far", "/e12 D:\\war\\a.txm", "/e D:\\war\\a.txm"},
      {"notepad++ portable.exe", "Far", "/e12 D:\\war\\a.txm", "/e D:\\war\\a.txm"},
      {"", "Far", "/e12 D:\\war\\a.txm", "/e D:\\war\\a.txm"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const Editor& editor = EditorFor(c.program);
    EXPECT_STREQ(editor.name, c.name);
    EXPECT_EQ(*EditorParameters(editor, "D:\\war\\a.txm", 12), c.atLine);
    EXPECT_EQ(*EditorParameters(editor, "D:\\war\\a.txm"), c.open);
  }
  EXPECT_STREQ(Editors()[0].name, "Far");
}

TEST(EditorParameters, TheModulePathAsItStandsQuotedOnlyWhereItWouldSplit) {
  const Editor& far = EditorFor("Far.exe");
  const struct {
    const char* module;
    const char* argument;  // what follows "/e<line> " and "/e "
  } cases[] = {
      {"D:\\war\\a.txm", "D:\\war\\a.txm"},
      {"b.txm", "b.txm"},
      {"D:\\war\\", "D:\\war\\"},  // unquoted, a backslash is only a backslash
      {"C:\\My Colony\\b.txm", "\"C:\\My Colony\\b.txm\""},
      {"C:\\war\\tab\there.txm", "\"C:\\war\\tab\there.txm\""},
      {"C:\\My Colony\\", "\"C:\\My Colony\\\\\""},  // the closing quote not escaped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.module);
    EXPECT_EQ(*EditorParameters(far, c.module, 12), std::string("/e12 ") + c.argument);
    EXPECT_EQ(*EditorParameters(far, c.module), std::string("/e ") + c.argument);
  }
  EXPECT_EQ(*EditorParameters(far, "b.txm", 1234), "/e1234 b.txm");
  // The path with its line is one argument, quoted whole.
  EXPECT_EQ(*EditorParameters(EditorFor("Code.exe"), "C:\\My Colony\\b.txm", 7),
            "-g \"C:\\My Colony\\b.txm:7\"");
  EXPECT_EQ(*EditorParameters(EditorFor("kate"), "C:\\My Colony\\b.txm", 7),
            "-l 7 \"C:\\My Colony\\b.txm\"");
}

TEST(EditorParameters, APathWithADoubleQuoteIsRefusedQuotedOrNot) {
  for (const Editor& editor : Editors()) {
    for (const char* module : {"a\"b.txm", "C:\\My \"Colony\"\\b.txm"}) {
      SCOPED_TRACE(std::string(editor.name) + ": " + module);
      EXPECT_FALSE(EditorParameters(editor, module));
      EXPECT_FALSE(EditorParameters(editor, module, 1));
    }
  }
}

}  // namespace
}  // namespace editor
