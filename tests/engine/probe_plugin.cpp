// A test-only extension written straight against the C interface, to exercise the host on its
// own. It reaches strings and variants only through interface functions, as any extension must:
// the engine's values are opaque storage of the engine's sizes. Entries:
//   engine_probe_init    registers EngineProbe (parent RefCounted) at level 2 and unregisters it
//                        when level 2 goes down; prints "init N" / "deinit N" for every level.
//   engine_probe_refuse  prints an error and returns 0.
//   engine_probe_leaky   like engine_probe_init, but never unregisters its class.
//   engine_probe_text    like engine_probe_init, and EngineProbe gives its text
//                        ("EngineProbe counting N"), which it calls valid once N is not 0.
//   engine_probe_keeps   like engine_probe_init, and makes the names "EngineProbeKept" and (as a
//                        static name) "EngineProbeStatic", which it never gives back.
//   engine_probe_lookup  prints "found NAME" / "missing NAME" for a few interface names, the
//                        engine version and its library path ("path <path>"), returns 0.
// EngineProbe has a 64-bit counter and the methods
//   add(amount: int) -> int   adds amount, returns the counter (checks count and type itself)
//   say(text: String)         prints text
//   echo(value: any) -> any   returns value
// and prints "freed <counter>" when an instance is freed.
#include <gdextension_interface.h>

#include <cstdint>
#include <cstring>
#include <string>

// Every entry gets the host's lookup function as its first argument and reaches the rest of the
// interface through it. Four entries go through start(), which stores the lookup, fills the
// file-wide function pointers, makes the class name and hands over initialize and deinitialize.
// The host then calls these once per level, and at level 2 the class is registered with callbacks
// that work on a Probe. Those callbacks and the holders Text, Name and Var use the file-wide
// pointers, so none of them may run before the pointers are fetched. The class name has to stay
// alive until the class is unregistered.
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Engine values as opaque storage of the engine's sizes.
struct alignas(8) StringStorage {
    // The declared array leaves the bytes uninitialised; an interface function has to construct a
    // value here before another one reads or destroys it.
    uint8_t bytes[8];
};
// Larger than a String because a Variant carries a type tag beside its payload. The interface
// functions write the full size through a bare pointer, so a smaller array would let them
// overwrite whatever lies next to it.
struct alignas(8) VariantStorage {
    uint8_t bytes[24];
};

// Plain globals, so a later entry call in the same loaded library overwrites what an earlier one
// stored here.
GDExtensionInterfaceGetProcAddress g_get_proc_address = nullptr;
// The host's token for this library; it goes along with each registration and unregistration so
// that the class is booked to the right extension.
GDExtensionClassLibraryPtr g_library = nullptr;
// Read by deinitialize at level 2; false leaves the class registered when the level goes down.
bool g_unregister = true;
// Read once, when the class is registered; changing it afterwards has no effect on the class.
bool g_gives_text = false;

// The ten pointers from here to g_variant_destroy are filled by fetch_values, which is enough to
// print and to handle values.
GDExtensionInterfaceVariantGetPtrUtilityFunction g_get_utility = nullptr;
GDExtensionInterfaceStringNewWithUtf8CharsAndLen g_new_string = nullptr;
GDExtensionInterfaceStringNameNewWithLatin1Chars g_new_name = nullptr;
GDExtensionInterfaceStringToUtf8Chars g_string_to_utf8 = nullptr;
GDExtensionInterfaceVariantGetPtrDestructor g_get_destructor = nullptr;
GDExtensionInterfaceGetVariantFromTypeConstructor g_from_type = nullptr;
GDExtensionInterfaceGetVariantToTypeConstructor g_to_type = nullptr;
GDExtensionInterfaceVariantGetType g_variant_type = nullptr;
GDExtensionInterfaceVariantNewCopy g_variant_copy = nullptr;
GDExtensionInterfaceVariantDestroy g_variant_destroy = nullptr;
// The five pointers from here on are filled by start() alone, so they stay null when
// engine_probe_lookup is the one entry that ran.
GDExtensionInterfaceClassdbConstructObject2 g_construct = nullptr;
GDExtensionInterfaceObjectSetInstance g_set_instance = nullptr;
GDExtensionInterfaceClassdbRegisterExtensionClass4 g_register_class = nullptr;
GDExtensionInterfaceClassdbRegisterExtensionClassMethod g_register_method = nullptr;
GDExtensionInterfaceClassdbUnregisterExtensionClass g_unregister_class = nullptr;

// Looks p_name up and casts the result to T. Nothing checks that the two belong together: a T with
// another signature compiles and goes wrong when it is called.
template <typename T>
bool fetch(const char *p_name, T *r_function) {
    *r_function = reinterpret_cast<T>(g_get_proc_address(p_name));
    // The pointer is stored even when it is null; the result tells the caller whether it may be
    // called.
    return *r_function != nullptr;
}

// Stops at the first name the host doesn't know, so after a false result the later pointers are
// still unset and must not be used.
bool fetch_values() {
    return fetch("variant_get_ptr_utility_function", &g_get_utility) &&
           fetch("string_new_with_utf8_chars_and_len", &g_new_string) &&
           fetch("string_name_new_with_latin1_chars", &g_new_name) &&
           fetch("string_to_utf8_chars", &g_string_to_utf8) &&
           fetch("variant_get_ptr_destructor", &g_get_destructor) &&
           fetch("get_variant_from_type_constructor", &g_from_type) &&
           fetch("get_variant_to_type_constructor", &g_to_type) &&
           fetch("variant_get_type", &g_variant_type) &&
           fetch("variant_new_copy", &g_variant_copy) &&
           fetch("variant_destroy", &g_variant_destroy);
}

// An engine String holding UTF-8 text, destroyed with the holder.
class Text {
public:
    // Constructs the String in raw storage. The size goes along in bytes, so "é" counts as 2.
    explicit Text(const std::string &p_text) {
        g_new_string(&storage_, p_text.data(), static_cast<GDExtensionInt>(p_text.size()));
    }
    // Destructors are per type: the interface first gives the one for String, which then runs on
    // the storage.
    ~Text() { g_get_destructor(GDEXTENSION_VARIANT_TYPE_STRING)(&storage_); }
    // A copy would duplicate the bytes without taking a reference, and both holders would then
    // destroy the same String.
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;
    GDExtensionStringPtr ptr() { return &storage_; }

private:
    StringStorage storage_;
};

// An engine StringName.
class Name {
public:
    // The last argument is the static flag; 0 makes an ordinary counted name, which the destructor
    // below gives back.
    explicit Name(const char *p_name) { g_new_name(&storage_, p_name, 0); }
    ~Name() { g_get_destructor(GDEXTENSION_VARIANT_TYPE_STRING_NAME)(&storage_); }
    Name(const Name &) = delete;
    Name &operator=(const Name &) = delete;
    GDExtensionStringNamePtr ptr() { return &storage_; }

private:
    // A StringName has the size of a String, so both share one storage type; which destructor runs
    // is what tells them apart.
    StringStorage storage_;
};

// An engine Variant.
class Var {
public:
    // Starts without a value: the storage is raw until make() runs, and ptr() may be read from
    // only after that.
    Var() = default;
    ~Var() {
        // Raw bytes hold no Variant to destroy, so a holder that was never made is left alone.
        if (live_) {
            g_variant_destroy(&storage_);
        }
    }
    Var(const Var &) = delete;
    Var &operator=(const Var &) = delete;
    // Constructs from a plain value of p_type.
    void make(GDExtensionVariantType p_type, GDExtensionTypePtr p_value) {
        // Constructs over the storage without destroying anything first, so make() may run at most
        // once per holder. p_value must point to a value of exactly p_type, for example an int64_t
        // for INT.
        g_from_type(p_type)(&storage_, p_value);
        live_ = true;
    }
    GDExtensionVariantPtr ptr() { return &storage_; }

private:
    VariantStorage storage_;
    bool live_ = false;
};

// Asks twice: with no buffer the call only reports the length in UTF-8 bytes, then the second call
// fills a buffer of that size. "café" has 4 characters and gives 5 bytes. The interface writes no
// closing zero, and std::string keeps its own.
std::string text_of(GDExtensionConstStringPtr p_string) {
    const GDExtensionInt length = g_string_to_utf8(p_string, nullptr, 0);
    std::string text(static_cast<size_t>(length), '\0');
    g_string_to_utf8(p_string, text.data(), length);
    return text;
}

// Prints through the engine's print(), so the host sees the line as it sees one from any
// extension. p_value must be a live Variant.
void print_variant(GDExtensionConstVariantPtr p_value) {
    Name name("print");
    // The hash has to match the one the engine knows for print, or the lookup finds no function.
    GDExtensionPtrUtilityFunction print = g_get_utility(name.ptr(), 2648703342);
    // print takes any number of Variants, so even in a pointer call each argument is a Variant and
    // not a plain String.
    const GDExtensionConstTypePtr args[] = {p_value};
    print(nullptr, args, 1);
}

// Goes from std::string to an engine String to a Variant, since print_variant takes nothing else.
// The holders destroy both engine values on return.
void print_line(const std::string &p_text) {
    Text text(p_text);
    Var value;
    value.make(GDEXTENSION_VARIANT_TYPE_STRING, text.ptr());
    print_variant(value.ptr());
}

// The extension's own half of an instance. The engine keeps its address, given by create_instance,
// and passes it back as p_instance to the callbacks until free_instance deletes it.
struct Probe {
    GDExtensionObjectPtr owner = nullptr;
    int64_t counter = 0;
};

// The class name, made when the entry runs and destroyed when level 0 goes down.
StringStorage g_class_name;

// Usable as a name only between a successful start() and the end of deinitialize at level 0;
// outside that span the storage holds no live name.
GDExtensionStringNamePtr class_name() {
    return &g_class_name;
}

// Builds the engine's half as the parent class, since building EngineProbe is the very thing the
// engine calls this for, and then ties a new Probe to it.
GDExtensionObjectPtr create_instance(void *, GDExtensionBool) {
    Name ref_counted("RefCounted");
    GDExtensionObjectPtr object = g_construct(ref_counted.ptr());
    auto *probe = new Probe();
    probe->owner = object;
    // Ties object and Probe together under the class name; from here on method calls on the object
    // reach this Probe.
    g_set_instance(object, class_name(), probe);
    return object;
}

// Called when the engine's object goes away; the Probe was made with new in create_instance and
// ends here.
void free_instance(void *, GDExtensionClassInstancePtr p_instance) {
    auto *probe = static_cast<Probe *>(p_instance);
    // Has to come before the delete, as it reads the counter. After add(2) and add(3) the line is
    // "freed 5".
    print_line("freed " + std::to_string(probe->counter));
    delete probe;
}

// Writes the text in either case and reports through r_is_valid whether it counts: with the
// counter at 0 the engine is told to disregard it.
void to_string(GDExtensionClassInstancePtr p_instance, GDExtensionBool *r_is_valid,
               GDExtensionStringPtr r_out) {
    const auto *probe = static_cast<const Probe *>(p_instance);
    const std::string text = "EngineProbe counting " + std::to_string(probe->counter);
    // r_out arrives as a live String, and the constructor on the next line treats its target as
    // raw, so the old value has to be destroyed first or it would leak.
    g_get_destructor(GDEXTENSION_VARIANT_TYPE_STRING)(r_out);
    g_new_string(r_out, text.data(), static_cast<GDExtensionInt>(text.size()));
    *r_is_valid = probe->counter != 0;
}

// Each method takes exactly one argument. With none the error is TOO_FEW_ARGUMENTS, with two
// TOO_MANY_ARGUMENTS, and expected is 1 in both. On success r_error is not touched.
bool check_count(GDExtensionInt p_count, GDExtensionCallError *r_error) {
    if (p_count == 1) {
        return true;
    }
    r_error->error = p_count > 1 ? GDEXTENSION_CALL_ERROR_TOO_MANY_ARGUMENTS
                                 : GDEXTENSION_CALL_ERROR_TOO_FEW_ARGUMENTS;
    r_error->expected = 1;
    return false;
}

// Replaces the live Variant *r_return with a copy of p_value.
void set_return(GDExtensionVariantPtr r_return, GDExtensionConstVariantPtr p_value) {
    // The copy constructs into raw storage, so the old value goes first. For the same reason
    // p_value must not be r_return itself: it would be destroyed before it is copied.
    g_variant_destroy(r_return);
    g_variant_copy(r_return, p_value);
}

// The dynamic call: arguments come as Variants, and count and type are checked before the counter
// changes. A refused call leaves both the counter and r_return as they were.
void add_call(void *, GDExtensionClassInstancePtr p_instance,
              const GDExtensionConstVariantPtr *p_args, GDExtensionInt p_count,
              GDExtensionVariantPtr r_return, GDExtensionCallError *r_error) {
    if (!check_count(p_count, r_error)) {
        return;
    }
    // The type has to match exactly; a float such as 2.0 is refused and not converted.
    if (g_variant_type(p_args[0]) != GDEXTENSION_VARIANT_TYPE_INT) {
        r_error->error = GDEXTENSION_CALL_ERROR_INVALID_ARGUMENT;
        // Here argument is the index of the wrong one and expected is a Variant type, unlike in
        // check_count, where expected is a number of arguments.
        r_error->argument = 0;
        r_error->expected = GDEXTENSION_VARIANT_TYPE_INT;
        return;
    }
    int64_t amount = 0;
    // The converter takes a non-const Variant pointer, hence the cast.
    g_to_type(GDEXTENSION_VARIANT_TYPE_INT)(&amount, const_cast<GDExtensionVariantPtr>(p_args[0]));
    auto *probe = static_cast<Probe *>(p_instance);
    probe->counter += amount;
    Var result;
    result.make(GDEXTENSION_VARIANT_TYPE_INT, &probe->counter);
    set_return(r_return, result.ptr());
}

// The pointer call: p_args[0] points straight at an int64_t and r_ret at room for one. There is no
// count and no type to check, so the caller must get both right. With the counter at 5, an
// argument of 3 stores and returns 8.
void add_ptrcall(void *, GDExtensionClassInstancePtr p_instance,
                 const GDExtensionConstTypePtr *p_args, GDExtensionTypePtr r_ret) {
    auto *probe = static_cast<Probe *>(p_instance);
    probe->counter += *static_cast<const int64_t *>(p_args[0]);
    *static_cast<int64_t *>(r_ret) = probe->counter;
}

void say_call(void *, GDExtensionClassInstancePtr, const GDExtensionConstVariantPtr *p_args,
              GDExtensionInt p_count, GDExtensionVariantPtr, GDExtensionCallError *r_error) {
    // Only the count is checked. The Variant is passed on as it came, so a dynamic call can print
    // a value of another type too.
    if (check_count(p_count, r_error)) {
        print_variant(p_args[0]);
    }
}

void say_ptrcall(void *, GDExtensionClassInstancePtr, const GDExtensionConstTypePtr *p_args,
                 GDExtensionTypePtr) {
    // A pointer call passes a String and not a Variant, so the text is read out and wrapped anew
    // by print_line.
    print_line(text_of(p_args[0]));
}

// Returns a copy of the argument whatever its type, so the caller's Variant and the returned one
// are destroyed separately.
void echo_call(void *, GDExtensionClassInstancePtr, const GDExtensionConstVariantPtr *p_args,
               GDExtensionInt p_count, GDExtensionVariantPtr r_return,
               GDExtensionCallError *r_error) {
    if (check_count(p_count, r_error)) {
        set_return(r_return, p_args[0]);
    }
}

void echo_ptrcall(void *, GDExtensionClassInstancePtr, const GDExtensionConstTypePtr *p_args,
                  GDExtensionTypePtr r_ret) {
    // For an argument declared as any type, the pointer call passes Variants too, so both paths
    // share set_return. r_ret must be a live Variant, because set_return destroys it first.
    set_return(r_ret, p_args[0]);
}

// Registers one method; the infos live on the stack, so the engine has to copy them.
void register_method(const char *p_name, const char *p_argument, GDExtensionVariantType p_type,
                     uint32_t p_usage, bool p_has_return, GDExtensionVariantType p_return_type,
                     GDExtensionClassMethodCall p_call, GDExtensionClassMethodPtrCall p_ptrcall) {
    // These holders have to outlive the registering call at the end, since the infos below store
    // only their addresses.
    Name name(p_name);
    Name argument_name(p_argument);
    Name empty("");
    Text hint_string("");
    GDExtensionPropertyInfo argument{p_type, argument_name.ptr(), empty.ptr(),
                                     0,      hint_string.ptr(),   p_usage};
    GDExtensionPropertyInfo ret{p_return_type, empty.ptr(), empty.ptr(), 0, hint_string.ptr(), 6};
    // One value serves both the argument and the return value. That fits because the one method
    // taking an int also returns an int, and the others need no metadata; a method mixing the two
    // would need separate values.
    GDExtensionClassMethodArgumentMetadata metadata =
        p_type == GDEXTENSION_VARIANT_TYPE_INT ? GDEXTENSION_METHOD_ARGUMENT_METADATA_INT_IS_INT64
                                               : GDEXTENSION_METHOD_ARGUMENT_METADATA_NONE;
    // Zeroed first, so the fields not set below, such as the default arguments, read as absent.
    GDExtensionClassMethodInfo info{};
    info.name = name.ptr();
    info.call_func = p_call;
    info.ptrcall_func = p_ptrcall;
    info.method_flags = GDEXTENSION_METHOD_FLAGS_DEFAULT;
    info.has_return_value = p_has_return;
    // Without a return value there is nothing to describe, so the pointer stays null, in step with
    // has_return_value.
    info.return_value_info = p_has_return ? &ret : nullptr;
    info.return_value_metadata = metadata;
    info.argument_count = 1;
    info.arguments_info = &argument;
    info.arguments_metadata = &metadata;
    g_register_method(g_library, class_name(), &info);
}

// Runs once for each level going up and prints each time, so the printed lines show which levels
// the host went through and in what order.
void initialize(void *, GDExtensionInitializationLevel p_level) {
    print_line("init " + std::to_string(p_level));
    // The class is registered at level 2 alone; without this return it would be registered again
    // at each level.
    if (p_level != GDEXTENSION_INITIALIZATION_SCENE) {
        return;
    }
    Name parent("RefCounted");
    Text icon("res://icon.svg");
    // Zeroed, so each callback not set below is null and the engine uses its own behaviour there.
    GDExtensionClassCreationInfo4 info{};
    info.is_exposed = 1;
    info.icon_path = icon.ptr();
    info.create_instance_func = &create_instance;
    info.free_instance_func = &free_instance;
    // Without the callback the engine makes up the text for an instance itself.
    info.to_string_func = g_gives_text ? &to_string : nullptr;
    // Comes before the methods, which are attached to a class the engine must already know.
    g_register_class(g_library, class_name(), parent.ptr(), &info);
    register_method("add", "amount", GDEXTENSION_VARIANT_TYPE_INT, 6, true,
                    GDEXTENSION_VARIANT_TYPE_INT, &add_call, &add_ptrcall);
    register_method("say", "text", GDEXTENSION_VARIANT_TYPE_STRING, 6, false,
                    GDEXTENSION_VARIANT_TYPE_NIL, &say_call, &say_ptrcall);
    // NIL as the type together with this usage value describes an argument of any type; the other
    // two methods pass a definite type and 6.
    register_method("echo", "value", GDEXTENSION_VARIANT_TYPE_NIL, 131078, true,
                    GDEXTENSION_VARIANT_TYPE_NIL, &echo_call, &echo_ptrcall);
}

// Levels go down in reverse, from 2 to 0, so the class is unregistered while its name is still
// alive.
void deinitialize(void *, GDExtensionInitializationLevel p_level) {
    print_line("deinit " + std::to_string(p_level));
    if (p_level == GDEXTENSION_INITIALIZATION_SCENE && g_unregister) {
        g_unregister_class(g_library, class_name());
    }
    if (p_level == GDEXTENSION_INITIALIZATION_CORE) {
        // The last use of the class name. It is destroyed here even when the class was left
        // registered.
        g_get_destructor(GDEXTENSION_VARIANT_TYPE_STRING_NAME)(class_name());
    }
}

// The common part of the entries that register the class. On failure it returns 0 before it has
// made the class name or touched r_init, so there is nothing to undo.
GDExtensionBool start(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                      GDExtensionClassLibraryPtr p_library, GDExtensionInitialization *r_init,
                      bool p_unregister, bool p_gives_text = false) {
    g_get_proc_address = p_get_proc_address;
    g_library = p_library;
    g_unregister = p_unregister;
    g_gives_text = p_gives_text;
    if (!fetch_values() || !fetch("classdb_construct_object2", &g_construct) ||
        !fetch("object_set_instance", &g_set_instance) ||
        !fetch("classdb_register_extension_class4", &g_register_class) ||
        !fetch("classdb_register_extension_class_method", &g_register_method) ||
        !fetch("classdb_unregister_extension_class", &g_unregister_class)) {
        return 0;
    }
    // Made only after every function was found, because it needs g_new_name and because no
    // deinitialize follows a failed start to destroy it.
    g_new_name(class_name(), "EngineProbe", 0);
    // Asks the host to bring the extension up as far as level 2, where the class is registered.
    r_init->minimum_initialization_level = GDEXTENSION_INITIALIZATION_SCENE;
    r_init->initialize = &initialize;
    r_init->deinitialize = &deinitialize;
    return 1;
}

}  // namespace

// The well-behaved case: the class is unregistered again and gives no text of its own.
PROBE_EXPORT GDExtensionBool
engine_probe_init(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                  GDExtensionClassLibraryPtr p_library, GDExtensionInitialization *r_init) {
    return start(p_get_proc_address, p_library, r_init, true);
}

// Differs from engine_probe_init in one flag, so a class still registered after unloading is the
// only difference a test can see.
PROBE_EXPORT GDExtensionBool
engine_probe_leaky(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                   GDExtensionClassLibraryPtr p_library, GDExtensionInitialization *r_init) {
    return start(p_get_proc_address, p_library, r_init, false);
}

// The last argument makes initialize pass to_string to the engine; the class is still
// unregistered.
PROBE_EXPORT GDExtensionBool
engine_probe_text(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                  GDExtensionClassLibraryPtr p_library, GDExtensionInitialization *r_init) {
    return start(p_get_proc_address, p_library, r_init, true, true);
}

PROBE_EXPORT GDExtensionBool
engine_probe_keeps(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                   GDExtensionClassLibraryPtr p_library, GDExtensionInitialization *r_init) {
    // Static, because these names are never destroyed and must not live in stack memory that is
    // reused once the entry returns.
    static StringStorage kept;
    static StringStorage kept_static;
    const GDExtensionBool started = start(p_get_proc_address, p_library, r_init, true);
    // After a failed start g_new_name may be null, so the names are made only on success.
    if (started) {
        g_new_name(&kept, "EngineProbeKept", 0);
        // The 1 marks the name as static, so the host can tell the two kinds apart.
        g_new_name(&kept_static, "EngineProbeStatic", 1);
    }
    return started;
}

PROBE_EXPORT GDExtensionBool
engine_probe_refuse(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                    GDExtensionClassLibraryPtr, GDExtensionInitialization *) {
    // Looked up directly from the argument: start() doesn't run here, and the file-wide pointers
    // stay as they are.
    auto print_error =
        reinterpret_cast<GDExtensionInterfacePrintError>(p_get_proc_address("print_error"));
    // The reported line is that of this statement, so it shifts when code or comments above it
    // change.
    print_error("probe refuses", "engine_probe_refuse", __FILE__, __LINE__, 0);
    return 0;
}

// Only looks things up and prints. It returns 0 in each case, so r_init is left unfilled and no
// level follows.
PROBE_EXPORT GDExtensionBool
engine_probe_lookup(GDExtensionInterfaceGetProcAddress p_get_proc_address,
                    GDExtensionClassLibraryPtr p_library, GDExtensionInitialization *) {
    g_get_proc_address = p_get_proc_address;
    g_library = p_library;
    if (!fetch_values()) {
        return 0;
    }
    // The last name is one the host can't know, so that the "missing" line is printed as well.
    for (const char *name : {"get_godot_version", "mem_alloc", "classdb_register_extension_class4",
                             "no_such_function"}) {
        print_line(std::string(p_get_proc_address(name) != nullptr ? "found " : "missing ") + name);
    }
    auto get_version = reinterpret_cast<GDExtensionInterfaceGetGodotVersion>(
        p_get_proc_address("get_godot_version"));
    // These two functions are not part of fetch_values, so a host without one of them just gets no
    // line for it.
    if (get_version != nullptr) {
        GDExtensionGodotVersion version{};
        get_version(&version);
        print_line("version " + std::to_string(version.major) + "." +
                   std::to_string(version.minor) + "." + std::to_string(version.patch));
    }
    auto get_library_path = reinterpret_cast<GDExtensionInterfaceGetLibraryPath>(
        p_get_proc_address("get_library_path"));
    if (get_library_path != nullptr) {
        // Left raw on purpose: get_library_path constructs the String in it. A Text would already
        // hold one, which would be lost.
        StringStorage path;
        get_library_path(p_library, &path);
        print_line("path " + text_of(&path));
        // No holder owns this String, so it is destroyed by hand once its text has been copied
        // out.
        g_get_destructor(GDEXTENSION_VARIANT_TYPE_STRING)(&path);
    }
    return 0;
}
