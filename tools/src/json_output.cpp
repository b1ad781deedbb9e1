/*
 * Turns values into JSON and finishes a command's output, where a failed write becomes a failure
 * status.
 */
#include "tools/json_output.h"

#include "lab/number_text.h"

JsonOutput JsonFloat(float value) { return ShortestDouble(value); }

JsonOutput JsonPosition(const Vec3& position) {
  return JsonOutput::array({JsonFloat(position.x), JsonFloat(position.y), JsonFloat(position.z)});
}

void WriteJson(std::ostream& out, const JsonOutput& value) {
  // Bytes that are not valid UTF-8, possible in a file name, are replaced; the strict handler
  // would throw.
  out << value.dump(2, ' ', false, JsonOutput::error_handler_t::replace) << '\n';
}

int FinishOutput(ToolStreams streams) {
  // Buffered text may fail only on the flush, so the stream is tested after it.
  streams.out.flush();
  if (streams.out) return kExitSuccess;
  ReportError(streams.err, "could not write the results to standard output");
  return kExitFailure;
}
