#pragma once
// This device as the backend knows it. A phone's device id stays the same when the game's data
// is wiped, and so does a desktop's:
//   1. the setting "device_id" when it is set (tests, several players on one machine);
//   2. otherwise the machine's id (/etc/machine-id), hashed together with the game's name, so the
//      machine id itself never leaves the machine;
//   3. otherwise (a browser, which shows no machine id) a random id, made once and kept in
//      "device_id.txt" in the writable directory.
#include <string>

namespace sdk::backend {

inline constexpr const char* kDeviceIdSetting = "device_id";
inline constexpr const char* kDeviceIdFileName = "device_id.txt";
// The OS names the desktop and a browser report, as a phone reports "ANDROID".
inline constexpr const char* kDesktopDeviceOS = "LINUX";
inline constexpr const char* kBrowserDeviceOS = "WEB";

// `machineIdPath` is for tests; "" for a platform without a machine id.
std::string deviceId(const std::string& machineIdPath = "/etc/machine-id");

}  // namespace sdk::backend
