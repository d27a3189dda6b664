#include "orvane_terrain_engine.hpp"

namespace OrvaneTerrain {

void OrvaneTerrainEngine::_bind_methods() {}

}  // namespace OrvaneTerrain
