// NodePath: the engine's 8-byte node path value. This host keeps the path's text and nothing else
// (no node tree to resolve it against).
#pragma once

#include "values/string.hpp"

#include <type_traits>

namespace orvane {
namespace engine {
namespace values {

class NodePath {
public:
    NodePath() noexcept = default;
    explicit NodePath(const String &p_path) noexcept : path_(p_path) {}
    const String &path() const noexcept { return path_; }
    bool is_empty() const noexcept { return path_.is_empty(); }
    bool operator==(const NodePath &p_other) const noexcept { return path_ == p_other.path_; }
    bool operator!=(const NodePath &p_other) const noexcept { return !(*this == p_other); }

private:
    String path_;
};

static_assert(sizeof(NodePath) == 8, "NodePath is the engine's 8 bytes");
static_assert(std::is_standard_layout_v<NodePath>, "placement-constructed in plug-in storage");

}  // namespace values
}  // namespace engine
}  // namespace orvane
