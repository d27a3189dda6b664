// PLACEHOLDER (lead): minimal Wrapped/GDCLASS so the machine core compiles; replaced by the class machinery.
#pragma once

namespace godot {

class ClassDB;

class Wrapped {
public:
    void *_owner = nullptr;

protected:
    Wrapped() = default;
    virtual ~Wrapped() = default;
};

}  // namespace godot

#define GDCLASS(m_class, m_inherits)      \
public:                                   \
    typedef m_class self_type;            \
    typedef m_inherits parent_type;       \
                                          \
private:                                  \
    friend class ::godot::ClassDB;        \
    friend class ::godot::Wrapped;
