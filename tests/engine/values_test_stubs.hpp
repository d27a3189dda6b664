// Fake engine objects for the value tests (see values_test_stubs.cpp).
#pragma once

#include <gdextension_interface.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace values_test {

struct FakeObject {
    FakeObject(uint64_t p_id, std::string p_class, bool p_ref_counted);
    ~FakeObject();
    FakeObject(const FakeObject &) = delete;
    FakeObject &operator=(const FakeObject &) = delete;
    GDExtensionObjectPtr ptr() { return this; }

    uint64_t id;
    std::string class_name;
    bool ref_counted;
    std::atomic<int> references{0};
};

// The error lines reported since the last call.
std::vector<std::string> take_errors();

// How often the values marked the engine as out of memory (note_out_of_memory).
extern std::atomic<uint64_t> out_of_memory_notes;

}  // namespace values_test
