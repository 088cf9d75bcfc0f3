#pragma once
// The words for what became of a line of the glued colony (locator.h),
// built once for both front ends: UTF-8, the paths (ANSI code page bytes)
// turned into UTF-8 by platform::AnsiToUtf8.
#include <cstdint>
#include <string>

#include "colony/locator.h"

namespace colony {

// "1 строка", "2 строки", "5 строк", "21 строка": count with the noun in
// the form Russian gives it after that number. UTF-8.
std::string LinesInWords(std::int64_t count);

class Words {
 public:
  // "B.txm:5"
  std::string Place(const Location& place) const;

  // "модуль B.txm изменён после склейки", "модуль D.txm добавлен в проект
  // после склейки", "модуль C.txm убран из проекта после склейки",
  // "колония army.txc склеена из других модулей", "модули изменены после
  // склейки", "порядок модулей изменён после склейки".
  std::string Describe(const Change& change) const;

  // A line found unchanged that moved: "строка 8 колонии сдвинулась на
  // строку 10 (B.txm:5): модуль B.txm изменён после склейки", with where it
  // was when that is known: "строка 8 колонии (при склейке B.txm:3)
  // сдвинулась ..."; at its number still, in another module: "строка 6
  // колонии (при склейке B.txm:1) теперь A.txm:6"; its module renamed:
  // "...; модуль B.txm теперь называется B2.txm".
  std::string Moved(const FollowedLine& f) const;

  // The doubt a line found is opened with, as one sentence without its
  // full stop, capitalised to begin a text:
  //   kEdited: "строка 8 колонии изменена после склейки: теперь это строка 5 модуля B.txm"
  //   kDeleted: "строка 8 колонии удалена после склейки из модуля B.txm:
  //             следующая за ней теперь его строка 4", or when nothing
  //             follows it there "...: после неё в нём ничего нет, его
  //             последняя строка теперь 4"
  //   kSame paired only by look-alike lines: "строка 8 колонии после
  //             склейки узнана лишь по похожим строкам: это, вероятно,
  //             строка 5 модуля B.txm"
  //   kNotFollowed: "строку 8 колонии не удалось проследить после склейки:
  //             по счёту строк это строка 5 модуля B.txm"
  //   kNoColony: "колонии army.txc нет, номер строки мог устареть"
  //   kColonyUnreadable: "не удалось прочитать колонию army.txc (<reason>),
  //                       номер строки мог устареть"
  // Empty for the other fates.
  std::string Doubt(const FollowedLine& f, bool capital) const;

  // The line's module ends its lines otherwise than at the glue: what
  // changed and what the game sees now, e.g. "в модуле B.txm после склейки
  // сменились концы строк: были Windows (CR LF), стали Unix (LF) — игра не
  // увидит в нём строк"; empty when they did not change.
  std::string LineEnds(const FollowedLine& f, bool capital) const;

  // Why a line has no place to open, as both front ends say it:
  //   kPastTheEnd: "Строка 16 не найдена: в колонии 15 строк", a change
  //     known after it: "...; модуль C.txm изменён после склейки"
  //   kGone, its module known: "Строка 12 не найдена: она была строкой 2
  //     модуля C.txm, а этого модуля больше нет в проекте"; else "Строка 12
  //     не найдена: после склейки её нет ни в одном модуле проекта" and,
  //     when there is one, ", перед ней была строка 5 модуля B.txm"
  //   kNotFollowed: "Строка 16 не найдена: её не удалось проследить после
  //     склейки, а по счёту строк её нет"
  //   kNoColony: "Строка 9 не найдена: колонии army.txc нет"
  //   kColonyUnreadable: "Строка 9 не найдена: не удалось прочитать колонию
  //     army.txc (<reason>)"
  std::string NotFound(const FollowedLine& f) const;

 private:
  std::string Around(const std::string& before, const std::string& file,
                     const std::string& after) const;
  // "строка 8 колонии", and where it was when that is known: "строка 8
  // колонии (при склейке B.txm:3)".
  std::string TheLine(const FollowedLine& f, bool capital) const;
};

}  // namespace colony
