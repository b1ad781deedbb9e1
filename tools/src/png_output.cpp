/*
 * Saves one picture through a queue of its own, encoding it before anything is written.
 */
#include "tools/png_output.h"

#include "pending_outputs.h"

bool SavePng(const Surface& pixels, const std::string& path, std::string* error) {
  PendingOutputs outputs;
  return outputs.AddPng(path, pixels, *error) && outputs.Save(*error);
}
