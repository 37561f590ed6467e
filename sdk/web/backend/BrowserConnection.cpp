// The browser's backend connection: the browser's WebSocket, and the device id kept in the
// browser's storage for this site (the writable directory), since a page sees no machine id.
#include "sdk/web/backend/BrowserWebSocketTransport.h"
#include "sdk/websocket/DeviceIdentity.h"
#include "sdk/websocket/WebSocketConnection.h"

namespace sdk::backend {

void WebSocketConnection::install() {
    setConnectionFactory([](const Platform& platform) {
        return std::make_unique<WebSocketConnection>(platform, Device{deviceId(""), kBrowserDeviceOS},
                                                     std::make_unique<BrowserWebSocketTransport>(kMaxFrameBytes));
    });
}

}  // namespace sdk::backend
