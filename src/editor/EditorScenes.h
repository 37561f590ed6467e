#pragma once
// The editor's screens by name, for screenshots (`kelotile --screenshot F.png --scene NAME`):
//   editor                the map list
//   editor-new-map        the new-map dialog over it
//   editor-map:M          the page of map M
//   editor-new-level:M    the level designer for a new level of map M
//   editor-level:M_L      the level designer for level L of map M
//   editor-saved:M_L      ... after SAVE: the bot check under way, or its verdict once the copies
//                         have played (they play in real time: give the screenshot an --after)
//   editor-dropdown:M_L   ... with its limit-count list open
//   editor-mission:M_L    ... with the dialog of the level's first mission
//   editor-dynamic:M_L    ... with the dialog of the level's first tile-table entry
//   editor-choices:M_L    ... with the mission dialog's scrolling list of objects open
// Each is the real editor, opened on the current content and driven there as a touch would.
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace editorscenes {

// The scene of that name, or null when the name is not the editor's (or names no map or level
// of the content).
engine::Scene* createSceneNamed(const std::string& name);
std::vector<std::string> sceneNames();

}  // namespace editorscenes
