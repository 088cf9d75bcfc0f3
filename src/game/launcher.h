#pragma once
// Starting the game with a freshly glued colony against the opponent, the
// same way for the window's "Склеить и запустить" and for `colony run`.
// Windows only.
#include <memory>
#include <string>

#include "platform/error.h"
#include "platform/process.h"
#include "platform/window.h"

namespace game {

inline constexpr char kCannotStartGame[] = "Не удалось запустить игру";

// Opens the game through the shell with GameCommand's file and parameters,
// hidden (its window is shown, maximised, once the watcher finds it). owner
// is the window starting it, or kNoWindow. A path GameCommand
// refuses comes back as it refuses it; a failed start as kCannotStartGame,
// naming gamePath as given and the shell's reason. A start hands back the
// game's process, for the watcher to know its window by (nullptr when the
// shell started none of its own).
platform::Result<std::unique_ptr<platform::Process>> LaunchGame(platform::WindowId owner,
                                                                const std::string& gamePath,
                                                                const std::string& gluedPath,
                                                                const std::string& opponentPath);

}  // namespace game
