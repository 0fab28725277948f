#pragma once
// The codes of the ObjectKind column, with which a row points at a branch,
// recorder or channel named by its ObjectID. Every table has its own codes,
// so every table has its own names here; they are stored and sent as these
// one-digit texts.

#include <string>

namespace Service {

// AlarmLinkConfig and AlarmConfig_Link: the object whose alarm a plan answers.
namespace PlanObject {
inline constexpr char kRecorder[] = "0";
inline constexpr char kChannel[] = "1";
}  // namespace PlanObject

// Competence: the object a user's rights are on.
namespace RightObject {
inline constexpr char kRecorder[] = "1";
inline constexpr char kChannel[] = "2";
}  // namespace RightObject

// SceneItems: what a scene's pane plays.
namespace SceneObject {
inline constexpr char kChannel[] = "0";
}  // namespace SceneObject

// Map_Dit: the object a point on a map stands for.
namespace MapObject {
inline constexpr char kBranch[] = "0";
inline constexpr char kChannel[] = "1";
inline constexpr char kRecorder[] = "2";
}  // namespace MapObject

// The condition "<column> = '<code>'" of a statement; column names the
// ObjectKind column, with its table's alias where the statement needs one.
inline std::string ObjectKindIs(const char* code, const char* column = "ObjectKind") {
    return std::string(column) + " = '" + code + "'";
}

}  // namespace Service
