/*
 * Runs the module list commands against a VectorModuleList and compares the items and the selected
 * index afterwards. The table test gives each row a fresh list, while the other two tests chain
 * commands on one list, so each call works on the order and selection the previous one left.
 */
#include <gtest/gtest.h>

#include "project/module_list.h"
#include "vector_module_list.h"

namespace project {
namespace {

using testing_support::VectorModuleList;

using Items = std::vector<std::string>;

struct Case {
  const char* name;
  Items before;
  // Counted from 0; -1 stands for nothing selected, both here and in selectedAfter.
  int selected;
  // Fits only commands that take nothing but the list; AddModule also needs a path, so it has a
  // test of its own.
  void (*command)(ModuleList&);
  Items after;
  int selectedAfter;
};

TEST(ModuleListCommands, FollowTheirConditions) {
  const Case cases[] = {
      {"up moves the selected item and keeps it selected",
       {"a", "b", "c"},
       2,
       MoveUp,
       {"a", "c", "b"},
       1},
      {"up on the first item", {"a", "b"}, 0, MoveUp, {"a", "b"}, 0},
      {"up with nothing selected", {"a", "b"}, -1, MoveUp, {"a", "b"}, -1},
      {"down moves the selected item", {"a", "b", "c"}, 0, MoveDown, {"b", "a", "c"}, 1},
      {"down on the last item", {"a", "b"}, 1, MoveDown, {"a", "b"}, 1},
      {"down with nothing selected", {"a", "b"}, -1, MoveDown, {"a", "b"}, -1},
      {"down on a single item", {"a"}, 0, MoveDown, {"a"}, 0},
      {"remove deletes the selected item", {"a", "b", "c"}, 1, RemoveModule, {"a", "c"}, -1},
      {"remove with nothing selected", {"a", "b"}, -1, RemoveModule, {"a", "b"}, -1},
      {"remove the only item", {"a"}, 0, RemoveModule, {}, -1},
      {"new project empties the list", {"a", "b"}, 1, NewProject, {}, -1},
      {"new project on an empty list", {}, -1, NewProject, {}, -1},
      {"up swaps duplicates too", {"a", "x", "x"}, 2, MoveUp, {"a", "x", "x"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VectorModuleList list(c.before);
    list.Select(c.selected);
    c.command(list);
    EXPECT_EQ(list.items(), c.after);
    // The items alone can't prove a move: swapping the two "x" in {"a", "x", "x"} leaves the same
    // order, and only the index going from 2 to 1 shows it.
    EXPECT_EQ(list.Selection(), c.selectedAfter);
  }
}

TEST(ModuleListCommands, UpThenDownRestoresOrderAndSelection) {
  VectorModuleList list({"a", "b", "c", "d"});
  list.Select(2);
  MoveUp(list);
  MoveUp(list);
  // "c" goes from index 2 to 1 to 0. The second MoveUp lifts "c" again only because the first one
  // took the selection along.
  EXPECT_EQ(list.items(), (Items{"c", "a", "b", "d"}));
  MoveDown(list);
  MoveDown(list);
  EXPECT_EQ(list.items(), (Items{"a", "b", "c", "d"}));
  EXPECT_EQ(list.Selection(), 2);
}

TEST(ModuleListCommands, AddAppendsTheChosenPathAndKeepsSelection) {
  VectorModuleList list({"a"});
  list.Select(0);
  AddModule(list, std::string("C:\\war\\b.txm"));
  AddModule(list, std::nullopt);  // cancelled
  // The same path again: duplicates are kept, and the cancelled call between the two adds no
  // entry.
  AddModule(list, std::string("C:\\war\\b.txm"));
  EXPECT_EQ(list.items(), (Items{"a", "C:\\war\\b.txm", "C:\\war\\b.txm"}));
  EXPECT_EQ(list.Selection(), 0);
}

}  // namespace
}  // namespace project
