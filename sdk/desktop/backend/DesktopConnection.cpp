// The desktop's backend connection: a WebSocket on Boost.Beast, the device id of DeviceIdentity.h,
// and for wss:// the authorities of the system's store and of the setting backend_ca_file.
#include "engine/Settings.h"
#include "sdk/desktop/net/TlsClient.h"
#include "sdk/websocket/DeviceIdentity.h"
#include "sdk/desktop/backend/WebSocketTransport.h"
#include "sdk/websocket/WebSocketConnection.h"

namespace sdk::backend {

void WebSocketConnection::install() {
    setConnectionFactory([](const Platform& platform) {
        return std::make_unique<WebSocketConnection>(platform, Device{deviceId(), kDesktopDeviceOS},
                                                     std::make_unique<WebSocketTransport>(
                                                         kMaxFrameBytes, engine::Settings::getInstance().getString(
                                                                             net::kCaFileSetting)));
    });
}

}  // namespace sdk::backend
