// Wrapped: the base of every class that stands for an engine object, and the GDCLASS macro.
#pragma once

#include <gdextension_interface.h>
#include <godot_cpp/core/border.hpp>
#include <godot_cpp/core/defs.hpp>
#include <godot_cpp/core/memory.hpp>
#include <godot_cpp/godot.hpp>
#include <godot_cpp/variant/string_name.hpp>
#include <godot_cpp/variant/variant.hpp>
#include <orvane_plugin/exceptions.hpp>

#include <cstdint>

namespace godot {

// Ties a C++ object to an engine object and routes the engine's calls on it to the hooks its class
// defines. A class name and a callback table are left in per-thread variables, the Wrapped
// constructor takes them up, and _bind_owner joins the two objects once the whole C++ object
// stands. After that an instance pointer enters the static bind routines that GDCLASS generates,
// which turn it back with instance_cast, call the class's own hook and chain to the parent class,
// ending at the empty routines of Wrapped. GDEXTENSION_CLASS does a smaller job for the engine's
// own classes.
class ClassDB;

// An engine object is an opaque handle here: void has no members and cannot be deleted by mistake.
// That it is a non-const void also keeps the two Wrapped constructors apart. A const char * class
// name does not convert to void *, so RefCounted() passes "RefCounted" to Object and on to
// Wrapped(const StringName &), not to the constructor that wraps a handle.
typedef void GodotObject;

// The order over an object's life is fixed: set the construction context, run the constructor on
// the same thread, then call _bind_owner. The hooks further down are plain members rather than
// virtual ones. GDCLASS finds them by name in each class, and a class that does not define a hook
// inherits its parent's.
class Wrapped {
    friend class GDExtensionBinding;
    // Friendship is not inherited, so this opens only Wrapped's own private part; GDCLASS and
    // GDEXTENSION_CLASS name ClassDB as a friend again in each class they declare.
    friend class ClassDB;

    // Construction context, set by memnew and by the class's create routine right before the
    // constructor runs, and consumed by the Wrapped constructor. Per thread, in the static TLS
    // block: the library's thread-local data is then set up when it is loaded, and never
    // allocated (by the C library, which aborts when it cannot) on a thread's first use.
    ORVANE_STATIC_TLS inline thread_local static const StringName
        *_constructing_extension_class_name = nullptr;
    // Belongs with the class name above: _set_construct_info stores both for the same class. Being
    // per thread, two threads that construct objects at once do not see each other's values.
    // Wrapped is constructed before the members and constructor bodies of derived classes, so the
    // context is already used up when one of those creates another object.
    ORVANE_STATIC_TLS inline thread_local static const GDExtensionInstanceBindingCallbacks
        *_constructing_class_binding_callbacks = nullptr;
    // Set only when the engine asks to re-create an instance on an existing object.
    ORVANE_STATIC_TLS inline thread_local static GodotObject *_constructing_recreate_owner =
        nullptr;

    // What _bind_owner hands to the engine once the whole object is built. Until then the engine
    // object (made by the constructor) knows nothing of this wrapper, so a constructor that throws
    // leaves only a plain engine object behind, which ~Wrapped destroys.
    const StringName *_binding_extension_class = nullptr;
    // A pointer to the class's static constexpr table, not a copy, so it stays valid however long
    // the object lives. It can be set while _binding_extension_class is null: an engine class such
    // as RefCounted has callbacks but no extension class name.
    const GDExtensionInstanceBindingCallbacks *_binding_callbacks = nullptr;
    // Tells an engine object this wrapper made from one it was given. Together with _owner_bound
    // it describes the case ~Wrapped has to clean up: made here, but not bound.
    bool _owner_made_here = false;
    // Stays false while the constructors of derived classes run. If one of them throws, C++ still
    // runs ~Wrapped, because the base part is already complete, though the destructor of the class
    // that threw does not run. This flag is how that case differs from the normal end of a bound
    // object.
    bool _owner_bound = false;

protected:
    // GDCLASS overrides this with true and GDEXTENSION_CLASS leaves it alone, so Object and
    // RefCounted answer false. Do not rely on it inside the Wrapped constructor or destructor:
    // there a virtual call reaches this version, whatever the object's full class is.
    virtual bool _is_extension_class() const { return false; }
    // Hidden by name in each GDCLASS class, not overridden, so the answer depends on the class it
    // is called through. Null means one of the engine's own classes. GDCLASS returns the address
    // of the name held by get_class_static, which can be stored because it does not point at a
    // temporary.
    static const StringName *_get_extension_class_name() { return nullptr; }
    // Runs the class's notification hooks, parents first unless p_reversed.
    virtual void _notificationv(int32_t, bool) {}

    // Hooks a class may define; the defaults do nothing.
    void _notification(int) {}
    // False means "not mine": set_bind then asks the parent class, while true ends the search, so
    // the most derived class is asked first. A class that defines its own version must keep this
    // exact signature, because GDCLASS casts its address to this type and the cast does not
    // compile otherwise.
    bool _set(const StringName &, const Variant &) { return false; }
    // The value goes out through the reference and the result says whether it counts. After false,
    // get_bind hands the same Variant to the parent class, so a hook should write to it only when
    // it returns true.
    bool _get(const StringName &, Variant &) const { return false; }
    // A false here does not forbid anything. property_can_revert_bind goes on to the parent class,
    // so a derived class can add a property that reverts but cannot take back a parent's true.
    bool _property_can_revert(const StringName &) const { return false; }
    // GDCLASS forwards this question separately from _property_can_revert. A class that says true
    // there for a name has to supply the value here under the same name, or the search passes on
    // to its parents and may end with false and no value.
    bool _property_get_revert(const StringName &, Variant &) const { return false; }
    // This default only marks that a class has no text of its own. to_string_bind compares hooks
    // and skips it, so its empty String is not what the engine receives for such a class.
    String _to_string() const { return String(); }

    // Lets notification_bind see whether a class has its own hook, by comparing its pointer with
    // its parent's. Say A defines _notification and B derives from A without one. B's pointer
    // equals A's, so B's step calls nothing and A's step calls the hook, once. Without the
    // comparison B's step would call the inherited hook as well, and it would run twice for one
    // notification.
    static void (Wrapped::*_get_notification())(int) { return &Wrapped::_notification; }
    // The pointer is typed as a member of Wrapped in each class, since pointers can be compared
    // only in a common type. GDCLASS casts a derived hook to it and uses the result for the
    // comparison; the hook itself is called through instance_cast on the real class. Keep the
    // hooks non-virtual: C++ leaves the result of comparing pointers to virtual members
    // unspecified.
    static bool (Wrapped::*_get_set())(const StringName &, const Variant &) {
        return &Wrapped::_set;
    }
    // The trailing const is part of the pointer type. A class that declares _get without it hides
    // this hook and then fails to compile in GDCLASS, rather than being silently passed over.
    static bool (Wrapped::*_get_get())(const StringName &, Variant &) const {
        return &Wrapped::_get;
    }
    // GDEXTENSION_CLASS does not declare these getters, so RefCounted and Object answer with
    // Wrapped's. For a GDCLASS class directly below RefCounted the comparison is therefore with
    // this default, and it differs just when the class has a hook of its own.
    static bool (Wrapped::*_get_property_can_revert())(const StringName &) const {
        return &Wrapped::_property_can_revert;
    }
    // Static, so the bind routines choose it by the class written before the ::, not by the
    // object's actual class. That is what lets one routine ask m_class and m_inherits in the same
    // condition.
    static bool (Wrapped::*_get_property_get_revert())(const StringName &, Variant &) const {
        return &Wrapped::_property_get_revert;
    }
    // Here a difference means more than one extra call: the first class from the most derived
    // upwards that has its own _to_string gives the whole text, and to_string_bind returns without
    // asking its parents.
    static String (Wrapped::*_get_to_string())() const { return &Wrapped::_to_string; }

    // Makes the engine object of class p_godot_class and binds this wrapper to it. Without a
    // connected engine, or without a construction context (a plain C++ object, e.g. on the
    // stack), no engine object is made and _owner stays null.
    Wrapped(const StringName &p_godot_class);
    // Wraps an existing engine object.
    Wrapped(GodotObject *p_godot_object);
    // Destroys an engine object this wrapper made but never bound (its construction failed).
    virtual ~Wrapped();

    // ~Wrapped is protected, so outside code cannot end a plain Wrapped with delete. The
    // friendship covers memdelete for each type T, which may then run the destructor through a
    // Wrapped pointer too.
    template <typename T>
    friend void memdelete(T *p_class);

public:
    // Ends the chain of names: Object::get_parent_class_static comes here and gets "Wrapped".
    // GDCLASS and GDEXTENSION_CLASS hide it with a version that gives their own class name, so
    // call it through the class whose name is wanted.
    static const StringName &get_class_static() {
        // Made on the first call and kept for later ones; C++ lets only one thread initialise a
        // local static. The reference returned comes from this holder, so callers may keep its
        // address while the library's levels are up, but not beyond.
        static internal::LibraryName string_name("Wrapped");
        return string_name.get();
    }

    // Fills in the name and the callbacks for T just before T's constructor runs. It leaves the
    // re-create owner alone, so that one may be set before or after this call. T has to be
    // declared with GDCLASS or GDEXTENSION_CLASS, because Wrapped has no callback table of its
    // own.
    template <typename T>
    static void _set_construct_info() {
        // This function is protected in T, and the call compiles because both macros name Wrapped
        // as a friend. For RefCounted it stores null; for a GDCLASS class it stores the address of
        // that class's name.
        _constructing_extension_class_name = T::_get_extension_class_name();
        // The table decides what happens when the engine asks for a wrapper. GDCLASS's create
        // callback returns null, while that of GDEXTENSION_CLASS builds a wrapper around the
        // engine object, as is needed for one the engine made itself, such as a singleton.
        _constructing_class_binding_callbacks = &T::_gde_binding_callbacks;
    }
    // An addition to _set_construct_info, not a replacement for it: this stores only the existing
    // engine object, and the class name and callbacks still have to be set. Both calls must be on
    // the thread that runs the constructor, since the variables are per thread.
    static void _set_recreate_owner(GodotObject *p_owner) {
        _constructing_recreate_owner = p_owner;
    }
    // Forgets a construction context that no constructor consumed (the allocation failed).
    static void _clear_construct_info() {
        // A name left behind would be taken up by the next object built on this thread. Even a
        // plain C++ object on the stack, which should have no engine object, would then look like
        // one being made by memnew.
        _constructing_extension_class_name = nullptr;
        _constructing_class_binding_callbacks = nullptr;
        // Cleared with the others although _set_construct_info does not set it. A leftover here
        // would offer an engine object meant for one instance to the next one constructed on this
        // thread.
        _constructing_recreate_owner = nullptr;
    }

    // Binds the engine object to this wrapper (instance and instance binding); called once the
    // object is fully constructed. Nothing to do for a wrapper without an engine object of its own.
    void _bind_owner() noexcept;

    // Sends the post-initialisation notification to the C++ side of an extension class.
    void _postinitialize();

    // Default instance routines of the engine-facing callbacks; classes chain to these.
    static void notification_bind(GDExtensionClassInstancePtr, int32_t, GDExtensionBool) {}
    // The last stop for a property nobody took. For a GDCLASS class on RefCounted, set_bind first
    // tries the class's own _set, if it has one, and then calls RefCounted::set_bind, which is
    // this function because GDEXTENSION_CLASS declares none. The arguments are left unread, so a
    // null instance does no harm here.
    static GDExtensionBool set_bind(GDExtensionClassInstancePtr, GDExtensionConstStringNamePtr,
                                    GDExtensionConstVariantPtr) {
        return false;
    }
    // Leaves the result Variant as it came in. GDCLASS's version likewise passes its output
    // pointer on unchanged, so when the whole chain returns false a caller must not take what is
    // in it for the property's value.
    static GDExtensionBool get_bind(GDExtensionClassInstancePtr, GDExtensionConstStringNamePtr,
                                    GDExtensionVariantPtr) {
        return false;
    }
    // Reached when neither the class nor a parent with a hook of its own said true. A null
    // instance also ends up here, because GDCLASS skips its hooks for null but still calls the
    // parent's routine.
    static GDExtensionBool property_can_revert_bind(GDExtensionClassInstancePtr,
                                                    GDExtensionConstStringNamePtr) {
        return false;
    }
    // Same chain as get_bind, with _property_get_revert as the hook. On false the output Variant
    // has not been written by this routine.
    static GDExtensionBool property_get_revert_bind(GDExtensionClassInstancePtr,
                                                    GDExtensionConstStringNamePtr,
                                                    GDExtensionVariantPtr) {
        return false;
    }
    // Unlike the routines above, this one is not redeclared by GDCLASS, so a class gets this
    // version unless it writes its own. The property info is left as it is, and false reports no
    // change.
    static GDExtensionBool validate_property_bind(GDExtensionClassInstancePtr,
                                                  GDExtensionPropertyInfo *) {
        return false;
    }
    // GDCLASS declares neither this nor a routine that builds a property list, so there is nothing
    // to release. A class that allocates such a list has to bring a matching routine that frees
    // it.
    static void free_property_list_bind(GDExtensionClassInstancePtr,
                                        const GDExtensionPropertyInfo *, uint32_t) {}
    // Writes neither the flag nor the text. GDCLASS sets the flag to true only after a class's
    // _to_string has filled the text, so for a class without that hook the flag keeps the value
    // the caller gave it, and the caller has to start it at false.
    static void to_string_bind(GDExtensionClassInstancePtr, GDExtensionBool *,
                               GDExtensionStringPtr) {}

    // The handle used when this object is named to the engine. It is null for a wrapper without an
    // engine object, such as a plain C++ object on the stack, so code that uses it must allow for
    // null. It is an untyped pointer to the engine's object, never to this wrapper, and must not
    // go through instance_cast.
    GodotObject *_owner = nullptr;
};

namespace internal {
// A class instance pointer as handed to the engine is the Wrapped base of the object.
template <typename T>
T *instance_cast(GDExtensionClassInstancePtr p_instance) {
    // The step through Wrapped matters because a void pointer carries no type. If T has another
    // base in front and its Wrapped part starts 16 bytes in, a pointer ending in 0x1010 has to
    // become a T at 0x1000; casting void * straight to T * would keep 0x1010. So a pointer handed
    // out must first be cast to Wrapped *, as _notificationv does with this. Null stays null, and
    // nothing checks that the object really is a T, so the caller must name a class the object
    // has.
    return static_cast<T *>(static_cast<Wrapped *>(p_instance));
}
}  // namespace internal

}  // namespace godot

// Pastes the U prefix onto a string literal, which makes it a char32_t text. A class name with
// characters beyond ASCII then arrives as code points and does not depend on the encoding of
// narrow literals.
#define ORVANE_GDCLASS_UTF32_(m_text) U##m_text
// The extra layer lets the argument be expanded before it is pasted, since the preprocessor does
// not expand an argument that stands next to ##. In GDCLASS(Machine, RefCounted), #m_class first
// becomes "Machine", this macro passes that on, and the inner one yields U"Machine".
#define ORVANE_GDCLASS_UTF32(m_text) ORVANE_GDCLASS_UTF32_(m_text)

// Declares an extension class. Put it first in the class body; it ends in `private:`.
#define GDCLASS(m_class, m_inherits)                                                              \
private:                                                                                          \
    void operator=(const m_class &) {}                                                            \
    friend class ::godot::ClassDB;                                                                \
    friend class ::godot::Wrapped;                                                                \
                                                                                                  \
protected:                                                                                        \
    virtual bool _is_extension_class() const override {                                           \
        return true;                                                                              \
    }                                                                                             \
    virtual void _notificationv(int32_t p_what, bool p_reversed) override {                       \
        m_class::notification_bind(static_cast<::godot::Wrapped *>(this), p_what,                 \
                                   static_cast<GDExtensionBool>(p_reversed ? 1 : 0));             \
    }                                                                                             \
                                                                                                  \
    static const ::godot::StringName *_get_extension_class_name() {                               \
        const ::godot::StringName &string_name = get_class_static();                              \
        return &string_name;                                                                      \
    }                                                                                             \
                                                                                                  \
    static void (*_get_bind_methods())() {                                                        \
        return &m_class::_bind_methods;                                                           \
    }                                                                                             \
                                                                                                  \
    static void (::godot::Wrapped::*_get_notification())(int) {                                   \
        return static_cast<void (::godot::Wrapped::*)(int)>(&m_class::_notification);             \
    }                                                                                             \
    static bool (::godot::Wrapped::*_get_set())(const ::godot::StringName &,                      \
                                                const ::godot::Variant &) {                       \
        return static_cast<bool (::godot::Wrapped::*)(const ::godot::StringName &,                \
                                                      const ::godot::Variant &)>(&m_class::_set); \
    }                                                                                             \
    static bool (::godot::Wrapped::*_get_get())(const ::godot::StringName &, ::godot::Variant &)  \
        const {                                                                                   \
        return static_cast<bool (::godot::Wrapped::*)(const ::godot::StringName &,                \
                                                      ::godot::Variant &) const>(&m_class::_get); \
    }                                                                                             \
    static bool (::godot::Wrapped::*_get_property_can_revert())(const ::godot::StringName &)      \
        const {                                                                                   \
        return static_cast<bool (::godot::Wrapped::*)(const ::godot::StringName &) const>(        \
            &m_class::_property_can_revert);                                                      \
    }                                                                                             \
    static bool (::godot::Wrapped::*_get_property_get_revert())(const ::godot::StringName &,      \
                                                                ::godot::Variant &) const {       \
        return static_cast<bool (::godot::Wrapped::*)(const ::godot::StringName &,                \
                                                      ::godot::Variant &) const>(                 \
            &m_class::_property_get_revert);                                                      \
    }                                                                                             \
    static ::godot::String (::godot::Wrapped::*_get_to_string())() const {                        \
        return static_cast<::godot::String (::godot::Wrapped::*)() const>(&m_class::_to_string);  \
    }                                                                                             \
                                                                                                  \
    template <typename T, typename B>                                                             \
    static void register_virtuals() {                                                             \
        m_inherits::template register_virtuals<T, B>();                                           \
    }                                                                                             \
                                                                                                  \
public:                                                                                           \
    typedef m_class self_type;                                                                    \
    typedef m_inherits parent_type;                                                               \
                                                                                                  \
    /* Set while the class's methods are bound; cleared when the class is unregistered. */        \
    static bool &_gde_initialized_flag() {                                                        \
        static bool initialized = false;                                                          \
        return initialized;                                                                       \
    }                                                                                             \
                                                                                                  \
    static void initialize_class() {                                                              \
        if (_gde_initialized_flag()) {                                                            \
            return;                                                                               \
        }                                                                                         \
        m_inherits::initialize_class();                                                           \
        if (m_class::_get_bind_methods() != m_inherits::_get_bind_methods()) {                    \
            _bind_methods();                                                                      \
            m_inherits::template register_virtuals<m_class, m_inherits>();                        \
        }                                                                                         \
        _gde_initialized_flag() = true;                                                           \
    }                                                                                             \
                                                                                                  \
    /* Released when the library's last level goes down (internal::LibraryName). */               \
    static const ::godot::StringName &get_class_static() {                                        \
        static ::godot::internal::LibraryName string_name(ORVANE_GDCLASS_UTF32(#m_class));        \
        return string_name.get();                                                                 \
    }                                                                                             \
                                                                                                  \
    static const ::godot::StringName &get_parent_class_static() {                                 \
        return m_inherits::get_class_static();                                                    \
    }                                                                                             \
                                                                                                  \
    static void notification_bind(GDExtensionClassInstancePtr p_instance, int32_t p_what,         \
                                  GDExtensionBool p_reversed) {                                   \
        if (!p_reversed) {                                                                        \
            m_inherits::notification_bind(p_instance, p_what, p_reversed);                        \
        }                                                                                         \
        if (p_instance != nullptr &&                                                              \
            m_class::_get_notification() != m_inherits::_get_notification()) {                    \
            ::godot::internal::instance_cast<m_class>(p_instance)->_notification(p_what);         \
        }                                                                                         \
        if (p_reversed) {                                                                         \
            m_inherits::notification_bind(p_instance, p_what, p_reversed);                        \
        }                                                                                         \
    }                                                                                             \
                                                                                                  \
    static GDExtensionBool set_bind(GDExtensionClassInstancePtr p_instance,                       \
                                    GDExtensionConstStringNamePtr p_name,                         \
                                    GDExtensionConstVariantPtr p_value) {                         \
        if (p_instance != nullptr && m_class::_get_set() != m_inherits::_get_set()) {             \
            if (::godot::internal::instance_cast<m_class>(p_instance)                             \
                    ->_set(*static_cast<const ::godot::StringName *>(p_name),                     \
                           *static_cast<const ::godot::Variant *>(p_value))) {                    \
                return true;                                                                      \
            }                                                                                     \
        }                                                                                         \
        return m_inherits::set_bind(p_instance, p_name, p_value);                                 \
    }                                                                                             \
                                                                                                  \
    static GDExtensionBool get_bind(GDExtensionClassInstancePtr p_instance,                       \
                                    GDExtensionConstStringNamePtr p_name,                         \
                                    GDExtensionVariantPtr r_ret) {                                \
        if (p_instance != nullptr && m_class::_get_get() != m_inherits::_get_get()) {             \
            if (::godot::internal::instance_cast<m_class>(p_instance)                             \
                    ->_get(*static_cast<const ::godot::StringName *>(p_name),                     \
                           *static_cast<::godot::Variant *>(r_ret))) {                            \
                return true;                                                                      \
            }                                                                                     \
        }                                                                                         \
        return m_inherits::get_bind(p_instance, p_name, r_ret);                                   \
    }                                                                                             \
                                                                                                  \
    static GDExtensionBool property_can_revert_bind(GDExtensionClassInstancePtr p_instance,       \
                                                    GDExtensionConstStringNamePtr p_name) {       \
        if (p_instance != nullptr &&                                                              \
            m_class::_get_property_can_revert() != m_inherits::_get_property_can_revert()) {      \
            if (::godot::internal::instance_cast<m_class>(p_instance)                             \
                    ->_property_can_revert(*static_cast<const ::godot::StringName *>(p_name))) {  \
                return true;                                                                      \
            }                                                                                     \
        }                                                                                         \
        return m_inherits::property_can_revert_bind(p_instance, p_name);                          \
    }                                                                                             \
                                                                                                  \
    static GDExtensionBool property_get_revert_bind(GDExtensionClassInstancePtr p_instance,       \
                                                    GDExtensionConstStringNamePtr p_name,         \
                                                    GDExtensionVariantPtr r_ret) {                \
        if (p_instance != nullptr &&                                                              \
            m_class::_get_property_get_revert() != m_inherits::_get_property_get_revert()) {      \
            if (::godot::internal::instance_cast<m_class>(p_instance)                             \
                    ->_property_get_revert(*static_cast<const ::godot::StringName *>(p_name),     \
                                           *static_cast<::godot::Variant *>(r_ret))) {            \
                return true;                                                                      \
            }                                                                                     \
        }                                                                                         \
        return m_inherits::property_get_revert_bind(p_instance, p_name, r_ret);                   \
    }                                                                                             \
                                                                                                  \
    static void to_string_bind(GDExtensionClassInstancePtr p_instance,                            \
                               GDExtensionBool *r_is_valid, GDExtensionStringPtr r_out) {         \
        if (p_instance != nullptr && m_class::_get_to_string() != m_inherits::_get_to_string()) { \
            *static_cast<::godot::String *>(r_out) =                                              \
                ::godot::internal::instance_cast<m_class>(p_instance)->_to_string();              \
            *r_is_valid = true;                                                                   \
            return;                                                                               \
        }                                                                                         \
        m_inherits::to_string_bind(p_instance, r_is_valid, r_out);                                \
    }                                                                                             \
                                                                                                  \
    static void free(void *, GDExtensionClassInstancePtr p_instance) {                            \
        if (p_instance != nullptr) {                                                              \
            m_class *cls = ::godot::internal::instance_cast<m_class>(p_instance);                 \
            cls->~m_class();                                                                      \
            ::godot::Memory::free_static(cls);                                                    \
        }                                                                                         \
    }                                                                                             \
                                                                                                  \
    static void *_gde_binding_create_callback(void *, void *) {                                   \
        return nullptr;                                                                           \
    }                                                                                             \
    static void _gde_binding_free_callback(void *, void *, void *) {}                             \
    static GDExtensionBool _gde_binding_reference_callback(void *, void *, GDExtensionBool) {     \
        return true;                                                                              \
    }                                                                                             \
    static constexpr GDExtensionInstanceBindingCallbacks _gde_binding_callbacks = {               \
        _gde_binding_create_callback,                                                             \
        _gde_binding_free_callback,                                                               \
        _gde_binding_reference_callback,                                                          \
    };                                                                                            \
                                                                                                  \
private:

// Declares one of the engine's own classes (Object, RefCounted): the wrapper makes or wraps an
// engine object of that class.
#define GDEXTENSION_CLASS(m_class, m_inherits)                                                 \
private:                                                                                       \
    void operator=(const m_class &) {}                                                         \
    friend class ::godot::ClassDB;                                                             \
    friend class ::godot::Wrapped;                                                             \
                                                                                               \
protected:                                                                                     \
    m_class(const char *p_godot_class) : m_inherits(p_godot_class) {}                          \
    m_class(::godot::GodotObject *p_godot_object) : m_inherits(p_godot_object) {}              \
                                                                                               \
    static void _bind_methods() {}                                                             \
    static void (*_get_bind_methods())() {                                                     \
        return &m_class::_bind_methods;                                                        \
    }                                                                                          \
                                                                                               \
    template <typename T, typename B>                                                          \
    static void register_virtuals() {}                                                         \
                                                                                               \
public:                                                                                        \
    typedef m_class self_type;                                                                 \
    typedef m_inherits parent_type;                                                            \
                                                                                               \
    static void initialize_class() {}                                                          \
                                                                                               \
    /* Released when the library's last level goes down (internal::LibraryName). */            \
    static const ::godot::StringName &get_class_static() {                                     \
        static ::godot::internal::LibraryName string_name(#m_class);                           \
        return string_name.get();                                                              \
    }                                                                                          \
                                                                                               \
    static const ::godot::StringName &get_parent_class_static() {                              \
        return m_inherits::get_class_static();                                                 \
    }                                                                                          \
                                                                                               \
    /* A wrapper for an engine object that has none for this library yet (one the engine       \
       made, e.g. a singleton). Nothing is thrown into the engine. */                          \
    static void *_gde_binding_create_callback(void *, void *p_instance) noexcept {             \
        ORVANE_TRY {                                                                           \
            ::godot::Wrapped *wrapper =                                                        \
                new ("", "") m_class(static_cast<::godot::GodotObject *>(p_instance));         \
            return wrapper;                                                                    \
        }                                                                                      \
        ORVANE_CATCH(...) {                                                                    \
            ::godot::internal::report_current_exception("instance_binding_create");            \
            return nullptr;                                                                    \
        }                                                                                      \
    }                                                                                          \
    static void _gde_binding_free_callback(void *, void *, void *p_binding) noexcept {         \
        if (p_binding == nullptr) {                                                            \
            return;                                                                            \
        }                                                                                      \
        m_class *wrapper = static_cast<m_class *>(static_cast<::godot::Wrapped *>(p_binding)); \
        void *memory = dynamic_cast<void *>(wrapper);                                          \
        wrapper->~m_class();                                                                   \
        ::godot::Memory::free_static(memory);                                                  \
    }                                                                                          \
    static GDExtensionBool _gde_binding_reference_callback(void *, void *, GDExtensionBool) {  \
        return true;                                                                           \
    }                                                                                          \
    static constexpr GDExtensionInstanceBindingCallbacks _gde_binding_callbacks = {            \
        _gde_binding_create_callback,                                                          \
        _gde_binding_free_callback,                                                            \
        _gde_binding_reference_callback,                                                       \
    };                                                                                         \
                                                                                               \
    m_class() : m_class(#m_class) {}                                                           \
                                                                                               \
private:
