#pragma once
// Why something failed, in the user's words: the one table of the reasons
// that end an error message ("Не удалось прочитать модуль a.txm: файл не
// найден"). Every system's error codes map onto these, so a reason reads
// the same whichever call met it, in the window and in colony alike.
// UTF-8.
#include <string>

namespace platform::reason {

inline constexpr char kFileNotFound[] = "файл не найден";
inline constexpr char kPathNotFound[] = "путь не найден";
inline constexpr char kAccessDenied[] = "нет доступа";
// A file cannot be made in the folder named (the folder is not writable).
inline constexpr char kCannotCreateInFolder[] = "нет права создавать файлы в этой папке";
inline constexpr char kAlreadyExists[] = "файл уже существует";
inline constexpr char kBusy[] = "файл занят другой программой";
inline constexpr char kDiskFull[] = "нет места на диске";
inline constexpr char kWriteProtected[] = "диск защищён от записи";
inline constexpr char kReadOnlyFileSystem[] = "диск только для чтения";
inline constexpr char kInvalidName[] = "недопустимое имя файла";
inline constexpr char kNameTooLong[] = "слишком длинное имя";
inline constexpr char kNotReady[] = "устройство не готово";
inline constexpr char kWriteFault[] = "ошибка записи";
inline constexpr char kReadFault[] = "ошибка чтения";
inline constexpr char kIoError[] = "ошибка ввода-вывода";
inline constexpr char kOutOfMemory[] = "недостаточно памяти";
inline constexpr char kIsFolder[] = "это папка, а не файл";
inline constexpr char kIsLink[] = "это ссылка, а не файл";
inline constexpr char kNotRegularFile[] = "это не обычный файл";
// Another name of the project file (a hard link): writing it would replace
// the project.
inline constexpr char kSameFileAsProject[] = "это тот же файл, что и файл проекта";
inline constexpr char kTooLarge[] = "файл слишком велик";
inline constexpr char kNotAProgram[] = "файл не является программой Windows";
inline constexpr char kNoAssociation[] = "нет программы для этого типа файлов";
// A path with a character the system's ANSI code page cannot hold: it could
// not be handed on as it stands.
inline constexpr char kOutsideCodePage[] = "в нём есть символы вне кодовой страницы системы";
inline constexpr char kNoAnswer[] = "программа не ответила";
inline constexpr char kLibraryMissing[] = "не найдена нужная библиотека";
inline constexpr char kOutputClosed[] = "вывод закрыт";
inline constexpr char kUnexpected[] = "непредвиденная ошибка";

// A code no entry above stands for: "ошибка <code>".
inline std::string ErrorCode(long long code) { return "ошибка " + std::to_string(code); }

}  // namespace platform::reason
