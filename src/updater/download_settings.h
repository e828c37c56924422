#pragma once
// The settings record of one download task, with its members in the order
// and with the start values the updater gives them.
#include <cstdint>
#include <functional>
#include <string>

namespace marvolt::updater {

// Names a download task; 0 is no task.
using TaskHandle = std::uint64_t;

// Events the engine reports to the event routine, from its own thread.
enum DownloadEvent : int {
  kSizeKnown = 3,  // value: the whole file's size in bytes
  kTaskEnded = 4,  // value: 0 when the file is complete, else the engine's error code
};

using EventRoutine = std::function<int(int event, TaskHandle task, std::int64_t value)>;

struct DownloadSettings {
  std::int32_t flags = 1;                                               // 1: task kind (4096: a download)
  std::string address;                                                  // 2: http, https or ftp
  std::string file;                                                     // 3: where the file is written
  std::string ftpUser = "anonymous";                                    // 4
  std::string ftpPassword = "update@marvolt.invalid";                   // 5: anonymous FTP login
  std::int32_t connections = 1;                                         // 6
  std::int32_t speedLimit = 0;                                          // 7: bytes per second, 0 none
  std::int32_t connectTimeoutMs = 20000;                                // 8
  std::int32_t sendTimeoutMs = 20000;                                   // 9
  std::int32_t receiveTimeoutMs = 20000;                                // 10
  std::int32_t stopWaitMs = 1000;                                       // 11: longest wait for a stop
  std::int32_t receiveSize = 20480;                                     // 12
  std::int32_t sendSize = 1024;                                         // 13: uploads only
  std::int32_t unused14 = 0;                                            // 14
  EventRoutine events;                                                  // 15
  std::string unused16;                                                 // 16
  std::int32_t ftpTransferType = 1;                                     // 17: binary
  std::string ftpTypeExtensions = ".exe|.rar|.zip|.gif|.jpg|.mp3|.rm";  // 18
  std::string proxy;                                                    // 19: none
};

// The record as the download step completes it for the update archive.
inline DownloadSettings UpdateDownloadSettings(DownloadSettings settings, std::string address, std::string file,
                                               EventRoutine events) {
  settings.flags = 0x1000;
  settings.address = std::move(address);
  settings.connections = 5;
  settings.file = std::move(file);
  settings.stopWaitMs = 5000;
  settings.connectTimeoutMs = 5000;
  settings.receiveTimeoutMs = 8000;
  settings.events = std::move(events);
  return settings;
}

}  // namespace marvolt::updater
