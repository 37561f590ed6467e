/*
 * Passes the title and text on to the running scene's dialog.
 */
#include "app/InGameMessage.h"

#include "ui/MessageView.h"

void showMessageInGame(const std::string& title, const std::string& text) {
    MessageView::showOnRunningScene(title, text);
}
