// Stand-ins for the object side and the error capture, so the value types are tested on their
// own: a table of fake objects with reference counts, and a list of reported error lines.
#include "values_test_stubs.hpp"

#include "host.hpp"
#include "objects/object_refs.hpp"

#include <map>
#include <mutex>

namespace values_test {

namespace {
std::mutex mutex;
std::map<GDExtensionObjectPtr, FakeObject *> live;
std::vector<std::string> errors;
}  // namespace

FakeObject::FakeObject(uint64_t p_id, std::string p_class, bool p_ref_counted)
    : id(p_id), class_name(std::move(p_class)), ref_counted(p_ref_counted) {
    std::lock_guard<std::mutex> lock(mutex);
    live[this] = this;
}

FakeObject::~FakeObject() {
    std::lock_guard<std::mutex> lock(mutex);
    live.erase(this);
}

std::atomic<uint64_t> out_of_memory_notes{0};

std::vector<std::string> take_errors() {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> result;
    result.swap(errors);
    return result;
}

}  // namespace values_test

namespace orvane {
namespace engine {

void report_error(const std::string &p_description) noexcept {
    std::lock_guard<std::mutex> lock(values_test::mutex);
    values_test::errors.push_back(p_description);
}

void note_out_of_memory() noexcept {
    values_test::out_of_memory_notes.fetch_add(1);
}

namespace objects {

using values_test::FakeObject;

static FakeObject *find(GDExtensionObjectPtr p_object) {
    std::lock_guard<std::mutex> lock(values_test::mutex);
    const auto found = values_test::live.find(p_object);
    return found == values_test::live.end() ? nullptr : found->second;
}

void variant_hold(GDExtensionObjectPtr p_object) noexcept {
    if (FakeObject *object = find(p_object); object != nullptr && object->ref_counted) {
        ++object->references;
    }
}

void variant_release(GDExtensionObjectPtr p_object) noexcept {
    if (FakeObject *object = find(p_object); object != nullptr && object->ref_counted) {
        --object->references;
    }
}

uint64_t instance_id(GDExtensionObjectPtr p_object) noexcept {
    FakeObject *object = find(p_object);
    return object == nullptr ? 0 : object->id;
}

GDExtensionObjectPtr from_instance_id(uint64_t p_id) noexcept {
    std::lock_guard<std::mutex> lock(values_test::mutex);
    for (const auto &entry : values_test::live) {
        if (entry.second->id == p_id) {
            return entry.first;
        }
    }
    return nullptr;
}

std::string class_name(GDExtensionObjectPtr p_object) {
    FakeObject *object = find(p_object);
    return object == nullptr ? std::string() : object->class_name;
}

// Fake objects have no extension: their text is the engine's own.
bool extension_text(GDExtensionObjectPtr, GDExtensionStringPtr) noexcept {
    return false;
}

}  // namespace objects
}  // namespace engine
}  // namespace orvane
