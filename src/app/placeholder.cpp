namespace kelo_placeholder {}
