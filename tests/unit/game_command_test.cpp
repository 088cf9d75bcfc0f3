/*
 * Checks that the game's command line quotes each path and keeps the arguments in order, and that
 * an unquotable path is refused by name.
 */
#include <gtest/gtest.h>

#include "game/game_command.h"

namespace game {
namespace {

TEST(GameCommand, QuotesTheGameAndBothColonies) {
  auto c = GameCommand("C:\\Games\\Velmoran.exe", "D:\\war\\army.txc", "D:\\war\\enemy one.col");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->file, "\"C:\\Games\\Velmoran.exe\"");
  EXPECT_EQ(c->parameters, "-comp2 0 \"D:\\war\\army.txc\" \"D:\\war\\enemy one.col\" 0");

  // An empty second colony keeps its quotes, so the last 0 stays the fifth argument.
  auto defaults = GameCommand("Velmoran.exe", "x.txc", "");
  ASSERT_TRUE(defaults);
  EXPECT_EQ(defaults->parameters, "-comp2 0 \"x.txc\" \"\" 0");
}

TEST(GameCommand, RefusesAQuoteInAnyPath) {
  EXPECT_EQ(GameCommand("Vel\"moran.exe", "a.txc", "b.col").error().file, "Vel\"moran.exe");
  EXPECT_EQ(GameCommand("V.exe", "a\".txc", "b.col").error().file, "a\".txc");
  // Merely wrapped in quotes, this one path would read as three arguments: b, 1 and c.
  EXPECT_EQ(GameCommand("V.exe", "a.txc", "b\" 1 \"c").error().file, "b\" 1 \"c");
}

}  // namespace
}  // namespace game
