#pragma once
// The launch picture, centred on the screen and scaled to cover it (excess cropped), as the
// first screens show it.
namespace engine {
class Node;
}

void addLaunchPicture(engine::Node* parent);
