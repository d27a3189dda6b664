// PLACEHOLDER (lead): replaced by the class machinery.
#pragma once
#include <godot_cpp/classes/wrapped.hpp>

namespace godot {
struct MethodDefinition {};
template <typename... Args>
MethodDefinition D_METHOD(const char *, Args...) {
    return {};
}
class ClassDB {
public:
    template <typename N, typename M>
    static void bind_method(N, M) {}
};
}  // namespace godot
