// The desktop's backend connection: a WebSocket on Boost.Beast, the device id of DeviceIdentity.h.
#include "sdk/websocket/DeviceIdentity.h"
#include "sdk/desktop/backend/WebSocketTransport.h"
#include "sdk/websocket/WebSocketConnection.h"

namespace sdk::backend {

void WebSocketConnection::install() {
    setConnectionFactory([](const Platform& platform) {
        return std::make_unique<WebSocketConnection>(platform, Device{deviceId(), kDesktopDeviceOS},
                                                     std::make_unique<WebSocketTransport>(kMaxFrameBytes));
    });
}

}  // namespace sdk::backend
