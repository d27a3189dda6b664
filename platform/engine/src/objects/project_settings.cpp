// Project settings: the engine's store behind the ProjectSettings singleton, presets, the
// project.godot of the project folder, and the Engine API on them.
#include "../host.hpp"
#include "project_file.hpp"
#include "state.hpp"
#include "system/system.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace orvane {
namespace engine {

namespace {

// The engine's property usage flags of a project setting.
constexpr uint32_t kUsageStorage = 1u << 1;
constexpr uint32_t kUsageEditor = 1u << 2;
constexpr uint32_t kUsageEditorBasicSetting = 1u << 27;

}  // namespace

bool Engine::Impl::has_setting(const std::string &p_name) const {
    std::lock_guard<std::mutex> lock(settings_mutex);
    return settings.count(p_name) != 0;
}

Value Engine::Impl::get_setting(const std::string &p_name, const Value &p_default) const {
    std::lock_guard<std::mutex> lock(settings_mutex);
    const auto found = settings.find(p_name);
    return found != settings.end() ? found->second.value : p_default;
}

// An erased setting loses its place: with a at 0 and b at 1, erasing a and setting it again gives
// it 2, so it is then listed after b.
void Engine::Impl::set_setting(const std::string &p_name, const Value &p_value) {
    std::lock_guard<std::mutex> lock(settings_mutex);
    if (p_value.is_nil()) {
        settings.erase(p_name);  // with its initial value and basic flag, as in the engine
        return;
    }
    const auto found = settings.find(p_name);
    if (found != settings.end()) {
        // Only the value changes here; the order, initial value and basic flag of the existing
        // entry stay as they were.
        found->second.value = p_value;
    } else {
        Setting setting;
        setting.value = p_value;
        setting.order = next_setting_order;
        settings.emplace(p_name, std::move(setting));
        ++next_setting_order;
    }
}

void Engine::Impl::set_initial_value(const std::string &p_name, const Value &p_value) {
    {
        // The inner block releases settings_mutex before error() runs. That call reaches the
        // output listener, and a listener that asks for a setting would otherwise block on this
        // non-recursive mutex.
        std::lock_guard<std::mutex> lock(settings_mutex);
        const auto found = settings.find(p_name);
        if (found != settings.end()) {
            found->second.initial = p_value;
            return;
        }
    }
    error("Request for nonexistent project setting: '" + p_name + "'.");
}

void Engine::Impl::set_as_basic(const std::string &p_name, bool p_basic) {
    {
        std::lock_guard<std::mutex> lock(settings_mutex);
        const auto found = settings.find(p_name);
        if (found != settings.end()) {
            found->second.basic = p_basic;
            return;
        }
    }
    error("Request for nonexistent project setting: '" + p_name + "'.");
}

void Engine::Impl::add_setting_description(PropertyInfo p_description, int64_t p_type) {
    // has_setting takes settings_mutex itself, so this check has to come before the lock further
    // down; locking first would deadlock.
    if (!has_setting(p_description.name)) {
        error("Condition \"!props.has(pinfo.name)\" is true.");
        return;
    }
    // The range is checked on the 64-bit number, before the cast to the enum could change it.
    // Valid types run from 0 to VARIANT_MAX - 1.
    if (p_type < 0 || p_type >= GDEXTENSION_VARIANT_TYPE_VARIANT_MAX) {
        error("Index pinfo.type = " + std::to_string(p_type) +
              " is out of bounds (Variant::VARIANT_MAX = " +
              std::to_string(GDEXTENSION_VARIANT_TYPE_VARIANT_MAX) + ").");
        return;
    }
    p_description.type = static_cast<GDExtensionVariantType>(p_type);
    std::lock_guard<std::mutex> lock(settings_mutex);
    // std::move is only a cast here: operator[] copies the name as the key before the assignment
    // moves the description. A later description of the same name replaces the earlier one.
    setting_descriptions[p_description.name] = std::move(p_description);
}

void Engine::Impl::read_project_file(const std::string &p_project_folder) {
    const std::string path =
        system::path_to_utf8(system::path_from_utf8(p_project_folder) / "project.godot");
    {
        std::lock_guard<std::mutex> lock(settings_mutex);
        // The path is noted before the file is read, so a missing or faulty file is not tried
        // again either. The lock is then dropped while reading and parsing.
        if (!project_files_read.insert(path).second) {
            return;
        }
    }
    std::vector<std::pair<std::string, Value>> read;
    const std::string problem = internal::read_project_settings(path, &read);
    if (!problem.empty()) {
        error(problem);
        return;
    }
    std::lock_guard<std::mutex> lock(settings_mutex);
    for (auto &entry : read) {
        // The test runs under the lock taken again, so a value set while the file was being read
        // wins over the file's. If the list names a setting twice, its first entry wins.
        if (!entry.second.is_nil() && settings.count(entry.first) == 0) {
            Setting setting;
            setting.value = std::move(entry.second);
            setting.order = next_setting_order;
            settings.emplace(std::move(entry.first), std::move(setting));
            ++next_setting_order;
        }
    }
}

void Engine::set_project_setting(const std::string &p_name, const Value &p_value) {
    impl_->set_setting(p_name, p_value);
}

// Gives NIL for a setting that is not there; set_setting and read_project_file store no NIL, so a
// value from them cannot be mistaken for that.
Value Engine::project_setting(const std::string &p_name) const {
    return impl_->get_setting(p_name, Value());
}

bool Engine::has_project_setting(const std::string &p_name) const {
    return impl_->has_setting(p_name);
}

// NIL stands both for an unknown setting and for one that has no initial value.
Value Engine::project_setting_initial_value(const std::string &p_name) const {
    std::lock_guard<std::mutex> lock(impl_->settings_mutex);
    const auto found = impl_->settings.find(p_name);
    return found != impl_->settings.end() ? found->second.initial : Value();
}

std::vector<PropertyInfo> Engine::project_settings_property_list() const {
    std::lock_guard<std::mutex> lock(impl_->settings_mutex);
    // Holds pointers to the map's keys instead of copies; they stay valid because the lock is held
    // until the list is complete.
    std::vector<std::pair<uint64_t, const std::string *>> ordered;
    ordered.reserve(impl_->settings.size());
    for (const auto &setting : impl_->settings) {
        ordered.emplace_back(setting.second.order, &setting.first);
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto &p_a, const auto &p_b) {
        return p_a.first != p_b.first ? p_a.first < p_b.first : *p_a.second < *p_b.second;
    });
    std::vector<PropertyInfo> list;
    list.reserve(ordered.size());
    for (const auto &entry : ordered) {
        const std::string &name = *entry.second;
        const Impl::Setting &setting = impl_->settings.at(name);
        // A feature override ("name.feature") is described as the setting it overrides.
        auto description = impl_->setting_descriptions.find(name);
        const size_t dot = name.find('.');
        // A description under the full name comes first. Otherwise the name is cut at its first
        // dot: "a/b.web.debug" looks for "a/b".
        if (description == impl_->setting_descriptions.end() && dot != std::string::npos) {
            description = impl_->setting_descriptions.find(name.substr(0, dot));
        }
        PropertyInfo info;
        if (description != impl_->setting_descriptions.end()) {
            info = description->second;
        } else {
            // Without a description, the type follows the current value, so it can change when the
            // setting does.
            info.type = setting.value.type();
        }
        // Name and usage are written after the description was copied, so its own never show: an
        // override keeps its full name, and usage is 6, or 6 plus bit 27 for a basic setting.
        info.name = name;
        info.usage = kUsageStorage | kUsageEditor | (setting.basic ? kUsageEditorBasicSetting : 0);
        list.push_back(std::move(info));
    }
    return list;
}

}  // namespace engine
}  // namespace orvane
