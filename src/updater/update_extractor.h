#pragma once
// Unpacks the update archive into the program directory: every name is
// checked first, then all entries go to a staging folder, and only a
// complete extraction is moved into place. Any failure leaves the program
// directory as it was.
#include <filesystem>
#include <functional>
#include <stop_token>
#include <string>

#include "updater/update_files.h"

namespace marvolt::updater {

enum class ExtractStatus {
  Done,
  Unreadable,     // no archive, or not a ZIP file
  UnsafeName,     // an entry would land outside the program directory
  Damaged,        // unreadable data, a CRC error, an encrypted entry
  WriteFailed,    // an entry could not be written to the staging folder
  InstallFailed,  // a file could not be moved into place
  Interrupted,    // stopped between two entries
};

struct ExtractResult {
  ExtractStatus status = ExtractStatus::Done;
  std::string entry;   // the entry's name as the archive gives it, as UTF-8
  std::string detail;  // the system's words, for the curious
  bool ok() const { return status == ExtractStatus::Done; }
};

// Called with i * 100 / n after entry number i (from 0) of n, and with 100
// once everything is in place.
using ExtractProgress = std::function<void(int percent)>;

ExtractResult ExtractUpdate(const UpdateFiles& files, const ExtractProgress& progress, std::stop_token stop = {});

}  // namespace marvolt::updater
