#pragma once
// Finding the editor's views from the nodes their call-backs are handed.
#include "engine/Node.h"

namespace editorui {

// `node` itself or its nearest ancestor of type T, or null.
template <typename T>
T* enclosing(engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (auto* found = dynamic_cast<T*>(node)) return found;
    }
    return nullptr;
}

}  // namespace editorui
