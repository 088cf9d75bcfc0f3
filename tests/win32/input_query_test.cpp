// The "Поиск" dialog as the program shows it: the real dialog resource,
// shown in this process and driven as a user would drive it.
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dialog_script.h"
#include "ui/controls.h"
#include "ui/ids.h"
#include "ui/input_query.h"

namespace {

using win32_test::Click;
using win32_test::DialogScript;
using win32_test::PressKey;
using win32_test::Type;

// Query does not return until the dialog closes, so each test does its reading, typing and closing
// in a DialogScript step that runs meanwhile. What the step sees leaves it through captured
// references and is compared after Query returns. The result is an optional string: the text when
// the dialog was accepted, nullopt when it was dismissed.
struct Seen {
  std::wstring caption;
  std::wstring prompt;
  std::wstring text;
  DWORD selStart = 0;
  DWORD selEnd = 0;
  bool editHasFocus = false;
};

// Call this from within a script step, while the dialog's windows exist. GetFocus reports the
// focus of the calling thread only, so the step has to run on the dialog's own thread for
// editHasFocus to come out true.
Seen Look(HWND dialog) {
  Seen seen;
  HWND edit = GetDlgItem(dialog, IDC_INPUTQUERY_EDIT);
  EXPECT_NE(edit, nullptr) << "the dialog has no edit field";
  seen.caption = ui::WindowText(dialog);
  seen.prompt = ui::WindowText(GetDlgItem(dialog, IDC_INPUTQUERY_PROMPT));
  seen.text = ui::WindowText(edit);
  // The positions are taken through the pointers because the message's return value has only 16
  // bits for each.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&seen.selStart),
               reinterpret_cast<LPARAM>(&seen.selEnd));
  seen.editHasFocus = GetFocus() == edit;
  return seen;
}

HWND Edit(HWND dialog) { return GetDlgItem(dialog, IDC_INPUTQUERY_EDIT); }

// Shows the dialog owned by the script's window, with the program's caption
// and prompt.
std::optional<std::wstring> Query(DialogScript& script, const std::wstring& initial) {
  return ui::InputQuery(script.owner(), L"Поиск", L"Номер строки с ошибкой:", initial);
}

TEST(InputQuery, OpensWithItsCaptionPromptAndTheInitialTextWhollySelectedInTheFocusedField) {
  for (const std::wstring initial : {L"0", L"", L"строка 17"}) {
    SCOPED_TRACE(initial);
    Seen seen;
    DialogScript script([&](HWND dialog) {
      seen = Look(dialog);
      Click(GetDlgItem(dialog, IDCANCEL));
    });
    // Cancelling gives nullopt even when the initial text is empty, so a dismissed dialog differs
    // from an accepted empty answer.
    EXPECT_EQ(Query(script, initial), std::nullopt);
    EXPECT_TRUE(script.stepRan());
    EXPECT_EQ(seen.caption, L"Поиск");
    EXPECT_EQ(seen.prompt, L"Номер строки с ошибкой:");
    EXPECT_EQ(seen.text, initial);
    EXPECT_EQ(seen.selStart, 0u);
    // The selection's end is one past the last character: 1 for "0", 0 for the empty text and 9
    // for "строка 17".
    EXPECT_EQ(seen.selEnd, initial.size());
    EXPECT_TRUE(seen.editHasFocus);
  }
}

TEST(InputQuery, OkOrEnterGivesTheTextCancelEscOrTheCloseBoxNothing) {
  const struct {
    const char* how;
    // A plain function pointer accepts only lambdas without captures, so each one gets the dialog
    // as its argument.
    void (*close)(HWND dialog);
    bool givesText;
  } cases[] = {
      {"OK", [](HWND dialog) { Click(GetDlgItem(dialog, IDOK)); }, true},
      {"Enter", [](HWND dialog) { PressKey(Edit(dialog), VK_RETURN); }, true},
      {"Cancel", [](HWND dialog) { Click(GetDlgItem(dialog, IDCANCEL)); }, false},
      {"Esc", [](HWND dialog) { PressKey(Edit(dialog), VK_ESCAPE); }, false},
      {"close box", [](HWND dialog) { PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    DialogScript script([&](HWND dialog) {
      // Typing replaces the selected initial text.
      Type(Edit(dialog), L"$1F");
      c.close(dialog);
    });
    const std::optional<std::wstring> entered = Query(script, L"0");
    EXPECT_TRUE(script.stepRan());
    if (c.givesText) {
      // The initial text was "0", so "$1F" can only be what was typed; it also shows that the text
      // comes back as entered, not as a parsed number.
      EXPECT_EQ(entered, std::optional<std::wstring>(L"$1F"));
    } else {
      EXPECT_EQ(entered, std::nullopt);
    }
  }
}

TEST(InputQuery, TakesAtMost255Characters) {
  // 45 characters more than the field takes.
  const std::wstring typed(300, L'7');
  std::wstring shown;
  DialogScript script([&](HWND dialog) {
    Type(Edit(dialog), typed);
    // Read before OK, so the limit is proved in the field itself and not just in the returned
    // text.
    shown = ui::WindowText(Edit(dialog));
    Click(GetDlgItem(dialog, IDOK));
  });
  const std::optional<std::wstring> entered = Query(script, L"0");
  EXPECT_EQ(shown, std::wstring(255, L'7'));
  EXPECT_EQ(entered, std::optional<std::wstring>(std::wstring(255, L'7')));
}

TEST(InputQuery, OpensWithTheInitialTextAgainAfterANumberWasEntered) {
  {
    // This script ends with its block, before the second dialog gets a script of its own.
    DialogScript script([](HWND dialog) {
      Type(Edit(dialog), L"42");
      PressKey(Edit(dialog), VK_RETURN);
    });
    ASSERT_EQ(Query(script, L"0"), std::optional<std::wstring>(L"42"));
  }
  Seen seen;
  DialogScript script([&](HWND dialog) {
    seen = Look(dialog);
    PressKey(Edit(dialog), VK_RETURN);
  });
  // Enter without typing returns the text the dialog opened with; "42" here would mean the first
  // answer had been kept.
  EXPECT_EQ(Query(script, L"0"), std::optional<std::wstring>(L"0"));
  EXPECT_EQ(seen.text, L"0");
  EXPECT_EQ(seen.selStart, 0u);
  EXPECT_EQ(seen.selEnd, 1u);
}

}  // namespace
