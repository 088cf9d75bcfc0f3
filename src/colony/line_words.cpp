/*
 * Turns the data of a followed line into Russian sentences. Moved, Doubt, LineEnds and NotFound
 * each word one side of a FollowedLine, choosing by its fate and by which optional fields are set,
 * and build on the shared pieces Place, TheLine, Around and Describe. Nothing is kept between
 * calls. Module and colony paths are converted to UTF-8 where they are appended, while literals
 * and the reason go in as they are.
 */
#include "colony/line_words.h"

#include "platform/encoding.h"

namespace colony {
namespace {

// LineEnds puts these words after "были" and "стали", so each must read well in both places. The
// switch has no default, which lets a compiler that checks enum switches point out an enumerator
// without words.
const char* EndsInWords(FollowedLine::Ends ends) {
  switch (ends) {
    case FollowedLine::Ends::kNone: return "без концов строк";
    case FollowedLine::Ends::kCr: return "Windows (CR LF)";
    case FollowedLine::Ends::kLf: return "Unix (LF)";
    case FollowedLine::Ends::kMixed: return "вперемешку Windows (CR LF) и Unix (LF)";
  }
  return "";
}

}  // namespace

std::string LinesInWords(std::int64_t count) {
  // The last two digits are looked at first because 11 to 14 take "строк" whatever their last
  // digit: 112 gives tens 12 and keeps "строк", while 22 gives tens 22 and ones 2, hence "строки".
  const std::int64_t tens = count % 100;
  const std::int64_t ones = count % 10;
  const char* noun = "строк";
  if (tens < 11 || tens > 14) {
    if (ones == 1) noun = "строка";
    if (ones >= 2 && ones <= 4) noun = "строки";
  }
  return std::to_string(count) + " " + noun;
}

std::string Words::Place(const Location& place) const {
  std::string out = platform::AnsiToUtf8(place.module);
  out += ":" + std::to_string(place.line);
  return out;
}

std::string Words::Describe(const Change& change) const {
  switch (change.kind) {
    case Change::Kind::kModuleChanged:
      return Around("модуль ", change.file, " изменён после склейки");
    case Change::Kind::kModuleAdded:
      return Around("модуль ", change.file, " добавлен в проект после склейки");
    case Change::Kind::kModuleRemoved:
      return Around("модуль ", change.file, " убран из проекта после склейки");
    case Change::Kind::kListEmptied:
      return Around("колония ", change.file, " склеена из других модулей");
    case Change::Kind::kModulesChanged: return "модули изменены после склейки";
    case Change::Kind::kOrderChanged: return "порядок модулей изменён после склейки";
  }
  return {};
}

// Both branches read now, so it must be set. The words suit a line for which FollowedLine::Moved()
// is true.
std::string Words::Moved(const FollowedLine& f) const {
  std::string out = TheLine(f, false);
  // An unchanged number means that only the module or the local line differs, so the sentence
  // names the new place without repeating the number.
  if (f.nowLine != f.line) {
    out += " сдвинулась на строку " + std::to_string(f.nowLine) + " (";
    out += Place(*f.now);
    out += ")";
  } else {
    out += " теперь ";
    out += Place(*f.now);
  }
  if (f.change) {
    out += ": ";
    out += Describe(*f.change);
  }
  if (f.renamedFrom && f.now) {
    // The colon opens the explanation once; when the change has already used it, the new name is
    // joined with a semicolon.
    out += f.change ? "; " : ": ";
    out += Around("модуль ", *f.renamedFrom, " теперь называется ");
    out += platform::AnsiToUtf8(f.now->module);
  }
  return out;
}

// Some fates give an empty string, so a caller has to test the result before adding punctuation or
// further text. The flag capital affects only the first word.
std::string Words::Doubt(const FollowedLine& f, bool capital) const {
  switch (f.fate) {
    case FollowedLine::Fate::kEdited: {
      std::string out = TheLine(f, capital);
      out +=
          " изменена после склейки: теперь это строка " + std::to_string(f.now->line) + " модуля ";
      out += platform::AnsiToUtf8(f.now->module);
      return out;
    }
    case FollowedLine::Fate::kDeleted: {
      std::string out = TheLine(f, capital);
      out += " удалена после склейки из модуля ";
      out += platform::AnsiToUtf8(f.now->module);
      // What now means depends on lastInModule: the line that took the deleted one's place, or the
      // module's last line when nothing follows. Without this choice the last line would be
      // described as coming after the deleted one.
      out += f.lastInModule ? ": после неё в нём ничего нет, его последняя строка теперь " +
                                  std::to_string(f.now->line)
                            : ": следующая за ней теперь его строка " + std::to_string(f.now->line);
      return out;
    }
    case FollowedLine::Fate::kSame: {
      // A line paired by more than look-alike lines leaves no doubt to word.
      if (!f.lookAlike) return {};
      std::string out = TheLine(f, capital);
      out += " после склейки узнана лишь по похожим строкам: это, вероятно, строка " +
             std::to_string(f.now->line) + " модуля ";
      out += platform::AnsiToUtf8(f.now->module);
      return out;
    }
    case FollowedLine::Fate::kNotFollowed: {
      // Without a place by count there is nothing to offer here; NotFound has the words for that
      // case.
      if (!f.now) return {};
      // The verb needs the accusative "строку", so TheLine, which gives the nominative, cannot be
      // used.
      std::string out = (capital ? "Строку " : "строку ") + std::to_string(f.line) +
                        " колонии не удалось проследить после склейки: по счёту строк это "
                        "строка " +
                        std::to_string(f.now->line) + " модуля ";
      out += platform::AnsiToUtf8(f.now->module);
      return out;
    }
    case FollowedLine::Fate::kNoColony: {
      std::string out = Around(capital ? "Колонии " : "колонии ", f.colony, " нет");
      out += ", номер строки мог устареть";
      return out;
    }
    case FollowedLine::Fate::kColonyUnreadable: {
      std::string out =
          Around(capital ? "Не удалось прочитать колонию " : "не удалось прочитать колонию ",
                 f.colony, " (" + f.reason + ")");
      out += ", номер строки мог устареть";
      return out;
    }
    default: return {};
  }
}

// Words two independent facts, changed line ends and a last line that lost its end; either may
// stand alone after the common opening.
std::string Words::LineEnds(const FollowedLine& f, bool capital) const {
  if (!f.lineEnds) return {};
  const FollowedLine::LineEnds& e = *f.lineEnds;
  std::string out = Around(capital ? "В модуле " : "в модуле ", e.module, " после склейки ");
  if (e.then != e.now) {
    out += "сменились концы строк: были ";
    out += EndsInWords(e.then);
    out += ", стали ";
    out += EndsInWords(e.now);
    if (e.now == FollowedLine::Ends::kLf)
      out += " — игра не увидит в нём строк, его текст сольётся со следующим модулем";
    else if (e.now == FollowedLine::Ends::kMixed)
      out += " — строки с концом LF игра сольёт со следующими";
    // The separator is added only when the first fact was worded, so the second never begins with
    // a stray semicolon.
    if (e.lastLineOpen) out += "; ";
  }
  if (e.lastLineOpen)
    out +=
        "у последней строки пропал конец строки — игра сольёт её с первой строкой следующего "
        "модуля";
  return out;
}

// Always starts a sentence, so it takes no capital flag. It is meant for a line without a place to
// open; the fates handled by default add nothing after the colon.
std::string Words::NotFound(const FollowedLine& f) const {
  std::string out = "Строка " + std::to_string(f.line) + " не найдена: ";
  switch (f.fate) {
    case FollowedLine::Fate::kPastTheEnd:
      out += "в колонии " + LinesInWords(f.colonyLines);
      if (f.change) {
        out += "; ";
        out += Describe(*f.change);
      }
      break;
    case FollowedLine::Fate::kGone:
      // All three conditions are needed: then supplies the old number and module, and the kind of
      // change proves that the module left the project. Otherwise the wording claims only that the
      // line is in no module.
      if (f.then && f.change && f.change->kind == Change::Kind::kModuleRemoved) {
        out += Around("она была строкой " + std::to_string(f.then->line) + " модуля ",
                      f.then->module, ", а этого модуля больше нет в проекте");
      } else {
        out += "после склейки её нет ни в одном модуле проекта";
        if (f.before) {
          out += ", перед ней была строка " + std::to_string(f.before->line) + " модуля ";
          out += platform::AnsiToUtf8(f.before->module);
        }
      }
      break;
    case FollowedLine::Fate::kNotFollowed:
      out += "её не удалось проследить после склейки, а по счёту строк её нет";
      break;
    case FollowedLine::Fate::kNoColony: out += Around("колонии ", f.colony, " нет"); break;
    case FollowedLine::Fate::kColonyUnreadable:
      out += Around("не удалось прочитать колонию ", f.colony, " (" + f.reason + ")");
      break;
    default: break;
  }
  return out;
}

// Only file is converted. The texts before and after must be UTF-8 already, since converting them
// as ANSI would garble their Cyrillic.
std::string Words::Around(const std::string& before, const std::string& file,
                          const std::string& after) const {
  std::string out = before;
  out += platform::AnsiToUtf8(file);
  out += after;
  return out;
}

std::string Words::TheLine(const FollowedLine& f, bool capital) const {
  std::string out = (capital ? "Строка " : "строка ") + std::to_string(f.line) + " колонии";
  // The old place is known only with the glue's record; without it the sentence reads on with no
  // brackets.
  if (f.then) {
    out += " (при склейке ";
    out += Place(*f.then);
    out += ")";
  }
  return out;
}

}  // namespace colony
