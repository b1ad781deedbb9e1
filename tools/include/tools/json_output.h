#pragma once
// The JSON the commands print: keys in the order written, floats as their shortest text.

#include <nlohmann/json.hpp>
#include <ostream>

#include "scene/vec3.h"
#include "tools/tool_streams.h"

using JsonOutput = nlohmann::ordered_json;

// [x, y, z]; a value that is not finite is null.
JsonOutput JsonPosition(const Vec3& position);
// A float as a JSON number (null when not finite).
JsonOutput JsonFloat(float value);

// Writes value indented, with a line end; text that is not UTF-8 (a file name) is replaced.
void WriteJson(std::ostream& out, const JsonOutput& value);

// Flushes the results: kExitSuccess, or kExitFailure with a message when they could not be written.
int FinishOutput(ToolStreams streams);
