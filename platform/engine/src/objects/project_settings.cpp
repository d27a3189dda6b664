// Project settings: the engine's store behind the ProjectSettings singleton, presets, the
// project.godot of the project folder, and the Engine API on them.
#include "../host.hpp"
#include "project_file.hpp"
#include "state.hpp"

#include <filesystem>

namespace orvane {
namespace engine {

bool Engine::Impl::has_setting(const std::string &p_name) const {
    std::lock_guard<std::mutex> lock(settings_mutex);
    return settings.count(p_name) != 0;
}

Value Engine::Impl::get_setting(const std::string &p_name, const Value &p_default) const {
    std::lock_guard<std::mutex> lock(settings_mutex);
    const auto found = settings.find(p_name);
    return found != settings.end() ? found->second : p_default;
}

void Engine::Impl::set_setting(const std::string &p_name, const Value &p_value) {
    std::lock_guard<std::mutex> lock(settings_mutex);
    if (p_value.is_nil()) {
        settings.erase(p_name);
    } else {
        settings[p_name] = p_value;
    }
}

void Engine::Impl::read_project_file(const std::string &p_project_folder) {
    const std::string path = (std::filesystem::path(p_project_folder) / "project.godot").string();
    {
        std::lock_guard<std::mutex> lock(settings_mutex);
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
        if (!entry.second.is_nil()) {
            settings.emplace(std::move(entry.first), std::move(entry.second));
        }
    }
}

void Engine::set_project_setting(const std::string &p_name, const Value &p_value) {
    impl_->set_setting(p_name, p_value);
}

Value Engine::project_setting(const std::string &p_name) const {
    return impl_->get_setting(p_name, Value());
}

bool Engine::has_project_setting(const std::string &p_name) const {
    return impl_->has_setting(p_name);
}

}  // namespace engine
}  // namespace orvane
