#pragma once
// Checks of scene content that the game adds to `checkSceneFile` (the engine never includes game
// code): each gets the objects of a file that was built for checking and answers warnings.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;

/// One content check. `objects` are every object of the file in scene order (depth first), with
/// every field set and every reference resolved; they never wake and are destroyed after the
/// checks ran, so keep nothing. Answers whole sentences that name the objects; the file's name is
/// put before each.
using ContentCheck = std::function<std::vector<std::string>(const std::vector<GameObject*>& objects)>;

/// Adds `check` to those every later `checkSceneFile` runs. Game libraries register theirs at
/// start-up; the checks live until the program ends.
void registerContentCheck(ContentCheck check);

/// Runs every registered check on `roots` and their subtrees and logs each warning as
/// "<file>: <warning>". Warnings are not errors: a file with only warnings passes.
void runContentChecks(const std::string& file, const std::vector<GameObject*>& roots);

} // namespace engine
