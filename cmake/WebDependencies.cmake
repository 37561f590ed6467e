# The browser build's libraries (emscripten; see hosts/web/README.md). The header-only libraries
# the game uses come from Debian's packages, but the system's include folder must not be on an
# emscripten include path: its C library headers would stand in for emscripten's own. So each
# library is seen through a folder holding one link to its headers alone.
set(KELO_WEB_SYSTEM_INCLUDE "/usr/include" CACHE PATH "Where Debian's nlohmann-json and stb headers are")

# kelo_web_headers(<target> <folder under the system include> <link name> <include subfolder>)
function(kelo_web_headers target folder link include_subfolder)
  set(system_path ${KELO_WEB_SYSTEM_INCLUDE}/${folder})
  if(NOT EXISTS ${system_path})
    message(FATAL_ERROR "${system_path} is missing: run tools/install-deps")
  endif()
  set(root ${CMAKE_BINARY_DIR}/web-dependencies/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${system_path} ${root}/${link} SYMBOLIC)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${root}/${include_subfolder})
endfunction()

kelo_web_headers(nlohmann_json::nlohmann_json nlohmann nlohmann .)  # <nlohmann/json.hpp>
kelo_web_headers(stb_headers stb stb stb)                          # <stb_image.h>, as stb's pkg-config names it
