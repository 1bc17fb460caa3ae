// The resources a program carries inside its executable by type and number,
// as the phone's programs carry theirs (orvane holds the update program as
// "EXE" 219). Defined by the build in each program that embeds resources
// (orvane_embed_resources in cmake/OrvaneBuild.cmake); only such a program
// may call it.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace orvane {

// The bytes of the resource, exactly as embedded; empty when there is none.
std::span<const uint8_t> FindEmbeddedResource(std::u16string_view type, uint32_t id);

}  // namespace orvane
